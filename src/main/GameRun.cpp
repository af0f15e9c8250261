#include "main/GameRun.h"

#include "baselib/SaveFolder.h"
#include "baselib/Trace.h"
#include "main/SaveGameContext.h"
#include "platform/DeviceFunctions.h"

CSaveGameContext g_cSaveGameContext;

namespace {
constexpr size_t kSavePathSize = 264;
} // namespace

game_string CGameRun::GetFullSaveGameName(const char* name)
{
    char folder[kSavePathSize];
    if (!name || !GetSaveFilePath(folder, sizeof folder))
        return game_string();
    return CSaveFolder::BuildName(folder, name);
}

bool CGameRun::InstallSaveFolder()
{
    char folder[kSavePathSize];
    if (!GetSaveFilePath(folder, sizeof folder)) {
        CSaveFolder::SetPath(nullptr);
        return false;
    }
    CSaveFolder::SetPath(folder);
    CSaveFolder::SetNameBuilder(&CGameRun::GetFullSaveGameName);
    if (!EnsureSaveFolder()) {
        CTrace::Print("CGameRun: no save folder '%s'", folder);
        return false;
    }
    return true;
}
