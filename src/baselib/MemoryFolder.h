#pragma once
// A folder whose files live in memory: once a program names it, every open
// of CFileEx for a path inside it reads the bytes the program listed for
// that path, read-only and bounds-checked like a mapped file, and a path
// inside it that is not listed (or listed as absent) is missing, as it
// would be on disk. Paths outside it go to the disk unchanged. For a
// program that makes all the data of a folder itself and would otherwise
// write it out only to read it back. Main thread only, like the registry.
#include <cstddef>
#include <cstdint>

class CMemoryFolder {
public:
    enum class EFound { kOutside, kMissing, kPresent };

    // Paths that begin with folder followed by '/' are inside from now on;
    // the files listed before are forgotten. Null or "" ends the folder.
    static void Open(const char* folder);
    static void Close() { Open(nullptr); }

    // Lists the file at path (inside the folder) with the n bytes at bytes,
    // which the caller keeps unchanged while they are listed (bytes may be
    // null when n is 0). A path already listed is changed in place, so a
    // program that lists its names once allocates nothing afterwards.
    // False for a path outside the folder or more than 2^31 - 1 bytes.
    static bool Put(const char* path, const void* bytes, size_t n);
    // Lists the path as absent: opening it fails as for a missing file.
    static bool PutAbsent(const char* path);

    // Where path is, and for a present file its bytes and length.
    static EFound Find(const char* path, const uint8_t** bytes, int32_t* length);
};
