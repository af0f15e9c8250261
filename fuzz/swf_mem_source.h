#pragma once
// A read-only swfrt::vx_file over bytes in memory for the runtime's fuzz
// targets. Seeks are clamped to the data, so a stream that seeks to the end
// of a tag beyond the data stands at its end.
#include <cstdint>
#include <cstring>

#include "swf/vx_file.h"

struct swf_mem_source {
    const uint8_t* data = nullptr;
    int size = 0;
    int pos = 0;

    swf_mem_source(const uint8_t* bytes, size_t count)
        : data(bytes), size(count > 0x7FFFFFF0u ? 0x7FFFFFF0 : static_cast<int>(count))
    {
    }

    static swf_mem_source* of(const void* handle) { return static_cast<swf_mem_source*>(const_cast<void*>(handle)); }
    static int read(void* dst, int n, void* h)
    {
        swf_mem_source* s = of(h);
        const int left = s->size - s->pos;
        if (n > left)
            n = left;
        if (n <= 0)
            return 0;
        std::memcpy(dst, s->data + s->pos, static_cast<size_t>(n));
        s->pos += n;
        return n;
    }
    static int write(const void*, int, void*) { return 0; }
    static int seek(int p, void* h)
    {
        swf_mem_source* s = of(h);
        s->pos = p < 0 ? 0 : (p > s->size ? s->size : p);
        return 0;
    }
    static int seek_to_end(void* h)
    {
        of(h)->pos = of(h)->size;
        return 0;
    }
    static int tell(const void* h) { return of(h)->pos; }
    static bool eof(void* h) { return of(h)->pos >= of(h)->size; }
    static int close(void*) { return 0; }

    // The caller owns the stream; it must not outlive this source.
    swfrt::vx_file* open()
    {
        return new (swf::MEMHINT_DEFAULT) swfrt::vx_file(this, read, write, seek, seek_to_end, tell, eof, close);
    }
};
