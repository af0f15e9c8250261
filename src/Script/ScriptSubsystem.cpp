/*
 * Owns the single script manager and connects it to the game through function pointers.
 * InstallScriptSubsystem fills the hooks once; the run then creates, starts, updates and deletes
 * the manager through them. The hooks stay installed while no manager exists, so the forwarding
 * ones test s_pManager first.
 */
#include "Script/ScriptSubsystem.h"

#include "Script/CGameScriptManager.h"
#include "Script/ScriptVictory.h"
#include "baselib/ChunkTypes.h"
#include "logic/IGameScriptManager.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"

namespace {

CGameScriptManager* s_pManager = nullptr;

void DeleteScriptManager()
{
    // The public pointer is cleared before the delete so it cannot dangle, but a different manager
    // set there by other code is left alone.
    if (g_pScriptMgr == s_pManager)
        g_pScriptMgr = nullptr;
    delete s_pManager;
    s_pManager = nullptr;
}

void CreateScriptManager(bool economyVictoryCheck)
{
    // Removing the old manager first keeps a repeated create from leaking it.
    DeleteScriptManager();
    s_pManager = new CGameScriptManager();
    if (economyVictoryCheck)
        s_pManager->SetVictoryCallback(&ScriptEconomyModeVictoryConditionCheck);
    g_pScriptMgr = s_pManager;
}

IJ6ChunkObject* ScriptChunkObject()
{
    return s_pManager;
}

} // namespace

CGameScriptManager* GameScriptManager()
{
    return s_pManager;
}

void InstallScriptSubsystem()
{
    SGameRunHooks& run = GameRunHooks();
    run.CreateScriptManager = &CreateScriptManager;
    run.ScriptNewGame = [](const char* text, int length, const char* mapPath, bool campaignOrTutorial) {
        if (s_pManager)
            s_pManager->NewGameEx(text, length, mapPath, campaignOrTutorial);
    };
    run.StartScript = [] {
        if (s_pManager)
            s_pManager->StartScript();
    };
    run.ScriptUpdate = [](uint32_t tick) {
        if (s_pManager)
            s_pManager->Update(tick);
    };
    run.DeleteScriptManager = &DeleteScriptManager;
    GameStateHooks().ScriptMapRelease = [] {
        // The event is sent only when the manager counts at least one request for it.
        if (s_pManager && s_pManager->RequestCount(ScriptEvent::kDisabledInputClick) > 0)
            s_pManager->SendGameEventCall(ScriptEvent::kDisabledInputClick);
    };
    SaveGameParticipants()[ChunkType::kScript].Object = &ScriptChunkObject;
}
