#include "logic/EconomyInstall.h"

#include "baselib/ChunkTypes.h"
#include "baselib/StateHash.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

IJ6ChunkObject* StatisticObject()
{
    return &g_cStatistic;
}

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
    const int v = alliedLand ? g_cStatistic.GetDefence(player) : g_cStatistic.GetOffence(player);
    return v > 0 ? v : 256;
}

CEcoSector* Sector(int id)
{
    return g_cESMgr.GetEcoSector(id);
}

} // namespace

void InstallEconomy()
{
    SGameRunHooks& h = GameRunHooks();
    h.StatisticInit = [] { g_cStatistic.Init(); };
    h.UpdateStartStatistic = [] { g_cStatistic.UpdateStartStatistic(); };
    h.StatisticUpdate = [] { g_cStatistic.Update(); };
    h.CheckLoadedGame = [] { g_cESMgr.CheckLoadedSectors(); };
    GameStateHooks().FreezeEcoStatistic = [] { g_cStatistic.FreezeEcoStatistic(); };
    SSaveGameParticipant& statistic = SaveGameParticipants()[ChunkType::kStatistic];
    statistic.Object = &StatisticObject;
    statistic.StateHash = &StatisticHash;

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
    v.EcoSectorPlayer = [](int id) {
        const CEcoSector* s = Sector(id);
        return s ? static_cast<int>(s->m_uPlayer) : 0;
    };
    v.NrOfGoods = [](int id, int good) {
        const CEcoSector* s = Sector(id);
        return s ? s->NrOfGoods(good) : 0;
    };
    v.GetNearestHomling = [](int id, int type, int x, int y) {
        const CEcoSector* s = Sector(id);
        return s ? s->GetNearestHomling(type, x, y) : 0;
    };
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
}
