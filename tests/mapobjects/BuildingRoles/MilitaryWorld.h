#pragma once
// The economy world with guard towers: the building writer's small and big
// guard towers and castle, and a Homling manager double that knows the
// soldier types' kinds, sends the nearest idle soldier of a type within the
// limit (it walks in on its next update: the tower's HomlingEnter), makes
// door units and tower-soldier roles that record SetTowerInfo, and counts
// the rest.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "WorkerWorld.h"
#include "logic/Logic.h"
#include "mapobjects/BuildingRoles/CCastleRole.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"

// A tower soldier's role: what the tower last told it.
class CRecordingTowerSoldier : public ITowerSoldier {
public:
    void PostLoadInit(CHomling*) override {}
    CWalking* InitWalking(CHomling*) override { return nullptr; }
    void LogicUpdateJob(CHomling*) override {}
    void GetNextJob(CHomling*) override {}
    void TakeJob(CHomling*) override {}
    void Init(CHomling*) override {}
    void ConvertEventIntoGoal(CHomling*, CEntityEvent*) override {}
    int GetHomlingRole() const override { return TOWER_SOLDIER_ROLE; }
    void SetTowerInfo(int place, int kind, int direction) override
    {
        m_iPlace = place;
        m_iKind = kind;
        m_iDirection = direction;
    }
    int Place() override { return m_iPlace; }
    void DrawingOffset(float& x, float& y) override
    {
        x = m_fScreenOffsetX;
        y = m_fScreenOffsetY;
    }
    int m_iPlace = -1;
    int m_iKind = -1;
    int m_iDirection = -1;
};

// A scripted unit that takes the roles it is given.
class CSoldierUnit : public CScriptedHomling {
public:
    using CScriptedHomling::CScriptedHomling;
    ~CSoldierUnit() override { delete m_pRole; }
    void NewRole(IHomlingRole* role) override
    {
        delete m_pRole;
        m_pRole = role;
        ++m_iNewRoles;
    }
    IHomlingRole* Role() override { return m_pRole ? m_pRole : &m_cRole; }
    CRecordingTowerSoldier* TowerRole() { return dynamic_cast<CRecordingTowerSoldier*>(m_pRole); }
    IHomlingRole* m_pRole = nullptr;
    int m_iNewRoles = 0;
};

class CSoldierHomlingMgr : public CScriptedHomlingMgr {
public:
    uint8_t HomlingWarriorType(int type) override
    {
        return type >= 29 && type <= 31 ? 2 : type >= 32 && type <= 34 ? 3 : CScriptedHomlingMgr::HomlingWarriorType(type);
    }
    int OrderAIWarrior(int building, int kind) override
    {
        m_vCalls.push_back({0, kind, 0});
        (void)building;
        return 0;
    }
    int OrderWarrior(int building, int type, int limit) override
    {
        m_vCalls.push_back({1, type, limit});
        CBuilding* b = CBuildingMgr::GetBuilding(building);
        if (!b || m_bRefuse)
            return 0;
        CScriptedHomling* best = nullptr;
        int bestDistance = 0;
        ForEachUnit([&](CScriptedHomling& u) {
            if (u.m_uType != type || u.OwnerPlayer() != b->Player() || u.m_iJob != 0 || u.m_iBuilding != 0 ||
                (u.m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
                return;
            const int d = std::max(std::abs(u.X() - b->X()), std::abs(u.Y() - b->Y()));
            if (d < limit && (!best || d < bestDistance)) {
                best = &u;
                bestDistance = d;
            }
        });
        if (!best)
            return 0;
        Send(*best, *b);
        return best->m_uId;
    }
    void OrderWarriorToTower(int building, int unit) override
    {
        m_vToTower.push_back({building, unit});
        auto* u = dynamic_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(unit));
        if (CBuilding* b = CBuildingMgr::GetBuilding(building); u && b)
            Send(*u, *b);
    }
    // The unit comes to the building and enters on its next update.
    static void Send(CScriptedHomling& u, CBuilding& b)
    {
        b.Attach(u.m_uId);
        u.m_iBuilding = b.m_uId;
        u.m_iJob = 1;
        u.RegisterForLogicUpdate(1);
    }
    int AddGuardHomling(int x, int y, int player) override
    {
        if (!m_bDoors)
            return 0;
        auto* u = new CScriptedHomling(kDoorType, player, x, y);
        ++m_iDoors;
        return u->m_uId;
    }
    ITowerSoldier* CreateTowerSoldier() override { return m_bTowerRoles ? new CRecordingTowerSoldier() : nullptr; }
    IHomlingRole* CreateHomlingRole(int, int) override { return nullptr; }
    void DeleteHomling(int id) override
    {
        m_vDeleted.push_back(id);
        if (g_pMapObjectMgr)
            g_pMapObjectMgr->Kill(id, 0);
    }
    void SearchSpaceForHomling(int id, int x, int y) override
    {
        auto* u = dynamic_cast<IMovingEntity*>(CMapObjectMgr::GetEntity(id));
        if (!u)
            return;
        // The first free element right of the door.
        for (int dx = 1; dx < 10; ++dx)
            if (g_cWorld.MapObjectId(g_cWorld.WorldIdx(x + dx, y)) == 0) {
                u->PlaceInMapObjectLayer((x + dx) | y << 16);
                return;
            }
    }
    int AddHomling(int x, int y, int player, int type, int) override
    {
        ++m_iAdded;
        return (new CScriptedHomling(type, player, x, y))->m_uId;
    }
    static constexpr int kDoorType = 60;
    struct SCall {
        int kind;  // 0 OrderAIWarrior, 1 OrderWarrior
        int a, b;
    };
    std::vector<SCall> m_vCalls;
    std::vector<std::pair<int, int>> m_vToTower;
    std::vector<int> m_vDeleted;
    bool m_bRefuse = false;
    bool m_bDoors = true;
    bool m_bTowerRoles = true;
    int m_iDoors = 0;
};

class MilitaryWorld : public WorkerWorld {
protected:
    static constexpr int kTower = BUILDING_GUARDTOWERSMALL;
    static constexpr int kBigTower = BUILDING_GUARDTOWERBIG;
    static constexpr int kCastle = BUILDING_CASTLE;

    void SetUp() override
    {
        WorkerWorld::SetUp();
        m_cSoldiers.Install();
        CScriptedHomling::s_pBehaviour = &Walk;
        CScriptedHomling::s_pTakeEvent = nullptr;
        CWarMap::Init();
        // Players 1 and 2 are enemies, each its own ally and team.
        m_aAlliances = std::to_array(CAlliances::m_sData);
        for (int p = 1; p <= 2; ++p) {
            CAlliances::m_sData[CAlliances::AllyMask(p)] = 1 << (p - 1);
            CAlliances::m_sData[CAlliances::EnemyMask(p)] = 1 << (2 - p);
            CAlliances::m_sData[CAlliances::Team(p)] = p;
        }
    }
    void TearDown() override
    {
        std::copy(m_aAlliances.begin(), m_aAlliances.end(), std::begin(CAlliances::m_sData));
        CWarMap::Done();
        WorkerWorld::TearDown();
    }
    // The Roman record of the type, as player 1's towers read it.
    const SBuildingInfos& Info(int type = kTower) const { return m_cTable.m_aInfos[0][type]; }
    int HitPoints(int type = kTower) const { return Info(type).m_uHitPoints; }
    // The index of the record's n-th place of the kind (0 melee, 1 ranged).
    int PlaceOf(int type, int kind, int n) const
    {
        const SBuildingInfos& r = Info(type);
        for (int i = 0; i < r.m_uPlaceCount; ++i)
            if ((r.m_aPlaces[i].m_uKind != 0) == (kind != 0) && n-- == 0)
                return i;
        return -1;
    }
    static void Walk(CScriptedHomling& u)
    {
        CBuilding* b = CBuildingMgr::GetBuilding(u.m_iBuilding);
        if (u.m_iJob != 1 || !b)
            return;
        u.m_iJob = 0;
        u.RemoveFromMapObjectLayer();
        CWarMap::RemoveEntity(u);
        u.m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        b->Role()->HomlingEnter(b, u.m_uId);
    }
    CBuilding* Tower(int x, int y, int player = 1, int type = kTower)
    {
        return CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(x, y, player, type, false));
    }
    static CMilitaryBuildingRole& Mil(CBuilding* b) { return dynamic_cast<CMilitaryBuildingRole&>(*b->Role()); }
    // A soldier of the type standing at (x, y), selectable, of the kind's selection.
    static CSoldierUnit* Soldier(int type, int x, int y, int player = 1)
    {
        auto* u = new CSoldierUnit(type, player, x, y);
        // Off the war map and on again with its kind: its influence counts.
        u->RemoveFromMapObjectLayer();
        CWarMap::RemoveEntity(*u);
        u->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | (type <= 31 ? 2u : 3u);
        u->PlaceInMapObjectLayer(x | y << 16);
        CWarMap::AddEntity(*u);
        return u;
    }
    // A soldier put straight onto its place.
    static CSoldierUnit* Inside(CBuilding* b, int type)
    {
        CSoldierUnit* u = Soldier(type, 2, 2, b->Player());
        Mil(b).IncWishAndOrder(type <= 31 ? 2 : 3, false);
        u->RemoveFromMapObjectLayer();
        CWarMap::RemoveEntity(*u);
        u->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        b->Attach(u->m_uId);
        b->Role()->HomlingEnter(b, u->m_uId);
        return u;
    }
    static int Present(CBuilding* b) { return Mil(b).m_uPresentMelee + Mil(b).m_uPresentRanged; }

    CSoldierHomlingMgr m_cSoldiers;
    std::array<int32_t, CAlliances::kDataCount> m_aAlliances{};
};
