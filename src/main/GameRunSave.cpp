// The save files of the game run: the chunk order of a save, the load order,
// the general information (chunk 130) and the names of save files.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "baselib/ChunkTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MapFile.h"
#include "baselib/Net/GameHost.h"
#include "baselib/Net/INetworkEngine.h"
#include "baselib/SaveFolder.h"
#include "baselib/StateHash.h"
#include "baselib/Trace.h"
#include "main/ChunkGuard.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameRunHooks.h"
#include "main/GameType.h"
#include "main/InstalledEntries.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/SaveGameParticipants.h"
#include "main/States/BriefingSettings.h"
#include "main/States/IStateGame.h"
#include "platform/DeviceFunctions.h"

namespace {

// Size in bytes of the folder buffers below, the terminating null included; it is also the limit
// for the map path GetFullSaveGameNameFromMapName accepts.
constexpr size_t kSavePathSize = 264;

// After 130 and 132, which the shell writes first.
constexpr uint16_t kSaveOrder[] = {
    ChunkType::kWorldFirst,     ChunkType::kWorldTiling,  ChunkType::kFutureEvents, ChunkType::kEffects,      ChunkType::kLogicState,
    ChunkType::kAI,             ChunkType::kAIContinuation,
    ChunkType::kEcoSectors,     ChunkType::kMapObjectMgr, ChunkType::kDecorations,  ChunkType::kPiles,
    ChunkType::kAnimals,        ChunkType::kBuildings,    ChunkType::kHomlings,     ChunkType::kVehicles,
    ChunkType::kMapObjectLinks, ChunkType::kScript,         ChunkType::kPlayerGameData, ChunkType::kStatistic, ChunkType::kStatisticArchive,
    ChunkType::kGroups,         ChunkType::kFogMap,       ChunkType::kInternationalTrade, ChunkType::kGui,
};

// One step of LoadParticipants. The before entry is a pointer to a member of the hook table, not a
// function, so this constant table can name a hook whose function is installed only at run time.
// Null means that the chunk needs no preparation.
struct SLoadStep {
    uint16_t chunk;
    T_J6_MAP_CHUNK_STATUS status;
    // Run before the chunk is read.
    void (*SGameRunHooks::*before)();
};

constexpr auto kRequired = J6_CHUNK_REQUIRED;
constexpr auto kOptional = J6_CHUNK_OPTIONAL;

// The order here differs from kSaveOrder, so a chunk is asked for by its number and not taken as
// the next one in the file. The trade chunk, for example, is written next to last but read between
// the animals and the buildings. A chunk added to one table needs its place in the other, or it is
// saved and never read back.
const SLoadStep kLoadOrder[] = {
    {ChunkType::kWorldFirst, kRequired, &SGameRunHooks::WarMapInit},
    {ChunkType::kWorldTiling, kOptional, nullptr},
    {ChunkType::kEcoSectors, kRequired, nullptr},
    {ChunkType::kMapObjectMgr, kRequired, nullptr},
    {ChunkType::kPiles, kRequired, nullptr},
    {ChunkType::kAnimals, kRequired, nullptr},
    {ChunkType::kInternationalTrade, kOptional, &SGameRunHooks::ReInitInternationalTrader},
    {ChunkType::kBuildings, kRequired, nullptr},
    {ChunkType::kHomlings, kRequired, nullptr},
    {ChunkType::kVehicles, kRequired, nullptr},
    {ChunkType::kFutureEvents, kOptional, nullptr},
    {ChunkType::kEffects, kOptional, nullptr},
    {ChunkType::kLogicState, kOptional, nullptr},
    {ChunkType::kDecorations, kRequired, nullptr},
    {ChunkType::kMapObjectLinks, kOptional, nullptr},
    {ChunkType::kScript, kRequired, nullptr},
    {ChunkType::kPlayerGameData, kRequired, nullptr},
    {ChunkType::kStatistic, kRequired, nullptr},
    {ChunkType::kStatisticArchive, kRequired, nullptr},
    {ChunkType::kGroups, kRequired, &SGameRunHooks::ClearGroups},
    {ChunkType::kFogMap, kRequired, nullptr},
    {ChunkType::kAI, kOptional, &SGameRunHooks::AIInit},
    {ChunkType::kAIContinuation, kOptional, nullptr},
    {ChunkType::kGui, kOptional, nullptr},
};

// DeleteAllSaves removes just these names; a save stored under a map's name stays.
const char* const kSaveNames[] = {"0", "1", "2", "3", "4", "autosave", "latest"};

// The shell's own chunk among the participants' ones.
IJ6ChunkObject* ShellChunkObject(uint16_t chunk)
{
    // The player table belongs to the shell and is not looked up among the participants, so
    // saving, loading, hashing and listing all ask here first.
    return chunk == ChunkType::kPlayerGameData ? &g_cPlayerMgr : nullptr;
}

// Used for a participant that brings no Save or Load function of its own. An owner that is
// installed but has no object raises, which makes the whole save or load fail instead of leaving a
// gap in it; an owner that is not installed is skipped by the callers before they get here.
IJ6ChunkObject& ObjectOf(const SSaveGameParticipant& p, uint16_t chunk)
{
    IJ6ChunkObject* object = p.Object ? p.Object() : nullptr;
    if (!object)
        throw CJ6InvalidMapException("the chunk's owner has no object", chunk);
    return *object;
}

void SaveChunk(J6::CMapFile& file, uint16_t chunk)
{
    if (IJ6ChunkObject* shell = ShellChunkObject(chunk)) {
        file.SaveChunkObject(chunk, 0, *shell);
        return;
    }
    const SSaveGameParticipant* p = FindSaveGameParticipant(chunk);
    if (!p)
        return;  // its owner is not in this program
    CTrace::Print("CGameRun: saving chunk %d", static_cast<int>(chunk));
    // A participant's own function gets the whole file, so one entry of the order can write more
    // than a single chunk; otherwise its object is saved as exactly one.
    if (p->Save)
        p->Save(file);
    else
        file.SaveChunkObject(chunk, 0, ObjectOf(*p, chunk));
}

void LoadChunk(J6::CMapFile& file, uint16_t chunk, T_J6_MAP_CHUNK_STATUS status, unsigned int side)
{
    if (IJ6ChunkObject* shell = ShellChunkObject(chunk)) {
        file.LoadChunkObject(chunk, 0, *shell, status);
        return;
    }
    const SSaveGameParticipant* p = FindSaveGameParticipant(chunk);
    // The file is not asked for the chunk at all here, so even a required chunk causes no error
    // when its owner is absent.
    if (!p)
        return;  // nothing in this program reads it
    if (p->Load)
        p->Load(file, status, side);
    else
        file.LoadChunkObject(chunk, 0, ObjectOf(*p, chunk), status);
}

// Runs the object's normal Save into a stream that feeds the hash. The hash therefore sees what a
// save would hold: a field that Save leaves out cannot show up as a difference.
uint64_t ObjectHash(IJ6ChunkObject& object)
{
    CStateHash hash;
    CStateHashChunk stream(hash);
    object.Save(stream);
    return hash.Value();
}

// Null without a network engine; the callers test the result before they use it.
CGameHost* Host()
{
    return g_pNetworkEngine ? g_pNetworkEngine->GetGameHost() : nullptr;
}

// The tick the logic has run: a load goes on with the next one, as the
// unbroken game does (the host's virtual tick runs ahead of it).
uint32_t SavedTick()
{
    if (g_pGameData)
        return g_pGameData->m_uLogicTick;
    CGameHost* host = Host();
    return host ? static_cast<uint32_t>(host->GetVirtualTick()) : 0;
}

// Chunk 132 as the ring saves it with the queue's commands after its own.
class CSaveWith final : public IJ6ChunkObject {
public:
    CSaveWith(CLogicRingBuffer& ring, const std::vector<const CEvn_Logic*>& queued) : m_rRing(ring), m_rQueued(queued) {}
    void Save(IJ6Chunk& chunk) override { m_rRing.SaveWith(chunk, m_rQueued); }
    void Load(IJ6Chunk& chunk) override { m_rRing.Load(chunk); }

private:
    // Both members are references, so the ring, the vector and the commands it points to must
    // outlive this object. SaveCurrentData keeps all of them as locals until the chunk is written.
    CLogicRingBuffer& m_rRing;
    const std::vector<const CEvn_Logic*>& m_rQueued;
};

// The commands of chunk 132 after a load: GUI input stays in the ring, the
// logic commands go back into the lockstep queue at their ticks.
void RestoreQueuedCommands(J6::CMapFile& file)
{
    // Without an in-game state or a ring, the spare one receives the chunk, so the logic commands
    // still reach the queue; GUI input left in the spare goes away with it.
    CLogicRingBuffer spare(CLogicRingBuffer::kCapacity);
    CLogicRingBuffer* ring = g_pGame && g_pGame->m_pLogicRingBuffer ? g_pGame->m_pLogicRingBuffer : &spare;
    file.LoadChunkObject(ChunkType::kLogicRingBuffer, 0, *ring, J6_CHUNK_OPTIONAL);
    // With a valid tick of 10, a virtual tick of 11 or less starts the extra cycle below, while 12
    // means the step was already taken. The sum is formed in 64 bits so that adding 1 cannot wrap.
    CGameHost* host = Host();
    // A fresh host waits one step before its first cycle; the unbroken game
    // had taken it before the saved tick: so is the loaded one.
    if (host && static_cast<int64_t>(host->GetValidTick()) + 1 >= host->GetVirtualTick())
        host->StartNewCycle(false);
    // Each command taken out of the ring ends in one of two ways: the host files it again, or its
    // payload is released here because there is no queue to hold it.
    for (CEvn_Logic& command : ring->TakeLogicCommands()) {
        CNet_Event queued(command);
        if (host)
            host->RefileMsg(queued);
        else
            queued.ReleasePayload();
    }
}

} // namespace

int CGameRun::SaveGame(const game_string& fileName)
{
    J6::CMapFile file;
    // GetFullSaveGameName answers an empty name when it has no folder path, so the empty test
    // keeps such a failure from reaching Open.
    if (fileName.empty() || !file.Open(fileName, J6::CMapFile::kOpenWrite, true)) {
        CTrace::Print("CGameRun: cannot write '%s'", fileName.c_str());
        return 0;
    }
    CTrace::Print("CGameRun: saving '%s'", fileName.c_str());
    const bool written = RunChunkGuarded("CGameRun: save", [&] {
        SaveGeneralInfo(file);
        SaveCurrentData(file);
        SaveParticipants(file);
    });
    if (!written) {
        // The previous file under the name stays.
        file.Abandon();
        // Closing comes after Abandon: without that mark, Close would finish the incomplete file
        // as if it were a good save.
        file.Close();
        return 0;
    }
    // Closing can fail or raise too, so it has a guard of its own. The flag starts as false and
    // stays so if Close raises, which makes the save count as failed.
    bool closed = false;
    RunChunkGuarded("CGameRun: save", [&] { closed = file.Close() != 0; });
    CTrace::Print("CGameRun: saved '%s': %s", fileName.c_str(), closed ? "done" : "failed");
    return closed ? 1 : 0;
}

void CGameRun::SaveParticipants(J6::CMapFile& file)
{
    for (uint16_t chunk : kSaveOrder)
        SaveChunk(file, chunk);
}

int CGameRun::LoadGame(const game_string& fileName)
{
    J6::CMapFile file;
    if (fileName.empty() || !file.Open(fileName, J6::CMapFile::kOpenRead, true)) {
        CTrace::Print("CGameRun: cannot open '%s'", fileName.c_str());
        return 0;
    }
    CTrace::Print("CGame loadgame\n");
    // Chunk 130 is not read here, so g_pGameType must already be filled from the save. Without a
    // record, or with a size of 0 or less, the loaders are given side 0.
    const unsigned int side =
        g_pGameType && g_pGameType->m_iMapSize > 0 ? static_cast<unsigned int>(g_pGameType->m_iMapSize) : 0u;
    // The commands come last: if a chunk or the final reference check raises, none of the save's
    // commands has been put into the queue.
    const bool loaded = RunChunkGuarded("CGameRun: load", [&] {
        LoadParticipants(file, side);
        RestoreQueuedCommands(file);
    });
    file.Close();
    if (!loaded)
        return 0;
    // Set only after a successful load, so a failed one leaves the tick as it was.
    if (g_pGameData && g_pGameType)
        g_pGameData->m_uLogicTick = static_cast<uint32_t>(g_pGameType->m_uStartTick);
    return 1;
}

void CGameRun::LoadParticipants(J6::CMapFile& file, unsigned int side)
{
    const SGameRunHooks& h = GameRunHooks();
    for (const SLoadStep& step : kLoadOrder) {
        // Both the step's pointer and the hook it names may be empty. The hook runs whether or not
        // the file holds the chunk, so for an optional one such as the AI's, a save without it
        // still starts from a freshly initialised state.
        if (step.before && h.*step.before)
            (h.*step.before)();
        // Optional alone forgives a missing chunk; the catch here also covers damaged data and an
        // owner without an object. The hook above runs outside the try, so an exception from it
        // still fails the load.
        if (step.chunk == ChunkType::kInternationalTrade) {
            // The trade data are a bonus: whatever goes wrong with them, the
            // trader keeps its fresh state.
            try {
                LoadChunk(file, step.chunk, step.status, side);
            } catch (...) {
                CTrace::Print("CGameRun: chunk %d ignored", static_cast<int>(step.chunk));
            }
            continue;
        }
        LoadChunk(file, step.chunk, step.status, side);
    }
    if (h.CheckLoadedGame)
        h.CheckLoadedGame();
}

void CGameRun::BuildGeneralInfo(CGameChunkGeneral& g, int32_t saveTime)
{
    // Stands in when there is no set-up record, so that the fields below can be copied without a
    // null test for each.
    static const CGameType s_none;
    const CGameType& type = g_pGameType ? *g_pGameType : s_none;
    g = CGameChunkGeneral();
    g.m_iSaveFormat = kGeneralInfoVersion;
    g.m_iMapSize = g_pGameData ? g_pGameData->m_iMapSize : type.m_iMapSize;
    g.m_iSaveTime = saveTime;
    g.m_uTick = SavedTick();
    // -1 while the game is still going on, the winning team once it is over.
    g.m_iGameValue = g_pGameData && g_pGameData->m_bGameOver ? g_pGameData->m_iWinningTeam : -1;
    g.m_iSetupValue = type.m_iSaveValue;
    g.m_iTickLength = kTickLength;
    g.SetMapFile(type.m_strMapName.c_str());
    g.SetGameName(type.m_strGameName.c_str());
    g.m_iCampaign = type.m_iCampaignRace;
    g.m_iMission = type.m_iMission;
    g.m_iGameType = type.m_iGameMode;
    g.m_iSetupPlayerCount = type.m_iNetPlayerCount;
    g.m_uFlagCount = sizeof g.m_auSetupFlags;
    // The size in bytes serves as the element count, which holds only while the flags are one byte
    // each; with wider elements the loop would run past the end. m_acOptions must have at least as
    // many entries.
    for (size_t i = 0; i < sizeof g.m_auSetupFlags; ++i)
        g.m_auSetupFlags[i] = type.m_acOptions[i];
    // A negative count is stored as 0, since the plain cast would turn it into a huge number.
    const int players = CPlayerManager::m_iNumberOfPlayer;
    g.m_uPlayerCount = players > 0 ? static_cast<uint32_t>(players) : 0u;
    g.m_iBriefingText = g_cBriefingSettings.m_iObjectiveTextId;
    g.m_uMapMode = static_cast<uint8_t>(type.m_iMapMode);
    // Every slot is written, also those beyond the player count, so the slot numbers of the set-up
    // record are kept.
    for (uint32_t i = 0; i < CGameChunkGeneral::kMaxPlayers; ++i) {
        CSavedPlayer& p = g.m_acPlayers[i];
        p.m_iType = type.m_aiControl[i];
        p.SetName(type.m_astrPlayerName[i].c_str());
        p.m_iColor = type.m_aiColour[i];
        p.m_iStartX = type.m_aiStartX[i];
        p.m_iStartY = type.m_aiStartY[i];
        p.m_uTeam = static_cast<uint8_t>(type.m_aiTeam[i]);
    }
    g.m_uSecondFlag = 1;
    g.m_uClanShortcuts = type.m_bShowClanShortcut;
    g.m_iLocalSlot = type.m_cLocalSlot;
    // Last, because a field changed afterwards would no longer match the checksum.
    g.GenerateCRC();
}

int CGameRun::SaveGeneralInfo(J6::CMapFile& file)
{
    CGameChunkGeneral general;
    // The clock is read here and not in BuildGeneralInfo, so that the same game state and time
    // give the same record.
    BuildGeneralInfo(general, static_cast<int32_t>(std::time(nullptr)));
    file.SaveChunkObject(ChunkType::kGeneral, 0, general);
    return 1;
}

int CGameRun::LoadGeneralInfo(J6::CMapFile& file, CGameChunkGeneral* general)
{
    if (!general)
        return 0;
    // A missing chunk raises, while another version only gives 0, and by then the record has been
    // filled.
    file.LoadChunkObject(ChunkType::kGeneral, 0, *general, J6_CHUNK_REQUIRED);
    return general->m_iSaveFormat == kGeneralInfoVersion ? 1 : 0;
}

bool CGameRun::LoadGeneralInfo(const char* fileName, CGameChunkGeneral& general)
{
    if (!fileName)
        return false;
    J6::CMapFile file;
    if (!file.Open(fileName, J6::CMapFile::kOpenRead, false))
        return false;
    // Stays 0 if the read raises. The file is closed either way, and after a false result the
    // record may hold data that must not be used.
    int version7 = 0;
    const bool read = RunChunkGuarded("CGameRun: general information", [&] { version7 = LoadGeneralInfo(file, &general); });
    file.Close();
    return read && version7;
}

int CGameRun::SaveCurrentData(J6::CMapFile& file)
{
    // The commands still in the lockstep queue go with the ring's, so that
    // a load executes them at their ticks.
    const std::vector<CNet_Event> copies = Host() ? Host()->QueuedMsgs() : std::vector<CNet_Event>();
    // Holds pointers into copies, which is const and so cannot reallocate under them.
    std::vector<const CEvn_Logic*> queued;
    for (const CNet_Event& c : copies)
        queued.push_back(&c);
    CLogicRingBuffer* ring = g_pGame ? g_pGame->m_pLogicRingBuffer : nullptr;
    // Used when there is no ring, so that the chunk is still written and the queued commands are
    // not lost.
    CLogicRingBuffer empty(2);
    CSaveWith chunk(ring ? *ring : empty, queued);
    file.SaveChunkObject(ChunkType::kLogicRingBuffer, 0, chunk);
    return 1;
}

void CGameRun::DeleteAllSaves()
{
    for (const char* name : kSaveNames) {
        const game_string path = GetFullSaveGameName(name);
        if (!path.empty())
            RemoveFile(path.c_str());
    }
}

uint64_t CGameRun::StateHash()
{
    CStateHash hash;
    for (uint16_t chunk : kSaveOrder) {
        uint64_t part = 0;
        if (IJ6ChunkObject* shell = ShellChunkObject(chunk)) {
            part = ObjectHash(*shell);
        } else if (const SSaveGameParticipant* p = FindSaveGameParticipant(chunk)) {
            // A participant's own hash function goes before its object. Unlike in ObjectOf, an
            // owner without an object is passed over and not an error.
            if (p->StateHash)
                part = p->StateHash();
            else if (IJ6ChunkObject* object = p->Object ? p->Object() : nullptr)
                part = ObjectHash(*object);
            else
                continue;
        } else {
            continue;
        }
        // The chunk number goes in with its hash, so the same value coming from another chunk
        // changes the result. The 64 bits are added low half first: 0x0000000100000002 adds 2,
        // then 1.
        hash.Add32(chunk);
        hash.Add32(static_cast<uint32_t>(part));
        hash.Add32(static_cast<uint32_t>(part >> 32));
    }
    return hash.Value();
}

// Reports each chunk under its decimal number with whether an owner is installed, which shows the
// chunks that SaveChunk and LoadChunk would skip silently.
void ListSaveChunkOwners(InstalledEntryList& out)
{
    CInstalledEntries list(out, "SaveGameChunks");
    for (uint16_t chunk : kSaveOrder)
        if (!ShellChunkObject(chunk))
            list.Add(std::to_string(chunk).c_str(), FindSaveGameParticipant(chunk) != nullptr);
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
    // The folders are cut off before the dot is looked for, so a dot in a folder name does no
    // harm: "Map/v1.2/Island" gives "Island", and "Map/Isle.2.map" gives "Isle.2".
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
        // Clears a path set earlier, so the container does not go on using an old folder.
        CSaveFolder::SetPath(nullptr);
        return false;
    }
    CSaveFolder::SetPath(folder);
    // Path and name rule are set before the folder is created and stay set when that fails; false
    // then says only that the folder is not there.
    CSaveFolder::SetNameBuilder(&CGameRun::GetFullSaveGameName);
    if (!EnsureSaveFolder()) {
        CTrace::Print("CGameRun: no save folder '%s'", folder);
        return false;
    }
    return true;
}
