/*
 * Holds the global menu records and the table that gives each one a handle and an info kind. A
 * handle is the row's position counted from 1, so an event can carry it as a plain number and the
 * receiver turns it back into the record. ByHandle and HandleOf are inverses over that table, and
 * KindOf reads the kind from the same row. The records themselves are shared state: whoever fills
 * one and whoever shows it use the same object.
 */
#include "logic/InfoRecords.h"

#include <array>

CInfoExchangeEx g_cInfoExchange;
CInfoExchangeInt g_cInfoExchangeInt;
CBuildingInfoEx g_cBuildingInfo;
CBuildingSiteInfo g_cBuildingSiteInfo;
CResourceCollectorInfo g_cResourceCollectorInfo;
CResourceUpgradeInfo g_cResourceUpgradeInfo;
CMilitaryBuildingInfo g_cMilitaryBuildingInfo;
CPortInfo g_cPortInfo;
CStorageInfo g_cStorageInfo;
CSmallTempleInfo g_cSmallTempleInfo;
CBarracksInfo g_cBarracksInfo;
CVehicleProductionInfo g_cVehicleProductionInfo;
CResidenceInfo g_cResidenceInfo;
CSoldierInfo g_cSoldierInfo;
CSpecialistsInfo g_cSpecialistsInfo;
SBuildingMenu g_sBuildingMenu;
CHomlingStatisticInfo g_cHomlingStatisticInfo;
CHomlingProductionInfo g_cHomlingProductionInfo;
CFreeCarrierInfo g_cFreeCarrierInfo;
CFindHomlingInfo g_cFindHomlingInfo;
CGoodsStatisticInfo g_cGoodsStatisticInfo;
CTransportpriorityInfo g_cTransportpriorityInfo;
CGoodDistributionInfo g_cGoodDistributionInfo;
CEconomyGameInfo g_cEconomyGameInfo;
CExtendedMenuInfo g_cExtendedMenuInfo;
CAddSoldierSideBarInfo g_cAddSoldierSideBarInfo;
CAddToolSideBarInfo g_cAddToolSideBarInfo;
CWeaponSideBarInfo g_cWeaponSideBarInfo;
CPortGoodsOutBarInfo g_cPortGoodsOutBarInfo;
CPortGoodsTradeBarInfo g_cPortTradeBarInfo;
CEyeCatcherBarInfo g_cEyeCatcherBarInfo;
CStorageSideBarInfo g_cStorageSideBarInfo;
CAddVehicleBarInfo g_cVehicleSideBarInfo;

namespace {

struct SEntry {
    CInfoExchange* m_pRecord;
    int m_iKind;
};

// Row order defines the handles, so moving a row renumbers the ones behind it. Handle and kind are
// independent: g_cSmallTempleInfo is handle 10 with kind 8, g_cBarracksInfo handle 11 with kind 7.
// If kCount grows without a new row, the last row becomes a null record of kind 0, which is
// g_cBuildingInfo's kind.
const std::array<SEntry, InfoRecords::kCount> s_aRecords = {{
    {&g_cInfoExchange, -1},
    {&g_cInfoExchangeInt, -1},
    {&g_cBuildingInfo, 0},
    {&g_cBuildingSiteInfo, 1},
    {&g_cResourceCollectorInfo, 2},
    {&g_cResourceUpgradeInfo, 3},
    {&g_cMilitaryBuildingInfo, 4},
    {&g_cPortInfo, 5},
    {&g_cStorageInfo, 6},
    {&g_cSmallTempleInfo, 8},
    {&g_cBarracksInfo, 7},
    {&g_cVehicleProductionInfo, 9},
    {&g_cResidenceInfo, 10},
    {&g_cSoldierInfo, 18},
    {&g_cSpecialistsInfo, 19},
    {&g_cVehicleInfo, 20},
    {&g_cVehicleLoadInfo, 21},
    {&g_cFerryLoadInfo, 23},
    {&g_sBuildingMenu, 28},
    {&g_cHomlingStatisticInfo, 29},
    {&g_cHomlingProductionInfo, 30},
    {&g_cFreeCarrierInfo, 31},
    {&g_cFindHomlingInfo, 38},
    {&g_cGoodsStatisticInfo, 32},
    {&g_cTransportpriorityInfo, 33},
    {&g_cGoodDistributionInfo, 34},
    {&g_cEconomyGameInfo, 36},
    {&g_cExtendedMenuInfo, 37},
    {&g_cMagicSpellSideBarInfo, 26},
    {&g_cGroupSideBarInfo, 25},
    {&g_cAddSoldierSideBarInfo, 16},
    {&g_cAddToolSideBarInfo, 12},
    {&g_cWeaponSideBarInfo, 11},
    {&g_cPortGoodsOutBarInfo, 14},
    {&g_cPortTradeBarInfo, 13},
    {&g_cEyeCatcherBarInfo, 27},
    {&g_cStorageSideBarInfo, 15},
    {&g_cVehicleSideBarInfo, 17},
}};

} // namespace

namespace InfoRecords {

CInfoExchange* ByHandle(int handle)
{
    // The range test comes first, so handle 0 never becomes index -1; 38 is the last valid handle.
    return handle >= 1 && handle <= kCount ? s_aRecords[static_cast<size_t>(handle - 1)].m_pRecord : nullptr;
}

int HandleOf(const CInfoExchange* record)
{
    // Null is refused inside the loop and ends as 0 like an unlisted record.
    for (int i = 0; i < kCount; ++i)
        if (record && s_aRecords[static_cast<size_t>(i)].m_pRecord == record)
            return i + 1;
    return 0;
}

int KindOf(int handle)
{
    // An unknown handle and the two plain records both give -1; only ByHandle tells them apart.
    // Kind 0 is a real kind.
    return handle >= 1 && handle <= kCount ? s_aRecords[static_cast<size_t>(handle - 1)].m_iKind : -1;
}

} // namespace InfoRecords
