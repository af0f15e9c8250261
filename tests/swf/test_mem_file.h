#pragma once
// A vx_file over bytes in memory that counts the reads of its callers, for
// the stream tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "swf/vx_file.h"

struct mem_source {
    std::vector<uint8_t> bytes;
    int pos = 0;
    int reads = 0;   // read callbacks
    int seeks = 0;   // seek callbacks
    int chunk = 0;   // when > 0, no read delivers more than this

    static int read(void* dst, int n, void* h)
    {
        mem_source* s = static_cast<mem_source*>(h);
        ++s->reads;
        int left = static_cast<int>(s->bytes.size()) - s->pos;
        if (n > left)
            n = left;
        if (s->chunk > 0 && n > s->chunk)
            n = s->chunk;
        if (n <= 0)
            return 0;
        std::memcpy(dst, s->bytes.data() + s->pos, static_cast<size_t>(n));
        s->pos += n;
        return n;
    }
    static int write(const void*, int, void*) { return 0; }
    static int seek(int p, void* h)
    {
        mem_source* s = static_cast<mem_source*>(h);
        ++s->seeks;
        if (p < 0 || p > static_cast<int>(s->bytes.size()))
            return swfrt::vx_file::SEEK_ERROR;
        s->pos = p;
        return 0;
    }
    static int seek_to_end(void* h)
    {
        mem_source* s = static_cast<mem_source*>(h);
        s->pos = static_cast<int>(s->bytes.size());
        return 0;
    }
    static int tell(const void* h) { return static_cast<const mem_source*>(h)->pos; }
    static bool eof(void* h)
    {
        const mem_source* s = static_cast<mem_source*>(h);
        return s->pos >= static_cast<int>(s->bytes.size());
    }
    static int close(void*) { return 0; }

    // The caller owns the stream; it must not outlive this source.
    swfrt::vx_file* open()
    {
        return new (swf::MEMHINT_DEFAULT) swfrt::vx_file(this, read, write, seek, seek_to_end, tell, eof, close);
    }
};
