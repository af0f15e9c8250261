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
    int read = 0;
    for (;;) {
        unsigned char byte = 0;
        if (read >= input_limit || in->read_bytes(&byte, 1) != 1) {
            log_error("error: inflate_wrapper() ran out of input after %d bytes\n", read);
            break;
        }
        ++read;
        z.next_in = &byte;
        z.avail_in = 1;
        const int result = inflate(&z, Z_SYNC_FLUSH);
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
