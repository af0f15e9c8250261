#include "logic/LogicInstall.h"

#include "logic/Logic.h"
#include "main/GameRunHooks.h"

namespace {

void LogicUpdate()
{
    if (g_pLogic)
        g_pLogic->LogicUpdate();
}

} // namespace

void InstallLogic()
{
    GameRunHooks().LogicUpdate = &LogicUpdate;
}
