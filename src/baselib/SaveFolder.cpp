/*
 * Builds full save names from a process-wide folder and an optional builder function.
 * FullSaveGameName asks the installed builder first, then uses the stored folder, and falls back
 * to the caller's folder last. Both settings are plain statics without locking, so they should be
 * set before other threads use them.
 */
#include "baselib/SaveFolder.h"

#include <cstring>

namespace {
game_string* s_pPath = nullptr;  // lives for the process
CSaveFolder::NameBuilder s_pBuilder = nullptr;
} // namespace

void CSaveFolder::SetPath(const char* path)
{
    if (!s_pPath)
        s_pPath = new game_string();
    *s_pPath = path ? path : "";
}

bool CSaveFolder::HasPath()
{
    return s_pPath && !s_pPath->empty();
}

void CSaveFolder::GetPath(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const char* p = s_pPath ? s_pPath->c_str() : "";
    // strncpy adds no terminator when it cuts: with size 5, "/a/Save" yields "/a/S" and the zero
    // below ends it.
    std::strncpy(buffer, p, size - 1);
    buffer[size - 1] = 0;
}

void CSaveFolder::SetNameBuilder(NameBuilder builder)
{
    s_pBuilder = builder;
}

game_string CSaveFolder::BuildName(const char* folder, const char* name)
{
    game_string s(folder);
    if (s.empty() || s[s.length() - 1] != '/')
        s += "/";
    s += name;
    s += ".sav";
    return s;
}

game_string CSaveFolder::FullSaveGameName(const char* name, const char* fallbackFolder)
{
    if (s_pBuilder)
        return s_pBuilder(name);
    if (HasPath())
        return BuildName(s_pPath->c_str(), name);
    return BuildName(fallbackFolder, name);
}
