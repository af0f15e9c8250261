#pragma once
// A generated world with its real tiling, a map object manager with units
// whose walking state the test sets and whose orders it records, and an
// initialised task-force registry; everything put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Pathing/PathingServices.h"
#include "Pathing/Tiling.h"
#include "Pathing/Walking.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForces.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "support/KeptEcoSectorNotices.h"
#include "support/KeptTable.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"
#include "world/Y16X16.h"
#include "worldgen/WorldGen.h"

// Reports the state the test gives it and nothing else.
class CStubWalking final : public CWalking {
public:
    void Store(IJ6Chunk&) override {}
    void Init(int, int) override {}
    int Walk(int) override { return WalkResult::kNoStep; }
    int IdleWalk(int, int) override { return WalkResult::kNoStep; }
    bool IsNotBlocked(int) override { return true; }
    bool IsNotOccupied(int) override { return true; }
    int SectorId(int) override { return 0; }
    int GetNextWaypoint() override { return -1; }
    int FindNearest(int, int to, int) override { return to; }
    void Init(CWalking*, int) override {}
    void InitIfLeader(int, int) override {}
    int DestinationXY() override { return -1; }
    CWalking* DetachWalking() override { return nullptr; }
    int State() override { return m_iState; }
    int GetWalkingType() override { return WALKING_TYPE_NORMAL; }
    int TileId(int) override { return 0; }
    int FindPathAStar64(int, int, CDirCache&) override { return 0; }

    int m_iState = 0;
};

// A unit of a player and warrior type that keeps the events posted to it.
class CAITestUnit final : public IMovingEntity {
public:
    CAITestUnit(int id, int x, int y, int warriorType, int player) : IMovingEntity(id)
    {
        m_iPosition = Y16X16::Pack(x, y);
        m_uKind = ENTITY_KIND_HOMLING;
        m_uOwner = static_cast<uint8_t>(player << 4);
        m_uFlags = ENTITY_FLAG_READY | static_cast<uint32_t>(warriorType);
        m_pStub = new CStubWalking();
        SetWalking(m_pStub);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    void SetEvent(const CEntityEvent& event) override { m_vEvents.push_back(event); }

    // The place of the last move order; -1 without one.
    int32_t LastMoveTarget() const
    {
        for (auto it = m_vEvents.rbegin(); it != m_vEvents.rend(); ++it)
            if (it->m_iType == 17)
                return it->m_iParam3;
        return -1;
    }
    // Stands on its last move target and has stopped.
    void Arrive()
    {
        if (LastMoveTarget() >= 0)
            m_iPosition = LastMoveTarget();
        m_pStub->m_iState = 1;
    }

    CStubWalking* m_pStub;
    std::vector<CEntityEvent> m_vEvents;
    SGfxObjectInfo m_sGfx;
};

class AITaskForceWorldTest : public ::testing::Test {
public:
    static constexpr int kPlayer = 2;

    static worldgen::SWorld Plain(uint32_t side)
    {
        worldgen::SOptions o;
        o.side = side;
        o.lakes = o.rocks = o.trees = o.players = o.rough = 0;
        return worldgen::Generate(o);
    }

protected:
    void SetUp() override
    {
        WorldServices() = SWorldServices();
        PathingServices() = SPathingServices();
        MapObjectServices() = SMapObjectServices();
        m_pMgr = std::make_unique<CMapObjectMgr>();
        CAITaskForces::Init();
        IAIEnvironment::m_uTickCounter = 1000;
    }
    void TearDown() override
    {
        CAITaskForces::Done();
        m_pMgr.reset();
        s_cTiling.Done();
        g_pTiling = nullptr;
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        IAIEnvironment::m_iWorldWidthHeigth = 0;
        IAIEnvironment::m_uTickCounter = 0;
        WorldServices() = SWorldServices();
        PathingServices() = SPathingServices();
        MapObjectServices() = SMapObjectServices();
        std::fill(&CAlliances::m_sData[0], &CAlliances::m_sData[CAlliances::kDataCount], 0);
        std::fill(&CInfluMap::m_uValues[0][0][0], &CInfluMap::m_uValues[0][0][0] + sizeof CInfluMap::m_uValues / 2, 0);
    }

    // Lays the world into g_cWorld and builds the tiling on it.
    void Build(const worldgen::SWorld& world)
    {
        ASSERT_TRUE(worldgen::Apply(world));
        g_pTiling = &s_cTiling;
        s_cTiling.Init(static_cast<int>(g_cWorld.Width()), g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(),
                       g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(),
                       false);
        IAIEnvironment::m_iWorldWidthHeigth = static_cast<int32_t>(world.side);
    }
    // Players 1 and 2 as enemies.
    static void Enemies()
    {
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::Lock();
    }

    CAITestUnit* Unit(int x, int y, int warriorType = 2, int player = kPlayer)
    {
        return new CAITestUnit(CMapObjectMgr::GetFreeSlot(), x, y, warriorType, player);
    }
    static int Sector(int x, int y) { return IAIEnvironment::WorldSectorId(x + y * static_cast<int>(g_cWorld.Width())); }

    std::unique_ptr<CMapObjectMgr> m_pMgr;
    // The tables this fixture empties, as it found them.
    CKeptTable<SWorldServices> m_cKeptWorldServices{WorldServices()};
    CKeptTable<SPathingServices> m_cKeptPathingServices{PathingServices()};
    CKeptTable<SMapObjectServices> m_cKeptMapObjectServices{MapObjectServices()};
    // The tiling this fixture builds on its own world, and where it is hung.
    CKeptTable<ITiling*> m_cKeptTiling{g_pTiling};
    CKeptEcoSectorNotices m_cNotices;
};
