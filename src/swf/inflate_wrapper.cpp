#include "swf/inflate_wrapper.h"

#include <zlib.h>

#include <cstring>

#include "swf/swfrt_log.h"
#include "swf/vx_file.h"

namespace swfrt {

int inflate_wrapper(vx_file* in, void* buffer, int buffer_bytes, int input_limit)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    const int init = inflateInit(&z);
    if (init != Z_OK) {
        log_error("error: inflate_wrapper() inflateInit() returned %d\n", init);
        return 0;
    }
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(buffer_bytes > 0 ? buffer_bytes : 0);
    // Input goes in small chunks, never past the limit (the tag's end); what
    // the inflater leaves unused is given back, so the file ends up just
    // after the compressed data, as if it had been fed byte by byte.
    unsigned char chunk[512];
    int read = 0;
    for (;;) {
        const int want = input_limit - read < static_cast<int>(sizeof chunk) ? input_limit - read
                                                                              : static_cast<int>(sizeof chunk);
        const int got = want > 0 ? in->read_bytes(chunk, want) : 0;
        if (got <= 0) {
            log_error("error: inflate_wrapper() ran out of input after %d bytes\n", read);
            break;
        }
        read += got;
        z.next_in = chunk;
        z.avail_in = static_cast<uInt>(got);
        int result = Z_OK;
        while (z.avail_in > 0 && result == Z_OK)
            result = inflate(&z, Z_SYNC_FLUSH);
        if (z.avail_in > 0)
            in->set_position(in->get_position() - static_cast<int>(z.avail_in));
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK) {
            log_error("error: inflate_wrapper() inflate() returned %d\n", result);
            break;
        }
    }
    const int produced = static_cast<int>(z.total_out);
    const int end = inflateEnd(&z);
    if (end != Z_OK)
        log_error("error: inflate_wrapper() inflateEnd() return %d\n", end);
    return produced;
}

} // namespace swfrt
