/*
 * Runs open, write and commit in order; the first failure skips the rest.
 */
#include "baselib/ReplaceFile.h"

#include "baselib/SafeFileWriter.h"

bool ReplaceFileContents(const char* path, const void* data, size_t size)
{
    CSafeFileWriter writer;
    return writer.Open(path) && writer.Write(data, size) && writer.Commit();
}
