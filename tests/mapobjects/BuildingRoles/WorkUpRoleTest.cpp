// The work-up buildings and the ranches: reserved inputs, the charcoal
// maker's job lists, the herd and the donkeys, the stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingTypes.h"
#include "support/SavedBytes.h"

namespace {

// Checks the job choice, timing, stock rules and stored forms of the work-up buildings and the
// ranches. The helpers change the writer's table first and then place the building, so that the
// building stands on the changed record. Two kinds of test follow: some let Run drive the scripted
// worker and read the recorded job and return ticks, others put the role into its working state by
// hand and call its methods directly. The ranch tests also pin the random state, because the
// herd's growth hangs on a draw.
class WorkUpRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    // The writer's sawmill (logs to boards, one job list).
    CBuilding* Sawmill()
    {
        Take(BUILDING_SAWMILL, 0);
        return Finished(kX, kY, BUILDING_SAWMILL);
    }
    // The writer's charcoal maker (logs to coal, two job lists), with only
    // its first n lists.
    CBuilding* Charcoal(size_t lists = 2)
    {
        Take(BUILDING_CHARCOALMAKER, 0);
        // Every race's record is cut or kept to the wanted number of lists, so the result does not
        // depend on the race that owns the building.
        for (auto& race : m_cTable.m_aInfos)
            race[BUILDING_CHARCOALMAKER].m_vProducts.resize(lists);
        return Finished(kX, kY, BUILDING_CHARCOALMAKER);
    }
    std::vector<uint8_t> ListsOf(int type) const { return m_cTable.m_aInfos[0][type].m_vProducts; }
    // The writer's ranch with full input piles (without its output pile
    // when asked), its worker inside.
    CBuilding* Ranch(int type, bool output = true)
    {
        Take(type, 0);
        // Both piles are of kind 1, the inputs, so the record is left with no output pile at all.
        if (!output)
            Piles(type, {{GOOD_GRAIN, 1, -2, 1}, {GOOD_WATER, 1, -2, 2}});
        CBuilding* b = Finished(kX, kY, type);
        CAnimalRanchRole* r = RanchOf(b);
        for (uint16_t id : r->m_vInputPiles)
            CPileMgr::PileAt(id)->IncreaseUnforeseen(8);
        // The worker is put inside by hand, so a test can call LogicUpdate at once without running
        // ticks. The inhabitant is a real scripted double, since Jobs looks up its recorded events
        // through this id.
        r->m_bWorkerInside = 1;
        r->m_uInhabitantId = static_cast<uint16_t>(Idle(WorkerOf(type), kX + 6, kY + 6)->m_uId);
        r->m_uState = 3;
        return b;
    }
    static CWorkUpBuildingRole* WorkUpOf(CBuilding* b) { return dynamic_cast<CWorkUpBuildingRole*>(b->Role()); }
    static CAnimalRanchRole* RanchOf(CBuilding* b) { return dynamic_cast<CAnimalRanchRole*>(b->Role()); }
    static int Jobs(CBuilding* b)
    {
        // The cast is unchecked: it holds only while the inhabitant is the double that Ranch put
        // there.
        auto* u = static_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(RanchOf(b)->m_uInhabitantId));
        int n = 0;
        for (const CEntityEvent& e : u->m_vEvents)
            n += e.m_iType == EntityEventType::kDoJobList;
        return n;
    }
    // A random state whose next draw's upper 16 bits satisfy the test.
    static uint32_t StateWhere(bool (*ok)(int))
    {
        // Tries the states 1, 2, 3 and so on, working out one generator step for each in wrapping
        // 32-bit arithmetic. State 1 gives 1812433254, whose upper 16 bits are 27655, so a test
        // for more than 15073 is met at once. A condition that no draw can meet would loop
        // forever.
        uint32_t s = 1;
        while (!ok(static_cast<int>((s * 1812433253u + 1u) >> 16)))
            ++s;
        return s;
    }
};

TEST_F(WorkUpRoleTest, InputsAllReservedToLeaveCountAsEmpty)
{
    CBuilding* b = Sawmill();
    CWorkUpBuildingRole* r = WorkUpOf(b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBuildingRole(), 2);
    CPile* logs = CPileMgr::PileAt(r->m_vInputPiles[0]);
    logs->IncreaseUnforeseen(2);
    EXPECT_TRUE(r->HaveMaterial(b));
    // Two goods lie there and both are reserved, so 2 - 2 = 0 are free, although the pile itself
    // is not empty.
    logs->m_uAmountLeaving = 2;
    EXPECT_FALSE(r->HaveMaterial(b));
    // The dialog shows the free goods and no productivity.
    r->FillDialog(b, false);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_aInputs[0].m_uGood, GOOD_LOG);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_aInputs[0].m_uAmount, 0);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_uProductivity, 255);
    EXPECT_EQ(g_cResourceUpgradeInfo.m_aOutputs[0].m_uGood, GOOD_BOARD);
}

// The sawmill worker back at t: with delay 2 his next job at t + 81.
TEST_F(WorkUpRoleTest, ASawmillWithDelayTwoWorksEvery81Ticks)
{
    Take(BUILDING_SAWMILL, 2);
    CBuilding* b = Finished(kX, kY, BUILDING_SAWMILL);
    Idle(WorkerOf(BUILDING_SAWMILL), kX + 6, kY + 6);
    // A round of 100 ticks is longer than one cycle of 81 ticks waiting and 5 ticks working. The
    // limit of 8 rounds ends the test if no jobs come.
    for (int i = 0; i < 8 && m_vJobTicks.size() < 3; ++i) {
        CPile* logs = CPileMgr::PileAt(WorkUpOf(b)->m_vInputPiles[0]);
        logs->IncreaseUnforeseen(8 - logs->Amount());
        Run(100);
    }
    ASSERT_GE(m_vReturnTicks.size(), 3u);
    ASSERT_GE(m_vJobTicks.size(), 3u);
    // The double also notes a return tick when it first comes in, so return i comes before job i:
    // entry 0 is the arrival after the call, entry 1 the return from the first job. The loop
    // starts at 1 to measure only waits after a finished job.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(m_vJobTicks[i] - m_vReturnTicks[i], 81) << i;
    EXPECT_GT(CPileMgr::PileAt(WorkUpOf(b)->m_uOutputPile)->Amount(), 0);
}

TEST_F(WorkUpRoleTest, CharcoalMakerRunsTheSecondListFiveTimesThenTheFirst)
{
    CBuilding* b = Charcoal();
    ASSERT_EQ(WorkerOf(BUILDING_CHARCOALMAKER), CWorkUpBuildingRole::kCharcoalMaker);
    CPileMgr::PileAt(WorkUpOf(b)->m_vInputPiles[0])->IncreaseUnforeseen(8);
    Idle(CWorkUpBuildingRole::kCharcoalMaker, kX + 6, kY + 6);
    // Each job takes a log: keep the pile full.
    for (int i = 0; i < 30 && m_vJobLists.size() < 12; ++i) {
        Run(50);
        CPile* logs = CPileMgr::PileAt(WorkUpOf(b)->m_vInputPiles[0]);
        logs->IncreaseUnforeseen(8 - logs->Amount());
        CPile* boards = CPileMgr::PileAt(WorkUpOf(b)->m_uOutputPile);
        // The output pile is emptied each round, so the goods made do not pile up over the twelve
        // jobs.
        boards->DecreaseUnforeseen(boards->Amount());
    }
    ASSERT_GE(m_vJobLists.size(), 12u);
    // Twelve jobs are two full cycles of six, which shows that the count starts again after the
    // first list has run.
    const std::vector<int> first(m_vJobLists.begin(), m_vJobLists.begin() + 12);
    const std::vector<uint8_t> lists = ListsOf(BUILDING_CHARCOALMAKER);
    ASSERT_EQ(lists.size(), 2u);
    const int a = lists[0], second = lists[1];
    EXPECT_EQ(first, (std::vector<int>{second, second, second, second, second, a, second, second, second, second,
                                       second, a}));
}

TEST_F(WorkUpRoleTest, AOneListCharcoalRecordUsesListZero)
{
    CBuilding* b = Charcoal(1);
    CWorkUpBuildingRole* r = WorkUpOf(b);
    // Six calls would cover a whole cycle of the two-list case, so a counter that still moved
    // would show here.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r->NextJobIndex(), 0) << i;
    EXPECT_EQ(r->m_uJobCounter, 0);
    // Other workers always run list 0 and leave the counter.
    CBuilding* other = Sawmill();
    EXPECT_EQ(WorkUpOf(other)->NextJobIndex(), 0);
    EXPECT_EQ(WorkUpOf(other)->m_uJobCounter, 0);
}

TEST_F(WorkUpRoleTest, ARanchWithSixAnimalsAddsAGoodWithoutAJob)
{
    CBuilding* b = Ranch(BUILDING_ANIMALRANCH);
    CAnimalRanchRole* r = RanchOf(b);
    EXPECT_EQ(r->m_uHerd, 1);
    // Six is the herd size at which an update turns one animal into one good, and the worker is
    // not needed for it.
    r->m_uHerd = 6;
    r->LogicUpdate(b);
    EXPECT_EQ(r->m_uHerd, 5);
    EXPECT_EQ(CPileMgr::PileAt(r->m_uOutputPile)->Amount(), 1);
    EXPECT_EQ(Jobs(b), 0);
    // Five: a job, and a draw above 15073 adds an animal.
    g_pGameData->m_uRandomState = StateWhere([](int r) { return r > CAnimalRanchRole::kBreedAbove; });
    // The state is not set again, because the update before sent no job.
    r->LogicUpdate(b);
    EXPECT_EQ(Jobs(b), 1);
    EXPECT_EQ(r->m_uHerd, 6);
}

TEST_F(WorkUpRoleTest, ARanchWithoutAnOutputPileAddsNoGood)
{
    CBuilding* b = Ranch(BUILDING_ANIMALRANCH, false);
    CAnimalRanchRole* r = RanchOf(b);
    r->m_uHerd = 6;
    r->LogicUpdate(b);
    // With nowhere to put the good, the animal stays, and the full herd gets no job either.
    EXPECT_EQ(r->m_uHerd, 6);
    EXPECT_EQ(Jobs(b), 0);
}

TEST_F(WorkUpRoleTest, ADonkeyRanchWithThreeAndAnOccupiedEnsignAddsNone)
{
    CBuilding* b = Ranch(BUILDING_DONKEYRANCH);
    CAnimalRanchRole* r = RanchOf(b);
    r->m_uHerd = 3;
    const SBuildingInfos& info = m_cTable.m_aInfos[0][BUILDING_DONKEYRANCH];
    const int ensign = Idx(kX + info.m_iEnsignDX, kY + info.m_iEnsignDY);
    // Any object id on the ensign's element counts as occupied; the ranch's own id serves here.
    g_cWorld.SetMapObjectId(ensign, b->m_uId);
    // The condition is the reverse of the breeding one: a draw at or below the limit adds no
    // donkey, so a herd still at 3 means that none was born and none left.
    const uint32_t lucky = StateWhere([](int r) { return r <= CAnimalRanchRole::kDonkeyAbove; });
    g_pGameData->m_uRandomState = lucky;
    // Read after the ranch and its worker are placed, so only what LogicUpdate adds is counted.
    const int before = m_cHomlings.m_iAdded;
    r->LogicUpdate(b);
    EXPECT_EQ(r->m_uHerd, 3);
    EXPECT_EQ(Jobs(b), 1);
    EXPECT_EQ(m_cHomlings.m_iAdded, before);
    // Free, the third donkey goes.
    g_cWorld.SetMapObjectId(ensign, 0);
    // The first update sent a job, so the working state and the random state are both put back
    // before the second.
    r->m_uState = 3;
    g_pGameData->m_uRandomState = lucky;
    r->LogicUpdate(b);
    EXPECT_EQ(r->m_uHerd, 2);
    EXPECT_EQ(m_cHomlings.m_iAdded, before + 1);
    EXPECT_EQ(m_cHomlings.m_iAddedType, CAnimalRanchRole::kDonkey);
}

TEST_F(WorkUpRoleTest, StoredFormsRoundTripWithTheCounterAndRefuseOtherVersions)
{
    CBuilding* saw = Charcoal();
    // 3 here and 2 for the herd differ from the fresh values 0 and 1, so a field that is not
    // loaded cannot pass by chance.
    WorkUpOf(saw)->m_uJobCounter = 3;
    CBuilding* ranch = Ranch(BUILDING_DONKEYRANCH);
    RanchOf(ranch)->m_uHerd = 2;
    struct SCase {
        IBuildingRole* role;
        int kind;
        size_t version;  // bytes from the end to the version to damage
    };
    // The distances are 13, 5 and 18 bytes. The ranch's form ends in 5 bytes of its own behind the
    // 13 of the work-up part, so it has two versions, and each is damaged in turn.
    for (const SCase c : {SCase{saw->Role(), 2, 4 + 1 + 2 + 4 + 2}, SCase{ranch->Role(), 3, 4 + 1},
                          SCase{ranch->Role(), 3, 5 + 4 + 1 + 2 + 4 + 2}}) {
        const std::vector<uint8_t> bytes = Stored(*c.role);
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, c.kind));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Stored(*loaded), bytes);
        std::vector<uint8_t> bad = bytes;
        bad[bad.size() - c.version] = 7;
        CJ6MemChunk b;
        b.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        // If the load does not throw, delete frees the role, so a failing case does not leak it.
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(b, c.kind), CJ6InvalidMapException) << c.kind;
    }
    const std::vector<uint8_t> bytes = Stored(*saw->Role());
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, 2));
    // Checked on its own, because equal bytes would also result if the counter were neither
    // written nor read.
    EXPECT_EQ(static_cast<CWorkUpBuildingRole&>(*loaded).m_uJobCounter, 3);
}

} // namespace
