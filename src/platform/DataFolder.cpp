/*
 * Holds the executable's folder and builds file paths from it. Setting or clearing it also updates
 * the save folder of CSaveFolder, so the two stay in step.
 */
#include "platform/DataFolder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "baselib/SaveFolder.h"
#include "baselib/Trace.h"
#include "platform/DeviceFunctions.h"

namespace {

std::string g_sCurrentPath;
char g_szPathFilename[250];

} // namespace

namespace platform {

namespace {

// The container names its temporary files in the save folder.
void TellSaveFolder()
{
    char save[256];
    // A path that does not fit into 256 bytes clears the save folder instead of passing on a cut
    // one.
    CSaveFolder::SetPath(GetSaveFilePath(save, sizeof save) ? save : nullptr);
}

} // namespace

void SetDataFolderFromExecutable(const char* executablePath)
{
    g_sCurrentPath.clear();
    const size_t length = executablePath ? std::strlen(executablePath) : 0;
    for (size_t i = length; i-- > 1;) {
        if (executablePath[i] == '/') {
            g_sCurrentPath.assign(executablePath, i + 1);
            break;
        }
    }
    // Must follow the assignment, because GetSaveFilePath reads the folder just set.
    TellSaveFolder();
}

const char* GetDataFolder()
{
    return g_sCurrentPath.c_str();
}

void ClearDataFolder()
{
    g_sCurrentPath.clear();
    g_sCurrentPath.shrink_to_fit();
    CSaveFolder::SetPath(nullptr);
}

} // namespace platform

const char* GetFileNameWrite(const char* name)
{
    if (!name) {
        CTrace::Print("GetFileNameWrite: no name");
        g_szPathFilename[0] = '\0';
        return g_szPathFilename;
    }
    const int n = std::snprintf(g_szPathFilename, sizeof g_szPathFilename, "%s%s", g_sCurrentPath.c_str(), name);
    // snprintf returns the length without the terminating zero, so 249 characters fit and 250 are
    // refused.
    if (n < 0 || static_cast<size_t>(n) >= sizeof g_szPathFilename) {
        CTrace::Print("GetFileNameWrite: path too long for '%s'", name);
        g_szPathFilename[0] = '\0';
    }
    return g_szPathFilename;
}
