// LZHL decoder on arbitrary streams: single blocks and block sequences
// through one decompressor, with the output room taken from the input.
// Only 0 or 1 may come back; a 0 leaves both sizes unchanged; the output
// room (an exact allocation) is never overrun.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "baselib/LZHL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool multi = data[0] & 1;
    const unsigned int room = (static_cast<unsigned int>(data[1]) << 8 | data[2]) * (data[0] & 2 ? 64u : 1u);
    data += 3;
    size -= 3;
    std::vector<unsigned char> out(room);
    LZHL_DHANDLE d = LZHLCreateDecompressor();
    unsigned int free = room, left = static_cast<unsigned int>(size);
    for (int block = 0; block < 64; ++block) {
        const unsigned int f0 = free, l0 = left;
        const int r = LZHLDecompress(d, out.data() + (room - free), &free, data + (size - left), &left);
        if (r != 0 && r != 1)
            std::abort();
        if (r == 0 && (free != f0 || left != l0))
            std::abort();
        if (r == 1 && (free > f0 || left >= l0))
            std::abort();  // a block consumes at least one byte and writes within the room
        if (r == 0 || !multi || left == 0)
            break;
    }
    LZHLDestroyDecompressor(d);
    return 0;
}
