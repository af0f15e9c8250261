/*
 * Exercises a state machine that keeps its transitions in a hash table keyed by state and event
 * and calls handlers by number. Control queues its event and works the queue off in order: the
 * handler of the matching transition runs first, still in the old state, and the state changes
 * after it returns. Events raised by a handler wait until the current one is done. An event with
 * no usable transition goes to handler 0 and leaves the state alone. The handler classes here keep
 * a log, from which the tests read the order of calls.
 */
#include "baselib/Fsm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/IEventHandler.h"

namespace {

// Records what each handler saw; handler 2 queues two follow-up events.
class CRecorder : public IEventHandler {
public:
    explicit CRecorder(int count = 8)
    {
        // The array must exist before it is filled. During construction the virtual call reaches
        // this class's own version, which needs at least four entries.
        AllocHandlers(count);
        FillHandlersArray();
    }

    void FillHandlersArray() override
    {
        SetHandler(0, Handler(&CRecorder::OnNoTransition));
        SetHandler(1, Handler(&CRecorder::OnOne));
        SetHandler(2, Handler(&CRecorder::OnQueueTwo));
        SetHandler(3, Handler(&CRecorder::OnThree));
    }

    int OnNoTransition(void* data)
    {
        // For handler 0 the machine passes the event number in place of the caller's data, so the
        // pointer must not be dereferenced.
        log.push_back("h0:" + std::to_string(DataAsEvent(data)));
        return 100;
    }
    int OnOne(void* data)
    {
        log.push_back("h1");
        lastData = data;
        return 1;
    }
    int OnQueueTwo(void*)
    {
        log.push_back("h2");
        // Called from inside a handler, this just queues; both events run after this handler has
        // returned and the state has changed.
        fsm->GenerateEvent(7, nullptr);
        fsm->GenerateEvent(8, nullptr);
        return 2;
    }
    int OnThree(void*)
    {
        log.push_back("h3@" + std::to_string(fsm->GetState()));
        return 3;
    }

    // Handlers 2 and 3 use this pointer, so a test that reaches them must set it first.
    CFsm* fsm = nullptr;
    std::vector<std::string> log;
    void* lastData = nullptr;
};

} // namespace

TEST(FsmTest, KeysOfTheTenSlotTable)
{
    CRecorder h;
    CFsm fsm(&h, 10, 0);
    struct Case {
        // With ten slots these keys fit (state + 6 * event) mod 10: state 2 with event 5 gives 2 +
        // 30 = 32, so key 2.
        int state, event, key;
    } cases[] = {{1, 2, 3}, {3, 2, 5}, {2, 1, 8}, {2, 5, 2}};
    for (const auto& c : cases) {
        // For a pair not yet defined, Hash gives the free slot where DefineTransition will then
        // put it.
        EXPECT_EQ(fsm.Hash(c.state, c.event), c.key) << c.state << "," << c.event;
        EXPECT_EQ(fsm.DefineTransition(c.state, 0, c.event, 1), c.key);
    }
}

TEST(FsmTest, FullTableRefusesAndStaysUnchanged)
{
    CRecorder h;
    CFsm fsm(&h, 4, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(fsm.DefineTransition(i, 0, 1, 1), 0);
    // With no free slot and no match the search ends after one round and returns -1 instead of
    // looping.
    EXPECT_EQ(fsm.Hash(9, 9), -1);
    EXPECT_EQ(fsm.DefineTransition(9, 0, 9, 1), -1);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_NE(fsm.GetTransition(slot).m_iState, 9);
}

TEST(FsmTest, CollidingKeysProbeLinearlyAndBothAreFound)
{
    CRecorder h;
    CFsm fsm(&h, 10, 1);
    h.fsm = &fsm;
    // (1,2) and (11,2) share key 3; (5,0) wraps the probe from slot 5 past 9.
    EXPECT_EQ(fsm.DefineTransition(1, 11, 2, 1), 3);
    EXPECT_EQ(fsm.DefineTransition(11, 1, 2, 3), 4);
    // With an event alone, Hash uses the current state, so the same event leads to slot 3 in state
    // 1 and to slot 4 in state 11.
    EXPECT_EQ(fsm.Hash(2), 3);
    fsm.Control(2, nullptr);
    EXPECT_EQ(fsm.GetState(), 11);
    EXPECT_EQ(fsm.Hash(2), 4);
    fsm.Control(2, nullptr);
    EXPECT_EQ(fsm.GetState(), 1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"h1", "h3@11"}));
}

TEST(FsmTest, WrapAroundProbe)
{
    CRecorder h;
    CFsm fsm(&h, 3, 0);
    // States 2, 5 and 8 all have key 2 in a table of three, so they take slots 2, 0 and 1 in turn.
    EXPECT_EQ(fsm.DefineTransition(2, 0, 0, 1), 2);
    EXPECT_EQ(fsm.DefineTransition(5, 0, 0, 1), 0);  // key 2 taken, wraps to 0
    EXPECT_EQ(fsm.DefineTransition(8, 0, 0, 1), 1);
}

TEST(FsmTest, NoTransitionCallsHandlerZeroWithTheEventNumber)
{
    CRecorder h;
    CFsm fsm(&h, 16, 4);
    int data = 0;
    EXPECT_EQ(fsm.Control(42, &data), 100);
    EXPECT_EQ(fsm.GetState(), 4);
    EXPECT_EQ(h.log, (std::vector<std::string>{"h0:42"}));
}

TEST(FsmTest, FollowUpEventsRunInOrderInTheNewState)
{
    CRecorder h;
    CFsm fsm(&h, 1500, 0);
    h.fsm = &fsm;
    fsm.DefineTransition(0, 5, 1, 2);  // queues 7 and 8
    fsm.DefineTransition(5, 6, 7, 3);
    fsm.DefineTransition(6, 9, 8, 3);
    // The result is that of the last handler run, a follow-up's.
    EXPECT_EQ(fsm.Control(1, nullptr), 3);
    // The numbers are the states seen by handler 3: 5 for event 7, then 6 for event 8. Each
    // handler runs before its own transition takes effect, but after the previous one has.
    EXPECT_EQ(h.log, (std::vector<std::string>{"h2", "h3@5", "h3@6"}));
    EXPECT_EQ(fsm.GetState(), 9);
    EXPECT_EQ(fsm.GetQueuedCount(), 0);
}

TEST(FsmTest, QueuedOutsideAHandlerRunsFirstOnNextControl)
{
    CRecorder h;
    CFsm fsm(&h, 32, 0);
    h.fsm = &fsm;
    // Nothing runs yet. The next Control puts its event behind this one, so 11 is handled first
    // and, having no transition, goes to handler 0.
    fsm.InsertInQueue(11, nullptr);
    EXPECT_EQ(fsm.GetQueuedCount(), 1);
    int data = 0;
    fsm.DefineTransition(0, 0, 12, 1);
    fsm.Control(12, &data);
    EXPECT_EQ(h.log, (std::vector<std::string>{"h0:11", "h1"}));
    EXPECT_EQ(h.lastData, &data);
}

TEST(FsmTest, FirstDefinitionWins)
{
    CRecorder h;
    CFsm fsm(&h, 10, 0);
    EXPECT_EQ(fsm.DefineTransition(0, 3, 1, 1), 6);
    // The duplicate is stored one slot further on, but a lookup stops at the first match, slot 6,
    // so this entry is never reached.
    EXPECT_EQ(fsm.DefineTransition(0, 4, 1, 1), 7);
    fsm.Control(1, nullptr);
    EXPECT_EQ(fsm.GetState(), 3);
}

TEST(FsmTest, MissingHandlerEntryIsTreatedAsNoTransition)
{
    // Just entries 0 to 3 exist. A transition naming a handler outside them is not taken at all:
    // the state stays 0 although the target is 3.
    CRecorder h(4);
    CFsm fsm(&h, 10, 0);
    fsm.DefineTransition(0, 3, 1, 7);  // beyond the array
    fsm.DefineTransition(0, 3, 2, -5);
    EXPECT_EQ(fsm.Control(1, nullptr), 100);
    EXPECT_EQ(fsm.Control(2, nullptr), 100);
    EXPECT_EQ(fsm.GetState(), 0);
    EXPECT_EQ(h.log, (std::vector<std::string>{"h0:1", "h0:2"}));
}

TEST(FsmTest, NegativeOrHugeValuesStayInsideTheTable)
{
    CRecorder h;
    CFsm fsm(&h, 7, -3);
    // A negative state and the largest event must still reduce to a slot from 0 to 6, even where
    // the arithmetic on them would overflow or go negative.
    int slot = fsm.DefineTransition(-3, 0, 0x7FFFFFFF, 1);
    EXPECT_GE(slot, 0);
    EXPECT_LT(slot, 7);
    EXPECT_EQ(fsm.Hash(0x7FFFFFFF), slot);
}

TEST(FsmTest, ControlFromAHandlerOnlyQueues)
{
    // A handler that misuses Control on its own machine: the event is worked
    // off once, after the current one, as GenerateEvent would have it.
    struct CNested : IEventHandler {
        CNested()
        {
            AllocHandlers(3);
            FillHandlersArray();
        }
        void FillHandlersArray() override
        {
            SetHandler(0, Handler(&CNested::OnNone));
            SetHandler(1, Handler(&CNested::OnNest));
            SetHandler(2, Handler(&CNested::OnTwo));
        }
        int OnNone(void* data)
        {
            log.push_back("h0:" + std::to_string(DataAsEvent(data)));
            return 0;
        }
        int OnNest(void*)
        {
            log.push_back("nest");
            // A nested call returns 0 at once and leaves its event in the queue, so a handler
            // cannot use the result.
            EXPECT_EQ(fsm->Control(2, nullptr), 0);
            fsm->GenerateEvent(9, nullptr);
            return 1;
        }
        int OnTwo(void*)
        {
            log.push_back("two");
            return 2;
        }
        CFsm* fsm = nullptr;
        std::vector<std::string> log;
    } h;
    CFsm fsm(&h, 64, 0);
    h.fsm = &fsm;
    fsm.DefineTransition(0, 1, 1, 1);
    fsm.DefineTransition(1, 2, 2, 2);
    // The 0 comes from the last event, 9: the machine is in state 2 by then, with no transition
    // for it, so OnNone runs last and its result is returned.
    EXPECT_EQ(fsm.Control(1, nullptr), 0);
    EXPECT_EQ(h.log, (std::vector<std::string>{"nest", "two", "h0:9"}));
    EXPECT_EQ(fsm.GetState(), 2);
    EXPECT_EQ(fsm.GetQueuedCount(), 0);
    // The machine works normally afterwards.
    fsm.DefineTransition(2, 0, 5, 2);
    EXPECT_EQ(fsm.Control(5, nullptr), 2);
}

TEST(FsmTest, MachineFromAnothersTransitionsHasItsOwnTableAndStartState)
{
    CRecorder h;
    // A machine that just supplies transitions is never sent an event, so it needs no handlers.
    CFsm source(nullptr, 10, 0);
    source.DefineTransition(1, 11, 2, 1);
    source.DefineTransition(11, 1, 2, 3);
    // Takes over the table slot for slot, so entries moved by a collision, such as (11, 2) in slot
    // 4, are found as before. The start state is given separately and is not taken from the
    // source.
    CFsm fsm(&h, source, 1);
    h.fsm = &fsm;
    EXPECT_EQ(fsm.GetSize(), 10);
    EXPECT_EQ(fsm.GetState(), 1);
    EXPECT_EQ(fsm.GetQueuedCount(), 0);
    for (int slot = 0; slot < 10; ++slot) {
        const CFsm::STransition& a = fsm.GetTransition(slot);
        const CFsm::STransition& b = source.GetTransition(slot);
        EXPECT_EQ(std::vector<int>({a.m_iState, a.m_iNextState, a.m_iEvent, a.m_iHandler}),
                  std::vector<int>({b.m_iState, b.m_iNextState, b.m_iEvent, b.m_iHandler}))
            << slot;
    }
    // It runs as the source would, and what it is given later stays its own.
    fsm.Control(2, nullptr);
    fsm.Control(2, nullptr);
    EXPECT_EQ(h.log, (std::vector<std::string>{"h1", "h3@11"}));
    EXPECT_EQ(fsm.DefineTransition(5, 0, 7, 1), 7);
    // A handler number of -1 marks a slot that is still free, so the later definition did not
    // reach the source.
    EXPECT_EQ(source.GetTransition(7).m_iHandler, -1);
    EXPECT_EQ(source.GetState(), 0);
}
