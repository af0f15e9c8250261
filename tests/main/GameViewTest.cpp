// The in-game view and the touches on the map: clamping to the map, zoom,
// the locked view, drag scrolling, taps, double taps on a selected unit and
// the two-finger box, each through the real touch engine and event engine.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "main/IGfxEngine.h"
#include "main/LogicRingBuffer.h"
#include "main/States/GameStateEventHandle.h"
#include "platform/TouchScreenPalmPre.h"

namespace {

// Feeds touches and events to a running game and checks the view offset, the touch mode, the event
// capture and what lands in the logic ring. A test calls StartRunning, sends its input through
// Touch, Tap or Send, and reads the outcome from Data(), View(), Touches() or a copy of the ring.
// Movement over time, such as the glide, the fling and border scrolling, is stepped with Frame or
// RunsDuring. Statics such as s_uSelectionType, s_iInputState and s_aiUnit script the selection
// and input state that the game sees.
enum ETouch { BEGIN, MOVE, END };

class GameView : public GameTest {
protected:
    void Touch(ETouch kind, int x, int y, long id)
    {
        const position2d<short> p(static_cast<short>(x), static_cast<short>(y));
        if (kind == BEGIN)
            g_pTouchScreenEngine->touchBegan(p, id);
        else if (kind == MOVE)
            g_pTouchScreenEngine->touchMoved(p, id);
        else
            g_pTouchScreenEngine->touchEnded(p, id);
        // Passes the touch on at once, so a test can check the effect right after the call.
        g_pTouchScreenEngine->ProcessEvents();
    }
    // Press and release at one point with no time between, so the finger never travels far enough
    // to become a drag.
    void Tap(int x, int y, long id = 0)
    {
        Touch(BEGIN, x, y, id);
        Touch(END, x, y, id);
    }
    // What waits in the logic ring, oldest first.
    std::vector<CEvn_Logic> Ring()
    {
        std::vector<CEvn_Logic> out;
        CLogicRingBuffer& ring = *Game().m_pLogicRingBuffer;
        // Reads with the ring's virtual position and leaves the entries in place. A later call
        // therefore returns the old entries too, which is why the box test finds its second event
        // at index 1.
        ring.StartVirtual();
        while (ring.CheckVirtual())
            out.push_back(ring.ReadVirtual());
        return out;
    }
    std::vector<uint32_t> RingTypes()
    {
        std::vector<uint32_t> types;
        for (const CEvn_Logic& e : Ring())
            types.push_back(e.m_uiType);
        return types;
    }
};

} // namespace

TEST_F(GameView, TheStartPositionIsCentred)
{
    StartRunning();
    // Offsets are pixels on a slanted grid: a row is 8 high and starts 8 further left than the one
    // above, a column is 16 wide. Row 32, column 32 gives y = 32 * 8 = 256 and x = 32 * 16 - 32 *
    // 8 = 256.
    EXPECT_EQ(Data().m_iViewOffsetX, 256);
    EXPECT_EQ(Data().m_iViewOffsetY, 256);
    int x = 0, y = 0;
    Game().View().GetCenterWorldCoordinate(x, y);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 32);
    // The engine holds the address of the tick and not a copy, so it follows the game's time by
    // itself.
    EXPECT_EQ(CFakeGfxEngine::s_pLast->m_pTick, &Data().m_uVirtualTick);
}

TEST_F(GameView, OffsetIsClampedToTheMap)
{
    StartRunning();
    struct SCase {
        int x, y, wantX, wantY;
    };
    // Map size 64 at triangle size 16: W = 1024.
    const SCase cases[] = {
        {0, -5, 0, 0},       {300, 600, 300, 512}, {-150, 100, -100, 100}, {1000, 100, 924, 100},
        {-100, 100, -100, 100}, {924, 100, 924, 100}, {500, 512, 500, 512}, {-600, 512, -512, 512},
    };
    // y is limited to 0 to 512 first, and the range of x then depends on it: from -y to 1024 - y.
    // At y = 100 that is -100 to 924, so -150 becomes -100 and 1000 becomes 924. At y = 512 the
    // lower limit is -512, so -600 becomes -512.
    for (const SCase& c : cases) {
        Data().m_iViewOffsetX = c.x;
        Data().m_iViewOffsetY = c.y;
        Game().VerifyWorldOffset();
        EXPECT_EQ(Data().m_iViewOffsetX, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(Data().m_iViewOffsetY, c.wantY) << c.x << "," << c.y;
        // The offset is the middle of the 480 by 320 screen, while the engine scrolls by the top
        // left corner, hence half a screen less each way.
        EXPECT_EQ(CFakeGfxEngine::s_pLast->m_iScrollX, c.wantX - 240);
        EXPECT_EQ(CFakeGfxEngine::s_pLast->m_iScrollY, c.wantY - 160);
    }
}

TEST_F(GameView, ZoomScalesOffsetsAndLockTargetsRoundingAwayFromZero)
{
    StartRunning();
    Data().m_iViewOffsetX = 101;
    Data().m_iViewOffsetY = 3;
    Game().View().m_bLocked = 1;
    Game().View().m_iLockTargetX = 101;
    Game().View().m_iLockTargetY = -3;
    // Sizes are 16.16 fixed point, so the factor is 0.75: 101 gives 75.75 and so 76, 3 gives 2.25
    // and so 2, and -3 gives -2. Cutting off would give 75, and rounding down would give -3. The
    // lock target has to scale along with the offset, or a locked view would glide to another
    // place after a zoom.
    EXPECT_EQ(Send(EventType::kZoom, 0, 0xC0000), 1);  // 16.0 to 12.0
    EXPECT_EQ(Data().m_iTriangleSize, 0xC0000);
    EXPECT_EQ(Data().m_iViewOffsetX, 76);
    EXPECT_EQ(Data().m_iViewOffsetY, 2);
    EXPECT_EQ(Game().View().m_iLockTargetX, 76);
    EXPECT_EQ(Game().View().m_iLockTargetY, -2);
}

TEST_F(GameView, TriangleSizesOfZeroOrBelowAreIgnored)
{
    StartRunning();
    // The last two are negative once read as signed numbers. The event still counts as handled and
    // returns 1, but the size stays at 16.0.
    for (uint32_t size : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(Send(EventType::kZoom, 0, size), 1);
        EXPECT_EQ(Data().m_iTriangleSize, 0x100000);
    }
    int x = 0, y = 0;
    Game().View().GetCenterWorldCoordinate(x, y);
    EXPECT_EQ(y, 32);
    EXPECT_FLOAT_EQ(Game().View().GetZoomFactor(), 62.5f);
}

TEST_F(GameView, ALockedViewGlidesToItsTargetAndIgnoresBuildingJumps)
{
    StartRunning();
    EXPECT_EQ(Send(EventType::kLockViewPos, 40, 36), 0);  // map y 40, map x 36
    ASSERT_TRUE(Game().View().IsLocked());
    const int targetX = Game().View().m_iLockTargetX;
    const int targetY = Game().View().m_iLockTargetY;
    // Row 40 at 8 pixels a row.
    EXPECT_EQ(targetY, 320);
    Data().m_iViewOffsetY = 9999;  // out of range: a building jump must not even clamp it
    Game().View().SetBuildingViewPos(10, 10);
    EXPECT_EQ(Data().m_iViewOffsetY, 9999);
    // Put back inside the map before time runs, so that the glide starts from a valid place.
    Data().m_iViewOffsetY = 256;
    RunsDuring(2000, 20);
    // The glide has to end exactly on the target and not merely close to it.
    EXPECT_EQ(Data().m_iViewOffsetX, targetX);
    EXPECT_EQ(Data().m_iViewOffsetY, targetY);
    Send(EventType::kUnlockViewPos);
    EXPECT_FALSE(Game().View().IsLocked());
}

TEST_F(GameView, AFivePixelDragDoesNotScrollSixDoes)
{
    StartRunning();
    Touch(BEGIN, 200, 150, 1);
    Touch(MOVE, 205, 150, 1);
    EXPECT_EQ(Data().m_iViewOffsetX, 256);
    EXPECT_EQ(Game().Touches().m_iMode, CMapTouchInput::MODE_IDLE);
    Touch(MOVE, 206, 150, 1);
    EXPECT_EQ(Game().Touches().m_iMode, CMapTouchInput::MODE_DRAG);
    // Only the step from 205 to 206 scrolls. The five pixels used up by the threshold are not made
    // good, so the map does not jump when the drag starts. The next move of 20 pixels gives 255 -
    // 20 = 235.
    EXPECT_EQ(Data().m_iViewOffsetX, 255);
    // From here until the finger lifts, the game state holds the capture and the drag keeps its
    // events.
    EXPECT_EQ(g_pEvnEngine->m_pCaptureHandle, g_pGameStateEventHandle);
    Touch(MOVE, 226, 150, 1);
    EXPECT_EQ(Data().m_iViewOffsetX, 235);
    Touch(END, 226, 150, 1);
    EXPECT_EQ(g_pEvnEngine->m_pCaptureHandle, nullptr);
    // Lifting the finger turns the last step into a fling, which loses speed with each frame until
    // it ends by itself.
    EXPECT_TRUE(Game().View().m_bFlingActive);
    Frame(10);
    EXPECT_EQ(Data().m_iViewOffsetX, 235 - 16);  // 20 * 0.8
    RunsDuring(200, 10);
    EXPECT_FALSE(Game().View().m_bFlingActive);
    EXPECT_TRUE(RingTypes().empty());  // a drag is no tap
}

TEST_F(GameView, DoubleTapOnTheSelectedUnitTable)
{
    struct SCase {
        int ms, dx, dy;
        bool sent;
    };
    // The limits are strict: less than 400 ms, less than 15 pixels across and less than 10 down,
    // in either direction. Each of the three failing rows sits exactly on one limit with the other
    // values inside.
    const SCase cases[] = {
        {399, 14, 9, true}, {400, 0, 0, false}, {399, 15, 0, false}, {399, 0, 10, false}, {100, -14, -9, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + " ms " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        // The previous game has to go before StartRunning builds the next, so that its taps and
        // view do not reach into this case.
        if (m_pGame)
            TearDownGame();
        StartRunning();
        s_bUnitSelected = true;
        s_aiUnit[0] = 7;
        // Row and column 32 lie under the screen centre at the start, which is where both taps go.
        s_aiUnit[1] = 32;
        s_aiUnit[2] = 32;
        g_pTouchScreenEngine->update(10000.0);
        Tap(240, 160);
        // update takes an absolute time in milliseconds, so the gap is added to the first value.
        g_pTouchScreenEngine->update(10000.0 + c.ms);
        // Pressing is enough: the double tap is sent on the second touch down, before the release.
        Touch(BEGIN, 240 + c.dx, 160 + c.dy, 0);
        std::vector<CEvn_Logic> ring = Ring();
        // The first tap has left an entry of its own, so only the newest one tells whether a
        // double tap followed.
        const bool sent = !ring.empty() && ring.back().m_uiType == EventType::kGuiDoubleTapUnit;
        EXPECT_EQ(sent, c.sent);
        if (sent) {
            EXPECT_EQ(ring.back().m_uiWParam, 7u);
            EXPECT_EQ(ring.back().m_uiLParam, 1u);
            EXPECT_EQ(ring.back().m_ucPlayer, 1);
            EXPECT_EQ(Game().Touches().m_iMode, CMapTouchInput::MODE_TAP_USED);
        }
        Touch(END, 240 + c.dx, 160 + c.dy, 0);
    }
}

TEST_F(GameView, ADoubleTapAwayFromTheUnitIsTwoTaps)
{
    StartRunning();
    s_bUnitSelected = true;
    // The unit stands at 20, 20 while the taps hit 32, 32. However quick they are, both stay
    // ordinary taps.
    s_aiUnit[1] = 20;
    s_aiUnit[2] = 20;
    Tap(240, 160);
    Tap(240, 160);
    EXPECT_EQ(RingTypes(), (std::vector<uint32_t>{EventType::kGuiTap, EventType::kGuiTap}));
}

TEST_F(GameView, TapsNameTheElementAndFollowTheSelection)
{
    struct SCase {
        uint32_t selection;
        int inputState;
        int x, y;
        uint32_t type;
        uint32_t element;
    };
    // The element holds the two map indices, one in each half. Only selection 0x30001 turns the
    // tap into one with a selection, and input state 9 suppresses that again. The tap 8 pixels
    // right and down lands at offset 264, 264: row 264 / 8 = 33, column (264 + 264) / 16 = 33.
    const SCase cases[] = {
        {0, 0, 240, 160, EventType::kGuiTap, 32u | 32u << 16},
        {0x30001, 0, 240, 160, EventType::kGuiTapWithSelection, 32u | 32u << 16},
        {0x10000, 0, 240, 160, EventType::kGuiTap, 32u | 32u << 16},
        {0x30001, 9, 240, 160, EventType::kGuiTap, 32u | 32u << 16},
        {0, 0, 248, 168, EventType::kGuiTap, 33u | 33u << 16},
        {0, 0, 0, 0, EventType::kGuiTap, 0},  // off the map
    };
    StartRunning();
    for (const SCase& c : cases) {
        // Reading does not empty the ring, so it is cleared here for the size check of one entry
        // to hold.
        Game().m_pLogicRingBuffer->DropAll();
        s_uSelectionType = c.selection;
        s_iInputState = c.inputState;
        // The case at 0, 0 moves the view to the map's corner: at y = 0 the clamp turns -100 into
        // 0. The screen's top left then lies at -240, -160, outside the map, and the tap reports
        // element 0.
        Data().m_iViewOffsetX = c.x == 0 ? -100 : 256;
        Data().m_iViewOffsetY = c.x == 0 ? 0 : 256;
        Game().VerifyWorldOffset();
        Tap(c.x, c.y);
        std::vector<CEvn_Logic> ring = Ring();
        ASSERT_EQ(ring.size(), 1u) << c.selection;
        EXPECT_EQ(ring[0].m_uiType, c.type) << c.selection;
        EXPECT_EQ(ring[0].m_uiLParam, c.element) << c.x;
    }
}

TEST_F(GameView, TouchesAreIgnoredWithoutMapInputOrUnderTheGuiCapture)
{
    StartRunning();
    int released = 0;
    GameStateHooks().ScriptMapRelease = [] { GameTest::s_vHookLog.push_back("script release"); };
    Game().Pause(false);
    Tap(240, 160);
    Game().Resume();
    // Counted before the capture part starts, so the one entry belongs to the tap made while
    // paused: its release still reaches the script hook although the map ignores it.
    released = static_cast<int>(s_vHookLog.size());
    EXPECT_EQ(released, 1);
    g_pEvnEngine->SetCapture(g_pGUIManager);
    Tap(240, 160);
    g_pEvnEngine->SetCapture(nullptr);
    EXPECT_TRUE(RingTypes().empty());
    // Shows that taps work again, so the empty ring above came from the pause and the capture and
    // not from a dead set-up.
    Tap(240, 160);
    EXPECT_EQ(RingTypes().size(), 1u);
}

TEST_F(GameView, TwoFingersDrawABoxAndSelectWithIt)
{
    StartRunning();
    Touch(BEGIN, 100, 100, 0);
    // The second finger starts the box at once, with no distance to cover first, and takes the
    // capture.
    Touch(BEGIN, 200, 200, 1);
    EXPECT_EQ(Game().Touches().m_iMode, CMapTouchInput::MODE_BOX);
    EXPECT_EQ(g_pEvnEngine->m_pCaptureHandle, g_pGameStateEventHandle);
    Touch(MOVE, 220, 210, 1);
    ASSERT_TRUE(GfxEngineSetup.m_bRectangleDrawn);
    EXPECT_EQ(GfxEngineSetup.m_sRectangle.right, 220);
    EXPECT_EQ(GfxEngineSetup.m_sRectangle.bottom, 210);
    std::vector<CEvn_Logic> ring = Ring();
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].m_uiType, EventType::kGuiBoxDrag);
    int fx = 0, fy = 0, sx = 0, sy = 0;
    g_pGfxEngine->GetClosestMapPoint(100, 100, fx, fy);
    g_pGfxEngine->GetClosestMapPoint(220, 210, sx, sy);
    // A box drag carries map points with x in the high half, the moving finger in one parameter
    // and the first finger in the other. The box selection further down carries screen pixels with
    // x in the low half, so the two must not be unpacked alike.
    EXPECT_EQ(ring[0].m_uiWParam, static_cast<uint32_t>(sx) << 16 | static_cast<uint32_t>(sy));
    EXPECT_EQ(ring[0].m_uiLParam, static_cast<uint32_t>(fx) << 16 | static_cast<uint32_t>(fy));

    Touch(END, 100, 100, 0);  // the first finger hands tracking to the second
    ring = Ring();
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_EQ(ring[1].m_uiType, EventType::kGuiBoxSelect);
    EXPECT_EQ(ring[1].m_uiWParam, 220u | 210u << 16);
    EXPECT_EQ(ring[1].m_uiLParam, 100u | 100u << 16);
    EXPECT_FALSE(GfxEngineSetup.m_bRectangleDrawn);
    EXPECT_EQ(Game().Touches().m_iTrackedTouch, 1);
    // A move of 80 pixels would normally drag the map. After a box the finger left over must
    // neither scroll nor tap, and lifting it frees the capture and the tracked touch.
    Touch(MOVE, 300, 250, 1);
    Touch(END, 300, 250, 1);
    EXPECT_EQ(Ring().size(), 2u);  // the remaining finger does nothing
    EXPECT_EQ(Data().m_iViewOffsetX, 256);
    EXPECT_EQ(g_pEvnEngine->m_pCaptureHandle, nullptr);
    EXPECT_EQ(Game().Touches().m_iTrackedTouch, -1);
}

TEST_F(GameView, MarkersTellTheMenusWhereTheyAre)
{
    StartRunning();
    GameStateHooks().GetChosenPosition = [](int& x, int& y) {
        x = 30;
        y = 31;
    };
    s_iInputState = 3;
    Game().VerifyWorldOffset();
    const SSeenEvent* position = LastSeen(EventType::kPositionMarkerMoved);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->m_sEvent.m_uiWParam, 1u);
    EXPECT_EQ(position->m_sEvent.m_uiLParam, 30u | 31u << 16);
    // Emptied so that the count below covers only the next call.
    s_vSeen.clear();
    // With the view locked and the working area on, moving the view must not report the marker.
    Game().View().m_bLocked = 1;
    Game().View().m_bWorkingArea = 1;
    Game().VerifyWorldOffset();
    EXPECT_EQ(Seen(EventType::kPositionMarkerMoved), 0);

    Game().View().m_bLocked = 0;
    s_iInputState = 5;
    Data().m_fMarkerScreenX = 900.0f;
    Data().m_fMarkerScreenY = 5.0f;
    Game().VerifyWorldOffset();
    // The cursor is kept 20 pixels inside the screen: 900 becomes 480 - 20 = 460, and 5 becomes
    // 20.
    EXPECT_FLOAT_EQ(Data().m_fMarkerScreenX, 460.0f);
    EXPECT_FLOAT_EQ(Data().m_fMarkerScreenY, 20.0f);
    const SSeenEvent* cursor = LastSeen(EventType::kCursorBuildingMoved);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->m_sEvent.m_uiWParam, CGameView::kCursorObjectHandle);
}

TEST_F(GameView, DraggingThePlacementMarkerSnapsItAndScrollsAtTheBorder)
{
    StartRunning();
    s_iInputState = 4;
    Data().m_fMarkerScreenX = 240.0f;
    Data().m_fMarkerScreenY = 160.0f;
    // The finger lands 10 right of and 5 below the marker. That gap is kept while dragging, so the
    // finger at 460, 165 means a marker at 450, 160, which then snaps to the nearest map point.
    Touch(BEGIN, 250, 165, 2);
    EXPECT_EQ(Game().Touches().m_iMode, CMapTouchInput::MODE_PLACEMENT);
    Touch(MOVE, 460, 165, 2);
    int sx = 0, sy = 0, ex = 0, ey = 0;
    g_pGfxEngine->GetClosestMapPoint(450, 160, ex, ey);
    // Worked out before a frame runs, because border scrolling shifts the screen position of the
    // map point.
    g_pGfxEngine->GetScreenOffsetsByMapIndices(ex, ey, sx, sy);
    EXPECT_FLOAT_EQ(Data().m_fMarkerScreenX, static_cast<float>(sx));
    EXPECT_EQ(Game().View().m_iBorderScrollX, CGameView::BORDER_RIGHT);
    const int before = Data().m_iViewOffsetX;
    Frame(10);
    // The finger rests, yet the view moves 8 pixels in this frame. Scrolling goes on until the
    // release sets the border back to none.
    EXPECT_EQ(Data().m_iViewOffsetX, before + 8);
    Touch(END, 460, 165, 2);
    EXPECT_EQ(Game().View().m_iBorderScrollX, CGameView::BORDER_NONE);
    EXPECT_EQ(Game().Touches().m_iMode, CMapTouchInput::MODE_IDLE);
}
