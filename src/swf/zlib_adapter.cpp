/*
 * Presents the inflated contents of a zlib stream as a read-only vx_file. Reads and seeks both go
 * through inflate_into, which pulls compressed blocks from the source, and positions count
 * inflated bytes. Since zlib only runs forward, seeking ahead inflates into a scratch buffer and
 * seeking back starts over. The source is borrowed: it must outlive the stream, and moving it in
 * between would break the input.
 */
#include "swf/zlib_adapter.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "swf/vx_file.h"

namespace swfrt {
namespace zlib_adapter {

namespace {

constexpr int k_buffer_size = 4096;

struct inflater_state {
    vx_file* source;
    z_stream zstream;
    int initial_position;  // source position of the first compressed byte
    int logical_position;  // bytes delivered so far
    bool at_eof;           // zlib reported the end of the stream
    uint8_t rawdata[k_buffer_size];
    int error;
};

inflater_state* state_of(void* handle)
{
    return static_cast<inflater_state*>(handle);
}

// inflateReset leaves these fields alone, so input read ahead has to be dropped here before the
// source is rewound.
void reset_pointers(inflater_state* s)
{
    s->zstream.next_in = nullptr;
    s->zstream.avail_in = 0;
    s->zstream.next_out = nullptr;
    s->zstream.avail_out = 0;
}

// Inflates up to n bytes into dst; the produced count.
int inflate_into(inflater_state* s, uint8_t* dst, int n)
{
    // An error sticks: once it is set, reads deliver nothing more.
    if (s->error || n <= 0)
        return 0;
    s->zstream.next_out = dst;
    s->zstream.avail_out = static_cast<uInt>(n);
    for (;;) {
        // The block is replaced only when used up, because next_in points into rawdata.
        if (s->zstream.avail_in == 0) {
            const int got = s->source->read_bytes(s->rawdata, k_buffer_size);
            if (got == 0)
                break;  // the source is exhausted
            s->zstream.next_in = s->rawdata;
            s->zstream.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&s->zstream, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            // Input behind the end of the stream stays counted in avail_in, which inflate_close
            // uses to step the source back.
            s->at_eof = true;
            break;
        }
        if (result != Z_OK) {
            s->error = 1;
            break;
        }
        if (s->zstream.avail_out == 0)
            break;
    }
    // Computed on every way out of the loop, so bytes produced before an error or the end still
    // count. With n 100 and avail_out 40, 60 were produced.
    const int produced = n - static_cast<int>(s->zstream.avail_out);
    // The output pointer refers to the caller's memory and must not be kept past this call.
    s->zstream.next_out = nullptr;
    s->zstream.avail_out = 0;
    s->logical_position += produced;
    return produced;
}

int inflate_read(void* dst, int n, void* handle)
{
    return inflate_into(state_of(handle), static_cast<uint8_t*>(dst), n);
}

int inflate_write(const void*, int, void*)
{
    return 0;
}

int inflate_seek(int position, void* handle)
{
    inflater_state* s = state_of(handle);
    if (s->error)
        return s->logical_position;
    // From 10000 back to 6000, everything restarts at the first compressed byte, and the loop
    // below then discards 4096 and 1904 bytes.
    if (position < s->logical_position) {
        s->at_eof = false;
        s->error = 0;
        if (inflateReset(&s->zstream) != Z_OK) {
            s->error = 1;
            return s->logical_position;
        }
        reset_pointers(s);
        s->source->set_position(s->initial_position);
        s->logical_position = 0;
    }
    uint8_t scratch[k_buffer_size];
    while (s->logical_position < position && !s->error) {
        const int distance = position - s->logical_position;
        const int want = distance < k_buffer_size ? distance : k_buffer_size;
        if (inflate_into(s, scratch, want) == 0)
            break;  // the target lies beyond the end of the data
    }
    return s->logical_position;
}

int inflate_seek_to_end(void* handle)
{
    inflater_state* s = state_of(handle);
    if (s->error)
        return s->logical_position;
    uint8_t scratch[k_buffer_size];
    // The inflated size is not known beforehand, so the end is found by inflating all that
    // remains.
    while (!s->at_eof && !s->error) {
        if (inflate_into(s, scratch, k_buffer_size) == 0)
            break;
    }
    return s->logical_position;
}

int inflate_tell(const void* handle)
{
    return static_cast<const inflater_state*>(handle)->logical_position;
}

bool inflate_get_eof(void* handle)
{
    // Set when zlib reports the end of its stream, not when the source runs out.
    return state_of(handle)->at_eof;
}

int inflate_close(void* handle)
{
    inflater_state* s = state_of(handle);
    // Give back the input read ahead but not consumed, so the source stands
    // right after the compressed data.
    if (s->zstream.avail_in > 0)
        s->source->set_position(s->source->get_position() - static_cast<int>(s->zstream.avail_in));
    const int result = inflateEnd(&s->zstream) == Z_OK ? 0 : vx_file::CLOSE_ERROR;
    // The state was built by placement new in a block from swf_alloc_checked, so it is destroyed
    // by hand and freed with swf_free. The source is used above and must still exist here.
    s->~inflater_state();
    swf_free(s);
    return result;
}

} // namespace

vx_file* make_inflater(vx_file* source)
{
    if (!source)
        return new (swf::MEMHINT_DEFAULT) vx_file(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    inflater_state* s = new (swf_alloc_checked(sizeof(inflater_state))) inflater_state();
    s->source = source;
    s->initial_position = source->get_position();
    s->logical_position = 0;
    s->at_eof = false;
    s->error = 0;
    // inflateInit reads the allocator fields and the input fields, so they must be set before it;
    // null allocators select zlib's own.
    std::memset(&s->zstream, 0, sizeof(s->zstream));
    s->zstream.zalloc = Z_NULL;
    s->zstream.zfree = Z_NULL;
    s->zstream.opaque = Z_NULL;
    // A failed start still yields a stream, one whose reads return 0 and whose seeks stay at 0.
    if (inflateInit(&s->zstream) != Z_OK)
        s->error = 1;
    return new (swf::MEMHINT_DEFAULT) vx_file(s, inflate_read, inflate_write, inflate_seek, inflate_seek_to_end,
                                              inflate_tell, inflate_get_eof, inflate_close);
}

} // namespace zlib_adapter
} // namespace swfrt
