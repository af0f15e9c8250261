/*
 * Walks the path from slash to slash and matches whole components only: "a/../b" is found, "a/..b"
 * is not; a null path gives false.
 */
#include "baselib/PathSteps.h"

#include <cstring>

bool PathHasParentStep(const char* path)
{
    if (!path)
        return false;
    for (const char* p = path; *p;) {
        const char* end = std::strchr(p, '/');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}
