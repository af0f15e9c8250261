#include "mapobjects/Homling/HomlingSubsystem.h"

#include "main/GameRunHooks.h"
#include "mapobjects/Homling/HomlingMgr.h"

namespace {

void LoadHomlingInfo()
{
    g_cHomlingMgr.LoadInfo();
}

} // namespace

void InstallHomlingSubsystem()
{
    GameRunHooks().LoadHomlingInfo = &LoadHomlingInfo;
}
