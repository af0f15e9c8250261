/*
 * Starts, steps and ends a running game, largely by calling hooks that other code puts into
 * GameRunHooks. Init builds the managers, the command buffer and the players, then loads a save or
 * has StartNewGame read a map, and activates the computer players. Run performs one step in a
 * fixed order, and Exit takes down what Init built. These functions share g_pGameType, the set-up
 * record, whose team numbers are rewritten on the way; FillGameType fills such a record from a
 * save's general chunk.
 */
#include "main/GameRun.h"

#include <cstring>
#include <string>

#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "main/GameType.h"
#include "main/ISoundManager.h"
#include "main/ChunkGuard.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "baselib/GameChunkGeneral.h"
#include "platform/DataFolder.h"

uint8_t CGameRun::m_bInitialized = 0;

namespace {

// With the last run at tick 10, ticks 11 to 14 differ by at most 4 and pass; tick 15 differs by 5
// and runs the AI.
constexpr uint32_t kAIPeriod = 4;  // the AI runs when more ticks than this have passed
constexpr int kMapModeEconomy = 3;
constexpr int kMinScriptLength = 4;

void Call(void (*step)())
{
    if (step)
        step();
}

bool IsComputer(int control)
{
    return control == CGameType::CONTROL_COMPUTER || control == CGameType::CONTROL_COMPUTER_LEVEL;
}

// The count is used to index the set-up's slot arrays, so it is forced into 0 to kMaxPlayers.
int ClampedPlayers(const CGameType& type)
{
    int players = type.m_iNumberOfPlayers;
    if (players < 0)
        players = 0;
    return players > CGameType::kMaxPlayers ? CGameType::kMaxPlayers : players;
}

// The map's script: the text of chunk 16 when it holds at least four
// characters; empty otherwise.
std::string ReadScript(J6::CMapFile& file)
{
    int param = 0;
    int size = 0;
    const void* body = file.LoadChunk(ChunkType::kMapScript, 0, param, &size);
    std::string text;
    // The text ends at the first zero byte or at the chunk's size, so a script without a
    // terminator is not read past its end. It is copied before the chunk is closed.
    if (body && size > 0)
        text.assign(static_cast<const char*>(body), strnlen(static_cast<const char*>(body), static_cast<size_t>(size)));
    file.CloseChunk(ChunkType::kMapScript, 0);
    if (text.size() < static_cast<size_t>(kMinScriptLength))
        text.clear();
    return text;
}

} // namespace

SGameRunHooks& GameRunHooks()
{
    // Created on first use, so the hooks can be filled from any place without depending on the
    // order of static initialisation.
    static SGameRunHooks s_hooks;
    return s_hooks;
}

int CGameRun::Init()
{
    const SGameRunHooks& h = GameRunHooks();
    Call(h.CreateMapObjectManagers);
    Call(h.LoadHomlingInfo);
    // A missing hook is passed over, but a hook that reports failure ends Init. What was created
    // before stays; Init undoes nothing itself.
    if (h.LoadBuildingInfo && !h.LoadBuildingInfo())
        return 0;
    Call(h.LoadDecoInfo);
    Call(h.LoadVehicleInfo);
    if (h.CreateScriptManager)
        h.CreateScriptManager(g_pGameData && g_pGameData->m_iMapMode == kMapModeEconomy);
    Call(h.AIInitScripting);
    Call(h.CreateLogic);
    Call(h.ClearGroups);
    Call(h.ResetInputProcessor);
    if (g_pGame) {
        // A buffer left from an earlier Init is freed before its pointer is replaced.
        delete g_pGame->m_pLogicRingBuffer;
        g_pGame->m_pLogicRingBuffer = new CLogicRingBuffer(CLogicRingBuffer::kCapacity);
    }
    // Players have to exist before the map or save is loaded, since ActivateAIs later reads their
    // control from CPlayerManager.
    SetupPlayersAndAlliances();
    Call(h.StatisticInit);
    Call(h.ReInitInternationalTrader);
    Call(h.InitMagicData);

    if (!g_pGameType)
        return 0;
    CGameType& type = *g_pGameType;
    // A save skips the start-up steps of StartNewGame, such as the initial beds and the first
    // orders, and shares only the activation of the AIs.
    if (type.m_bFromSave) {
        if (!LoadGame(type.m_strSaveName))
            return 0;
        ActivateAIs();
    } else if (!StartNewGame(type)) {
        return 0;
    }
    // -1 means no local slot has been chosen; a slot set earlier is kept.
    if (type.m_cLocalSlot == -1)
        type.m_cLocalSlot = static_cast<int8_t>(CPlayerManager::GetLocalSlot());
    Call(h.StartScript);
    Call(h.AnimalInit);
    // Set before the GameStarted hook, so code called from there already sees an initialised game.
    m_bInitialized = 1;
    Call(h.GameStarted);
    return 1;
}

int CGameRun::StartNewGame(CGameType& type)
{
    const bool campaignOrTutorial = g_pGameData && (g_pGameData->IsCampaign() || g_pGameData->IsTutorial());
    // The steps below work on the loaded map, so they are left out when loading fails.
    if (!LoadEditorMap(type.m_strMapName, campaignOrTutorial))
        return 0;
    const SGameRunHooks& h = GameRunHooks();
    Call(h.PostLoadMap);
    Call(h.CalculateInitialFreeBeds);
    Call(h.OrderDiggerAndBuilderAtStartUp);
    Call(h.UpdateStartStatistic);
    ActivateAIs();
    return 1;
}

int CGameRun::Run()
{
    const SGameRunHooks& h = GameRunHooks();
    // Read before the logic update, so the AI and the script work with the tick this step began
    // with, even if the update moves it on.
    const uint32_t tick = g_pGameData ? g_pGameData->m_uLogicTick : 0;
    if (h.LogicUpdate)
        h.LogicUpdate();
    // The first step only notes its tick. The AI therefore first runs five ticks later, not at
    // once.
    if (g_pGameData && !g_pGameData->m_bAIRunTickSet) {
        g_pGameData->m_uLastAIRunTick = tick;
        g_pGameData->m_bAIRunTickSet = 1;
    }
    // The unsigned difference stays right when the tick counter wraps past its largest value.
    if (g_pGameData && tick - g_pGameData->m_uLastAIRunTick > kAIPeriod) {
        if (h.AIExecute)
            h.AIExecute();
        g_pGameData->m_uLastAIRunTick = tick;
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
    const bool taken = h.HasInputProcessor && h.HasInputProcessor();
    if (!taken && g_pGame && g_pGame->m_pLogicRingBuffer)
        g_pGame->m_pLogicRingBuffer->DropAll();
    return 1;
}

int CGameRun::Exit()
{
    const SGameRunHooks& h = GameRunHooks();
    Call(h.FogDone);
    Call(h.ClearObjectLayerAccess);
    Call(h.AIDone);
    Call(h.DeleteScriptManager);
    Call(h.DeleteMapObjectManagers);
    Call(h.AnimalShutDown);
    Call(h.DeleteLogic);
    if (g_pGame) {
        delete g_pGame->m_pLogicRingBuffer;
        // Run tests this pointer and Init deletes it, so it must not keep the freed address.
        g_pGame->m_pLogicRingBuffer = nullptr;
    }
    CPlayerManager::Done();
    Call(h.TilingDone);
    Call(h.DestroyWorld);
    m_bInitialized = 0;
    return 1;
}

void CGameRun::SetupPlayersAndAlliances()
{
    CPlayerManager::Init();
    if (!g_pGameType)
        return;
    CGameType& type = *g_pGameType;
    const int players = ClampedPlayers(type);
    int highestTeam = 0;
    for (int j = 0; j < players; ++j) {
        // An empty slot adds no player and has no say in the highest team number.
        if (type.m_abSlotEmpty[j])
            continue;
        CPlayerManager::AddPlayer(type.m_aiRace[j], type.m_aiStartX[j], type.m_aiStartY[j], type.m_aiColour[j],
                                  static_cast<int>(type.m_aiAddress[j]), type.GetPlayerName(j),
                                  type.m_aiControl[j]);
        if (type.m_aiTeam[j] > highestTeam)
            highestTeam = type.m_aiTeam[j];
    }
    CPlayerManager::Lock();
    // This rewrites the team numbers in the set-up record, so the table for the alliances has to
    // be built afterwards.
    CompactTeams(highestTeam);

    // Entry p belongs to slot p - 1, and teams are shifted up by one so that 0 can mean no team:
    // slot 0 in team 2 gives team[1] = 3.
    int team[CGameType::kSlots] = {};
    for (int p = 1; p <= players; ++p)
        if (!type.m_abSlotEmpty[p - 1])
            team[p] = type.m_aiTeam[p - 1] + 1;
    if (GameRunHooks().SetupAlliances)
        GameRunHooks().SetupAlliances(team);
}

void CGameRun::GetUsedTeam(int bytes, int* table)
{
    if (!table || bytes <= 0)
        return;
    // The size comes in bytes: 16 bytes with 4-byte integers make 4 entries. The table is never
    // filled beyond kSlots entries, even if the caller offers more.
    const int entries = bytes / static_cast<int>(sizeof(int)) < CGameType::kSlots
                            ? bytes / static_cast<int>(sizeof(int))
                            : CGameType::kSlots;
    std::memset(table, 0, static_cast<size_t>(entries) * sizeof(int));
    if (!g_pGameType)
        return;
    for (int j = 0; j < CGameType::kSlots; ++j) {
        // All slots are looked at, empty ones too, so the team number left in an empty slot also
        // counts as used. Numbers outside the table are ignored.
        const int t = g_pGameType->m_aiTeam[j];
        if (t >= 0 && t < entries)
            table[t] = 1;
    }
}

void CGameRun::RemoveEmptyTeamSlot(int team)
{
    if (!g_pGameType)
        return;
    // Teams above the gap move down by one: with team 1 removed, 0, 2 and 3 become 0, 1 and 2. A
    // team equal to the number given would stay as it is, so the caller passes unused numbers.
    for (int j = 0; j < CGameType::kSlots; ++j)
        if (g_pGameType->m_aiTeam[j] > team)
            --g_pGameType->m_aiTeam[j];
}

int CGameRun::CompactTeams(int highestTeam)
{
    if (!g_pGameType)
        return highestTeam;
    // Keeps t inside the used table in the loop below.
    if (highestTeam >= CGameType::kSlots)
        highestTeam = CGameType::kSlots - 1;
    int used[CGameType::kSlots];
    GetUsedTeam(sizeof used, used);
    // Each number is looked at once, so of two neighbouring gaps only the
    // first closes.
    for (int t = 0; t <= highestTeam; ++t) {
        if (used[t])
            continue;
        RemoveEmptyTeamSlot(t);
        --highestTeam;
        // The numbers above the gap have just moved, so the table is built again before the next
        // one is tested.
        GetUsedTeam(sizeof used, used);
    }
    return highestTeam;
}

void CGameRun::ActivateAIs()
{
    auto activate = GameRunHooks().ActivatePlayerAI;
    if (!activate)
        return;
    // Player infos are indexed from 1, and the second bound guards the array should the player
    // count be larger.
    for (int p = 1; p <= CPlayerManager::m_iNumberOfPlayer && p <= CPlayerManager::kMaxPlayers; ++p) {
        const int control = CPlayerManager::m_cPlayerInfos[p].m_iControl;
        // The hook's second argument is 1 for CONTROL_COMPUTER and 2 for CONTROL_COMPUTER_LEVEL;
        // other controls get no AI.
        if (IsComputer(control))
            activate(p, control == CGameType::CONTROL_COMPUTER ? 1 : 2);
    }
}

int CGameRun::LoadGeneralEditorInfo(J6::CMapFile& file)
{
    int param = 0;
    // Nothing is kept from the chunk. An exception from reading it goes up to the guard in
    // LoadEditorMap.
    file.LoadChunk(ChunkType::kMapGeneral, 0, param, nullptr);
    file.CloseChunk(ChunkType::kMapGeneral, 0);
    return 1;
}

int CGameRun::LoadEditorMap(const game_string& mapPath, bool campaignOrTutorial)
{
    // The game's own maps are named relative to the data folder.
    const game_string path = CGameChunkGeneral::IsAcceptableMapPath(mapPath.c_str())
                                 ? game_string(GetFileNameWrite(mapPath.c_str()))
                                 : mapPath;
    J6::CMapFile file;
    // The trace below prints the name as it was given, not the path built from it.
    if (path.empty() || !file.Open(path, J6::CMapFile::kOpenRead, false)) {
        CTrace::Print("CGameRun: the map '%s' cannot be opened", mapPath.c_str());
        return 0;
    }
    // Without a set-up record or a positive map size the side is passed on as 0.
    const unsigned int side = g_pGameType && g_pGameType->m_iMapSize > 0
                                  ? static_cast<unsigned int>(g_pGameType->m_iMapSize)
                                  : 0u;
    const SGameRunHooks& h = GameRunHooks();
    // The landscape comes first, then buildings, homlings and piles, then the script, and the AI
    // last. If a step throws one of the guarded exceptions, the rest are skipped and the result is
    // 0, but what was loaded before it remains.
    const bool loaded = RunChunkGuarded("CGameRun: map", [&] {
        LoadGeneralEditorInfo(file);
        if (h.LoadEditorWorld)
            h.LoadEditorWorld(file, kEditorLandscapeChunk, side);
        Call(h.WarMapInit);
        if (h.LoadBuildingData)
            h.LoadBuildingData(file, ChunkType::kMapBuildings);
        if (h.LoadHomlingData)
            h.LoadHomlingData(file, ChunkType::kMapHomlings);
        if (h.LoadPileData)
            h.LoadPileData(file, ChunkType::kMapPiles);
        const std::string script = ReadScript(file);
        // The hook is called even for a map without a script; it then gets a null pointer and
        // length 0.
        if (h.ScriptNewGame)
            h.ScriptNewGame(script.empty() ? nullptr : script.c_str(), static_cast<int>(script.size()),
                            mapPath.c_str(), campaignOrTutorial);
        Call(h.AIInit);
    });
    // Reached after a refused load as well, because the guard turns the refusal into a return
    // value.
    file.Close();
    return loaded ? 1 : 0;
}

void CGameRun::FillGameType(const game_string& name, CGameType& type, const CGameChunkGeneral& general)
{
    type.m_strSaveName = name;
    type.m_strGameName = general.m_acGameName;
    // A larger count in the save is cut to the number of player records the chunk holds.
    const int saved = static_cast<int>(general.m_uPlayerCount < CGameChunkGeneral::kMaxPlayers
                                           ? general.m_uPlayerCount
                                           : CGameChunkGeneral::kMaxPlayers);
    for (int i = 0; i < saved; ++i) {
        const CSavedPlayer& p = general.m_acPlayers[i];
        type.m_astrPlayerName[i] = p.m_acName;
        type.m_aiControl[i] = p.m_iType;
        type.m_abSlotEmpty[i] = p.m_iType == CGameType::CONTROL_NOBODY ? 1 : 0;
        // A human player in a save is given the local address; others get 0.
        type.m_aiAddress[i] = p.m_iType == CGameType::CONTROL_HUMAN ? CGameType::kLocalAddress : 0;
        type.m_aiStartX[i] = p.m_iStartX;
        type.m_aiStartY[i] = p.m_iStartY;
        type.m_aiColour[i] = p.m_iColor;
        type.m_aiTeam[i] = p.m_uTeam;
    }
    // -1 stands for a game without a result. Any other value is the winning team and marks the
    // game as over.
    if (general.m_iGameValue != -1) {
        type.m_iWinningTeam = general.m_iGameValue;
        type.m_bGameOver = 1;
    }
    type.m_iMapMode = general.m_uMapMode;
    // The length is that of the destination, so the saved flags must hold at least as many bytes.
    std::memcpy(type.m_acOptions, general.m_auSetupFlags, sizeof type.m_acOptions);
    type.m_iMission = general.m_iMission;
    type.m_iGameMode = general.m_iGameType;
    type.m_iCampaignRace = general.m_iCampaign;
    type.m_strMapName = general.m_acMapFile;
    type.m_uStartTick = static_cast<int32_t>(general.m_uTick);
    type.m_bSinglePlayer = general.m_iGameType != CGameType::GAMEMODE_MULTIPLAYER ? 1 : 0;
    type.m_iMapSize = general.m_iMapSize;
    type.m_iSaveValue = general.m_iSetupValue;
    // The two counts change places here, as they always have.
    type.m_iNetPlayerCount = static_cast<int32_t>(general.m_uPlayerCount);
    type.m_iNumberOfPlayers = general.m_iSetupPlayerCount;

    int highestTeam = 0;
    // Uses the count taken from the saved player records, limited to the slots of the team array.
    const int counted = type.m_iNetPlayerCount < CGameType::kSlots ? type.m_iNetPlayerCount : CGameType::kSlots;
    for (int i = 0; i < counted; ++i)
        if (type.m_aiTeam[i] > highestTeam)
            highestTeam = type.m_aiTeam[i];
    // Derived from the highest number, not from the teams in use: players in teams 0 and 2 give 3.
    type.m_iNumberOfTeams = highestTeam + 1;
    // A map mode stored in the save is kept; only MAPMODE_NONE is replaced, according to the team
    // count just worked out.
    if (type.m_iMapMode == CGameType::MAPMODE_NONE)
        type.m_iMapMode = type.m_iNumberOfTeams == 1 ? CGameType::MAPMODE_SINGLE_TEAM : CGameType::MAPMODE_CONFLICT;

    const int8_t local = general.m_iLocalSlot == -1 ? 0 : general.m_iLocalSlot;
    type.m_bShowClanShortcut = general.m_uClanShortcuts;
    // The saved slot, with -1 read as 0, is used only if the record has none yet, so a choice made
    // earlier survives.
    if (type.m_cLocalSlot == -1)
        type.m_cLocalSlot = local;
    type.m_iSaveChecksum = static_cast<int32_t>(general.m_uCRC);
}
