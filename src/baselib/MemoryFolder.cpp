/*
 * Keeps one process-wide table from full path to caller-owned bytes. Put and PutAbsent both go
 * through List, and Find answers from the same table. Only pointers are stored, so the bytes must
 * outlive their listing.
 */
#include "baselib/MemoryFolder.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace {

struct SMemoryFile {
    const uint8_t* bytes;
    int32_t length;
    bool present;
};

struct SFolder {
    std::string prefix;  // the folder with its '/'; empty: no folder
    // Ordered with a transparent comparison: a look-up copies no path.
    std::map<std::string, SMemoryFile, std::less<>> files;
};

SFolder& Folder()
{
    // Built on first use, so the table exists even for a call made during static initialisation.
    static SFolder s_folder;
    return s_folder;
}

bool Inside(const SFolder& f, const char* path)
{
    // The prefix includes the slash: for folder "data", "data/a.bin" is inside and
    // "database/a.bin" is not. The comparison is exact, including case.
    return !f.prefix.empty() && path && std::strncmp(path, f.prefix.c_str(), f.prefix.size()) == 0;
}

bool List(const char* path, const uint8_t* bytes, int32_t length, bool present)
{
    SFolder& f = Folder();
    if (!Inside(f, path))
        return false;
    const auto it = f.files.find(std::string_view(path));
    if (it != f.files.end())
        it->second = {bytes, length, present};
    else
        f.files.emplace(path, SMemoryFile{bytes, length, present});
    return true;
}

} // namespace

void CMemoryFolder::Open(const char* folder)
{
    SFolder& f = Folder();
    f.files.clear();
    f.prefix.clear();
    if (folder && *folder) {
        f.prefix = folder;
        f.prefix += '/';
    }
}

bool CMemoryFolder::Put(const char* path, const void* bytes, size_t n)
{
    // The length is stored as int32_t, so larger sizes are refused before the cast.
    if (n > 0x7FFFFFFF || (!bytes && n > 0))
        return false;
    static const uint8_t s_none = 0;  // an empty file's bytes, never read
    return List(path, bytes ? static_cast<const uint8_t*>(bytes) : &s_none, static_cast<int32_t>(n), true);
}

bool CMemoryFolder::PutAbsent(const char* path)
{
    return List(path, nullptr, 0, false);
}

CMemoryFolder::EFound CMemoryFolder::Find(const char* path, const uint8_t** bytes, int32_t* length)
{
    SFolder& f = Folder();
    if (!Inside(f, path))
        return EFound::kOutside;
    const auto it = f.files.find(std::string_view(path));
    // Both outputs are left untouched unless the result is kPresent.
    if (it == f.files.end() || !it->second.present)
        return EFound::kMissing;
    *bytes = it->second.bytes;
    *length = it->second.length;
    return EFound::kPresent;
}
