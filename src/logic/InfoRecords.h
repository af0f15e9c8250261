#pragma once
// The information records of the menus, one global object per kind of
// dialog or side bar. Each class gets its fields with the subsystem that
// fills it; until then a record carries its info kind only. Event
// parameters are 32 bits wide, so a record crosses an event as its handle:
// its place in the record table counted from 1 (0 none).
#include "mapobjects/InfoExchange.h"
#include "mapobjects/VehicleInfoRecords.h"  // the vehicles' and groups' records

// The intermediate base of the records of a building's context menu, with
// the fields every building dialog shows.
class CBuildingInfo : public CInfoExchange {
public:
    uint8_t m_uBuildingType = 0;
    uint8_t m_uRace = 0;
    uint8_t m_uWorkerPresent = 0;
    uint8_t m_uConstant = 0;
    uint8_t m_uSwitchedOn = 0;
    uint8_t m_uWorkingArea = 0;
    uint8_t m_uProductivity = 0;
    uint8_t m_uSites = 0;     // the owner's construction sites of the type
    uint8_t m_uFinished = 0;  // the owner's finished buildings of the type
    int8_t m_iWorkerType = 0;
};

class CInfoExchangeEx : public TInfoRecord<CInfoExchangeEx> {};
class CInfoExchangeInt : public TInfoRecord<CInfoExchangeInt> {
public:
    int32_t m_iValue = 0;
};
class CBuildingInfoEx : public TInfoRecord<CBuildingInfoEx, CBuildingInfo> {};
class CBuildingSiteInfo : public TInfoRecord<CBuildingSiteInfo, CBuildingInfo> {
public:
    static constexpr int kMaterials = 3;  // boards, stones, gold bars
    struct SMissing {
        uint8_t m_uGood;
        int8_t m_iCount;  // negative when the sector offers fewer
    };
    struct SCount {
        uint8_t m_uGood;
        uint8_t m_uCount;
    };
    int8_t m_iToolGood = 0;  // negative when the sector offers none
    SMissing m_aMissing[kMaterials] = {};
    SCount m_aDelivered[kMaterials] = {};
    SCount m_aCosts[kMaterials] = {};
    uint8_t m_bPriority = 0;
};
// The dialog of a gatherer hut or farm: its one pile's good and amount.
class CResourceCollectorInfo : public TInfoRecord<CResourceCollectorInfo, CBuildingInfo> {
public:
    uint8_t m_uUnused = 0;
    uint8_t m_uGood = 0;
    uint8_t m_uAmount = 0;
};
// The dialog of a production, work-up or mine building: its input and
// output piles, good and amount each (the menu shows slots with a good).
class CResourceUpgradeInfo : public TInfoRecord<CResourceUpgradeInfo, CBuildingInfo> {
public:
    static constexpr int kInputs = 5;
    static constexpr int kOutputs = 10;
    struct SSlot {
        uint8_t m_uGood;
        uint8_t m_uAmount;
    };
    uint8_t m_uUnused = 0;
    SSlot m_aInputs[kInputs] = {};
    SSlot m_aOutputs[kOutputs] = {};
};
// The military dialog: per kind ten entries of (unit type, health percent);
// type 254 marks a wished free place, 255 a soldier on its way.
class CMilitaryBuildingInfo : public TInfoRecord<CMilitaryBuildingInfo, CBuildingInfo> {
public:
    static constexpr int kEntries = 10;
    struct SSoldier {
        uint8_t m_uType;
        uint8_t m_uHealth;
    };
    uint8_t m_uUnused = 0;
    SSoldier m_aRanged[kEntries] = {};  // the menu's "top_%i" clips
    SSoldier m_aMelee[kEntries] = {};   // its "bottom_%i" clips
};
// The port and marketplace dialog: good and amount of each of its piles.
class CPortInfo : public TInfoRecord<CPortInfo, CBuildingInfo> {
public:
    static constexpr int kPiles = 16;
    uint8_t m_uUnused = 0;
    CResourceUpgradeInfo::SSlot m_aPiles[kPiles] = {};
};
// The storage dialog: good and amount of each pile bound to a good (free
// piles show 0 and 0).
class CStorageInfo : public TInfoRecord<CStorageInfo, CBuildingInfo> {
public:
    static constexpr int kPiles = 10;
    uint8_t m_uUnused = 0;
    CResourceUpgradeInfo::SSlot m_aPiles[kPiles] = {};
};
// The small temple's dialog: its offering pile and the owner's mana.
class CSmallTempleInfo : public TInfoRecord<CSmallTempleInfo, CBuildingInfo> {
public:
    uint8_t m_uUnused = 0;
    uint8_t m_uOfferingGood = 0;
    uint8_t m_uOfferingAmount = 0;
    uint8_t m_aUnused[3] = {};
    int32_t m_iMana = 0;
};
// The barracks dialog: good and amount of each of its piles.
class CBarracksInfo : public TInfoRecord<CBarracksInfo, CBuildingInfo> {
public:
    static constexpr int kPiles = 6;
    uint8_t m_uUnused = 0;
    CResourceUpgradeInfo::SSlot m_aPiles[kPiles] = {};
};
// The workshop dialog: its piles (good and free amount) and the vehicle
// under construction (progress 0..100 and type).
class CVehicleProductionInfo : public TInfoRecord<CVehicleProductionInfo, CBuildingInfo> {
public:
    static constexpr int kPiles = 6;
    uint8_t m_uUnused = 0;
    CResourceUpgradeInfo::SSlot m_aPiles[kPiles] = {};
    int32_t m_iProgress = 0;
    int32_t m_iVehicleType = 0;
};
class CResidenceInfo : public TInfoRecord<CResidenceInfo, CBuildingInfo> {
public:
    int32_t m_iRemaining = 0;  // residents still to come
    int32_t m_iMaximum = 0;
};
// One button of the build menu or the eye-catcher bar.
struct SBuildingAmountEntry {
    int32_t m_iBuildingType;  // set by the menu
    int32_t m_iFinished;
    int32_t m_iSites;
    int8_t m_iBoards;
    int8_t m_iStones;
    int8_t m_iGoldBars;
};
class SBuildingMenu : public TInfoRecord<SBuildingMenu> {
public:
    static constexpr int kEntries = 12;
    int8_t m_iCategory = 0;    // last category the menus opened, kept by them
    uint8_t m_bLocalView = 0;  // counts of the economic sector at the view centre
    SBuildingAmountEntry m_aEntries[kEntries] = {};
};
class CFindHomlingInfo : public TInfoRecord<CFindHomlingInfo> {};
class CGoodsStatisticInfo : public TInfoRecord<CGoodsStatisticInfo> {
public:
    static constexpr int kGoods = 37;
    struct SGood {
        int32_t m_iGood;
        int32_t m_iAmount;
    };
    uint8_t m_bLocalView = 0;
    SGood m_aGoods[kGoods] = {};  // goods 1 to 37
    int32_t m_aiSpare[2] = {};
    int32_t m_iSector = 0;  // the sector shown, 0 none
};
class CTransportpriorityInfo : public TInfoRecord<CTransportpriorityInfo> {
public:
    static constexpr int kGoods = 30;
    uint8_t m_bValid = 0;  // a local-player sector was found
    int32_t m_iCount = 0;
    int32_t m_aGoods[kGoods] = {};  // in rank order
};
class CGoodDistributionInfo : public TInfoRecord<CGoodDistributionInfo> {
public:
    static constexpr int kConsumers = 5;
    struct SConsumer {
        int32_t m_iBuildingType;
        int32_t m_iShare;
    };
    int32_t m_iCount = 0;
    int32_t m_iRace = 0;
    SConsumer m_aConsumers[kConsumers] = {};  // ascending building type
    int32_t m_iSpare = 0;
    int32_t m_iGood = 0;  // set by the menu before the fill
    uint8_t m_bFlag = 0;
    int32_t m_iShownSector = -1;  // -1 none
};
class CEconomyGameInfo : public TInfoRecord<CEconomyGameInfo> {
public:
    static constexpr int kEntries = 7;
    struct SEntry {
        int32_t m_iGood;
        int32_t m_iTeamOne;  // frozen count of the players of team 1
        int32_t m_iOthers;
    };
    SEntry m_aEntries[kEntries] = {};
};
class CExtendedMenuInfo : public TInfoRecord<CExtendedMenuInfo> {
public:
    int32_t m_iFreeCarriers = 0;
    int32_t m_iBeds = 0;
    int32_t m_iBoards = 0;
    int32_t m_iStones = 0;
    int32_t m_iGoldBars = 0;
    int32_t m_iWeapons = 0;
    int32_t m_iFood = 0;
    int32_t m_iSoldiers = 0;
    int32_t m_iOffencePercent = 0;
    int32_t m_iDefencePercent = 0;
    int32_t m_iMana = 0;
};
// The barracks side bar: swordsmen, bowmen and the race's third kind, each
// at levels 1 to 3, and the squad leader; what each order needs.
class CAddSoldierSideBarInfo : public TInfoRecord<CAddSoldierSideBarInfo> {
public:
    static constexpr int kEntries = 10;
    struct SEntry {
        int32_t m_iCount;      // the local player's units of the type
        int32_t m_iOrders;     // ordered plus on the way
        int32_t m_iToolGood;   // the weapon
        int32_t m_iTools;      // in the barracks' pile
        int32_t m_iSecondGood; // 0 none
        int32_t m_iSecondTools;
    };
    SEntry m_aEntries[kEntries] = {};
    int32_t m_iFreeCarriers = 0;
    int32_t m_iGoldBars = 0;
};
class CAddToolSideBarInfo : public TInfoRecord<CAddToolSideBarInfo> {
public:
    static constexpr int kSlots = 7;
    struct SSlot {
        uint8_t m_uGood;
        int32_t m_iAmount;  // in the slot's output pile
        int32_t m_iOrders;
    };
    SSlot m_aSlots[kSlots] = {};
};
class CWeaponSideBarInfo : public TInfoRecord<CWeaponSideBarInfo> {
public:
    static constexpr int kSlots = 4;
    struct SSlot {
        uint8_t m_uGood;
        int32_t m_iAmount;  // in the slot's output pile
        int32_t m_iOrders;
        uint8_t m_uShare;  // percent
    };
    uint8_t m_bAutoProduction = 0;
    SSlot m_aSlots[kSlots] = {};
};
// The goods-out side bar: per good 100 when it is sent out, else 0.
class CPortGoodsOutBarInfo : public TInfoRecord<CPortGoodsOutBarInfo> {
public:
    static constexpr int kGoods = 38;
    uint8_t m_aGoods[kGoods] = {};
};
// The trade side bar: per player slot whether the owner trades with it,
// per good its trade status at the building (0, 4 import, 8 export).
class CPortGoodsTradeBarInfo : public TInfoRecord<CPortGoodsTradeBarInfo> {
public:
    static constexpr int kPlayers = 9;
    static constexpr int kGoods = 38;
    uint8_t m_aPlayers[kPlayers] = {};
    uint8_t m_aGoods[kGoods] = {};
};
class CEyeCatcherBarInfo : public TInfoRecord<CEyeCatcherBarInfo> {
public:
    static constexpr int kEntries = 12;
    SBuildingAmountEntry m_aEntries[kEntries] = {};
};
// The storage side bar: every good with its store mark.
class CStorageSideBarInfo : public TInfoRecord<CStorageSideBarInfo> {
public:
    static constexpr int kGoods = 38;
    struct SGood {
        uint8_t m_uGood;
        uint8_t m_uMark;
    };
    SGood m_aGoods[kGoods] = {};
};
// The workshop side bar: three vehicle types with their order counts and
// costs (boards, iron bars); type 0 is an empty entry.
class CAddVehicleBarInfo : public TInfoRecord<CAddVehicleBarInfo> {
public:
    static constexpr int kEntries = 3;
    struct SEntry {
        uint8_t m_uType;
        uint8_t m_uOrders;
        uint8_t m_uBoards;
        uint8_t m_uIronBars;
    };
    SEntry m_aEntries[kEntries] = {};
};

// The people units' records: the soldier and specialist bars of a
// selection, the basic-occupations bar, the specialist-production bar and
// the job overview.
struct SHealthSlot {
    int32_t m_iHealth;   // hit points, each capped at its type's maximum
    int32_t m_iMissing;  // maximum less that, summed
    int32_t m_iCount;
};
class CSoldierInfo : public TInfoRecord<CSoldierInfo> {
public:
    // Swordsmen and bowmen levels 1-3, the race's third kind levels 1-3,
    // squad leader, priest.
    static constexpr int kSlots = 11;
    SHealthSlot m_aSlots[kSlots] = {};
    int32_t m_iOffence = 0;  // percent
    int32_t m_iDefence = 0;  // percent
    int32_t m_iMana = 0;
    int32_t m_iWounded = 0;
};
class CSpecialistsInfo : public TInfoRecord<CSpecialistsInfo> {
public:
    // Gardener, geologist, saboteur, pioneer, thief.
    static constexpr int kSlots = 5;
    SHealthSlot m_aSlots[kSlots] = {};
    uint8_t m_bOwnLand = 0;  // one of them stands in a sector of the local player
};
class CFreeCarrierInfo : public TInfoRecord<CFreeCarrierInfo> {
public:
    int32_t m_iCarriers = 0;
    int32_t m_iCarrierReserve = 0;  // on order
    int32_t m_iFreeCarriers = 0;
    int32_t m_iDiggers = 0;
    int32_t m_iDiggersPending = 0;  // wish plus those fetching a shovel
    int32_t m_iDiggerWish = 0;
    uint8_t m_bShovels = 0;
    int32_t m_iShovels = 0;
    int32_t m_iBuilders = 0;
    int32_t m_iBuildersPending = 0;
    int32_t m_iBuilderWish = 0;
    uint8_t m_bHammers = 0;
    int32_t m_iHammers = 0;
    uint8_t m_bValid = 0;  // the viewed sector is the local player's
};
class CHomlingProductionInfo : public TInfoRecord<CHomlingProductionInfo> {
public:
    static constexpr int kEntries = 5;  // types 50, 49, 48, 47, 46
    struct SEntry {
        int32_t m_iType;
        int32_t m_iCount;    // the player's, all sectors
        int32_t m_iPending;  // wish plus those fetching their tool
        uint8_t m_bTool;     // the tool good is in stock
        uint8_t m_uSpare;
        int32_t m_iTools;
        int32_t m_iUnused;
        int32_t m_iWish;
        int32_t m_iComing;
    };
    SEntry m_aEntries[kEntries] = {};
    int32_t m_iFreeCarriers = 0;
    uint8_t m_bValid = 0;
};
class CHomlingStatisticInfo : public TInfoRecord<CHomlingStatisticInfo> {
public:
    static constexpr int kEntries = 34;
    struct SEntry {
        int32_t m_iType;  // set by the menu, 0 an empty slot
        int32_t m_iCount;
    };
    uint8_t m_bLocalView = 0;  // the sector at the view centre, else the player
    int32_t m_iTotalBeds = 0;
    int32_t m_iInitialBeds = 0;
    int32_t m_iResidenceBeds = 0;
    int32_t m_iWorkingCarriers = 0;
    int32_t m_iStrikingCarriers = 0;
    int32_t m_iSectorWorkingCarriers = 0;
    int32_t m_iSectorStrikingCarriers = 0;
    SEntry m_aEntries[kEntries] = {};
};

extern CInfoExchangeEx g_cInfoExchange;
extern CInfoExchangeInt g_cInfoExchangeInt;
extern CBuildingInfoEx g_cBuildingInfo;
extern CBuildingSiteInfo g_cBuildingSiteInfo;
extern CResourceCollectorInfo g_cResourceCollectorInfo;
extern CResourceUpgradeInfo g_cResourceUpgradeInfo;
extern CMilitaryBuildingInfo g_cMilitaryBuildingInfo;
extern CPortInfo g_cPortInfo;
extern CStorageInfo g_cStorageInfo;
extern CSmallTempleInfo g_cSmallTempleInfo;
extern CBarracksInfo g_cBarracksInfo;
extern CVehicleProductionInfo g_cVehicleProductionInfo;
extern CResidenceInfo g_cResidenceInfo;
extern CSoldierInfo g_cSoldierInfo;
extern CSpecialistsInfo g_cSpecialistsInfo;
extern SBuildingMenu g_sBuildingMenu;
extern CHomlingStatisticInfo g_cHomlingStatisticInfo;
extern CHomlingProductionInfo g_cHomlingProductionInfo;
extern CFreeCarrierInfo g_cFreeCarrierInfo;
extern CFindHomlingInfo g_cFindHomlingInfo;
extern CGoodsStatisticInfo g_cGoodsStatisticInfo;
extern CTransportpriorityInfo g_cTransportpriorityInfo;
extern CGoodDistributionInfo g_cGoodDistributionInfo;
extern CEconomyGameInfo g_cEconomyGameInfo;
extern CExtendedMenuInfo g_cExtendedMenuInfo;
extern CAddSoldierSideBarInfo g_cAddSoldierSideBarInfo;
extern CAddToolSideBarInfo g_cAddToolSideBarInfo;
extern CWeaponSideBarInfo g_cWeaponSideBarInfo;
extern CPortGoodsOutBarInfo g_cPortGoodsOutBarInfo;
extern CPortGoodsTradeBarInfo g_cPortTradeBarInfo;
extern CEyeCatcherBarInfo g_cEyeCatcherBarInfo;
extern CStorageSideBarInfo g_cStorageSideBarInfo;
extern CAddVehicleBarInfo g_cVehicleSideBarInfo;

namespace InfoRecords {

inline constexpr int kCount = 38;

// The record of a handle, null for 0 or an unknown handle.
CInfoExchange* ByHandle(int handle);
// The handle of a record, 0 when it is not one of the table.
int HandleOf(const CInfoExchange* record);
// The info kind the record's menu is recognised by (-1 for the two plain records).
int KindOf(int handle);

} // namespace InfoRecords
