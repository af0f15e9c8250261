#include "main/GameRun.h"

#include <cstring>
#include <string>

#include "baselib/SaveFolder.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "main/GameType.h"
#include "main/ISoundManager.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/SaveGameContext.h"
#include "main/States/IStateGame.h"
#include "platform/DeviceFunctions.h"

CSaveGameContext g_cSaveGameContext;

uint8_t CGameRun::m_bInitialized = 0;
uint32_t CGameRun::s_uLastAIUpdateTime = 0;
bool CGameRun::s_bAITimeSet = false;

namespace {
constexpr size_t kSavePathSize = 264;
constexpr uint32_t kAIPeriod = 4;  // the AI runs when more ticks than this have passed
} // namespace

CSaveGameContext* ResolveSaveGameContext(uint32_t handle)
{
    return handle == CSaveGameContext::kHandle ? &g_cSaveGameContext : nullptr;
}

SGameRunHooks& GameRunHooks()
{
    static SGameRunHooks s_hooks;
    return s_hooks;
}

int CGameRun::Init()
{
    const SGameRunHooks& h = GameRunHooks();
    if (h.CreateManagers)
        h.CreateManagers();
    if (g_pGame) {
        delete g_pGame->m_pLogicRingBuffer;
        g_pGame->m_pLogicRingBuffer = new CLogicRingBuffer(CLogicRingBuffer::kCapacity);
    }
    SetupPlayersAndAlliances();
    if (h.StartGame && !h.StartGame())
        return 0;
    if (g_pGameType && g_pGameType->m_cLocalSlot == -1)
        g_pGameType->m_cLocalSlot = static_cast<int8_t>(CPlayerManager::GetLocalSlot());
    if (h.StartRunning)
        h.StartRunning();
    m_bInitialized = 1;
    return 1;
}

int CGameRun::Run()
{
    const SGameRunHooks& h = GameRunHooks();
    const uint32_t tick = g_pGameData ? g_pGameData->m_uLogicTick : 0;
    if (h.LogicUpdate)
        h.LogicUpdate();
    if (!s_bAITimeSet) {
        s_uLastAIUpdateTime = tick;
        s_bAITimeSet = true;
    }
    if (tick - s_uLastAIUpdateTime > kAIPeriod) {
        if (h.AIExecute)
            h.AIExecute();
        s_uLastAIUpdateTime = tick;
    }
    if (h.TilingUpdate)
        h.TilingUpdate();
    if (h.ScriptUpdate)
        h.ScriptUpdate(tick);
    if (h.AnimalUpdate)
        h.AnimalUpdate();
    if (g_pSoundManager)
        g_pSoundManager->Update();
    if (h.EcoSectorUpdate)
        h.EcoSectorUpdate();
    if (h.UpdateAlliances)
        h.UpdateAlliances();
    if (h.StatisticUpdate)
        h.StatisticUpdate();
    // Without an input processor nothing executes the commands: they go,
    // with their payloads, at the tick they were due.
    if (!h.LogicUpdate && g_pGame && g_pGame->m_pLogicRingBuffer)
        g_pGame->m_pLogicRingBuffer->DropAll();
    return 1;
}

int CGameRun::Exit()
{
    const SGameRunHooks& h = GameRunHooks();
    if (h.DestroyManagers)
        h.DestroyManagers();
    if (g_pGame) {
        delete g_pGame->m_pLogicRingBuffer;
        g_pGame->m_pLogicRingBuffer = nullptr;
    }
    CPlayerManager::Done();
    if (h.DestroyWorld)
        h.DestroyWorld();
    m_bInitialized = 0;
    return 1;
}

void CGameRun::SetupPlayersAndAlliances()
{
    CPlayerManager::Init();
    if (!g_pGameType)
        return;
    CGameType& type = *g_pGameType;
    int players = type.m_iNumberOfPlayers;
    if (players < 0)
        players = 0;
    if (players > CGameType::kMaxPlayers)
        players = CGameType::kMaxPlayers;
    int highestTeam = 0;
    for (int j = 0; j < players; ++j) {
        if (type.m_abSlotEmpty[j])
            continue;
        CPlayerManager::AddPlayer(type.m_aiRace[j], type.m_aiStartX[j], type.m_aiStartY[j], type.m_aiColour[j],
                                  static_cast<int>(type.m_aiAddress[j]), type.GetPlayerName(j),
                                  type.m_aiControl[j]);
        if (type.m_aiTeam[j] > highestTeam)
            highestTeam = type.m_aiTeam[j];
    }
    CPlayerManager::Lock();
    CompactTeams(highestTeam);

    int team[CGameType::kSlots] = {};
    for (int p = 1; p <= players; ++p)
        if (!type.m_abSlotEmpty[p - 1])
            team[p] = type.m_aiTeam[p - 1] + 1;
    if (GameRunHooks().SetupAlliances)
        GameRunHooks().SetupAlliances(team);
}

int CGameRun::CompactTeams(int highestTeam)
{
    if (!g_pGameType)
        return highestTeam;
    CGameType& type = *g_pGameType;
    if (highestTeam >= CGameType::kSlots)
        highestTeam = CGameType::kSlots - 1;
    bool used[CGameType::kSlots] = {};
    auto rebuild = [&] {
        for (int t = 0; t < CGameType::kSlots; ++t)
            used[t] = false;
        for (int j = 0; j < CGameType::kSlots; ++j)
            if (type.m_aiTeam[j] >= 0 && type.m_aiTeam[j] < CGameType::kSlots)
                used[type.m_aiTeam[j]] = true;
    };
    rebuild();
    // Each number is looked at once, so of two neighbouring gaps only the
    // first closes.
    for (int t = 0; t <= highestTeam; ++t) {
        if (used[t])
            continue;
        for (int j = 0; j < CGameType::kSlots; ++j)
            if (type.m_aiTeam[j] > t)
                --type.m_aiTeam[j];
        --highestTeam;
        rebuild();
    }
    return highestTeam;
}

int CGameRun::SaveGame(const game_string& fileName)
{
    // The save file's chunks belong to subsystems not in this program yet;
    // a partial save could not be loaded, so none is written.
    CTrace::Print("CGameRun: cannot save '%s' yet", fileName.c_str());
    return 0;
}

game_string CGameRun::GetFullSaveGameName(const char* name)
{
    char folder[kSavePathSize];
    if (!name || !GetSaveFilePath(folder, sizeof folder))
        return game_string();
    return CSaveFolder::BuildName(folder, name);
}

game_string CGameRun::GetFullSaveGameNameFromMapName(const char* mapPath)
{
    if (!mapPath || std::strlen(mapPath) >= kSavePathSize)
        return game_string();
    const char* slash = std::strrchr(mapPath, '/');
    std::string name = slash ? slash + 1 : mapPath;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return GetFullSaveGameName(name.c_str());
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
