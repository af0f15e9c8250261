// The AI environment's buildings, vehicles, units and players.
#include "ai/IAIEnvironment.h"

#include "Pathing/Tiles.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// The search starts from this value and accepts only smaller distances, so a building this far
// away or farther is never found.
constexpr int kNoBuildingDistance = 16384;

bool ReadyAndCheckedOut(const IEntity* e)
{
    return e && (e->m_uFlags & IAIEnvironment::kFlagReady) && !(e->m_uFlags & IAIEnvironment::kFlagInside);
}

// The next unit or vehicle of the same owner and type.
int NextInTypeList(int id)
{
    // A missing entity or one of another kind fails the cast and gives 0, which ends the walk. For
    // units and vehicles m_uClassValue2 holds the id of the next one in the list.
    const auto* e = dynamic_cast<const IAnimatedEntity*>(CMapObjectMgr::GetEntity(id));
    return e ? e->m_uClassValue2 : 0;
}

// From id on (id included) the first ready unit or vehicle outside any
// building along the list.
int FirstReadyFrom(int id)
{
    // A list is at most as long as the entity table.
    for (int guard = CMapObjectMgr::kTableSize; id != 0 && guard > 0; --guard) {
        // An entry that is not ready or is inside a building is passed over and does not end the
        // walk.
        if (ReadyAndCheckedOut(CMapObjectMgr::GetEntity(id)))
            return id;
        id = NextInTypeList(id);
    }
    return 0;
}

// A building belongs to the sector under its ensign, which need not be the sector under its own
// position. The sector tests in this code all go through here.
int EnsignSector(const CBuilding& b)
{
    return CTiles::LandSectorIdAt(b.EnsignWorldIdx());
}

// The sum of count(member) over the player's team, or over its enemies.
template <class Count>
int OverTeam(int player, bool enemies, Count count)
{
    // A player whose team is outside 1 to 8 gets a sum of 0, before the team is used to index the
    // alliance table.
    const int team = CAlliances::TeamOf(player);
    if (team < 1 || team > 8)
        return 0;
    // The table is flat: one entry holds the number of players, and others hold their ids one by
    // one. The loop stops at eight whatever that number says.
    const int n = CAlliances::m_sData[enemies ? CAlliances::NonMembers(team) : CAlliances::Members(team)];
    int sum = 0;
    for (int j = 0; j < n && j < 8; ++j)
        sum += count(CAlliances::m_sData[enemies ? CAlliances::NonMember(team, j) : CAlliances::Member(team, j)]);
    return sum;
}

} // namespace

int IAIEnvironment::BuildingGetFirstBuildingId(int player, int type)
{
    return g_cBuildingMgr.GetFirstBuildingId(player, type);
}

int IAIEnvironment::BuildingGetNextBuildingOfSameType(int id)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(id);
    return b ? b->m_uNextBuilding : 0;
}

// Both conditions must hold, so a building still under construction in the right sector gives
// false.
bool IAIEnvironment::BuildingIsReadyAndInSector(int id, int sector)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(id);
    return b && (b->m_uFlags & kFlagReady) && EnsignSector(*b) == sector;
}

int IAIEnvironment::BuildingGetEnsignSectorId(int id)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(id);
    return b ? EnsignSector(*b) : 0;
}

// Tells three cases apart: -1 for no such building, 0 for a building with no role or no worker
// inside, and otherwise the role's worker flag.
int IAIEnvironment::BuildingHasInhabitant(int id)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(id);
    if (!b)
        return -1;
    return b->Role() ? b->Role()->m_bWorkerInside : 0;
}

// A missing building gives -1 here and in BuildingEnsignWorldIdx, whereas the sector query above
// gives 0.
int IAIEnvironment::BuildingPackedEnsignPosition(int id)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(id);
    return b ? b->m_iEnsignPos : -1;
}

int IAIEnvironment::BuildingEnsignWorldIdx(int id)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(id);
    return b ? b->EnsignWorldIdx() : -1;
}

int IAIEnvironment::BuildingGetNumberOfBuildings(int player, int type, int mode)
{
    return g_cBuildingMgr.GetNumberOfBuildings(player, type, mode);
}

int IAIEnvironment::BuildingGetNumberOfAllyBuildings(int player, int type, int mode)
{
    return OverTeam(player, false, [&](int p) { return g_cBuildingMgr.GetNumberOfBuildings(p, type, mode); });
}

int IAIEnvironment::BuildingGetNumberOfEnemyBuildings(int player, int type, int mode)
{
    return OverTeam(player, true, [&](int p) { return g_cBuildingMgr.GetNumberOfBuildings(p, type, mode); });
}

// Walks the player's buildings of one type and keeps the closest whose ensign stands in the
// sector. The sector is judged at the ensign, but the distance runs to the building's own
// position.
int IAIEnvironment::BuildingSearchNearestBuildingInSector(int player, int type, int x, int y, int sector,
                                                          SAIBuildingSearchResult& result)
{
    const CBuilding* best = nullptr;
    int bestDistance = kNoBuildingDistance;
    // Limits the walk to the size of the entity table, so a list that loops back on itself still
    // ends.
    int guard = CMapObjectMgr::kTableSize;
    for (int id = g_cBuildingMgr.GetFirstBuildingId(player, type); id != 0 && guard-- > 0;) {
        const CBuilding* b = CBuildingMgr::GetBuilding(id);
        if (!b)
            break;
        if (EnsignSector(*b) == sector) {
            const int d = Grid::Distance(b->X() - x, b->Y() - y);
            // Strictly smaller, so of two buildings at equal distance the one earlier in the list
            // wins.
            if (d < bestDistance) {
                bestDistance = d;
                best = b;
            }
        }
        id = b->m_uNextBuilding;
    }
    if (!best) {
        // Only the id is cleared when nothing is found. The other fields keep what the caller had
        // in them, so test the id or the return value first.
        result.m_iId = 0;
        return 0;
    }
    result.m_iId = best->m_uId;
    result.m_iX = best->X();
    result.m_iY = best->Y();
    result.m_iEnsignX = Y16X16::X(best->m_iEnsignPos);
    result.m_iEnsignY = Y16X16::Y(best->m_iEnsignPos);
    result.m_iDistance = bestDistance;
    return 1;
}

int IAIEnvironment::VehicleGetNumberOfVehicles(int player, int type, int countKind)
{
    return g_cVehicleMgr.Count(player, type, countKind);
}

int IAIEnvironment::VehicleGetNumberOfAllyVehicles(int player, int type, int countKind)
{
    return OverTeam(player, false, [&](int p) { return g_cVehicleMgr.Count(p, type, countKind); });
}

int IAIEnvironment::VehicleGetNumberOfEnemyVehicles(int player, int type, int countKind)
{
    return OverTeam(player, true, [&](int p) { return g_cVehicleMgr.Count(p, type, countKind); });
}

// Starts a walk that the next method continues. With a list 5, 9, 12 where 9 is inside a building,
// this gives 5, the next call gives 12 and the one after that 0.
int IAIEnvironment::VehicleGetFirstReadyAndCheckedOutVehicleId(int player, int type)
{
    return FirstReadyFrom(g_cVehicleMgr.FirstVehicle(player, type));
}

int IAIEnvironment::VehicleGetNextReadyAndCheckedOutVehicleId(int id)
{
    // The search begins after id, so the same vehicle is not returned twice in a row. An id of 0
    // ends the walk at once.
    return id != 0 ? FirstReadyFrom(NextInTypeList(id)) : 0;
}

int IAIEnvironment::HomlingGetNumberOfHomlings(int player, int type)
{
    return g_cHomlingMgr.NumberOfHomling(player, type);
}

int IAIEnvironment::HomlingGetNumberOfListedHomlings(int player, int type)
{
    return g_cHomlingMgr.ListedCount(player, type);
}

int IAIEnvironment::HomlingGetFirstReadyAndCheckedOutHomlingId(int player, int type)
{
    return FirstReadyFrom(g_cHomlingMgr.GetFirstHomlingId(player, type));
}

int IAIEnvironment::HomlingGetNextReadyAndCheckedOutHomlingId(int id)
{
    // The first step asks the manager, while further steps in FirstReadyFrom follow the entity's
    // own link, so both must describe the same list.
    return id != 0 ? FirstReadyFrom(g_cHomlingMgr.GetNextHomlingId(id)) : 0;
}

// Unlike the ready variant, this and the following method also return units that are not ready or
// are inside a building.
int IAIEnvironment::HomlingGetFirstHomlingId(int player, int type)
{
    return g_cHomlingMgr.GetFirstHomlingId(player, type);
}

int IAIEnvironment::HomlingGetNextHomlingId(int id)
{
    return g_cHomlingMgr.GetNextHomlingId(id);
}

// A player outside the slots reads as race 0, so the array is never indexed out of range.
int IAIEnvironment::PlayerRace(int player)
{
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
}

int IAIEnvironment::PlayerHighestPlayerId()
{
    return CAlliances::m_sData[CAlliances::kHighestPlayer];
}

int IAIEnvironment::PlayerGoodAmount(int player, int good)
{
    return g_cStatistic.GetGood(player, good);
}
