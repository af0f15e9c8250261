#pragma once
// Replaces a file's contents in one go through CSafeFileWriter: on failure
// the target is untouched, the temporary file is removed and errno tells
// why. The new file keeps the permissions of the one it replaces.
#include <cstddef>

bool ReplaceFileContents(const char* path, const void* data, size_t size);
