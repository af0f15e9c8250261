// The Zovi Vurud's mushroom farmer and slave in the running world: the
// farmer plants what its farm orders where the farm marked it and goes to
// the temple when it has no farm; slaves tend the mushrooms of their farm's
// radius, never two at one place, and a slave whose farm is gone is bound
// elsewhere or waits for its freedom.
#include <gtest/gtest.h>

#include <vector>

#include "mapobjects/BuildingRoles/CDarkTempleRole.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/Homling/roles/MushroomFarmerRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SlaveRole.h"
#include "world/WorldServices.h"
#include "SpecialistTestSupport.h"

namespace {

std::vector<CDecoRecorder::SCall> s_vPlanted;

void RecordPlant(int x, int y, int type, int amount, int grown)
{
    s_vPlanted.push_back({x, y, type, amount + grown});
}

class ServantsTest : public SpecialistWorldTest {
protected:
    static constexpr int kRadius = 5;

    void SetUp() override
    {
        SpecialistWorldTest::SetUp();
        s_vPlanted.clear();
        WorldServices().AddDecoObjWithoutFlags = &RecordPlant;
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
            m_cTable.m_aInfos[race][kType].m_iWorkingRadius = kRadius;
            m_cTable.m_aInfos[race][kType].m_iWorkerType = kFarmer;
        }
    }
    // A farm at (x, y) and a unit of the type bound to it at (ux, uy).
    CHomling* Servant(int type, int x, int y, int ux, int uy, CBuilding** farm = nullptr)
    {
        CBuilding* b = Add(x, y);
        CHomling* u = Walker(type, ux, uy);
        if (!b || !u)
            return nullptr;
        b->Attach(u->m_uId);
        if (farm)
            *farm = b;
        return u;
    }
    static CSlaveRole& Slave(CHomling& u) { return *static_cast<CSlaveRole*>(u.Role()); }
    static CMushroomFarmerRole& Farmer(CHomling& u) { return *static_cast<CMushroomFarmerRole*>(u.Role()); }
    void RunToRest(CHomling& u, int ticks = 200)
    {
        for (int i = 0; i < ticks && !(u.Role()->m_uTaskKind == CEntityTask::WAIT && !u.HasCurrentTask()); ++i)
            Run(1);
    }
};

TEST_F(ServantsTest, APlantOrderPlantsWithoutFlagsAtThePositionLessTheSeedOffsetsWhenTheStepEnds)
{
    CHomling* u = Servant(kFarmer, 30, 30, 20, 20);
    ASSERT_TRUE(u);
    Send(*u, EntityEventType::kWorkAtPlace, 0, 213, Y16X16::Pack(25, 22));
    EXPECT_EQ(Farmer(*u).m_iPlantType, 213);
    EXPECT_EQ(u->m_iJobListId, 178);
    Run(100);
    ASSERT_EQ(s_vPlanted, (std::vector<CDecoRecorder::SCall>{{25 - kSeedDx, 22 - kSeedDy, 213, 0}}));
    EXPECT_EQ(Farmer(*u).m_iPlantType, 0);
    // Its farm gone on the way: no planting, off to the temple.
    s_vPlanted.clear();
    CHomling* v = Servant(kFarmer, 40, 40, 20, 30);
    ASSERT_TRUE(v);
    Send(*v, EntityEventType::kWorkAtPlace, 0, 212, Y16X16::Pack(20, 36));
    Run(10);
    Send(*v, EntityEventType::kGone, 0, 0);
    Run(80);
    EXPECT_TRUE(s_vPlanted.empty());
    EXPECT_EQ(m_cDark.m_vToTemple, std::vector<int>{v->m_uId});
    EXPECT_EQ(v->Role()->m_uBuilding, 0);
}

TEST_F(ServantsTest, AFarmerWithoutAFarmGoesToTheTempleOrWithoutOneWaits)
{
    for (const int event : {EntityEventType::kGoToWork, EntityEventType::kGoToTemple, EntityEventType::kWorkAtPlace,
                            EntityEventType::kGone}) {
        CHomling* u = Walker(kFarmer, 10 + 4 * event, 10);
        ASSERT_TRUE(u);
        m_cDark.m_vToTemple.clear();
        Send(*u, event, 0, 213, Y16X16::Pack(5, 5));
        EXPECT_EQ(m_cDark.m_vToTemple, std::vector<int>{u->m_uId}) << event;
        EXPECT_EQ(Farmer(*u).m_iPlantType, 0) << event;
    }
    g_pDarkTribe = nullptr;
    CHomling* u = Walker(kFarmer, 10, 20);
    ASSERT_TRUE(u);
    Send(*u, EntityEventType::kWorkAtPlace, 0, 213, Y16X16::Pack(5, 5));
    EXPECT_EQ(u->m_iJobListId, kFarmer) << "no temple: its wait list";
}

// The game's own rules behind the seam: without a ready dark temple the
// farmer waits; with one, the farmer and a slave without a farm are bound
// to it.
TEST_F(ServantsTest, WithTheZoviVurudsRulesFarmerAndSlaveGoToTheReadyTempleElseWait)
{
    g_pDarkTribe = &g_cDarkTribe;
    CHomling* f = Walker(kFarmer, 10, 20);
    ASSERT_TRUE(f);
    Send(*f, EntityEventType::kGone, 0, 0);
    EXPECT_EQ(f->m_iJobListId, kFarmer) << "no temple: its wait list";
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
        m_cTable.m_aInfos[race][CDarkTribe::kTempleType].m_uRoleKind = CDarkTempleRole::kKind;
    CBuilding* temple = Add(30, 40, 1, CDarkTribe::kTempleType);
    ASSERT_TRUE(temple);
    CHomling* g = Walker(kFarmer, 12, 20);
    CHomling* s = Walker(kSlave, 14, 20);
    ASSERT_TRUE(g && s);
    Send(*g, EntityEventType::kGone, 0, 0);
    Send(*s, EntityEventType::kGone, 0, 0);
    EXPECT_EQ(g->Role()->m_uBuilding, temple->m_uId);
    EXPECT_EQ(s->Role()->m_uBuilding, temple->m_uId);
}

TEST_F(ServantsTest, AWorkStepRunsInPartsOfTheFrameCountAndWorksOnlyAMushroom)
{
    for (const bool mushroom : {true, false}) {
        CHomling* u = Servant(kFarmer, mushroom ? 30 : 40, 30, mushroom ? 20 : 40, 20);
        ASSERT_TRUE(u);
        auto* target = new CStandInDeco(u->X(), u->Y() - 1, mushroom ? 212 : 40);
        RoleSupport::StartList(*u, 179);  // 10 ticks of 4-frame parts
        u->Role()->m_iTargetEntity = static_cast<int16_t>(target->m_uId);
        for (int part = 0; part < 2; ++part) {
            u->Role()->LogicUpdate(u);
            EXPECT_EQ(Booked(*u), kFrames) << mushroom << " part " << part;
        }
        EXPECT_EQ(target->m_iDecreased, 0) << mushroom;
        u->Role()->LogicUpdate(u);  // the last 2 ticks
        EXPECT_EQ(target->m_iDecreased, mushroom ? 1 : 0) << mushroom;
        EXPECT_EQ(u->Role()->m_uTaskKind, CEntityTask::WAIT) << mushroom;
    }
}

TEST_F(ServantsTest, TwoSlavesOfAFarmNeverTakeOneWorkPlace)
{
    CBuilding* farm = nullptr;
    CHomling* a = Servant(kSlave, 32, 32, 31, 30, &farm);
    ASSERT_TRUE(a && farm);
    CHomling* b = Walker(kSlave, 33, 30);
    ASSERT_TRUE(b);
    farm->Attach(b->m_uId);
    m_cDeco.StaticMushroom(32, 28);
    bool found = false;
    for (int i = 0; i < 20 && !found; ++i)
        found = Slave(*a).SearchPosition(a);
    ASSERT_TRUE(found);
    EXPECT_EQ(Slave(*a).m_iWorkX, 32);
    EXPECT_EQ(Slave(*a).m_iWorkY, 29);
    EXPECT_TRUE(FlagsAt(32, 29) & 0x20);
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(Slave(*b).SearchPosition(b));
    // Given back, it is free for the other.
    Slave(*a).SetFree(a, -1);
    EXPECT_FALSE(FlagsAt(32, 29) & 0x20);
    found = false;
    for (int i = 0; i < 20 && !found; ++i)
        found = Slave(*b).SearchPosition(b);
    EXPECT_TRUE(found);
}

TEST_F(ServantsTest, AnAcceptedPlaceIsSkippedWhenTheDrawIsInTheLowestEighth)
{
    // The draw is the upper half of the next state: find states for both.
    uint32_t low = 0, high = 0;
    for (uint32_t s = 1; !low || !high; ++s) {
        const uint32_t draw = (s * 1812433253u + 1u) >> 16;
        (draw <= CSlaveRole::kSkipBelow ? low : high) = s;
    }
    for (const uint32_t state : {low, high}) {
        CHomling* u = Servant(kSlave, state == low ? 20 : 40, 32, state == low ? 20 : 40, 30);
        ASSERT_TRUE(u);
        m_cDeco.StaticMushroom(u->X(), 28);
        *g_pGameData->RandomState() = state;
        EXPECT_EQ(Slave(*u).SearchPosition(u), state == high) << state;
    }
}

TEST_F(ServantsTest, ASlaveWhoseFarmIsGoneIsBoundElsewhereOrWaitsForTheFreeServantEvent)
{
    // Walking as in the game: the records are saved below.
    CHomling* a = Make(kSlave, 20, 30);
    ASSERT_TRUE(a);
    Add(20, 34)->Attach(a->m_uId);
    Slave(*a).SetWorkPositionAndFlag(20, 31);
    Send(*a, EntityEventType::kGone, 0, 0);
    EXPECT_EQ(m_cDark.m_vToFarm, std::vector<int>{a->m_uId});
    EXPECT_EQ(a->Role()->m_uBuilding, 0);
    EXPECT_FALSE(FlagsAt(20, 31) & 0x20);

    CHomling* b = Make(kSlave, 40, 30);
    ASSERT_TRUE(b);
    Add(40, 34)->Attach(b->m_uId);
    const int id = b->m_uId;
    const uint32_t now = g_pGameData->m_uLogicTick;
    Send(*b, EntityEventType::kGone, 0, 1);
    EXPECT_EQ(b->m_iJobListId, CHomling::kPrivateList);
    EXPECT_EQ(b->m_pToDoList, &CSlaveRole::IdleList());
    EXPECT_EQ(b->Role()->m_uTaskKind, CEntityTask::IDLE);
    EXPECT_EQ(b->m_uGfxJob, CSlaveRole::kIdleJob);
    EXPECT_EQ(b->Activity(), CHomling::kWorking);
    auto* events = static_cast<CFutureEvents*>(m_pLogic->FutureEvents());
    int booked = 0;
    for (int i = CFutureEvents::kFirstEvent; i < CFutureEvents::kRecords; ++i) {
        const CFutureEvents::SFutureEvent& e = events->Record(i);
        if (e.m_uKind != FUTURE_EVENT_FREE_SERVANT)
            continue;
        ++booked;
        EXPECT_EQ(e.m_uDueTick, now + 4);
        EXPECT_EQ(e.m_uEntityId, id);
        EXPECT_EQ(e.m_uParam1, 1u);
    }
    EXPECT_EQ(booked, 1);
    // Saved and loaded while it waits, it waits on.
    const std::vector<uint8_t> bytes = Chunk161();
    m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
    g_cHomlingMgr.Clear();
    Load161(bytes);
    CHomling* back = Unit(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pToDoList, &CSlaveRole::IdleList());
    EXPECT_EQ(back->m_iJobListId, CHomling::kPrivateList);
    EXPECT_EQ(Chunk161(), bytes);
}

} // namespace
