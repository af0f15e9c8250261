// Read-ahead over another stream: the bit reader's many small reads cost one
// source read per 4096 bytes, and seeks inside the buffer cost nothing.
#include <cstring>
#include <new>

#include "swf/vx_file.h"

namespace swfrt {

namespace {

constexpr int k_buffer_size = 4096;

// The logical position is file_pos + pos, and the buffer holds pos + unread bytes. After a refill
// the source stands at the end of the held bytes, ahead of the reader.
struct buffered_state {
    vx_file* source;
    uint8_t buffer[k_buffer_size];
    int file_pos;  // source position at which the buffer was filled
    int unread;    // bytes left after pos
    int pos;       // read position inside the buffer
};

buffered_state* state_of(void* handle)
{
    return static_cast<buffered_state*>(handle);
}

// Fills an empty buffer from the source's position, as a read would.
void refill(buffered_state* s)
{
    // Taken before the read, which moves the source; seeks and tell count from this value.
    s->file_pos = s->source->get_position();
    s->unread = s->source->read_bytes(s->buffer, k_buffer_size);
    s->pos = 0;
}

int buffered_read(void* dst, int n, void* handle)
{
    buffered_state* s = state_of(handle);
    uint8_t* out = static_cast<uint8_t*>(dst);
    // The bit reader asks for one to four bytes at a time.
    if (n > 0 && n <= 4 && n <= s->unread) {
        const uint8_t* in = s->buffer + s->pos;
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
        s->pos += n;
        s->unread -= n;
        return n;
    }
    int total = 0;
    // Alternates between draining the buffer and refilling it. 5000 bytes from an empty buffer
    // come as 4096 and then 904, if the source delivers full blocks.
    while (n > 0) {
        if (s->unread == 0) {
            refill(s);
            // An empty refill ends the read, and the caller gets the shorter total.
            if (s->unread == 0)
                break;
        }
        const int count = s->unread < n ? s->unread : n;
        std::memcpy(out, s->buffer + s->pos, static_cast<size_t>(count));
        s->unread -= count;
        s->pos += count;
        n -= count;
        out += count;
        total += count;
    }
    return total;
}

int buffered_peek(const uint8_t** data, void* handle)
{
    // Nothing is consumed: pos and unread stay as they are, so the next read delivers these same
    // bytes. The address points into the buffer and its contents last only until the next refill
    // or the close.
    buffered_state* s = state_of(handle);
    if (s->unread == 0)
        refill(s);
    *data = s->buffer + s->pos;
    return s->unread;
}

int buffered_write(const void*, int, void*)
{
    return 0;
}

int buffered_seek(int position, void* handle)
{
    buffered_state* s = state_of(handle);
    // With file_pos 1000, pos 100 and unread 3996, positions 1000 to 5095 are held. A seek to 1010
    // sets pos to 10 and unread to 3996 + 90 = 4086, without touching the source.
    const int held_end = s->file_pos + s->pos + s->unread;
    if (position >= s->file_pos && position < held_end) {
        const int new_pos = position - s->file_pos;
        s->unread += s->pos - new_pos;
        s->pos = new_pos;
    } else {
        s->source->set_position(position);
        // Asked back from the source, which may not have reached the target. The buffer is left
        // empty, so the next read or peek fills it from there.
        s->file_pos = s->source->get_position();
        s->pos = 0;
        s->unread = 0;
    }
    return s->file_pos + s->pos;
}

int buffered_seek_to_end(void* handle)
{
    buffered_state* s = state_of(handle);
    s->source->go_to_end();
    s->file_pos = s->source->get_position();
    s->pos = 0;
    s->unread = 0;
    return 0;
}

int buffered_tell(const void* handle)
{
    const buffered_state* s = static_cast<const buffered_state*>(handle);
    return s->file_pos + s->pos;
}

bool buffered_get_eof(void* handle)
{
    buffered_state* s = state_of(handle);
    // The source can be at its end while bytes read ahead still wait here, so both conditions are
    // needed.
    return s->source->get_eof() && s->unread == 0;
}

int buffered_close(void* handle)
{
    // Frees the state with its buffer; the source belongs to the caller.
    swf_free(handle);
    return 0;
}

} // namespace

vx_file* get_buffered_file(vx_file* source)
{
    // Raw memory without a constructor, so each field is set by hand. The buffer may stay unset
    // because unread is 0.
    buffered_state* s = static_cast<buffered_state*>(swf_alloc_checked(sizeof(buffered_state)));
    s->source = source;
    s->file_pos = source ? source->get_position() : 0;
    s->unread = 0;
    s->pos = 0;
    if (!source) {
        swf_free(s);
        // A stream without callbacks: it reads nothing and reports its end at once.
        return new (swf::MEMHINT_DEFAULT)
            vx_file(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    vx_file* file = new (swf::MEMHINT_DEFAULT) vx_file(s, buffered_read, buffered_write, buffered_seek,
                                                       buffered_seek_to_end, buffered_tell, buffered_get_eof,
                                                       buffered_close);
    // The constructor takes no peek callback, so it is added afterwards.
    file->set_peek(buffered_peek);
    return file;
}

} // namespace swfrt
