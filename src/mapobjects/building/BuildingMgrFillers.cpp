// The menu records the manager fills: the build menu and the eye-catcher
// side bar. Records cross the GUI notice as their handle in the record table.
#include "baselib/EventTypes.h"
#include "logic/EcoSectorMgr.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/building/BuildingMgr.h"

namespace {

constexpr int kKindBuildingMenu = 28;
constexpr int kKindEyeCatcher = 27;

// The local player's sector at the view centre, 0 none.
int ViewCentreSector()
{
    return g_cESMgr.GetLocalPlayerEcoSectorIdAtCenter();
}

// A null record writes zeros, so an entry with no matching building type does not keep the costs
// of an earlier fill.
void SetCosts(SBuildingAmountEntry& e, const SBuildingInfos* info)
{
    e.m_iBoards = info ? info->m_iBoardCost : 0;
    e.m_iStones = info ? info->m_iStoneCost : 0;
    e.m_iGoldBars = info ? info->m_iGoldCost : 0;
}

const SBuildingInfos* Record(int race, int type)
{
    // Without a table the result is null, which SetCosts turns into zero costs.
    return g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
}

void Send(uint32_t type, const CInfoExchange& record)
{
    // The GUI hook is optional: with none set, the record is still filled and just no notice goes
    // out.
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(static_cast<int>(type), &record);
}

} // namespace

// Held as a pointer, so the sector source can be replaced; FillBuildingAmount treats a null
// pointer like sector 0.
int (*CBuildingMgr::s_pLocalSectorAtCenter)() = &ViewCentreSector;

// The entries arrive with their building type already set; this adds counts and costs to each and
// then sends the record. With local set, the counts cover the sector at the view centre, otherwise
// all of the player's buildings.
void CBuildingMgr::FillBuildingAmount(SBuildingMenu& record, bool refresh, bool local)
{
    const int player = CPlayerManager::m_iLocalPlayer;
    // The local player is range-checked before it indexes the player table; outside the range,
    // race 0 is used for the cost lookup.
    const int race = player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
    record.m_bLocalView = local ? 1 : 0;
    // Asked once before the loop, so all entries of one fill refer to the same sector.
    const int sector = local && s_pLocalSectorAtCenter ? s_pLocalSectorAtCenter() : 0;
    for (SBuildingAmountEntry& e : record.m_aEntries) {
        const int type = e.m_iBuildingType;
        // Must come before the counts and the cost lookup, which both use the type as a key.
        if (type < 1 || type >= kTypes) {
            e.m_iFinished = e.m_iSites = 0;
            SetCosts(e, nullptr);
            continue;
        }
        if (!local) {
            e.m_iSites = GetNumberOfBuildings(player, type, SITES);
            e.m_iFinished = GetNumberOfBuildings(player, type, FINISHED);
        } else if (sector) {
            int sites = 0, finished = 0;
            CalculateNumberOfBuildingsInEcoSector(player, type, sector, sites, finished);
            e.m_iSites = sites;
            e.m_iFinished = finished;
        } else {
            e.m_iSites = e.m_iFinished = 0;
        }
        // The generic shipyard and port buttons show the first variant's costs.
        const int costType = type == BUILDING_SHIPYARD ? BUILDING_SHIPYARDA : type == BUILDING_PORT ? BUILDING_PORTA : type;
        // Only the costs use the variant; the counts above were taken under the entry's own type.
        SetCosts(e, Record(race, costType));
    }
    // Set before Send, because the receiver is handed this very record.
    record.m_iInfoKind = kKindBuildingMenu;
    Send(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, record);
}

void CBuildingMgr::FillEyeCatcherSideBar(CEyeCatcherBarInfo& record, bool refresh, int)
{
    const int player = CPlayerManager::m_iLocalPlayer;
    const int race = player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
    for (SBuildingAmountEntry& e : record.m_aEntries) {
        const int type = e.m_iBuildingType;
        // Entries of type 0 keep whatever counts and costs they hold, unlike in the build menu,
        // where they are zeroed.
        if (type == 0)
            continue;
        e.m_iSites = GetNumberOfBuildings(player, type, SITES);
        e.m_iFinished = GetNumberOfBuildings(player, type, FINISHED);
        SetCosts(e, Record(race, type));
    }
    record.m_iInfoKind = kKindEyeCatcher;
    Send(refresh ? EventType::kRefreshSideBar : EventType::kOpenSideBar, record);
}
