/*
 * Keeps the table of file functions that named streams are opened with, and supplies a default
 * table over C stdio. A vx_file fetches the current table when it opens a file and passes the
 * handle from open to the other functions, so the functions of one table must agree on what the
 * handle is.
 */
#include "swf/vx_file_hooks.h"

#include <cstdio>

#include "swf/vx_file.h"

namespace swfrt {

namespace {

FILE* as_file(void* handle)
{
    return static_cast<FILE*>(handle);
}

void* plain_open(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    return std::fopen(name, mode);
}

int plain_read(void* buffer, int count, void* handle)
{
    if (count <= 0)
        return 0;
    // With an item size of 1 the result is a byte count, also for a short read.
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), as_file(handle)));
}

int plain_write(const void* data, int count, void* handle)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(count), as_file(handle)));
}

int plain_seek(int offset, void* handle)
{
    // Drops the end-of-file and error marks even if the seek then fails.
    std::clearerr(as_file(handle));
    return std::fseek(as_file(handle), offset, SEEK_SET) == 0 ? 0 : vx_file::SEEK_ERROR;
}

int plain_seek_to_end(void* handle)
{
    return std::fseek(as_file(handle), 0, SEEK_END) == 0 ? 0 : vx_file::SEEK_ERROR;
}

int plain_tell(const void* handle)
{
    return static_cast<int>(std::ftell(static_cast<FILE*>(const_cast<void*>(handle))));
}

bool plain_get_eof(void* handle)
{
    // Becomes true only after a read has tried to go past the end; reading exactly the last byte
    // leaves it false.
    return std::feof(as_file(handle)) != 0;
}

int plain_close(void* handle)
{
    return std::fclose(as_file(handle)) == 0 ? 0 : vx_file::CLOSE_ERROR;
}

const file_hooks s_default_hooks = {plain_open, plain_read, plain_write, plain_seek, plain_seek_to_end,
                                    plain_tell, plain_get_eof, plain_close};
// A copy, so installing other hooks leaves the defaults intact.
file_hooks s_hooks = s_default_hooks;

} // namespace

const file_hooks& default_file_hooks()
{
    return s_default_hooks;
}

void set_file_hooks(const file_hooks& hooks)
{
    // Only open decides. Other null entries are installed as they are, and vx_file treats them as
    // missing operations.
    s_hooks = hooks.open ? hooks : s_default_hooks;
}

const file_hooks& get_file_hooks()
{
    return s_hooks;
}

} // namespace swfrt
