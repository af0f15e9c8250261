#include "support/FuzzInputFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string& InputPath()
{
    static std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/homlings_fuzz_XXXXXX";
        int fd = mkstemp(p.data());
        if (fd < 0)
            return std::string();
        close(fd);
        std::atexit([] { unlink(InputPath().c_str()); });
        return p;
    }();
    return path;
}

} // namespace

const char* WriteFuzzInputFile(const uint8_t* data, size_t size)
{
    const std::string& path = InputPath();
    if (path.empty())
        return nullptr;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return nullptr;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    return ok ? path.c_str() : nullptr;
}
