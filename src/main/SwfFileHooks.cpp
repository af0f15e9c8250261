/*
 * Gives the SWF runtime C stream functions whose opaque handle is the FILE pointer from
 * fs_open_func. SwfFileAllowed judges path and mode before the file is opened; the later calls
 * work on the handle and never see the name again. get_fontfile stands apart and only turns a font
 * name into a path.
 */
#include "main/SwfFileHooks.h"

#include <cstdio>
#include <cstring>

#include "Utils/GameAssert.h"
#include "baselib/PathSteps.h"
#include "baselib/Trace.h"
#include "main/GameSettings.h"
#include "platform/DataFolder.h"

namespace {

FILE* Stream(void* appdata)
{
    return static_cast<FILE*>(appdata);
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// "r", "w" or "a", then any of "b", "+", "t".
bool ValidMode(const char* mode, bool& writes)
{
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')
        return false;
    // "w" and "a" count as writing by their first letter, "r+" by its plus sign below.
    writes = mode[0] != 'r';
    for (const char* m = mode + 1; *m; ++m) {
        if (*m == '+')
            writes = true;
        else if (*m != 'b' && *m != 't')
            return false;
    }
    return true;
}

} // namespace

bool SwfFileAllowed(const char* path, const char* mode)
{
    if (!path || !mode || !*path)
        return false;
    bool writes = false;
    if (!ValidMode(mode, writes) || PathHasParentStep(path))
        return false;
    const char* folder = platform::GetDataFolder();
    if (*folder) {
        if (!StartsWith(path, folder))
            return false;
    } else if (path[0] == '/') {
        return false;  // names are relative to the working folder
    }
    if (!writes)
        return true;
    // What follows the folder is compared with "Save/" directly, so a write needs the folder
    // string to end in a slash: with "data/", the path "data/Save/a" leaves "Save/a".
    const char* rest = path + std::strlen(folder);
    // Index 5 is the character after "Save/"; the folder's bare name is refused.
    return StartsWith(rest, "Save/") && rest[5] != '\0';
}

void* fs_open_func(const char* filename, const char* mode)
{
    GAME_ASSERT(filename);
    GAME_ASSERT(mode);
    if (!SwfFileAllowed(filename, mode)) {
        CTrace::Print("SWF file '%s' (mode '%s') lies outside what the menus may open", filename, mode);
        return nullptr;
    }
    return std::fopen(filename, mode);
}

int fs_read_func(void* buffer, int length, void* appdata)
{
    GAME_ASSERT(appdata);
    if (!buffer || length <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(length), Stream(appdata)));
}

int fs_write_func(const void* data, int length, void* appdata)
{
    GAME_ASSERT(appdata);
    if (!data || length <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(length), Stream(appdata)));
}

int fs_seek_func(int offset, void* appdata)
{
    GAME_ASSERT(appdata);
    FILE* f = Stream(appdata);
    // A successful fseek resets only the end-of-file state; without this call the error state of
    // an earlier read would stay.
    std::clearerr(f);
    return std::fseek(f, offset, SEEK_SET) == 0 ? 0 : 4;
}

int fs_seek_to_end_func(void* appdata)
{
    GAME_ASSERT(appdata);
    return std::fseek(Stream(appdata), 0, SEEK_END) == 0 ? 0 : 4;
}

int fs_tell_func(const void* appdata)
{
    GAME_ASSERT(appdata);
    return static_cast<int>(std::ftell(static_cast<FILE*>(const_cast<void*>(appdata))));
}

bool fs_get_eof_func(void* appdata)
{
    GAME_ASSERT(appdata);
    // True only after a read has run into the end; seeking to the end does not set it.
    return std::feof(Stream(appdata)) != 0;
}

int fs_close_func(void* appdata)
{
    GAME_ASSERT(appdata);
    // fclose ends the stream even when it fails, so the handle must not be used again after a 5.
    return std::fclose(Stream(appdata)) == 0 ? 0 : 5;
}

bool get_fontfile(const char* fontName, bool, bool, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return false;
    const char* name = fontName ? fontName : "";
    const char* file = "justus.ttf";
    // The language is tested first, so language 5 gets komatuna.ttf even for "Doris PP".
    if (CGameSettings::m_iLanguage == 5 || std::strcmp(name, "Komatuna") == 0)
        file = "komatuna.ttf";
    else if (std::strcmp(name, "Doris PP") == 0)
        file = "doris.fnt";
    const char* path = GetFileNameWrite(file);
    const size_t n = std::strlen(path);
    // The terminator needs room too: a path of 20 characters takes a buffer of 21.
    if (n == 0 || n + 1 > static_cast<size_t>(bufferSize)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, path, n + 1);
    return true;
}
