/*
 * Lets economy code run without a real map, building data, AI or units, by answering its
 * interfaces from plain public members that a test fills in. EconomyTest points the global
 * interface pointers at its own doubles, then builds game data, players, world and map-object
 * manager, and takes them down again after each test. Lookups of things a test never set give 0 or
 * a null pointer. The AI double is the exception to the wiring: g_pAIMain stays null until a test
 * assigns m_cAI to it. Fixtures that create sectors call SetUpSectorClasses after the base SetUp.
 */
#pragma once
// Doubles for the economy tests: the tiling's land counts, the building
// records, the AI root and the Homling manager's classes and counts, and a
// fixture that installs them with a game of a chosen number of players and
// restores everything afterwards.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "logic/IAIMain.h"
#include "logic/IHomlingMgr.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "world/WorldManager.h"
#include "world/Alliances.h"
#include "support/NullTiling.h"

// One number, m_iLand, serves as both the world size and the land size, so the map counts as all
// land. Owners outside 0 to 8 own nothing.
class CLandCountTiling : public CNullTiling {
public:
    int NumberOfWorldElements() const override { return m_iLand; }
    int NumberOfLandElements() const override { return m_iLand; }
    int NumberOfOwnedLandElements(int owner) const override { return owner >= 0 && owner < 9 ? m_aOwned[owner] : 0; }

    int m_iLand = 0;
    int m_aOwned[9] = {};
};

class CFakeBuildingTable : public IBuildingInfoTable {
public:
    const SBuildingInfos* GetBuildingInfo(int race, int type) const override
    {
        // Out-of-range races or types give null; in-range ones give a pointer into the table
        // itself, so a later SetCosts shows through pointers handed out before.
        return race >= 0 && race < kRaces && type >= 0 && type < kBuildingTypes ? &m_aInfos[race][type] : nullptr;
    }
    const STriggerInfo* GetTriggerInfo(int, int) const override { return nullptr; }
    // Race and type index the table unchecked here, unlike in GetBuildingInfo, and the costs are
    // narrowed to int8_t, so they must stay within -128 to 127.
    void SetCosts(int race, int type, int stones, int boards, int gold)
    {
        SBuildingInfos& i = m_aInfos[race][type];
        i.m_iStoneCost = static_cast<int8_t>(stones);
        i.m_iBoardCost = static_cast<int8_t>(boards);
        i.m_iGoldCost = static_cast<int8_t>(gold);
    }
    SBuildingInfos m_aInfos[kRaces][kBuildingTypes];
};

class CFakeAIMain : public IAIMain {
public:
    bool IsInitialised() const override { return m_bInitialised; }
    int GetDifficultyLevel(int) const override { return m_iLevel; }
    // Events are only recorded, in the order posted, for a test to compare.
    void PostAIEvent(int type, int a, int b, int c) override { m_vEvents.push_back({type, a, b, c}); }
    CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int) override { return nullptr; }
    void DarkTribeIncreaseManaForNewManaSphere(int) override {}
    std::vector<std::array<int, 4>> m_vEvents;
    bool m_bInitialised = true;
    int m_iLevel = 1;
};

// The queries search with find and not with operator[], so asking about something unknown adds no
// entry. Adding and deleting Homlings has no effect on the counts; a test writes m_mCounts itself.
class CFakeHomlingMgr : public IHomlingMgr {
public:
    int AddHomling(int, int, int, int, int) override { return 0; }
    void DeleteHomling(int) override {}
    void CheckFlee(int, int) override {}
    void Clear() override {}
    uint8_t HomlingWarriorType(int type) override
    {
        auto it = m_mClasses.find(type);
        return static_cast<uint8_t>(it == m_mClasses.end() ? 0 : it->second);
    }
    int NumberOfHomling(int player, int type) override
    {
        auto it = m_mCounts.find({player, type});
        return it == m_mCounts.end() ? 0 : it->second;
    }
    // With GetNextHomlingId this walks a list that ends at 0. Setting m_mFirst[{1, 29}] = 5 and
    // m_mNext[5] = 9 gives 5, then 9, then 0.
    int GetFirstHomlingId(int player, int type) override
    {
        auto it = m_mFirst.find({player, type});
        return it == m_mFirst.end() ? 0 : it->second;
    }
    int GetNextHomlingId(int id) override
    {
        auto it = m_mNext.find(id);
        return it == m_mNext.end() ? 0 : it->second;
    }
    const SHomlingInfo* HomlingInfo(int race, int type) override
    {
        auto it = m_mInfos.find({race, type});
        // The pointer leads into a map entry and stays valid while other entries are added.
        return it == m_mInfos.end() ? nullptr : &it->second;
    }
    std::map<int, int> m_mClasses;
    std::map<std::pair<int, int>, int> m_mCounts;
    // Heads of the players' lists of selectable units (linked through the
    // entities' next links) and the unit values by race and type.
    std::map<std::pair<int, int>, int> m_mFirst;
    std::map<int, int> m_mNext;
    std::map<std::pair<int, int>, SHomlingInfo> m_mInfos;
};

// A Homling (kind 1) or pile (kind 16) standing in for the real units.
class CListEntity : public IAnimatedEntity {
public:
    // The entity takes its id from the map-object manager, so it can be created only after SetUp
    // has built that manager. Kind and type are cut to 8 bits.
    CListEntity(int kind, int type, int x, int y) : IAnimatedEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = static_cast<uint8_t>(kind);
        m_uType = static_cast<uint8_t>(type);
        // The shift binds before the OR: x sits in the low 16 bits, y above them. Position 20, 3
        // becomes 20 + 3 * 65536 = 196628. A negative x would overwrite y.
        m_iPosition = x | y << 16;
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    int GetGoodType() const override { return m_iGood; }
    int m_iGood = 0;
    SGfxObjectInfo m_sGfx;
};

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tiling and building table are remembered and put back in TearDown; the other global
        // pointers are simply set to null there.
        m_pSavedTiling = g_pTiling;
        g_pTiling = &m_cTiling;
        m_pSavedTable = g_pBuildingInfoTable;
        g_pBuildingInfoTable = &m_cTable;
        g_pAIMain = nullptr;
        g_pHomlingMgr = &m_cHomlings;
        m_pGameData = std::make_unique<CGameData>(m_cType);
        g_pGameData = m_pGameData.get();
        g_pGameType = &m_cType;
        SetPlayers(2);
        CStatistic::m_bWonStateSaved = false;
        // The size must be set before Construct, which builds the world from it.
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 64;
        g_cWorld.Construct();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
    }
    void TearDown() override
    {
        // Teardown goes in order of dependence: sectors, map objects, world, and only then the
        // global pointers, so that destructors still find the doubles in place.
        g_cESMgr.Clear();
        m_pMapObjects.reset();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        g_cStatistic.Clear();
        CStatistic::m_bWonStateSaved = false;
        g_pTiling = m_pSavedTiling;
        g_pBuildingInfoTable = m_pSavedTable;
        g_pAIMain = nullptr;
        g_pHomlingMgr = nullptr;
        g_pGameData = nullptr;
        g_pGameType = nullptr;
        CAlliances::Done();
        for (CPlayerInfo& i : CPlayerManager::m_cPlayerInfos)
            i.Clear();
        CPlayerManager::m_iNumberOfPlayer = 0;
        CPlayerManager::m_iLocalPlayer = 0;
    }
    // Output piles of the race's smith, one per good.
    void SetSmithOutputs(int race, int type, std::initializer_list<int> goods)
    {
        SBuildingInfos& i = m_cTable.m_aInfos[race][type];
        // Starting from 0 makes a second call replace the earlier list. Three goods fill piles 0
        // to 2, the input pile lands at index 3 and the count ends at 4.
        i.m_iPileCount = 0;
        for (int g : goods) {
            i.m_aPiles[i.m_iPileCount].m_uGood = static_cast<uint8_t>(g);
            i.m_aPiles[i.m_iPileCount].m_uRoleKind = 0;
            ++i.m_iPileCount;
        }
        i.m_aPiles[i.m_iPileCount].m_uGood = 20;  // an input pile is no product
        i.m_aPiles[i.m_iPileCount++].m_uRoleKind = 1;
    }
    // The persistent classes of a sector, and smiths of three weapons and two
    // tools for the Romans, four weapons and three tools for the Vikings.
    void SetUpSectorClasses()
    {
        // Registration has to come before a sector is created from a chunk, as the determinism
        // test does in Restore.
        RegisterClasses();
        CGoodTransportPriority::Install();
        CBuildingSupplyPriority::Install();
        SetSmithOutputs(RACE_ROMAN, BUILDING_WEAPONSMITH, {GOOD_SWORD, GOOD_BOW, GOOD_BATTLEAXE});
        SetSmithOutputs(RACE_VIKING, BUILDING_WEAPONSMITH, {GOOD_SWORD, GOOD_BOW, GOOD_BATTLEAXE, GOOD_BLOWGUN});
        SetSmithOutputs(RACE_ROMAN, BUILDING_TOOLSMITH, {GOOD_AXE, GOOD_HAMMER});
        SetSmithOutputs(RACE_VIKING, BUILDING_TOOLSMITH, {GOOD_AXE, GOOD_HAMMER, GOOD_SAW});
    }
    CListEntity* Unit(int kind, int type, int x = 0, int y = 0) { return new CListEntity(kind, type, x, y); }
    // Players 1 to n, all human Romans; player 1 is local.
    static void SetPlayers(int n)
    {
        // Every entry is cleared first, so going from more players to fewer leaves none behind.
        for (CPlayerInfo& i : CPlayerManager::m_cPlayerInfos)
            i.Clear();
        // Entry 0 is left unused, so n must stay below the size of the table. With n = 0 there is
        // no local player either.
        for (int p = 1; p <= n; ++p)
            CPlayerManager::m_cPlayerInfos[p].m_iControl = 1;
        CPlayerManager::m_iNumberOfPlayer = n;
        CPlayerManager::m_iLocalPlayer = n > 0 ? 1 : 0;
    }

    CLandCountTiling m_cTiling;
    CFakeBuildingTable m_cTable;
    CFakeAIMain m_cAI;
    CFakeHomlingMgr m_cHomlings;
    CGameType m_cType;
    // Built from m_cType and declared after it, so it is also destroyed before it.
    std::unique_ptr<CGameData> m_pGameData;
    std::unique_ptr<CMapObjectMgr> m_pMapObjects;
    ITiling* m_pSavedTiling = nullptr;
    IBuildingInfoTable* m_pSavedTable = nullptr;
};
