/*
 * Feeds touches to the tracker, as SDL events, raw points or direct calls, and compares the events
 * that reach a registered handler. Changes wait in a queue of limited size until ProcessEvents
 * sends them, while clear and the destructor send their ends at once. Most tests use the TouchTest
 * fixture, whose Frame plays one program frame and returns what was sent in it. The later tests
 * overfill the queue and clear it in the middle of sending, to check that each finger's begins and
 * ends still pair up.
 */
#include "platform/TouchScreenPalmPre.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "platform/SdlTouchInput.h"

namespace {

using EventType::kTouchBegan;
using EventType::kTouchEnded;
using EventType::kTouchMoved;

// One received event with its position unpacked. The defaulted comparison covers all four fields,
// so whole sequences can be compared as vectors.
struct SSent {
    uint32_t type;
    uint32_t id;
    int x;
    int y;
    friend bool operator==(const SSent&, const SSent&) = default;
};

// GoogleTest uses this operator to print the events of a failed comparison in readable form
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const SSent& e)
{
    return out << "{" << e.type << ", id " << e.id << ", " << e.x << "," << e.y << "}";
}

class Recorder : public IEvn_Handle {
public:
    bool OnEvent(CEvn_Event& e) override
    {
        // The position comes packed in one 32-bit value, x in the low half and y in the high half:
        // 960,640 arrives as (640 << 16) | 960.
        m_vSent.push_back({e.m_uiType, e.m_uiWParam, static_cast<int>(e.m_uiLParam & 0xFFFF),
                           static_cast<int>(e.m_uiLParam >> 16)});
        // The hook runs after the event is stored. Events sent from inside the hook therefore
        // follow the one that caused them in the record.
        if (m_fnThen)
            m_fnThen(e);
        return true;
    }
    std::vector<SSent> m_vSent;
    // Optional reaction to an event, which lets a test call back into the tracker while it is
    // still sending.
    std::function<void(CEvn_Event&)> m_fnThen;
};

class TouchTest : public ::testing::Test {
protected:
    TouchTest() { m_cEngine.RegisterHandle(&m_cRecorder); }
    // Sends the queued changes first and sets the tracker's time afterwards, so now becomes the
    // time stamp of touches made after this call, not of those it sends. The record is emptied
    // first, so the result holds this frame's events alone.
    std::vector<SSent> Frame(double now = 0.0)
    {
        m_cRecorder.m_vSent.clear();
        m_cTouch.ProcessEvents();
        m_cTouch.update(now);
        return m_cRecorder.m_vSent;
    }
    static SDL_Event Button(Uint8 type, int x, int y, Uint8 which = 0, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        // The state has to agree with the event type, as it does in events made by SDL itself.
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        return e;
    }
    static SDL_Event Motion(int x, int y, Uint8 which = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        return e;
    }

    // The order of these members matters. They are destroyed from last to first, so the tracker
    // goes while the engine, the recorder and the orientation it points to still exist, and the
    // ends it sends on destruction have somewhere to go.
    IEventEngine m_cEngine;
    Recorder m_cRecorder;
    int m_iOrientation = 0;
    TouchScreenPalmPre m_cTouch{&m_iOrientation};
};

TEST_F(TouchTest, MouseEventsBecomeBeganMovedEndedOnTheNextFrame)
{
    EXPECT_TRUE(FeedTouchEvent(m_cTouch, Button(SDL_MOUSEBUTTONDOWN, 10, 20)));
    EXPECT_TRUE(FeedTouchEvent(m_cTouch, Motion(30, 25)));
    EXPECT_TRUE(FeedTouchEvent(m_cTouch, Button(SDL_MOUSEBUTTONUP, 31, 26)));
    EXPECT_TRUE(m_cRecorder.m_vSent.empty()) << "nothing is sent before the frame";
    EXPECT_EQ(Frame(),
              (std::vector<SSent>{{kTouchBegan, 0, 10, 20}, {kTouchMoved, 0, 30, 25}, {kTouchEnded, 0, 31, 26}}));
    // A second frame with no new input sends nothing, so the first one emptied the queue.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchTest, EventsThroughSdlsOwnQueueArriveInOrder)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const bool up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) >= 0;
    // Unset before the assertion, so a failed start does not leave the variable behind for other
    // tests.
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(up) << SDL_GetError();
    // The last entry is a wheel turn, which SDL 1.2 reports as a mouse button press. It must not
    // show up as a touch of finger 0.
    SDL_Event in[] = {Button(SDL_MOUSEBUTTONDOWN, 100, 50, 1), Motion(120, 50, 1), Button(SDL_MOUSEBUTTONUP, 120, 50, 1),
                      Button(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_WHEELUP)};
    for (SDL_Event& e : in)
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        FeedTouchEvent(m_cTouch, e);
    // The tracker already holds the touches by now, so SDL can shut down before the frame sends
    // them.
    SDL_Quit();
    // Finger 1 begins with a move at once; the wheel is no touch.
    EXPECT_EQ(Frame(), (std::vector<SSent>{{kTouchBegan, 1, 100, 50},
                                           {kTouchMoved, 1, 100, 50},
                                           {kTouchMoved, 1, 120, 50},
                                           {kTouchEnded, 1, 120, 50}}));
}

struct SOrientationCase {
    int orientation;
    int x, y;
};

class TouchOrientation : public TouchTest, public ::testing::WithParamInterface<SOrientationCase> {};

TEST_P(TouchOrientation, TurnsRawPointsIntoTheLandscapeView)
{
    // The tracker was given the address of this variable when it was built, so a value set now is
    // the one it uses for the next point.
    m_iOrientation = GetParam().orientation;
    EXPECT_EQ(m_cTouch.OnEvent(10, 20, TouchScreenPalmPre::KIND_DOWN, 0), 1);
    EXPECT_EQ(Frame(), (std::vector<SSent>{{kTouchBegan, 0, GetParam().x, GetParam().y}}));
    ASSERT_NE(m_cTouch.getTouchPoint(0), nullptr);
    EXPECT_EQ(*m_cTouch.getTouchPoint(0), (position2d<short>(GetParam().x, GetParam().y)));
    int x = 10;
    int y = 20;
    // Translates the point in place and must agree with what OnEvent did to the same raw point.
    m_cTouch.TranslateTouch(&x, &y);
    EXPECT_EQ(x, GetParam().x);
    EXPECT_EQ(y, GetParam().y);
}

// The view is 480 by 320. Orientation 1 turns (10,20) into (20, 320 - 10) = (20,310), and
// orientation 3 into (480 - 20, 10) = (460,10). Orientations 0 and 2 leave the point as it is.
INSTANTIATE_TEST_SUITE_P(Orientations, TouchOrientation,
                         ::testing::Values(SOrientationCase{1, 20, 310}, SOrientationCase{3, 460, 10},
                                           SOrientationCase{0, 10, 20}, SOrientationCase{2, 10, 20}));

struct SSwipeCase {
    const char* name;
    // Absolute positions, handed to touchMoved one after the other, not steps from the previous
    // point.
    std::vector<position2d<short>> moves;   // from a start at (100, 100)
    int direction;
};

class TouchSwipe : public TouchTest, public ::testing::WithParamInterface<SSwipeCase> {};

TEST_P(TouchSwipe, NeedsTwelveAcrossAndAtMostFourUpOrDown)
{
    m_cTouch.touchBegan({100, 100}, 0);
    for (const auto& p : GetParam().moves)
        m_cTouch.touchMoved(p, 0);
    EXPECT_EQ(m_cTouch.getSwipeDirection(0), GetParam().direction);
    m_cTouch.touchEnded({0, 0}, 0);
    EXPECT_EQ(m_cTouch.getSwipeDirection(0), 0) << "only while the touch is down";
}

// Distances are measured from the start, move by move. (112,104) is 12 across and 4 down, which is
// enough. (105,110) is too far down to count but does not spoil the drag, since (115,101) is then
// 15 across and 1 down. Once a direction is set it stays: moving on to (60,100), 40 to the left of
// the start, still reports right.
INSTANTIATE_TEST_SUITE_P(
    Drags, TouchSwipe,
    ::testing::Values(SSwipeCase{"Right12Wobble4", {{106, 102}, {112, 104}}, TouchScreenBase::SWIPE_RIGHT},
                      SSwipeCase{"Right11", {{111, 100}}, TouchScreenBase::SWIPE_NONE},
                      SSwipeCase{"Right12Wobble5", {{112, 105}}, TouchScreenBase::SWIPE_NONE},
                      SSwipeCase{"Left12Up4", {{88, 96}}, TouchScreenBase::SWIPE_LEFT},
                      SSwipeCase{"StaysOnceSet", {{112, 100}, {100, 100}, {60, 100}}, TouchScreenBase::SWIPE_RIGHT},
                      SSwipeCase{"LateAfterWobbleReturns", {{105, 110}, {115, 101}}, TouchScreenBase::SWIPE_RIGHT}),
    [](const auto& info) { return info.param.name; });

TEST_F(TouchTest, ClearEndsEveryTouchOffScreen)
{
    m_cTouch.touchBegan({10, 10}, 0);
    m_cTouch.touchBegan({20, 20}, 3);
    // Delivers the begins of fingers 0 and 3, so what waits in the queue at clear() is the begin
    // and end of finger 5 and the move of finger 0.
    Frame();
    m_cTouch.touchBegan({30, 30}, 5);   // begun, not yet sent
    m_cTouch.touchEnded({30, 31}, 5);   // a real end, not yet sent
    m_cTouch.touchMoved({11, 11}, 0);
    m_cRecorder.m_vSent.clear();
    // No frame is needed here, as clear() sends its events itself. Finger 5 is already up, so its
    // waiting end goes out first, with its position (30,31) replaced. Then fingers 3 and 0, still
    // down, are ended.
    m_cTouch.clear();
    // Slots are ended from 7 down; queued begins and moves are dropped;
    // every queued end carries (960, 640).
    EXPECT_EQ(m_cRecorder.m_vSent, (std::vector<SSent>{{kTouchEnded, 5, 960, 640},
                                                       {kTouchEnded, 3, 960, 640},
                                                       {kTouchEnded, 0, 960, 640}}));
    EXPECT_TRUE(m_cTouch.getTouchIDList().empty());
    EXPECT_FALSE(m_cTouch.isTouchActive(0));
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchTest, FingersOutsideTheEightSlotsAreRefused)
{
    // Slots are numbered 0 to 7, so 8 is the first one out of range. Each query must give its
    // neutral answer for such a finger instead of reaching past the slots.
    for (int finger : {9, 8, -1}) {
        SCOPED_TRACE(finger);
        EXPECT_EQ(m_cTouch.OnEvent(10, 20, TouchScreenPalmPre::KIND_DOWN, finger), 0);
        EXPECT_EQ(m_cTouch.OnEvent(11, 20, TouchScreenPalmPre::KIND_MOTION, finger), 0);
        EXPECT_EQ(m_cTouch.OnEvent(12, 20, TouchScreenPalmPre::KIND_UP, finger), 0);
        EXPECT_FALSE(m_cTouch.touchBegan({1, 1}, finger));
        EXPECT_FALSE(m_cTouch.touchCancelled({1, 1}, finger));
        EXPECT_EQ(m_cTouch.getTouchPoint(finger), nullptr);
        EXPECT_EQ(m_cTouch.getFirstTouchPoint(finger), nullptr);
        EXPECT_FALSE(m_cTouch.isTouchActive(finger));
        EXPECT_EQ(m_cTouch.getTouchTime(finger), 0.0);
        EXPECT_EQ(m_cTouch.getSwipeDirection(finger), 0);
    }
    // The refused changes must not have entered the queue either, or the next frame would send
    // them.
    EXPECT_EQ(m_cTouch.getQueuedCount(), 0);
    EXPECT_TRUE(m_cTouch.getTouchIDList().empty());
    EXPECT_EQ(m_cTouch.OnEvent(1, 1, 3, 0), 0) << "unknown kind";
}

TEST_F(TouchTest, ActiveMeansDownOrStillQueued)
{
    // A new tracker knows of no touch, although its ring is zero-filled.
    EXPECT_FALSE(m_cTouch.isTouchActive(0));
    m_cTouch.touchBegan({1, 1}, 0);
    // The finger is already up again here, but its begin and end are both unsent, and that alone
    // keeps it active.
    m_cTouch.touchEnded({1, 1}, 0);
    EXPECT_TRUE(m_cTouch.isTouchActive(0)) << "its changes wait for the frame";
    Frame();
    EXPECT_FALSE(m_cTouch.isTouchActive(0)) << "sent entries say nothing about now";
    m_cTouch.touchBegan({1, 1}, 2);
    Frame();
    EXPECT_TRUE(m_cTouch.isTouchActive(2));
}

TEST_F(TouchTest, QueriesOfPointsTimesAndRegions)
{
    const rect<float> topLeft(0, 0, 99, 99);
    const rect<float> right(300, 0, 479, 319);
    // Sets the time before the touch begins, so the begin is stamped 1000.
    m_cTouch.update(1000.0);
    m_cTouch.touchBegan({50, 50}, 1);
    EXPECT_EQ(m_cTouch.getTouchTime(1), 1000.0);
    EXPECT_EQ(m_cTouch.getTouchDisplacement(1), (position2d<short>(0, 0))) << "still at its start";
    // Moves the clock on to 1016 after sending, and the two moves below take that as their time.
    Frame(1016.0);
    m_cTouch.touchMoved({310, 60}, 1);
    m_cTouch.touchMoved({320, 58}, 1);
    EXPECT_EQ(m_cTouch.getTouchTime(1), 1016.0);
    // The displacement is that of the last move, from (310,60) to (320,58), which gives (10,-2).
    // It is not the distance from the start at (50,50).
    EXPECT_EQ(m_cTouch.getTouchDisplacement(1), (position2d<short>(10, -2)));
    EXPECT_EQ(*m_cTouch.getFirstTouchPoint(1), (position2d<short>(50, 50)));
    // The same touch gives different answers: by its start point it belongs to the left region, by
    // its present point to the right one.
    EXPECT_EQ(m_cTouch.getTouchIDInitiatedInRegion(topLeft), 1);
    EXPECT_EQ(m_cTouch.getTouchIDInRegion(topLeft), -1);
    EXPECT_EQ(m_cTouch.getTouchIDInRegion(right), 1);
    EXPECT_TRUE(m_cTouch.isRegionPressed(right));
    EXPECT_FALSE(m_cTouch.isRegionPressed(topLeft));
    // Regions are inclusive on every side.
    EXPECT_TRUE(m_cTouch.isRegionPressed(rect<float>(320, 58, 320, 58)));

    m_cTouch.touchBegan({5, 5}, 4);
    Frame(1032.0);
    EXPECT_EQ(m_cTouch.getTouchIDList(), (std::vector<long>{1, 4}));
    // Slot 4 is the highest in use, so the count is 5 although just two touches are down.
    EXPECT_EQ(m_cTouch.getSlotCount(), 5);
    m_cTouch.touchEnded({5, 5}, 4);
    // An ended touch stops pressing its region at once, even while its end still waits for the
    // frame.
    EXPECT_FALSE(m_cTouch.isRegionPressed(rect<float>(0, 0, 10, 10)));
    EXPECT_EQ(m_cTouch.getTouchIDInRegion(rect<float>(0, 0, 10, 10)), -1);
    EXPECT_EQ(m_cTouch.getTouchTime(7), 0.0) << "never started";
    EXPECT_EQ(m_cTouch.getTouchDisplacement(7), (position2d<short>(0, 0)));
}

TEST_F(TouchTest, SystemIdsGetSlotsUntilAllEightAreTaken)
{
    for (long sys = 100; sys < 108; ++sys) {
        const long slot = m_cTouch.getID(sys);
        EXPECT_EQ(slot, sys - 100);
        // The begin is what takes the slot. The eight ids 100 to 107 fill slots 0 to 7 in order
        // this way.
        m_cTouch.touchBegan({1, 1}, slot);
    }
    EXPECT_EQ(m_cTouch.getID(103), 3) << "a known finger keeps its slot";
    EXPECT_EQ(m_cTouch.getID(200), -1) << "no slot free";
    // Ending the touch frees slot 2 without waiting for a frame, so the id refused just above now
    // gets it.
    m_cTouch.touchEnded({1, 1}, 2);
    EXPECT_EQ(m_cTouch.getID(200), 2);
}

TEST_F(TouchTest, AFullRingKeepsEveryDeliveredTouchWhole)
{
    // A long drag between two frames: the moves give way, begin and end stay.
    m_cTouch.touchBegan({0, 0}, 0);
    // One begin, 60 moves and one end make 62 changes, twice the 31 that a frame may deliver.
    for (short i = 1; i <= 60; ++i)
        m_cTouch.touchMoved({i, 0}, 0);
    m_cTouch.touchEnded({60, 0}, 0);
    const std::vector<SSent> drag = Frame();
    ASSERT_LE(drag.size(), 31u);
    EXPECT_EQ(drag.front(), (SSent{kTouchBegan, 0, 0, 0}));
    EXPECT_EQ(drag.back(), (SSent{kTouchEnded, 0, 60, 0}));

    // A burst of taps on eight fingers, begun in an earlier frame.
    for (int f = 0; f < 8; ++f)
        m_cTouch.touchBegan({1, 1}, f);
    // Delivers the eight begins, so that each finger is down from the receiver's side before the
    // burst.
    Frame();
    // Six rounds of end and begin on eight fingers make 96 changes, and the last ends bring them
    // to 104. With no moves to give up, whole taps have to go, and a begin must go together with
    // its end.
    for (int round = 0; round < 6; ++round)
        for (int f = 0; f < 8; ++f) {
            m_cTouch.touchEnded({2, 2}, f);
            m_cTouch.touchBegan({3, 3}, f);
        }
    for (int f = 0; f < 8; ++f)
        m_cTouch.touchEnded({4, 4}, f);
    const std::vector<SSent> burst = Frame();
    ASSERT_LE(burst.size(), 31u);
    // Each finger was down when the burst began and is up after it: its
    // delivered events alternate end, begin, ..., end.
    for (uint32_t f = 0; f < 8; ++f) {
        // Follows one finger through the delivered events. The expected type switches after each
        // event, so a lost begin or end shows up as two of the same type in a row.
        bool down = true;
        for (const SSent& e : burst) {
            if (e.id != f)
                continue;
            EXPECT_EQ(e.type, down ? kTouchEnded : kTouchBegan) << "finger " << f;
            down = e.type == kTouchBegan;
        }
        EXPECT_FALSE(down) << "finger " << f << " must end up";
    }
}

TEST_F(TouchTest, RandomStreamsNeverBreakTheTouchOrder)
{
    // A receiver must see per finger: begin, moves, end, begin, ... even when
    // more than 31 changes come between two frames.
    uint32_t seed = 290671;
    // A fixed seed makes each run produce the same stream, so a failing step number can be
    // reproduced. The product wraps at 32 bits by design of the generator, and the upper half is
    // used because its low bits repeat sooner.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1812433253u + 1;
        return (seed >> 16) % n;
    };
    // down is what the test has fed in, seen is what the receiver has been told. The two may
    // differ while changes wait in the queue.
    bool down[8] = {};
    bool seen[8] = {};
    for (int step = 0; step < 20000; ++step) {
        const int f = static_cast<int>(next(8));
        const position2d<short> p(static_cast<short>(next(480)), static_cast<short>(next(320)));
        // Keeps the input itself valid: a finger that is up can only begin, and one that is down
        // ends about one time in three and moves otherwise.
        if (!down[f]) {
            m_cTouch.touchBegan(p, f);
            down[f] = true;
        } else if (next(3) == 0) {
            m_cTouch.touchEnded(p, f);
            down[f] = false;
        } else {
            m_cTouch.touchMoved(p, f);
        }
        std::vector<SSent> sent;
        if (step == 19999) {
            // The last frame forgets every touch instead.
            m_cRecorder.m_vSent.clear();
            // Sends straight to the recorder without going through Frame, which is why the record
            // is emptied by hand just before.
            m_cTouch.clear();
            sent = m_cRecorder.m_vSent;
        } else if (next(40) == 0) {
            sent = Frame(step);
        }
        for (const SSent& e : sent) {
            ASSERT_LT(e.id, 8u);
            if (e.type == kTouchBegan) {
                ASSERT_FALSE(seen[e.id]) << "begin of a touch that is down, step " << step;
                seen[e.id] = true;
            } else {
                // clear() ends a touch whose begin was still queued, at the
                // point off screen that tells receivers to forget it.
                const bool forgotten = e.type == kTouchEnded && e.x == 960 && e.y == 640;
                ASSERT_TRUE(seen[e.id] || forgotten) << "event " << e.type << " without a begin, step " << step;
                if (e.type == kTouchEnded)
                    seen[e.id] = false;
            }
        }
    }
    // After the final clear() the receiver must not be left with a finger it believes to be down.
    for (bool s : seen)
        EXPECT_FALSE(s);
}

TEST_F(TouchTest, AReceiverMayClearWhileTheFrameSendsEvents)
{
    m_cTouch.touchBegan({1, 1}, 0);
    m_cTouch.touchMoved({2, 2}, 0);
    m_cTouch.touchBegan({3, 3}, 1);
    // Clears during delivery of the first begin. The waiting move of finger 0 and begin of finger
    // 1 are dropped, so finger 1 gets an end without a begin, off screen. The frame's own loop
    // must then find nothing left to send. The ends do not match the hook's condition, so it does
    // not call itself again.
    m_cRecorder.m_fnThen = [this](CEvn_Event& e) {
        if (e.m_uiType == kTouchBegan && e.m_uiWParam == 0)
            m_cTouch.clear();
    };
    EXPECT_EQ(Frame(),
              (std::vector<SSent>{{kTouchBegan, 0, 1, 1}, {kTouchEnded, 1, 960, 640}, {kTouchEnded, 0, 960, 640}}));
    EXPECT_EQ(m_cTouch.getQueuedCount(), 0);
}

TEST_F(TouchTest, DestroyingTheTrackerEndsItsTouches)
{
    auto tracker = std::make_unique<TouchScreenPalmPre>();
    tracker->touchBegan({5, 5}, 2);
    // Delivers the begin, and the record is emptied after it, so the end seen below can come from
    // the destructor alone.
    tracker->ProcessEvents();
    m_cRecorder.m_vSent.clear();
    tracker.reset();
    EXPECT_EQ(m_cRecorder.m_vSent, (std::vector<SSent>{{kTouchEnded, 2, 960, 640}}));
}

TEST(TouchWithoutEngine, ChangesAreDroppedNotSentAnywhere)
{
    // The case depends on no engine being registered, so it cannot use the fixture, which owns
    // one.
    ASSERT_EQ(g_pEvnEngine, nullptr);
    TouchScreenPalmPre touch;
    touch.touchBegan({1, 1}, 0);
    touch.ProcessEvents();
    EXPECT_EQ(touch.getQueuedCount(), 0);
    // The begin left the queue without a receiver, yet the tracker still knows that the finger is
    // down.
    EXPECT_TRUE(touch.isTouchActive(0));
    EXPECT_EQ(touch.getDimension(), (rect<short>(0, 0, 0, 0)));
    EXPECT_EQ(TouchScreenBase::getRotatedDimension(), (dimension2d<short>(480, 320)));
}

} // namespace
