// The future-event wheel: when events run, in which order, which are
// dropped, and how the fixed table is used.
#include <memory>

#include "LogicSpies.h"
#include "LogicTestSupport.h"

namespace {

// Runs a wheel against an animal spy, so that an animal event leaves its tag and tick in m_vRunAt
// when it runs. What reaches entities or the spy is read from m_cLog.
class FutureEventsTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        g_pAnimalMgr = &m_cAnimals;
        m_cAnimals.onUpdate = [this](unsigned a) { m_vRunAt.push_back({a, Tick()}); };
    }
    void TearDown() override
    {
        // The global must not outlive the spy it points to.
        g_pAnimalMgr = nullptr;
        LogicTest::TearDown();
    }
    // Kind 7 reaches the animal spy with the low half of the first parameter.
    int Add(uint32_t delay, uint32_t tag, uint32_t entity = 0)
    {
        // Entity 0 ties the event to no entity, so it cannot lapse. The answer is 1 if the event
        // was stored and 0 if not.
        return m_cWheel.AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, delay, entity, tag, 0);
    }
    // Both ends are included, and no tick is left out, as one Execute deals with one of the 32
    // buckets.
    void RunTicks(uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t <= to; ++t) {
            SetTick(t);
            m_cWheel.Execute();
        }
    }

    // Declared before m_cAnimals, which is given a reference to it: members are built in this
    // order and destroyed in reverse.
    SSpyLog m_cLog;
    CSpyAnimalMgr m_cAnimals{m_cLog};
    CFutureEvents m_cWheel;
    std::vector<std::pair<unsigned, uint32_t>> m_vRunAt;
};

struct SDelayCase {
    uint32_t delay;
    uint32_t runsAt;  // ticks after the add
};

TEST_F(FutureEventsTest, EachDelayRunsOnceAtItsTick)
{
    // The delays lie around the 32 buckets: 31 is the last within one turn, 32 comes back to the
    // bucket of the add tick and 64 comes back to it twice. Running on to 1100 would also show an
    // event that ran a second time.
    const SDelayCase cases[] = {{0, 0}, {1, 1}, {31, 31}, {32, 32}, {40, 40}, {64, 64}};
    for (const SDelayCase& c : cases) {
        m_vRunAt.clear();
        SetTick(1000);
        ASSERT_EQ(Add(c.delay, 5), 1);
        RunTicks(1000, 1100);
        ASSERT_EQ(m_vRunAt.size(), 1u) << "delay " << c.delay;
        EXPECT_EQ(m_vRunAt[0].second, 1000 + c.runsAt) << "delay " << c.delay;
    }
}

TEST_F(FutureEventsTest, DelayFortyIsSkippedOnTheFirstTurnOfItsBucket)
{
    SetTick(100);
    Add(40, 1);
    RunTicks(100, 108);  // 108 shares the bucket of 140
    EXPECT_TRUE(m_vRunAt.empty());
    EXPECT_EQ(m_cWheel.PendingEvents(), 1);
    RunTicks(109, 140);
    ASSERT_EQ(m_vRunAt.size(), 1u);
    EXPECT_EQ(m_vRunAt[0].second, 140u);
}

TEST_F(FutureEventsTest, DelayZeroFromAnExecutorWaitsForTheNextTurn)
{
    // The new event is added while its own bucket is being run, so it misses that pass and waits a
    // full turn, from 50 to 82. Checking for tag 1 keeps the chain from going on for ever.
    m_cAnimals.onUpdate = [this](unsigned a) {
        m_vRunAt.push_back({a, Tick()});
        if (a == 1)
            Add(0, 2);
    };
    SetTick(50);
    Add(0, 1);
    RunTicks(50, 90);
    ASSERT_EQ(m_vRunAt.size(), 2u);
    EXPECT_EQ(m_vRunAt[0].second, 50u);
    EXPECT_EQ(m_vRunAt[1].first, 2u);
    EXPECT_EQ(m_vRunAt[1].second, 82u);
}

TEST_F(FutureEventsTest, EventsOfOneTickRunNewestFirst)
{
    SetTick(7);
    // All four land in one bucket, and a new event goes to its front, so the tags come out as 4,
    // 3, 2, 1.
    for (uint32_t tag = 1; tag <= 4; ++tag)
        Add(3, tag);
    RunTicks(7, 10);
    ASSERT_EQ(m_vRunAt.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_vRunAt[static_cast<size_t>(i)].first, static_cast<unsigned>(4 - i));
}

TEST_F(FutureEventsTest, AnEventOfAReusedIdIsDroppedAndIdZeroAlwaysRuns)
{
    auto first = std::make_unique<CDamageEntity>(100, m_cLog);
    SetTick(0);
    Add(5, 1, 100);
    Add(5, 2, 0);
    // The first entity must be gone before the second takes over id 100. The event is bound to the
    // unique id as well, so it does not hit the newcomer; it is dropped and its record freed.
    first.reset();
    auto second = std::make_unique<CDamageEntity>(100, m_cLog);  // same id, new unique id
    RunTicks(0, 40);
    ASSERT_EQ(m_vRunAt.size(), 1u);
    EXPECT_EQ(m_vRunAt[0].first, 2u);
    EXPECT_EQ(m_cWheel.PendingEvents(), 0);
}

TEST_F(FutureEventsTest, DamageAboveZeroReachesTheEntityWithTheSecondValue)
{
    CDamageEntity target(200, m_cLog);
    SetTick(0);
    // The value -5 travels as 0xFFFFFFFB, so it has to be compared as a signed number; unsigned,
    // it would count as damage. The event for entity 0 leaves no log line either.
    const int damages[] = {0, -5, 7};
    for (int d : damages)
        m_cWheel.AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1, 200, static_cast<uint32_t>(d), 3);
    m_cWheel.AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1, 0, 9, 3);
    RunTicks(0, 2);
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"damage 200 7 3"}));
}

TEST_F(FutureEventsTest, FlagsChangeOnlyOnWorkingOrReadyEntities)
{
    CDamageEntity ready(201, m_cLog);
    CDamageEntity idle(202, m_cLog);
    ready.m_uFlags = 0x2000000 | 0x10;
    idle.m_uFlags = 0x10;
    SetTick(0);
    // The first value holds the bits to set, the second those to clear. With 0x2000000 present,
    // 0x2000010 becomes 0x2400000, while the entity without it keeps 0x10.
    m_cWheel.AddFutureEvent32(FUTURE_EVENT_CHANGE_ENTITY_FLAGS, 1, 201, 0x400000, 0x10);
    m_cWheel.AddFutureEvent32(FUTURE_EVENT_CHANGE_ENTITY_FLAGS, 1, 202, 0x400000, 0x10);
    RunTicks(0, 1);
    EXPECT_EQ(ready.m_uFlags, 0x2000000u | 0x400000u);
    EXPECT_EQ(idle.m_uFlags, 0x10u);
}

TEST_F(FutureEventsTest, KindZeroIsRefusedAndAFullWheelAnswersZero)
{
    EXPECT_EQ(m_cWheel.AddFutureEvent32(FUTURE_EVENT_NONE, 1, 0, 0, 0), 0);
    // This uses up all the event records. The Add after it is refused and must leave the pending
    // count as it was.
    for (int i = 0; i < CFutureEvents::kEventRecords; ++i)
        ASSERT_EQ(Add(static_cast<uint32_t>(1 + i % 64), 0), 1) << i;
    EXPECT_EQ(Add(1, 0), 0);
    EXPECT_EQ(m_cWheel.PendingEvents(), 16350);
}

TEST_F(FutureEventsTest, AFreedRecordIsTheNextOneUsed)
{
    SetTick(0);
    Add(1, 1);  // record 34
    Add(2, 2);  // record 35
    RunTicks(0, 1);
    ASSERT_EQ(m_cWheel.Record(34).m_uKind, 0);
    // Record 36 has not been used yet, but 34 is taken: a freed record goes to the front of the
    // free list.
    Add(9, 3);
    EXPECT_EQ(m_cWheel.Record(34).m_uKind, FUTURE_EVENT_MOVING_ANIMAL_UPDATE);
    EXPECT_EQ(m_cWheel.Record(34).m_uParam1, 3u);
}

TEST_F(FutureEventsTest, AnimalUpdatePassesTheFourHalves)
{
    SetTick(0);
    // The low half comes first: 0x00020001 gives 1 and 2, 0x00040003 gives 3 and 4.
    m_cWheel.AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1, 0, 0x00020001, 0x00040003);
    RunTicks(0, 1);
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"animal 1 2 3 4"}));
}

TEST_F(FutureEventsTest, InitPutsAUsedWheelBackAsANewOne)
{
    SetTick(0);
    for (uint32_t i = 0; i < 300; ++i)
        Add(1 + i % 45, i);
    RunTicks(0, 20);
    // Running events and compacting disturb the free list and set the count, so Init has to put
    // back both and not just clear the events.
    m_cWheel.Compactify();
    m_cWheel.Init();
    const auto fresh = std::make_unique<CFutureEvents>();
    std::vector<uint8_t> used(CFutureEvents::kTableBytes), made(CFutureEvents::kTableBytes);
    // Comparing the stored tables byte by byte also covers the links of free records, which the
    // counters below would not show.
    m_cWheel.StoreRecords(used.data(), 0, CFutureEvents::kRecords);
    fresh->StoreRecords(made.data(), 0, CFutureEvents::kRecords);
    EXPECT_EQ(used, made);
    EXPECT_EQ(m_cWheel.FreeRecords(), fresh->FreeRecords());
    EXPECT_EQ(m_cWheel.Count(), fresh->Count());
    EXPECT_EQ(m_cWheel.Validate(CFutureEvents::kRecords, true), 0);
}

} // namespace
