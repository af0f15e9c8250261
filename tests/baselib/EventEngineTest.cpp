/*
 * Exercises the dispatch of the event engine: an event passes the observer, the GUI procedure, the
 * capture handle and then the registered handles in order of registration, until a receiver
 * returns true. Probes and the GUI procedure write their names into one shared log, so a single
 * comparison checks both who was called and in which order. Several tests change the registrations
 * or send again from inside a callback, where the walk over the handles is easiest to break.
 */
#include "baselib/IEventEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "baselib/EventTypes.h"
#include "baselib/IEvn_Handle.h"

namespace {

// Points at the fixture's log between SetUp and TearDown and is null otherwise.
std::vector<std::string>* g_pLog = nullptr;

// Logs its name before running the callback, so events sent from the callback appear after it in
// the log. The return value decides whether the event goes on to the next receiver.
class CProbe : public IEvn_Handle {
public:
    CProbe(std::string name, bool accept) : m_sName(std::move(name)), m_bAccept(accept) {}
    virtual ~CProbe() = default;
    bool OnEvent(CEvn_Event& event) override
    {
        if (g_pLog)
            g_pLog->push_back(m_sName);
        lastType = event.m_uiType;
        lastTick = event.m_uiTick;
        event.m_uiWParam = 999;  // must not reach the sender's record
        ++calls;
        // A copy, so that the callback may replace itself.
        if (auto fn = onEvent)
            fn(*this);
        // Read after the callback, so the callback must leave the probe alive. A handle that
        // deletes itself needs its own class, as CSelfRemover shows.
        return m_bAccept;
    }
    std::string m_sName;
    bool m_bAccept;
    int calls = 0;
    uint32_t lastType = 0;
    uint32_t lastTick = 0;
    std::function<void(CProbe&)> onEvent;
};

// A class that registers its second base, as the handles of the game do.
class CSecondBase {
public:
    virtual ~CSecondBase() = default;
    int m_iPad = 0;
};
// The handle part comes second, so a pointer to it generally differs from the address of the whole
// object.
class CTwoBases : public CSecondBase, public CProbe {
public:
    CTwoBases() : CProbe("two", true) {}
};

bool g_bGuiAccepts = false;
int g_iGuiCalls = 0;
bool GuiProc(SEventStruct& e)
{
    ++g_iGuiCalls;
    if (g_pLog)
        g_pLog->push_back("gui");
    return g_bGuiAccepts;
}

class EventEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a single test and have to be reset before each one.
        g_pLog = &log;
        g_bGuiAccepts = false;
        g_iGuiCalls = 0;
        engine = std::make_unique<IEventEngine>();
    }
    void TearDown() override
    {
        // Probes local to the test body are already destroyed here while the engine may still hold
        // their pointers, so its destructor must not call them.
        engine.reset();
        g_pLog = nullptr;
    }
    std::vector<std::string> log;
    std::unique_ptr<IEventEngine> engine;
};

} // namespace

TEST_F(EventEngineTest, MakesItselfTheGlobalAndClearsItOnDestruction)
{
    EXPECT_EQ(g_pEvnEngine, engine.get());
    CProbe a("a", false);
    engine->RegisterHandle(&a);
    engine->SetCapture(&a);
    // TearDown resets the pointer again, which does nothing once it is empty.
    engine.reset();
    EXPECT_EQ(g_pEvnEngine, nullptr);
    EXPECT_EQ(a.calls, 0);  // the handle is untouched and still alive
}

TEST_F(EventEngineTest, NothingToReceiveGivesZero)
{
    EXPECT_EQ(engine->SendAMessage(CEvn_Event(1, 2, 3)), 0);
    EXPECT_EQ(engine->SendAMessage(CEvn_Logic(EventType::kCmdSetWorkingArea)), 0);
    EXPECT_EQ(engine->SendAMessage(CEvn_Window(7, 1)), 0);
    EXPECT_EQ(engine->SendRawEvent(1, 2, 3), 0);
    EXPECT_EQ(engine->SendRawWindowEvent(1, 2, 3, 4), 0);
    EXPECT_EQ(engine->SendRawLogicEvent(1, 2, 3, 4, nullptr, 0), 0);
}

TEST_F(EventEngineTest, DispatchOrderGuiThenCaptureThenHandles)
{
    CProbe cap("cap", false), a("a", false), b("b", true), c("c", true);
    engine->RegisterHandle(&a);
    engine->RegisterHandle(&b);
    engine->RegisterHandle(&c);
    engine->SetCapture(&cap);
    engine->SetGuiEventProc(&GuiProc);

    struct Case {
        bool guiAccepts, captureAccepts;
        std::vector<std::string> expected;
        int result;
    } cases[] = {
        {true, true, {"gui"}, 1},
        {false, true, {"gui", "cap"}, 1},
        {false, false, {"gui", "cap", "a", "b"}, 1},  // b consumes, c never sees it
    };
    for (const auto& k : cases) {
        log.clear();
        g_bGuiAccepts = k.guiAccepts;
        // The engine holds a pointer to the probe, so changing the flag takes effect without
        // setting the capture again.
        cap.m_bAccept = k.captureAccepts;
        EXPECT_EQ(engine->SendRawEvent(10, 0, 0), k.result);
        EXPECT_EQ(log, k.expected);
    }
    // A declining capture handle that is also registered sees the event twice.
    engine->SetGuiEventProc(nullptr);
    engine->SetCapture(&a);
    log.clear();
    engine->SendAMessage(CEvn_Event(11));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(EventEngineTest, ReceiversGetACopy)
{
    CProbe a("a", true);
    engine->RegisterHandle(&a);
    CEvn_Event e(3, 4, 5);
    engine->SendAMessage(e);
    // The probe wrote 999 into the record it received; the sender's own still has the 4 it was
    // built with.
    EXPECT_EQ(e.m_uiWParam, 4u);
    // OnEvent dispatches the record itself.
    engine->OnEvent(e);
    EXPECT_EQ(e.m_uiWParam, 999u);
}

TEST_F(EventEngineTest, RegisteredTwiceIsCalledTwiceAndOneUnregisterRemovesBoth)
{
    CProbe a("a", false), b("b", false);
    EXPECT_EQ(engine->UnRegisterHandle(&a), 0);  // no list yet
    EXPECT_EQ(engine->RegisterHandle(nullptr), 0);
    EXPECT_EQ(engine->GetHandleCount(), 0);
    EXPECT_EQ(engine->RegisterHandle(&a), 1);
    EXPECT_EQ(engine->RegisterHandle(&b), 1);
    EXPECT_EQ(engine->RegisterHandle(&a), 1);
    EXPECT_EQ(engine->SendRawEvent(1, 0, 0), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(engine->UnRegisterHandle(nullptr), 0);
    EXPECT_EQ(engine->UnRegisterHandle(&a), 1);
    EXPECT_EQ(engine->UnRegisterHandle(&a), 0);
    // Three registrations existed; removing a took two of them and left b.
    EXPECT_EQ(engine->GetHandleCount(), 1);
    log.clear();
    engine->SendRawEvent(1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(EventEngineTest, SecondBaseRegistration)
{
    CTwoBases two;
    // The conversion moves the pointer to the handle part, and the virtual call has to find its
    // way back to the whole object.
    IEvn_Handle* h = &two;
    engine->RegisterHandle(h);
    EXPECT_EQ(engine->SendRawEvent(1, 0, 0), 1);
    EXPECT_EQ(two.calls, 1);
}

// Unregisters itself and is destroyed inside OnEvent, as a closing dialog does.
class CSelfRemover : public IEvn_Handle {
public:
    explicit CSelfRemover(IEventEngine& engine) : m_rEngine(engine) {}
    virtual ~CSelfRemover() = default;
    bool OnEvent(CEvn_Event&) override
    {
        g_pLog->push_back("self");
        // Taken into a local because no member may be read once the object is deleted.
        IEventEngine& engine = m_rEngine;
        // Unregistering has to come before the delete, or the engine would keep a pointer to a
        // destroyed handle and call it on the walk.
        EXPECT_EQ(engine.UnRegisterHandle(this), 1);
        delete this;
        return false;
    }

private:
    IEventEngine& m_rEngine;
};

TEST_F(EventEngineTest, SelfUnregisterDuringDispatchIsSafe)
{
    // The walk goes on to the next registration without touching the
    // removed one (registered twice: both go).
    auto* self = new CSelfRemover(*engine);
    CProbe after("after", false);
    engine->RegisterHandle(self);
    engine->RegisterHandle(self);
    engine->RegisterHandle(&after);
    // The object is gone after this call, so only the log and the count are checked. It appears
    // once in the log because its first call removed both registrations.
    EXPECT_EQ(engine->SendRawEvent(1, 0, 0), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "after"}));
    EXPECT_EQ(engine->GetHandleCount(), 1);
    log.clear();
    engine->SendRawEvent(1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(EventEngineTest, UnregisterAnotherAndRegisterDuringDispatch)
{
    CProbe a("a", false), b("b", false), c("c", false), late("late", false);
    engine->RegisterHandle(&a);
    engine->RegisterHandle(&b);
    engine->RegisterHandle(&c);
    // Clearing onEvent makes this run only once; a second run would register late again. The
    // running function is the copy made in OnEvent, so clearing the member does not destroy it.
    a.onEvent = [&](CProbe&) {
        engine->UnRegisterHandle(&b);
        engine->RegisterHandle(&late);
        a.onEvent = nullptr;
    };
    engine->SendRawEvent(1, 0, 0);
    // b is skipped; a registration made during the walk is offered the event.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "late"}));
    // Three handles, less b, plus late.
    EXPECT_EQ(engine->GetHandleCount(), 3);
}

TEST_F(EventEngineTest, NestedDispatchWithRemovalInTheInnerWalk)
{
    CProbe outer("outer", false), victim("victim", false), tail("tail", false);
    engine->RegisterHandle(&outer);
    engine->RegisterHandle(&victim);
    engine->RegisterHandle(&tail);
    outer.onEvent = [&](CProbe&) {
        // Cleared before the nested send, which reaches outer again and would otherwise recurse
        // without end.
        outer.onEvent = nullptr;
        victim.onEvent = [&](CProbe&) { engine->UnRegisterHandle(&victim); };
        engine->SendRawEvent(2, 0, 0);  // inner walk removes victim
    };
    engine->SendRawEvent(1, 0, 0);
    // The outer walk logs outer, then the inner walk logs outer, victim and tail. Back in the
    // outer walk victim is gone, so only tail follows.
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer", "victim", "tail", "tail"}));
    EXPECT_EQ(engine->GetRegistrationCount(&victim), 0);
    EXPECT_EQ(engine->GetHandleCount(), 2);
}

TEST_F(EventEngineTest, TickStamping)
{
    CProbe a("a", true);
    engine->RegisterHandle(&a);
    EXPECT_EQ(CEvn_Event(1).m_uiTick, 0u);  // no game runs
    engine->SendRawEvent(1, 0, 0);
    uint32_t counter = 17;
    // The engine keeps the address, not the value, so the counter must stay alive until the source
    // is cleared. New events are stamped with what it holds at that moment.
    engine->m_pTickSource = &counter;
    EXPECT_EQ(CEvn_Logic(EventType::kCmdSetWorkingArea).m_uiTick, 17u);
    engine->SendRawEvent(1, 0, 0);
    EXPECT_EQ(a.lastTick, 17u);
    // Moved on to 18 so that the 17 seen below can only come from the old record, not from a fresh
    // read of the counter.
    counter = 18;
    engine->m_pTickSource = nullptr;
    // Without a tick source the raw record keeps the tick of its last use.
    engine->SendRawEvent(1, 0, 0);
    EXPECT_EQ(a.lastTick, 17u);
    EXPECT_EQ(CEvn_Event(1).m_uiTick, 0u);
}

TEST_F(EventEngineTest, RawLogicEventCarriesAFullPointer)
{
    struct CLogicProbe : IEvn_Handle {
        bool OnEvent(CEvn_Event& e) override
        {
            // The downcast holds because the only event sent in this test is a logic event.
            auto& l = static_cast<CEvn_Logic&>(e);
            payload = l.m_pPayload;
            size = l.m_usPayloadSize;
            player = l.m_ucPlayer;
            return true;
        }
        uint8_t* payload = nullptr;
        unsigned size = 0, player = 0;
    } probe;
    engine->RegisterHandle(&probe);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[6]);
    EXPECT_EQ(engine->SendRawLogicEvent(EventType::kCmdSendTo, 1, 2, 3, bytes.get(), 6), 1);
    // The receiver gets the sender's own pointer rather than a copy of the bytes, and the buffer
    // still belongs to the test.
    EXPECT_EQ(probe.payload, bytes.get());
    EXPECT_EQ(probe.size, 6u);
    EXPECT_EQ(probe.player, 3u);
}

TEST_F(EventEngineTest, RawRecordIsRefilledByANestedCall)
{
    CProbe a("a", false), b("b", true);
    engine->RegisterHandle(&a);
    engine->RegisterHandle(&b);
    // While the engine is handling event 1, this sends event 77 through the same raw record. It
    // clears itself first, so the nested call does not send again.
    a.onEvent = [&](CProbe&) {
        a.onEvent = nullptr;
        engine->SendRawEvent(77, 0, 0);
    };
    engine->SendRawEvent(1, 0, 0);
    // The outer walk goes on with the refilled record.
    EXPECT_EQ(b.lastType, 77u);
    // The type alone would also be 77 if b had been reached only by the inner walk; two calls show
    // that the outer walk reached it as well.
    EXPECT_EQ(b.calls, 2);
}

TEST_F(EventEngineTest, PlatformHooks)
{
    EXPECT_EQ(engine->DispatchSystemMessages(), 1);
    EXPECT_EQ(engine->GetEventFunction()(nullptr, 1, 2, 3), 0);
    engine->SetOSParam(5);
    EXPECT_EQ(engine->GetOSParam(), 5u);
}

namespace {

// The user pointer is cast without a check, so it must be the same vector type that was given to
// SetObserver. Having no return value, an observer cannot consume an event.
void ObserveInto(const CEvn_Event& event, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back("seen " + std::to_string(event.m_uiType));
}

} // namespace

// The observer sees every event first, also one the GUI procedure
// consumes, and nothing after it is removed.
TEST_F(EventEngineTest, TheObserverSeesEveryEventBeforeAnyReceiver)
{
    CProbe a("a", true);
    engine->RegisterHandle(&a);
    engine->SetGuiEventProc(&GuiProc);
    engine->SetObserver(&ObserveInto, &log);
    // The first event stops at the GUI procedure, so a is missing from the log after it; the
    // second is declined there and reaches a.
    g_bGuiAccepts = true;
    engine->SendAMessage(CEvn_Event(118));
    g_bGuiAccepts = false;
    engine->SendRawLogicEvent(EventType::kGuiTap, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"seen 118", "gui", "seen 483", "gui", "a"}));
    // Removing the observer ends the "seen" entries, while the other receivers go on as before.
    engine->SetObserver(nullptr, nullptr);
    log.clear();
    engine->SendAMessage(CEvn_Event(120));
    EXPECT_EQ(log, (std::vector<std::string>{"gui", "a"}));
}
