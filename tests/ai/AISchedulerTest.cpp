// The AI's budgeted scheduler: order, defaults, budget, its own answer and
// the agent record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Utils/ByteOrder.h"
#include "ai/AIScheduler.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

namespace {

// Answers a fixed result and notes each run in a shared log.
class CLogAgent final : public CAIAgent {
public:
    CLogAgent(int id, std::vector<int>& log, uint32_t answer = 0) : CAIAgent("test"), m_iId(id), m_rLog(log), m_uAnswer(answer) {}
    uint32_t Execute(uint32_t, uint32_t budget) override
    {
        m_rLog.push_back(m_iId);
        m_vBudgets.push_back(budget);
        return m_uAnswer;
    }

    int m_iId;
    std::vector<int>& m_rLog;
    uint32_t m_uAnswer;
    std::vector<uint32_t> m_vBudgets;
};

std::vector<int> Order(const CAIScheduler& s)
{
    std::vector<int> ids;
    for (CAIAgent* a = s.Head(); a; a = a->Next())
        ids.push_back(static_cast<CLogAgent*>(a)->m_iId);
    return ids;
}

std::vector<uint8_t> Saved(CAIAgent& a)
{
    return SavedBytes([&](IJ6Chunk& c) { a.Save(c); });
}

void Load(CAIAgent& a, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    a.Load(in);
}

std::vector<uint8_t> Record(uint32_t version, uint32_t tick)
{
    std::vector<uint8_t> b(20);
    const uint32_t words[5] = {CAIAgent::kSignature, version, CAIAgent::kInnerSignature, tick, CAIAgent::kEndSignature};
    for (int i = 0; i < 5; ++i)
        ByteOrder::PutLE32(b.data() + 4 * i, words[i]);
    return b;
}

} // namespace

TEST(AISchedulerTest, ThirteenAgentsAddedAtTickZeroRunInReverseOrderOnePerRun)
{
    std::vector<int> log;
    CAIScheduler s;
    std::vector<std::unique_ptr<CLogAgent>> agents;
    for (int i = 0; i < 13; ++i) {
        agents.push_back(std::make_unique<CLogAgent>(i, log));
        s.AddAgent(agents.back().get(), 100, 256, 8);
    }
    for (uint32_t now = 5; now <= 65; now += 5)
        s.Execute(now, CAIScheduler::kRunBudget);
    std::vector<int> expect;
    for (int i = 12; i >= 0; --i)
        expect.push_back(i);
    EXPECT_EQ(log, expect);
    // Each went 100 ticks on from its run.
    EXPECT_EQ(agents[12]->NextTick(), 105u);
    EXPECT_EQ(agents[0]->NextTick(), 165u);
}

TEST(AISchedulerTest, ASmallerReportedCostLeavesRoomForTheNextAgent)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent cheap(1, log, CAIAgent::Result(40, 100));
    CLogAgent full(2, log);
    CLogAgent third(3, log);
    s.AddAgent(&third, 50, 256, 8);
    s.AddAgent(&full, 50, 256, 8);
    s.AddAgent(&cheap, 50, 256, 8);
    const uint32_t r = s.Execute(10, 511);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    ASSERT_EQ(full.m_vBudgets.size(), 1u);
    EXPECT_EQ(full.m_vBudgets[0], 411u);
    EXPECT_EQ(cheap.NextTick(), 50u);
    EXPECT_EQ(full.NextTick(), 60u);
    // The third is due and did not fit: the answer asks for the next tick.
    EXPECT_EQ(r, (1u << 12) | (1 + 100 + 256));
    EXPECT_EQ(s.NextTick(), 11u);
}

TEST(AISchedulerTest, AZeroAnswerIsChargedTheCostAndWaitsThePeriod)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent a(1, log);
    s.AddAgent(&a, 15, 256, 8);
    const uint32_t r = s.Execute(20, 511);
    EXPECT_EQ(a.NextTick(), 35u);
    EXPECT_EQ(r & 0xFFF, 257u);
    EXPECT_EQ(r >> 12, 15u);
    EXPECT_EQ(s.NextTick(), 35u);
    // Not due before then.
    s.Execute(30, 511);
    EXPECT_EQ(log.size(), 1u);
    s.Execute(35, 511);
    EXPECT_EQ(log.size(), 2u);
}

TEST(AISchedulerTest, ZeroPeriodAndCostFallBackToOne)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent a(1, log);
    s.AddAgent(&a, 0, 0, 8);
    // Cost 1 each: it runs once per run (it is not due again at the same tick).
    EXPECT_EQ(s.Execute(7, 511), (1u << 12) | 2u);
    EXPECT_EQ(a.NextTick(), 8u);
}

TEST(AISchedulerTest, AnEmptySchedulerAnswersTheLongestDelayAtCostOne)
{
    CAIScheduler s;
    EXPECT_EQ(s.Execute(100, 511), 0xFFFFF001u);
    EXPECT_EQ(s.NextTick(), 0u);
    EXPECT_STREQ(s.Name(), "Scheduler");
}

TEST(AISchedulerTest, AHeadThatDoesNotFitTheBudgetHoldsBackTheAgentsBehindIt)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent big(1, log);
    CLogAgent small(2, log);
    s.AddAgent(&small, 10, 10, 1);
    s.AddAgent(&big, 10, 600, 9);
    const uint32_t r = s.Execute(5, 511);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r, (1u << 12) | 1u);
    EXPECT_EQ(s.NextTick(), 6u);
}

TEST(AISchedulerTest, TheOwnAnswerCarriesTheDelayToTheHeadCappedAndTheTotalCapped)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent far(1, log, CAIAgent::Result(0xFFFFF, 0xFFF));
    s.AddAgent(&far, 10, 1, 8);
    const uint32_t r = s.Execute(1000, 8000);
    // 1 + 4095 capped at 4095; the head is 0xFFFFF ticks away.
    EXPECT_EQ(r, 0xFFFFFFFFu);
    EXPECT_EQ(s.NextTick(), 1000u + 0xFFFFF);
}

TEST(AISchedulerTest, EqualTicksRunByPriorityThenTheLastInsertedFirst)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent a(1, log), b(2, log), c(3, log), d(4, log);
    s.AddAgent(&a, 10, 256, 8);
    s.AddAgent(&b, 10, 256, 9);
    s.AddAgent(&c, 10, 256, 8);
    s.AddAgent(&d, 10, 256, 7);
    EXPECT_EQ(Order(s), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(s.Count(), 4);
    s.UpdateAgentScheduleTime(&b, 3);
    s.UpdateAgentScheduleTime(&d, 1);
    EXPECT_EQ(Order(s), (std::vector<int>{3, 1, 4, 2}));
    // Its own tick again: nothing moves (a reinsertion would put 1 before 3).
    s.UpdateAgentScheduleTime(&a, 0);
    EXPECT_EQ(Order(s), (std::vector<int>{3, 1, 4, 2}));
    for (CAIAgent* x = s.Head(); x; x = x->Next())
        EXPECT_EQ(x->Scheduler(), &s);
}

TEST(AISchedulerTest, RemovalsAndDestructorsLeaveNoDanglingLinks)
{
    std::vector<int> log;
    CLogAgent outside(9, log);
    auto s = std::make_unique<CAIScheduler>();
    CAIScheduler other;
    {
        CLogAgent gone(1, log);
        s->AddAgent(&gone, 10, 256, 8);
        s->AddAgent(&outside, 10, 256, 8);
        EXPECT_EQ(s->Count(), 2);
    }
    EXPECT_EQ(s->Count(), 1);
    EXPECT_EQ(Order(*s), (std::vector<int>{9}));
    other.RemoveAgent(&outside);  // not in that one
    EXPECT_EQ(s->Count(), 1);
    // Adding to another takes it out of the first.
    other.AddAgent(&outside, 5, 5, 5);
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->Head(), nullptr);
    s->AddAgent(&outside, 5, 5, 5);
    s.reset();
    EXPECT_EQ(outside.Scheduler(), nullptr);
    EXPECT_EQ(outside.Previous(), nullptr);
    EXPECT_EQ(other.Count(), 0);
    other.AddAgent(&outside, 5, 5, 5);
    other.RemoveAllAgents();
    EXPECT_EQ(other.Head(), nullptr);
    EXPECT_EQ(outside.Scheduler(), nullptr);
}

TEST(AISchedulerTest, TheAgentRecordCarriesOnlyTheNextTick)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent a(1, log);
    EXPECT_EQ(Saved(a), Record(1, 0));  // outside a scheduler
    s.AddAgent(&a, 15, 256, 8);
    s.UpdateAgentScheduleTime(&a, 1234);
    EXPECT_EQ(Saved(a), Record(1, 1234));

    CLogAgent b(2, log), c(3, log);
    s.AddAgent(&b, 15, 256, 8);
    s.AddAgent(&c, 15, 256, 8);
    Load(c, Record(1, 700));
    EXPECT_EQ(c.NextTick(), 700u);
    EXPECT_EQ(Order(s), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(c.Period(), 15u);
    // A stored 0 keeps the constructor's timing: due at once.
    Load(b, Record(1, 0));
    EXPECT_EQ(b.NextTick(), 0u);
    // Outside a scheduler nothing is set.
    CLogAgent loose(4, log);
    Load(loose, Record(1, 99));
    EXPECT_EQ(loose.NextTick(), 0u);
}

TEST(AISchedulerTest, ADamagedAgentRecordIsRefused)
{
    std::vector<int> log;
    CLogAgent a(1, log);
    EXPECT_THROW(Load(a, Record(2, 5)), CJ6InvalidMapException);
    EXPECT_THROW(Load(a, Record(0, 5)), CJ6InvalidMapException);
    std::vector<uint8_t> bad = Record(1, 5);
    bad[16] ^= 1;
    EXPECT_THROW(Load(a, bad), CJ6InvalidMapException);
    bad = Record(1, 5);
    bad.resize(12);
    EXPECT_THROW(Load(a, bad), CJ6InvalidMapException);
}

namespace {

std::vector<uint8_t> OrderBytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> b(4 * words.size());
    for (size_t i = 0; i < words.size(); ++i)
        ByteOrder::PutLE32(b.data() + 4 * i, words[i]);
    return b;
}

void LoadOrder(CAIScheduler& s, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    s.LoadOrder(in);
}

} // namespace

// Agents due at one tick with one priority keep their saved order through
// a load that put them in in another order.
TEST(AISchedulerTest, TheOrderOfEqualAgentsTravelsByTheirPlacesInTheChunk)
{
    std::vector<int> log;
    CAIScheduler s;
    CLogAgent a(1, log), b(2, log), c(3, log), d(4, log);
    for (CLogAgent* x : {&a, &b, &c, &d})
        s.AddAgent(x, 15, 256, 8);
    for (CLogAgent* x : {&c, &a, &b})
        s.UpdateAgentScheduleTime(x, 20);
    s.UpdateAgentScheduleTime(&d, 40);
    EXPECT_EQ(Order(s), (std::vector<int>{2, 1, 3, 4}));
    CAIAgent::BeginChunk();
    s.ClearChunkPlaces();
    std::vector<std::vector<uint8_t>> records;
    for (CLogAgent* x : {&a, &b, &c, &d})
        records.push_back(Saved(*x));   // places 1 to 4
    const std::vector<uint8_t> order = SavedBytes([&](IJ6Chunk& chunk) { s.SaveOrder(chunk); });
    EXPECT_EQ(order, OrderBytes({4, 2, 1, 3, 4}));

    // The load makes them anew and loads them in record order.
    CAIScheduler t;
    CLogAgent a2(1, log), b2(2, log), c2(3, log), d2(4, log);
    CLogAgent* fresh[] = {&a2, &b2, &c2, &d2};
    for (CLogAgent* x : fresh)
        t.AddAgent(x, 15, 256, 8);
    CAIAgent::BeginChunk();
    for (size_t i = 0; i < 4; ++i)
        Load(*fresh[i], records[i]);
    EXPECT_NE(Order(t), Order(s));
    LoadOrder(t, order);
    EXPECT_EQ(Order(t), Order(s));
    EXPECT_EQ(t.Count(), 4);
    for (CAIAgent* x = t.Head(); x; x = x->Next())
        EXPECT_EQ(x->Scheduler(), &t);
    EXPECT_EQ(t.Head()->Previous(), nullptr);

    // A place of none of its agents, one twice, more than it has, and an
    // order against the ticks are refused.
    for (const std::vector<uint32_t>& bad : std::vector<std::vector<uint32_t>>{
             {1, 9}, {2, 3, 3}, {5, 1, 2, 3, 4, 1}, {2, 4, 3}, {1}}) {
        EXPECT_THROW(LoadOrder(t, OrderBytes(bad)), CJ6InvalidMapException);
        EXPECT_EQ(t.Count(), 4);
    }
    // Agents the list leaves out go in by tick and priority.
    LoadOrder(t, OrderBytes({1, 2}));
    EXPECT_EQ(Order(t).size(), 4u);
    EXPECT_EQ(Order(t).front(), 3);
    EXPECT_EQ(Order(t).back(), 4);
}
