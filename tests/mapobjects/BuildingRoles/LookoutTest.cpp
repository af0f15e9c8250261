// The lookout tower: its worker, the watch every 31 ticks, the alarm that
// rings once per approach of enemy fighters, its dialog and stored form.
#include <gtest/gtest.h>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingRoles/CBarrackRole.h"
#include "mapobjects/BuildingRoles/CLookoutTowerRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/WarMap.h"
#include "support/SavedBytes.h"
#include "world/Alliances.h"

namespace {

constexpr int kBellAnimation = 136;
constexpr int kBellState = 3;

class LookoutTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    void SetUp() override
    {
        WorkerWorld::SetUp();
        // The economy world lends kind 9 to its requester; here it is the tower's.
        CBuildingMgr::SetRoleKind(CLookoutTowerRole::kKind, {&CLookoutTowerRole::Create, &CLookoutTowerRole::m_iClassID});
        CWarMap::Init();
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::Lock();
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
            STriggerInfo& t = m_cTable.m_aTriggers[race][CLookoutTowerRole::kAlarmTrigger];
            t.m_iAnimation = kBellAnimation;
            t.m_uState = kBellState;
        }
    }
    void TearDown() override
    {
        CWarMap::Done();
        CAlliances::Done();
        WorkerWorld::TearDown();
    }
    // The writer's lookout tower with the case's production delay, and its
    // worker near.
    CBuilding* Tower(int delay)
    {
        Take(BUILDING_LOOKOUTTOWER, delay);
        CBuilding* b = Finished(kX, kY, BUILDING_LOOKOUTTOWER);
        Idle(Worker(), 34, 30);
        return b;
    }
    int Worker() const { return WorkerOf(BUILDING_LOOKOUTTOWER); }
    static CLookoutTowerRole* Lookout(CBuilding* b) { return dynamic_cast<CLookoutTowerRole*>(b->Role()); }
    // An enemy swordsman on the war map.
    static CScriptedHomling* Enemy(int x, int y)
    {
        auto* u = new CScriptedHomling(29, 2, x, y);
        Fighter(*u);
        return u;
    }
    // A placed unit with a selection kind: off the war map while the kind
    // (which gives its weight there) is set.
    static void Fighter(IEntity& u)
    {
        CWarMap::RemoveEntity(u);
        u.m_uFlags |= 2;  // melee
        CWarMap::AddEntity(u);
    }
    static void Move(CScriptedHomling& u, int x, int y)
    {
        const int previous = u.m_iPosition;
        u.m_iPosition = x | y << 16;
        CWarMap::NotifyMove(u, previous);
    }
    // Runs until the worker is in; the tick he came in.
    int Arrival()
    {
        while (m_vReturnTicks.empty() && m_uTick < 100)
            Run(1);
        return m_vReturnTicks.empty() ? -1 : m_vReturnTicks.front();
    }
    // Runs until the tick and counts the rings (the bell animation started anew).
    int RingsUntil(CBuilding* b, uint32_t tick)
    {
        int rings = 0;
        while (m_uTick < tick) {
            Run(1);
            IBuildingRole::SAnimFrame& f = Lookout(b)->m_aAnimFrames[kBellState];
            if (f.m_iAnimation == kBellAnimation) {
                ++rings;
                f.m_iAnimation = 0;
            }
        }
        return rings;
    }
};

TEST_F(LookoutTest, EnemiesWithinThirtyTwoRingOnceUntilTheyLeaveAndComeBack)
{
    CWarningScope warnings({CLookoutTowerRole::kTextAttack});
    CBuilding* b = Tower(0);
    ASSERT_NE(Lookout(b), nullptr);
    Run(10);
    ASSERT_TRUE(Lookout(b)->m_bWorkerInside);
    EXPECT_EQ(Lookout(b)->m_uState, 3);
    CScriptedHomling* foe = Enemy(kX + 33, kY);  // one element too far
    EXPECT_EQ(RingsUntil(b, 100), 0);
    Move(*foe, kX + 32, kY);
    EXPECT_EQ(RingsUntil(b, 300), 1);
    EXPECT_EQ(Lookout(b)->m_bAlarm, 1);
    EXPECT_EQ(warnings.Warnings(), (std::vector<std::pair<int, int>>{{1539, 1}}));
    Move(*foe, kX + 40, kY);
    EXPECT_EQ(RingsUntil(b, 400), 0);
    EXPECT_EQ(Lookout(b)->m_bAlarm, 0);
    warnings.Clear();
    Move(*foe, kX + 20, kY + 20);
    EXPECT_EQ(RingsUntil(b, 500), 1);
    EXPECT_EQ(warnings.Warnings().size(), 1u);
}

TEST_F(LookoutTest, AnOwnOrAlliedSoldierOrAWorkerRingsNothingAndOthersAreNotWarned)
{
    CWarningScope warnings({CLookoutTowerRole::kTextAttack});
    CBuilding* b = Tower(0);
    // Away from the enemy's square: an own soldier there outweighs him.
    auto* own = new CScriptedHomling(29, 1, kX - 20, kY);
    Fighter(*own);
    new CScriptedHomling(4, 2, kX + 6, kY);
    EXPECT_EQ(RingsUntil(b, 200), 0);
    // A tower of a player who is not local rings without a warning.
    CPlayerManager::m_iLocalPlayer = 2;
    Enemy(kX + 3, kY);
    EXPECT_EQ(RingsUntil(b, 300), 1);
    EXPECT_TRUE(warnings.Warnings().empty());
}

TEST_F(LookoutTest, WithoutAProductionDelayTheWatchStarts31TicksAfterTheWorkerArrives)
{
    CBuilding* b = Tower(0);
    Enemy(kX + 3, kY);
    // The first update, booked 2 ahead, orders the worker.
    const int arrived = Arrival();
    EXPECT_EQ(m_vCallTicks, (std::vector<int>{3}));
    EXPECT_EQ(Lookout(b)->m_uState, 3);
    EXPECT_EQ(RingsUntil(b, static_cast<uint32_t>(arrived + 30)), 0);
    EXPECT_EQ(RingsUntil(b, static_cast<uint32_t>(arrived + 31)), 1);
}

TEST_F(LookoutTest, WithAProductionDelayItPausesFirst)
{
    CBuilding* b = Tower(2);
    Enemy(kX + 3, kY);
    const int arrived = Arrival();
    EXPECT_EQ(Lookout(b)->m_uState, 2);
    // Four pause steps of 20 ticks (the counter climbs above 2), then one tick.
    EXPECT_EQ(RingsUntil(b, static_cast<uint32_t>(arrived + 80)), 0);
    EXPECT_EQ(RingsUntil(b, static_cast<uint32_t>(arrived + 81)), 1);
}

TEST_F(LookoutTest, WithoutAWorkerItWatchesNothingAndAsksEvery31Ticks)
{
    Take(BUILDING_LOOKOUTTOWER, 0);
    CBuilding* b = Finished(kX, kY, BUILDING_LOOKOUTTOWER);
    Enemy(kX + 3, kY);
    EXPECT_EQ(RingsUntil(b, 100), 0);
    EXPECT_EQ(Lookout(b)->m_uState, 1);
    EXPECT_EQ(m_vCallTicks.size(), 0u);
    Idle(Worker(), 34, 30);
    Run(40);
    EXPECT_EQ(m_vCallTicks.size(), 1u);
}

TEST_F(LookoutTest, TheDialogNamesTheWorkerAndTheStoredFormRoundTrips)
{
    CBuilding* b = Tower(0);
    Run(10);
    g_cBuildingInfo.m_uConstant = 9;
    Lookout(b)->FillDialog(b, false);
    const CBuildingInfoEx& r = g_cBuildingInfo;
    EXPECT_EQ(r.m_iInfoKind, 0);
    EXPECT_EQ(r.m_uBuildingType, BUILDING_LOOKOUTTOWER);
    EXPECT_EQ(r.m_uWorkerPresent, 1);
    EXPECT_EQ(r.m_uConstant, 0);
    EXPECT_EQ(r.m_uFinished, 1);
    EXPECT_EQ(r.m_iWorkerType, Worker());
    Lookout(b)->m_bAlarm = 1;
    const std::vector<uint8_t> bytes = Stored(*b->Role());
    const auto load = [](const std::vector<uint8_t>& data) {
        CJ6MemChunk in;
        in.InitLoadData(data.data(), static_cast<unsigned int>(data.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, CLookoutTowerRole::kKind));
    };
    std::unique_ptr<IBuildingRole> loaded = load(bytes);
    ASSERT_NE(dynamic_cast<CLookoutTowerRole*>(loaded.get()), nullptr);
    EXPECT_EQ(static_cast<CLookoutTowerRole&>(*loaded).m_bAlarm, 1);
    EXPECT_EQ(Stored(*loaded), bytes);
    for (uint8_t version : {0, 2}) {
        std::vector<uint8_t> bad = bytes;
        bad[bad.size() - 5] = version;
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << int(version);
    }
}

TEST_F(LookoutTest, TheRolesInstallPutsTheLookoutTowerAndTheBarracksIn)
{
    CBuildingMgr::SetRoleKind(CLookoutTowerRole::kKind, {});
    CBuildingMgr::SetRoleKind(CBarrackRole::kKind, {});
    InstallBuildingRoles();
    EXPECT_EQ(CBuildingMgr::s_aRoleKinds[CLookoutTowerRole::kKind].m_pClassID, &CLookoutTowerRole::m_iClassID);
    EXPECT_EQ(CBuildingMgr::s_aRoleKinds[CBarrackRole::kKind].m_pClassID, &CBarrackRole::m_iClassID);
}

} // namespace
