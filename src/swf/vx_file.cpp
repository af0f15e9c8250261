/*
 * Forwards each stream operation to a callback together with the opaque handle, and gives a
 * neutral result when the callback is missing. The callbacks come from the creator of the stream
 * or, for a named file, from the installed file hooks. The typed readers and read_fully go through
 * read_bytes, which keeps the count they rely on within range.
 */
#include "swf/vx_file.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "swf/membuf.h"
#include "swf/vx_file_hooks.h"

namespace swfrt {

vx_file::vx_file(void* handle, read_func read, write_func write, seek_func seek, seek_to_end_func seek_to_end,
                 tell_func tell, get_eof_func get_eof, close_func close)
    : m_handle(handle), m_read(read), m_write(write), m_seek(seek), m_seek_to_end(seek_to_end), m_tell(tell),
      m_get_eof(get_eof), m_close(close), m_error(NO_ERROR)
{
}

// The error code starts as OPEN_ERROR and is cleared only after a successful open. The hooks are
// copied into the stream, so installing others later does not affect a file already open.
vx_file::vx_file(const char* name, const char* mode) : m_error(OPEN_ERROR)
{
    const file_hooks& hooks = get_file_hooks();
    m_handle = (name && mode) ? hooks.open(name, mode) : nullptr;
    if (m_handle) {
        m_read = hooks.read;
        m_write = hooks.write;
        m_seek = hooks.seek;
        m_seek_to_end = hooks.seek_to_end;
        m_tell = hooks.tell;
        m_get_eof = hooks.get_eof;
        m_close = hooks.close;
        m_error = NO_ERROR;
    }
}

vx_file::~vx_file()
{
    if (m_close)
        m_close(m_handle);
    m_handle = nullptr;
    m_read = nullptr;
    m_write = nullptr;
    m_seek = nullptr;
    m_seek_to_end = nullptr;
    m_tell = nullptr;
    m_get_eof = nullptr;
    m_close = nullptr;
}

int vx_file::read_bytes(void* dst, int bytes)
{
    if (!m_read || bytes <= 0)
        return 0;
    const int got = m_read(dst, bytes, m_handle);
    // Clamped to 0..bytes, so that read_fully, which advances its offset by this count, cannot run
    // past its buffer.
    return got < 0 ? 0 : (got > bytes ? bytes : got);
}

int vx_file::peek(const uint8_t** data)
{
    *data = nullptr;
    if (!m_peek)
        return 0;
    const int held = m_peek(data, m_handle);
    // A count without an address, or an address without a count, is turned into "nothing held", so
    // callers need to test only one.
    if (held <= 0 || !*data) {
        *data = nullptr;
        return 0;
    }
    return held;
}

int vx_file::write_bytes(const void* src, int bytes)
{
    if (!m_write || bytes <= 0)
        return 0;
    return m_write(src, bytes, m_handle);
}

int vx_file::get_position()
{
    return m_tell ? m_tell(m_handle) : 0;
}

int vx_file::set_position(int position)
{
    return m_seek ? m_seek(position, m_handle) : SEEK_ERROR;
}

int vx_file::go_to_end()
{
    return m_seek_to_end ? m_seek_to_end(m_handle) : SEEK_ERROR;
}

bool vx_file::get_eof()
{
    // Without a callback the stream counts as ended, which stops loops that read until the end.
    return m_get_eof ? m_get_eof(m_handle) : true;
}

uint8_t vx_file::read_byte()
{
    uint8_t b = 0;
    read_bytes(&b, 1);
    return b;
}

uint16_t vx_file::read_le16()
{
    // Cleared first because a short read leaves the rest untouched: a lone last byte 0x34 gives
    // 0x0034.
    uint8_t b[2] = {0, 0};
    read_bytes(b, 2);
    return ByteOrder::GetLE16(b);
}

uint32_t vx_file::read_le32()
{
    uint8_t b[4] = {0, 0, 0, 0};
    read_bytes(b, 4);
    return ByteOrder::GetLE32(b);
}

uint64_t vx_file::read_le64()
{
    // Separate statements fix the order: the low half comes first in the stream.
    const uint64_t low = read_le32();
    const uint64_t high = read_le32();
    return low | (high << 32);
}

void vx_file::read_fully(membuf* buffer, int n)
{
    if (!buffer)
        return;
    // Only -1 stands for the whole buffer; other negative counts read nothing.
    if (n == -1)
        n = buffer->size();
    // Never past the buffer's storage, whatever n the caller passes.
    if (n > buffer->size())
        n = buffer->size();
    if (get_eof())
        return;
    int offset = 0;
    while (n > 0) {
        const int got = read_bytes(buffer->bytes() + offset, n);
        if (m_error != NO_ERROR)
            break;
        n -= got;
        offset += got;
        if (got < 1)
            break;
        if (get_eof())
            break;
    }
}

} // namespace swfrt
