/*
 * Fills the hook and service tables that the rest of the game calls through, so that the run, the
 * saves, the map objects and the vehicles reach the economy without including its classes. The
 * entries work on the shared globals g_cStatistic, g_cStatisticArchive, g_cEndStatistic and
 * g_cESMgr. Small adapters stand between, turning sector ids into sectors and found entities into
 * ids. An entry given a sector id that has no sector answers 0 or does nothing.
 */
#include "logic/EconomyInstall.h"

#include "baselib/ChunkTypes.h"
#include "baselib/StateHash.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EndStatistic.h"
#include "logic/PlayerGameData.h"
#include "logic/Statistic.h"
#include "logic/StatisticArchive.h"
#include "logic/TransportMgr.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

IJ6ChunkObject* StatisticObject()
{
    return &g_cStatistic;
}

IJ6ChunkObject* StatisticArchiveObject()
{
    return &g_cStatisticArchive;
}

// Init comes first, so that Update fills a reset end statistic from the running one.
void InitEndStatistic()
{
    g_cEndStatistic.Init();
    g_cEndStatistic.Update(g_cStatistic);
}

// Hashes the records by saving them into a chunk bound to the hash instead of to a file. What
// SaveRecords writes is thus what counts as state, and Value may be read only after it has run.
uint64_t StatisticHash()
{
    CStateHash hash;
    CStateHashChunk chunk(hash);
    g_cStatistic.SaveRecords(chunk);
    return hash.Value();
}

// Damage factor of a player's units: the defence factor on allied land,
// else the offence factor; a record not yet computed counts full.
int FightFactor(int player, bool alliedLand)
{
    // With a stored factor of 128 the result is 128; with 0 or a negative one it is 256.
    const int v = alliedLand ? g_cStatistic.GetDefence(player) : g_cStatistic.GetOffence(player);
    return v > 0 ? v : 256;
}

// Null when the manager has no such sector. Callers look the sector up anew on each call and test
// the result, so no pointer is kept between calls.
CEcoSector* Sector(int id)
{
    return g_cESMgr.GetEcoSector(id);
}

IJ6ChunkObject* EcoSectorsObject()
{
    return &g_cESMgr;
}

// Hands out the id instead of the pointer; 0 stands for nothing found.
int NearestEntity(int kind, int type, int player, int x, int y)
{
    const IEntity* e = CTransportMgr::GetNearestEntity(kind, type, player, x, y);
    return e ? e->m_uId : 0;
}

int CargoLoader(int kind, int player, int x1, int y1, int x2, int y2, int* capacity)
{
    // Starts at 0 and is copied out even when no loader is found, so the caller's capacity does
    // not depend on the result. The caller may pass null if it does not want it.
    int n = 0;
    const IEntity* e = CTransportMgr::GetVehicleCargoLoader(kind, player, x1, y1, x2, y2, n);
    if (capacity)
        *capacity = n;
    return e ? e->m_uId : 0;
}

} // namespace

// Must run before the tables are first used. The lambdas capture nothing and name the globals
// directly, so they act on whatever state those hold at the time of the call.
void InstallEconomy()
{
    SGameRunHooks& h = GameRunHooks();
    // Every game, new or loaded, starts with a fresh archive: what an earlier
    // game of the process held must not reach this one's saves.
    h.StatisticInit = [] {
        g_cStatistic.Init();
        g_cStatisticArchive.ReInit();
    };
    h.UpdateStartStatistic = [] { g_cStatistic.UpdateStartStatistic(); };
    h.StatisticUpdate = [] { g_cStatistic.Update(); };
    h.CheckLoadedGame = [] { g_cESMgr.CheckLoadedSectors(); };
    h.CalculateInitialFreeBeds = [] { g_cESMgr.CalculateInitialFreeBeds(); };
    h.OrderDiggerAndBuilderAtStartUp = [] { g_cESMgr.OrderDiggerAndBuilderAtStartUp(); };
    h.EcoSectorUpdate = [] { g_cESMgr.Update(); };
    SGameStateHooks& state = GameStateHooks();
    state.FreezeEcoStatistic = [] { g_cStatistic.FreezeEcoStatistic(); };
    state.InitEndStatistic = &InitEndStatistic;
    state.GetGameEndTime = [] { return g_cEndStatistic.GetGameEndTime(); };
    // The entry is picked by chunk type. Object names what is saved and loaded, and StateHash
    // replaces the hashing of the saved bytes.
    SSaveGameParticipant& statistic = SaveGameParticipants()[ChunkType::kStatistic];
    statistic.Object = &StatisticObject;
    statistic.StateHash = &StatisticHash;
    // The archive's saved bytes are its state (hashed as they are).
    SaveGameParticipants()[ChunkType::kStatisticArchive].Object = &StatisticArchiveObject;
    // Sets no StateHash either, as with the archive.
    SaveGameParticipants()[ChunkType::kEcoSectors].Object = &EcoSectorsObject;
    // The tiling's eco-sectors are the manager's from now on.
    SetEcoSectorNotices(&g_cESMgr);
    SubsystemFactories().CreatePlayerGameData = &CPlayerGameData::Create;

    SMapObjectServices& m = MapObjectServices();
    m.IncKillsOfType = [](int killer, int type) { g_cStatistic.IncKillsOfType(killer, type); };
    m.IncLossesOfType = [](int player, int type) { g_cStatistic.IncLossesOfType(player, type); };
    m.IncKillsVehicleOfType = [](int killer, int type) { g_cStatistic.IncKillsVehicleOfType(killer, type); };
    m.IncLossesVehicleOfType = [](int player, int type) { g_cStatistic.IncLossesVehicleOfType(player, type); };

    SVehicleServices& v = VehicleServices();
    v.AddVehicle = [](int player, int type, int n) { g_cStatistic.AddVehicle(player, type, n); };
    v.DecVehicle = [](int player, int type, int n) { g_cStatistic.DecVehicle(player, type, n); };
    v.AddProducedVehicle = [](int player, int type, int n) { g_cStatistic.AddProducedVehicle(player, type, n); };
    v.FightFactor = &FightFactor;
    // Player 0 means that there is no such sector.
    v.EcoSectorPlayer = [](int id) {
        const CEcoSector* s = Sector(id);
        return s ? static_cast<int>(s->m_uPlayer) : 0;
    };
    v.NrOfGoods = [](int id, int good) {
        const CEcoSector* s = Sector(id);
        return s ? s->NrOfGoods(good) : 0;
    };
    // Gives an id, with 0 for a missing sector, as NearestEntity does when nothing is found.
    v.GetNearestHomling = [](int id, int type, int x, int y) {
        const CEcoSector* s = Sector(id);
        return s ? s->GetNearestHomling(type, x, y) : 0;
    };
    // The entries that change a sector return nothing, so a caller does not learn that the sector
    // was missing.
    v.GetHomlingOutOfOffer = [](int id, int unit) {
        if (CEcoSector* s = Sector(id))
            s->GetHomlingOutOfOffer(unit);
    };
    v.SetHomlingOffer = [](int id, int type, int unit) {
        if (CEcoSector* s = Sector(id))
            s->SetHomlingOffer(type, unit);
    };
    v.ChangeNrOfHomling = [](int id, int type, int delta) {
        if (CEcoSector* s = Sector(id))
            s->ChangeNrOfHomling(type, delta);
    };
    v.RequestGoodToVehicle = [](int id, int vehicle, int good) {
        if (CEcoSector* s = Sector(id))
            s->RequestGoodToVehicle(vehicle, good);
    };
    v.GetNearestEntity = &NearestEntity;
    v.GetVehicleCargoLoader = &CargoLoader;
}
