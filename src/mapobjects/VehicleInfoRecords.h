#pragma once
// The information records the vehicles and the unit groups fill for the
// menus. They live with their fillers, below the logic that keeps the record
// table; the menus reach them through that table like every other record.
#include "mapobjects/InfoExchange.h"

// The vehicle group menu: the selected war machines, war ships and ferries.
class CVehicleInfo : public TInfoRecord<CVehicleInfo> {
public:
    int32_t m_iWarMachineType = 0;
    int32_t m_iWarMachines = 0;
    int32_t m_iWarShipType = 0;
    int32_t m_iWarShips = 0;
    int32_t m_iFerryType = 0;
    int32_t m_iFerries = 0;
    uint8_t m_bOtherRaceWarMachine = 0;  // not the Vikings' machine
    uint8_t m_bFerrySelected = 0;
};

// The dialog of a cart, a transport ship or a donkey: their cargo.
class CVehicleLoadInfo : public TInfoRecord<CVehicleLoadInfo> {
public:
    static constexpr int kEntries = 20;
    struct SEntry {
        int32_t m_iGood;
        int32_t m_iAmount;  // on board (a foundation cart: arrived)
        int32_t m_iNeeded;  // a foundation cart's list only
    };
    SEntry m_aEntries[kEntries] = {};
    uint8_t m_bSettlePossible = 0;
    uint8_t m_bFoundationCart = 0;
    uint8_t m_bNormalCart = 0;  // a normal cart set to return to normal
    int32_t m_iPioneersLoaded = 0;
    int32_t m_iPioneersNeeded = 0;
    int32_t m_iCarriersLoaded = 0;
    int32_t m_iCarriersNeeded = 0;
};

// The ferry's dialog: what is on board, by kind, and the places used.
class CFerryLoadInfo : public TInfoRecord<CFerryLoadInfo> {
public:
    int32_t m_iGardeners = 0;
    int32_t m_iGeologists = 0;
    int32_t m_iThieves = 0;
    int32_t m_iPioneers = 0;
    int32_t m_iSwordsmen = 0;
    int32_t m_iBowmen = 0;
    int32_t m_iThirdSoldiers = 0;  // the race-specific kinds
    int32_t m_iSquadLeaders = 0;
    int32_t m_iPriests = 0;
    int32_t m_iWarMachines = 0;
    int32_t m_iCarts = 0;
    int32_t m_iLandInReach = 0;
    int32_t m_iPlacesUsed = 0;
};

// The magic context menu: per spell slot its number, the casts possible,
// the cost in percent of the mana and the cost.
class CMagicSpellSideBarInfo : public TInfoRecord<CMagicSpellSideBarInfo> {
public:
    static constexpr int kSlots = 8;
    struct SSlot {
        int32_t m_iSlot;
        int32_t m_iPossible;
        int32_t m_iCostPercent;
        int32_t m_iCost;
    };
    SSlot m_aSlots[kSlots] = {};
};

// The group bar: per group 0 to 9 the class of its first member (1 fighters
// and priests, 2 specialists, 3 vehicles, 0 empty).
class CGroupSideBarInfo : public TInfoRecord<CGroupSideBarInfo> {
public:
    static constexpr int kGroups = 10;
    int32_t m_aClasses[kGroups] = {};
};

extern CVehicleInfo g_cVehicleInfo;
extern CVehicleLoadInfo g_cVehicleLoadInfo;
extern CFerryLoadInfo g_cFerryLoadInfo;
extern CMagicSpellSideBarInfo g_cMagicSpellSideBarInfo;
extern CGroupSideBarInfo g_cGroupSideBarInfo;
