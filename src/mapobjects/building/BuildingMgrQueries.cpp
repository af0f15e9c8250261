// Counts the manager works out by walking its lists.
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"

// Both counts walk the player's linked lists, one per building type, which start in
// m_aFirstBuilding and go on through m_uNextBuilding until an id gives no building. One splits a
// single type in one sector into sites and finished buildings; the other asks whether enough
// military buildings are occupied.
void CBuildingMgr::CalculateNumberOfBuildingsInEcoSector(int player, int type, int sector, int& sites, int& finished)
{
    sites = finished = 0;
    if (!InTable(player, type))
        return;
    // Stored lists are checked on load, so the walk ends; the bound is a
    // second guard.
    int steps = 0;
    for (CBuilding* b = GetBuilding(m_aFirstBuilding[player][type]); b && steps <= kMaxBuildings;
         b = GetBuilding(b->m_uNextBuilding), ++steps) {
        if (!(b->m_uFlags & (CBuilding::kFlagSite | CBuilding::kFlagReady)) || b->EcoSectorId() != sector)
            continue;
        // A building with both flags counts as finished, not as a site.
        if (b->m_uFlags & CBuilding::kFlagReady)
            ++finished;
        else
            ++sites;
    }
}

bool CBuildingMgr::CheckNumberOfOccupiedMilitaryBuildings(int player, int n)
{
    // Asking for none is met at once, even for an invalid player.
    if (n < 1)
        return true;
    if (player < 0 || player >= kPlayers)
        return false;
    static constexpr int kMilitaryTypes[] = {BUILDING_GUARDTOWERSMALL, BUILDING_GUARDTOWERBIG, BUILDING_CASTLE,
                                             BUILDING_DARKTEMPLE, BUILDING_FORTRESS};
    // Runs on across all five lists. With n = 2, one occupied small tower and one occupied castle
    // end the search without looking at the last two types.
    int occupied = 0;
    for (int type : kMilitaryTypes) {
        int steps = 0;
        for (CBuilding* b = GetBuilding(m_aFirstBuilding[player][type]); b && steps <= kMaxBuildings;
             b = GetBuilding(b->m_uNextBuilding), ++steps)
            if ((b->m_uFlags & CBuilding::kFlagReady) && b->Role() && b->Role()->m_bWorkerInside && ++occupied >= n)
                return true;
    }
    return false;
}
