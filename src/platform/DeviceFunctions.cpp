/*
 * Answers device requests with fixed values, file calls or nothing at all. The save folder
 * functions build on the data folder, which must be set first; while it is empty, the path is just
 * "Save", relative to the working folder.
 */
#include "platform/DeviceFunctions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "baselib/Trace.h"
#include "platform/DataFolder.h"
#include "platform/PDL.h"

const char* GetBundleVersion()
{
    return "1.1.1";
}

bool GetSaveFilePath(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return false;
    const int n = std::snprintf(buffer, size, "%sSave", platform::GetDataFolder());
    if (n < 0 || static_cast<size_t>(n) >= size) {
        CTrace::Print("GetSaveFilePath: save folder path too long");
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool EnsureSaveFolder()
{
    char path[256];
    if (!GetSaveFilePath(path, sizeof path))
        return false;
    // An existing entry is no failure yet, but it may be a plain file, so stat decides below. Only
    // the last folder is created: a missing parent makes mkdir fail.
    if (mkdir(path, 0755) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int RemoveFile(const char* path)
{
    return path ? std::remove(path) : -1;
}

void SetStatusBarOrientation(int)
{
    PDL_SetOrientation(PDL_ORIENTATION_270);
}

void GetDeviceLang(char* buffer)
{
    // The caller's buffer must hold at least 3 bytes; nothing here checks it.
    std::memcpy(buffer, "en", 3);
}

void LinkOES2EXT() {}
void ShowStatusBar(bool) {}
void MPPlaylistCreateLabels(int, int, int, int, int, int) {}
void MPPlaylistSetLabelPosition(int, int, int) {}
void MPPlaylistSetLabelText(int, const char*) {}
void MPPlaylistDestroyLabels() {}
void MPCreateTitleLabel(int, int, int, int, int) {}
void MPSetTitleLabelText(const char*) {}
void MPSetTitleLabelPosition(int, int) {}
void MPDestroyTitleLabel() {}
void MPSetTitleLabelVisible(bool) {}
void CreateActivityIndicator(int, int, int) {}
void DestroyActivityIndicator() {}
