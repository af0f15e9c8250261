/*
 * Tries each PATH folder in turn and returns the first candidate that access() says this process
 * may execute.
 */
#include "support/FindOnPath.h"

#include <unistd.h>

#include <cstdlib>

std::string FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry means the current folder, so "a::b" tries "./name" between "a/name" and
        // "b/name".
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}
