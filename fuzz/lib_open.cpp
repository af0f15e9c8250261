// Archive open and entry reads, mapped and through stdio, on arbitrary bytes.
// Allowed outcomes: Open returns 0, or every lookup stays inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Utils/GameAlloc.h"
#include "baselib/Lib.h"

namespace {

std::string& ArchivePath()
{
    static std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/lib_open_XXXXXX";
        int fd = mkstemp(p.data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { unlink(ArchivePath().c_str()); });
        return p;
    }();
    return path;
}

unsigned Touch(const void* p, int n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += b[i];
    return sum;
}

void Exercise(const char* path, int mapped)
{
    Lib lib;
    if (!lib.Open(path, mapped))
        return;
    volatile unsigned sink = 0;
    const int n = lib.GetCount();
    for (int i = -1; i <= n; ++i) {
        int size = lib.GetSize(i);
        if (char* data = lib.GetData(i)) {
            sink = sink + Touch(data, size);
            GameFree(data);
        }
        if (CFileEx* stream = lib.GetDataStream(i)) {
            if (mapped) {
                // In place, as the string table and sprite loaders read.
                sink = sink + Touch(stream->GetCurPtr(), size);
            } else {
                char buf[64];
                int part = size < 64 ? size : 64;
                if (part > 0)
                    stream->Read(buf, part, 1);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string& path = ArchivePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    Exercise(path.c_str(), 1);
    Exercise(path.c_str(), 0);
    return 0;
}
