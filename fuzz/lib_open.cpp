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
#include "support/FuzzInputFile.h"

namespace {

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
    const char* path = WriteFuzzInputFile(data, size);
    if (!path)
        return 0;
    Exercise(path, 1);
    Exercise(path, 0);
    return 0;
}
