#pragma once
// Warriors on the war-map test world: a kind-1 owner of the behaviour that
// does what the soldier role does with its four tasks (a step of its
// walking object, idling, recorded attacks, finishing), a stand-in tile
// layer (one sector), a game record for the random state, and helpers that
// put entities into the map-object layer.
#include <deque>
#include <string>
#include <vector>

#include "ScriptedWalking.h"
#include "WarMapTestSupport.h"

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/WarriorBehavior.h"
#include "world/ITiling.h"

// The scripted walking object as a warrior's: normal walking in sector 5
// on tile 100; no step (8) when the script is out and on an idle walk.
class CWarriorTestWalking : public CScriptedWalking {
public:
    CWarriorTestWalking() : CScriptedWalking(WALKING_TYPE_NORMAL, 5, 100, 0x08) { m_iIdle = 8; }
};

// A people unit with the behaviour, as the soldier role drives it.
class CTestSoldier : public IMovingEntity, public CWarriorBehavior {
public:
    CTestSoldier(int id, int type, int selectionKind, int player, int x, int y) : IMovingEntity(id)
    {
        m_uKind = ENTITY_KIND_HOMLING;
        m_uType = static_cast<uint8_t>(type);
        m_uOwner = static_cast<uint8_t>(player << 4);
        m_uFlags = ENTITY_FLAG_READY | ENTITY_FLAG_VISIBLE | ENTITY_FLAG_TARGET_BITS | static_cast<uint32_t>(selectionKind);
        m_uAmount = 10;
        m_iPosition = Y16X16::Pack(x, y);
        m_pTestWalking = new CWarriorTestWalking();
        SetWalking(m_pTestWalking);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    int MaxHitpoints() const override { return m_iMax; }

    int WarriorTaskWalkOneStep(IMovingEntity&) override
    {
        m_vTasks.push_back("walk");
        return Walking()->Walk(m_iPosition);
    }
    int WarriorTaskIdleWalk(IMovingEntity&) override
    {
        m_vTasks.push_back("idle");
        return Walking()->IdleWalk(m_iPosition, 0);
    }
    void WarriorTaskAttack(IMovingEntity&, int target, T_WARRIOR_ATTACK kind) override
    {
        m_vTasks.push_back("attack " + std::to_string(target) + " " + std::to_string(kind));
    }
    void WarriorTaskFinished(IMovingEntity&) override { m_vTasks.push_back("finished"); }

    std::string LastTask() const { return m_vTasks.empty() ? "" : m_vTasks.back(); }

    CWarriorTestWalking* m_pTestWalking = nullptr;
    std::vector<std::string> m_vTasks;
    int m_iMax = 10;
    SGfxObjectInfo m_sGfx;
};

class WarriorTest : public WarMapTest {
protected:
    void SetUp() override
    {
        WarMapTest::SetUp();
        gameData = new CGameData(gameType);
        g_pGameData = gameData;
        layer.assign(256 * 256, 100);
        savedLayer = ITiling::m_pTileIds[0];
        ITiling::m_pTileIds[0] = layer.data();
        savedTile = CTiles::m_cTiles[100];
        CTiles::m_cTiles[100] = STile{0, 5, 3, 0, 0, 0, 0};
        CInfluMap::Init();
    }
    void TearDown() override
    {
        CTiles::m_cTiles[100] = savedTile;
        ITiling::m_pTileIds[0] = savedLayer;
        g_pGameData = nullptr;
        delete gameData;
        WarMapTest::TearDown();
    }
    // A people unit standing in the map-object layer (and the war map).
    CTestSoldier* Soldier(int type, int selectionKind, int player, int x, int y)
    {
        auto* s = new CTestSoldier(CMapObjectMgr::GetFreeSlot(), type, selectionKind, player, x, y);
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), s->m_uId);
        CWarMap::AddEntity(*s);
        return s;
    }
    // Enemy influence on the square of (x, y).
    static void EnemyNear(int x, int y) { CInfluMap::m_uValues[(y >> 4) + 1][x >> 4][0] = 100; }
    static void Mark(int x, int y, int mark) { g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), mark); }

    CGameType gameType;
    CGameData* gameData = nullptr;
    std::vector<unsigned short> layer;
    unsigned short* savedLayer = nullptr;
    STile savedTile{};
};
