#pragma once
// Replaces a file's contents safely: the bytes go into a fresh temporary
// file beside it (made with mkstemp, so nothing planted there is followed),
// which is synced and then renamed over the target. On failure the target is
// untouched, the temporary file is removed and errno tells why. The new file
// keeps the permissions of the one it replaces (or the umask's default).
#include <cstddef>

bool ReplaceFileContents(const char* path, const void* data, size_t size);
