#pragma once
// Where saves are written. The application shell owns the save folder and
// the naming of save files (GetSaveFilePath, CGameRun::GetFullSaveGameName);
// it hands them to the library at start-up through this seam, so that the
// chunked container can name its temporary file without depending on the
// shell. Until the shell fills it, names are built in the folder of the
// file being written.
#include <cstddef>

#include "Utils/game_string.h"

class CSaveFolder {
public:
    // The full save name of a bare name, e.g. "tmp" -> "<folder>/tmp.sav".
    using NameBuilder = game_string (*)(const char* name);

    // The save folder ("<application>/Save", no trailing separator); null or
    // empty clears it.
    static void SetPath(const char* path);
    static bool HasPath();
    // GetSaveFilePath: the folder, zero-terminated, cut to fit size bytes.
    static void GetPath(char* buffer, size_t size);
    // Replaces the default builder (folder, "/" unless present, name, ".sav");
    // null restores it.
    static void SetNameBuilder(NameBuilder builder);
    // The full save name through the installed builder; with neither a
    // builder nor a folder, the name is built in fallbackFolder.
    static game_string FullSaveGameName(const char* name, const char* fallbackFolder);

    // The default rule for a folder: folder, "/" unless it ends with one,
    // name, ".sav".
    static game_string BuildName(const char* folder, const char* name);
};
