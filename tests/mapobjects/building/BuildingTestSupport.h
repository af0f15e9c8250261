/*
 * Swaps the globals that building code reads for objects owned by one test, and clears or restores
 * them afterwards. SetUp() installs the table, graphics, AI and game data first, then the players
 * and the world, and the entity manager last. Add() then places a building through g_cBuildingMgr,
 * whose role comes from CTestRole::Create because the fixture gives building types 1 and up role
 * kind 1. RoleOf() hands that role back so a test can read its counters. Tick() moves the clock
 * alone, so a test calls the updates it wants itself.
 */
#pragma once
// A small world for building tests: the entity table, 64 x 64 layers, two
// players (1 Roman, local; 2 Maya), a building table of the test's own,
// sprite frame counts, a game tick the test steps, and a role of the
// test's own class in the kind table.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "buildinginfo/BuildingTableFixture.h"
#include "buildinginfo/PlainBuildingRole.h"
#include "baselib/Persistence.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IAIMain.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/WorldManager.h"

using CTestBuildingTable = CBuildingTableFixture;

// Every sprite has the frame counts the test sets (default 4).
class CFrameCounts : public IGfxManager {
public:
    int OpenGFXFiles() override { return 1; }
    int EnableGfxFile(unsigned int, int, bool, unsigned int) override { return 1; }
    void DisableGfxFile(int) override {}
    bool IsGfxFileEnabled(int) const override { return true; }
    void LoadPersistentSprites() override {}
    void NextFrame() override {}
    void UnloadUnusedSprites(int) override {}
    void UnloadAllSprites() override {}
    // One number answers for every effect, and likewise for every job below, so a test sets the
    // field before the code under test asks.
    int GetEffectFrameCount(int) override { return m_iEffectFrames; }
    int GetBuildingJobFrameCount(int, int) override { return m_iJobFrames; }
    int m_iEffectFrames = 4;
    int m_iJobFrames = 4;
};

// Keeps posted events in call order as {type, a, b, c}, so a test can compare whole entries.
class CRecordingAI : public IAIMain {
public:
    bool IsInitialised() const override { return true; }
    // With m_iComputer = 2 and m_iLevel = 3, player 2 gets 3 and player 1 gets 0. The defaults
    // give 0 for every player.
    int GetDifficultyLevel(int player) const override { return player == m_iComputer ? m_iLevel : 0; }
    void PostAIEvent(int type, int a, int b, int c) override { m_vEvents.push_back({type, a, b, c}); }
    CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int) override { return nullptr; }
    void DarkTribeIncreaseManaForNewManaSphere(int) override {}
    std::vector<std::array<int, 4>> m_vEvents;
    int m_iComputer = 0;  // the computer player of level m_iLevel, 0 none
    int m_iLevel = 0;
};

// An observer that keeps what it is told.
class CObserverEntity : public IAnimatedEntity {
public:
    CObserverEntity() : IAnimatedEntity(CMapObjectMgr::GetFreeSlot()) { m_uKind = 1; }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    void SetEvent(const CEntityEvent& e) override { m_vEvents.push_back(e); }
    // Target 0 alone is stored; other targets are dropped here and read back as 0 below.
    void SetObserverTarget(T_OBSERVER_TARGET t, int id) override
    {
        if (t == 0)
            m_iTarget = id;
    }
    int GetObserverTarget(T_OBSERVER_TARGET t) const override { return t == 0 ? m_iTarget : 0; }
    std::vector<CEntityEvent> m_vEvents;
    int m_iTarget = 0;
    SGfxObjectInfo m_sGfx;
};

// The test's role: the base behaviour and nothing else.
class CTestRole : public CPlainBuildingRole {
public:
    CTestRole() = default;
    // Must read in the order Store() writes: the base part first, then m_iKind.
    explicit CTestRole(IJ6Chunk& c) : CPlainBuildingRole(c) { m_iKind = LOAD_INT32(c); }
    // Factory for the class registry; the caller receives a new object to own.
    static CPersistence* New(IJ6Chunk& c) { return new CTestRole(c); }
    static IBuildingRole* Create(int, int, bool) { return new CTestRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    void Store(IJ6Chunk& c) override
    {
        IBuildingRole::Store(c);
        SAVE_INT32(c, m_iKind);
    }
    void LogicUpdate(CBuilding*) override { ++m_iUpdates; }
    // Passes the call on to Update() and leaves the graphics record untouched.
    void FillGfxInfo(CBuilding* b, SGfxObjectInfo&) override { Update(b); }
    int GetBuildingRole() override { return m_iKind; }
    int m_iKind = 1;
    int m_iUpdates = 0;
    // Zero means not yet registered. The value outlives a single test, which is why SetUp() checks
    // it before registering.
    static uint32_t s_uClassID;
};

class BuildingTest : public ::testing::Test {
protected:
    static constexpr int kType = 3;  // a sawmill
    void SetUp() override
    {
        RegisterClasses();
        if (!CTestRole::s_uClassID)
            CPersistence::RegisterClassWhithId(CTestRole::s_uClassID, &CTestRole::New, 0);
        // Puts the test's role in place of kind 1 and keeps the previous entry, which TearDown()
        // writes back.
        m_cSavedKind = CBuildingMgr::SetRoleKind(1, {&CTestRole::Create, &CTestRole::s_uClassID});
        m_pSavedTable = g_pBuildingInfoTable;
        g_pBuildingInfoTable = &m_cTable;
        g_pGfxManager = &m_cGfx;
        g_pAIMain = &m_cAI;
        m_pGameData = std::make_unique<CGameData>(m_cType);
        g_pGameData = m_pGameData.get();
        for (CPlayerInfo& i : CPlayerManager::m_cPlayerInfos)
            i.Clear();
        CPlayerManager::m_cPlayerInfos[1].m_iRace = 0;
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 2;
        CPlayerManager::m_iNumberOfPlayer = 2;
        CPlayerManager::m_iLocalPlayer = 1;
        // The size has to be known before Construct() builds the layers.
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 64;
        g_cWorld.Construct();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        // Type 0 is left out. All other types of all races get kind 1, the one replaced above, so
        // Add() works with any of them and RoleOf() may cast the result.
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
            for (int type = 1; type < IBuildingInfoTable::kBuildingTypes; ++type) {
                m_cTable.m_aInfos[race][type].m_uRoleKind = 1;
                m_cTable.m_aInfos[race][type].m_uHitPoints = 10;
            }
    }
    void TearDown() override
    {
        // The entities go first, while the world, the table and the game data they may still use
        // are in place.
        m_pMapObjects.reset();
        g_cBuildingMgr.Clear();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        g_cStatistic.Clear();
        g_pBuildingInfoTable = m_pSavedTable;
        g_pGfxManager = nullptr;
        g_pAIMain = nullptr;
        g_pGameData = nullptr;
        CBuildingMgr::SetRoleKind(1, m_cSavedKind);
        for (CPlayerInfo& i : CPlayerManager::m_cPlayerInfos)
            i.Clear();
        CPlayerManager::m_iNumberOfPlayer = 0;
        CPlayerManager::m_iLocalPlayer = 0;
    }
    // Returns nullptr when the manager refuses the place and answers with id 0, so a test can
    // check a refusal directly.
    CBuilding* Add(int x, int y, int player = 1, int type = kType)
    {
        const int id = g_cBuildingMgr.AddBuilding(x, y, player, type, false);
        return id ? static_cast<CBuilding*>(CMapObjectMgr::GetEntity(id)) : nullptr;
    }
    // An unchecked cast: it holds only for buildings whose role was made by CTestRole.
    static CTestRole* RoleOf(CBuilding* b) { return static_cast<CTestRole*>(b->Role()); }
    void Tick() { ++m_pGameData->m_uLogicTick; }

    CTestBuildingTable m_cTable;
    CFrameCounts m_cGfx;
    CRecordingAI m_cAI;
    CGameType m_cType;
    // Built from m_cType and declared after it, so it is also destroyed before it.
    std::unique_ptr<CGameData> m_pGameData;
    std::unique_ptr<CMapObjectMgr> m_pMapObjects;
    IBuildingInfoTable* m_pSavedTable = nullptr;
    CBuildingMgr::SRoleKind m_cSavedKind;
};
