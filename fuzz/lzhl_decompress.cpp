// LZHL decoder on arbitrary streams: single blocks and block sequences
// through one decompressor, with the output room taken from the input.
// Only 0 or 1 may come back; a 0 leaves both sizes unchanged; the output
// room is never overrun.
//
// The room is a window at the start of one buffer kept for the whole run;
// the bytes behind the window are marked unaddressable, so that a write past
// the room is caught exactly as in an allocation of its own, without a fresh
// allocation of up to 4 MiB per input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Utils/AsanPoison.h"
#include "baselib/LZHL.h"
#include "support/SilenceStdout.h"

namespace {

constexpr unsigned int kMaxRoom = 0xFFFFu * 64u;

// The output buffer with its first `room` bytes addressable.
unsigned char* Window(unsigned int room)
{
    static std::vector<unsigned char> s_vBuffer(kMaxRoom);
    static unsigned int s_uExposed = kMaxRoom;
    unsigned char* b = s_vBuffer.data();
    if (room > s_uExposed) {
        const unsigned int from = s_uExposed & ~7u;  // whole granules
        HOMLINGS_UNPOISON(b + from, room - from);
    } else if (room < s_uExposed) {
        HOMLINGS_POISON(b + room, s_uExposed - room);
    }
    s_uExposed = room;
    return b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every decompressor reports its 64 KiB history on standard output.
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool multi = data[0] & 1;
    const unsigned int room = (static_cast<unsigned int>(data[1]) << 8 | data[2]) * (data[0] & 2 ? 64u : 1u);
    data += 3;
    size -= 3;
    unsigned char* out = Window(room);
    LZHL_DHANDLE d = LZHLCreateDecompressor();
    unsigned int free = room, left = static_cast<unsigned int>(size);
    for (int block = 0; block < 64; ++block) {
        const unsigned int f0 = free, l0 = left;
        const int r = LZHLDecompress(d, out + (room - free), &free, data + (size - left), &left);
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
