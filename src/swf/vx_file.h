#pragma once
// vx_file: a byte stream whose every operation is a callback over an opaque
// handle: a named file opened through the file hooks, a read-ahead buffer or
// an inflater. Multi-byte values are little-endian.
#include <cstddef>
#include <cstdint>

#include "swf/swfrt_alloc.h"

namespace swfrt {

class membuf;

class vx_file {
public:
    enum error_code {
        NO_ERROR = 0,
        OPEN_ERROR = 1,
        SEEK_ERROR = 4,
        CLOSE_ERROR = 5,
    };

    using read_func = int (*)(void* dst, int bytes, void* handle);
    using write_func = int (*)(const void* src, int bytes, void* handle);
    using seek_func = int (*)(int position, void* handle);
    using seek_to_end_func = int (*)(void* handle);
    using tell_func = int (*)(const void* handle);
    using get_eof_func = bool (*)(void* handle);
    using close_func = int (*)(void* handle);
    // The bytes the next reads deliver from memory the stream already holds
    // (filled first when it holds none): their count, 0 at the end of the
    // input, with their address in *data. Optional.
    using peek_func = int (*)(const uint8_t** data, void* handle);

    vx_file(void* handle, read_func read, write_func write, seek_func seek, seek_to_end_func seek_to_end,
            tell_func tell, get_eof_func get_eof, close_func close);
    // Opens the named file through the file hooks; on failure the stream has
    // no handle, no callbacks and error code OPEN_ERROR.
    vx_file(const char* name, const char* mode);
    // Calls the close callback (its result is not looked at).
    ~vx_file();
    vx_file(const vx_file&) = delete;
    vx_file& operator=(const vx_file&) = delete;

    int get_error() const { return m_error; }
    void set_error(int error) { m_error = error; }
    void* get_handle() const { return m_handle; }

    // Every operation of a stream without callbacks reads, writes or moves
    // nothing.
    int read_bytes(void* dst, int bytes);
    int write_bytes(const void* src, int bytes);
    int get_position();
    // Absolute seek; the callback's result (0 or an error code for files;
    // the reached position for the wrappers).
    int set_position(int position);
    int go_to_end();
    bool get_eof();

    // Little-endian values; bytes the stream cannot deliver read as 0.
    uint8_t read_byte();
    uint16_t read_le16();
    uint32_t read_le32();
    uint64_t read_le64();

    // Reads up to n bytes (the buffer's size for -1) into the buffer's
    // storage from its start; stops early on an error, a short read or the
    // end of the file. The buffer's size is not changed.
    void read_fully(membuf* buffer, int n = -1);

    // Look-ahead, for streams that hold their bytes in memory: a reader may
    // search what the next reads will deliver before it reads them.
    void set_peek(peek_func peek) { m_peek = peek; }
    bool can_peek() const { return m_peek != nullptr; }
    int peek(const uint8_t** data);

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

private:
    void* m_handle = nullptr;
    read_func m_read = nullptr;
    write_func m_write = nullptr;
    seek_func m_seek = nullptr;
    seek_to_end_func m_seek_to_end = nullptr;
    tell_func m_tell = nullptr;
    get_eof_func m_get_eof = nullptr;
    close_func m_close = nullptr;
    peek_func m_peek = nullptr;
    int m_error = NO_ERROR;
};

// A new stream that reads source ahead in blocks of 4096 bytes. Destroying
// it frees its buffer but leaves the source open.
vx_file* get_buffered_file(vx_file* source);

} // namespace swfrt
