// Cells to screen pixels and back: the lattice, height lifts, zoom and
// scroll, moving entities and the search for the cell under a pixel.
#include <climits>
#include <gtest/gtest.h>

#include "GfxEngineTestSupport.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

using Convert = EngineTest;

// With 16-pixel triangles, no scroll and flat land, a cell lies at sx = 16x - 8y - 24 and sy = 8y
// - 8. For (31, 2) that is 496 - 16 - 24 = 456 and 16 - 8 = 8.
TEST_F(Convert, TheLatticeShearsHalfATrianglePerRow)
{
    struct SCase {
        int x, y, sx, sy;
    };
    for (const SCase& c : {SCase{0, 0, -24, -8}, SCase{30, 0, 456, -8}, SCase{30, 1, 448, 0}, SCase{31, 2, 456, 8},
                           SCase{10, 10, 56, 72}}) {
        int sx = 0, sy = 0;
        ConvertMapIndexToScreenPosition(c.x, c.y, sx, sy);
        EXPECT_EQ(sx, c.sx) << c.x << "," << c.y;
        EXPECT_EQ(sy, c.sy) << c.x << "," << c.y;
        // In these cases the result is 3 when both coordinates are zero or more and 1 when one is
        // negative, as for (30, 0) with its sy of -8. Off the map it is 0.
        EXPECT_EQ(m_pEngine->GetScreenOffsetsByMapIndices(c.x, c.y, sx, sy), c.sx >= 0 && c.sy >= 0 ? 3 : 1);
    }
    // Values no conversion here would yield by chance, to show that a refused call writes neither
    // output.
    int sx = 7, sy = 9;
    EXPECT_EQ(m_pEngine->GetScreenOffsetsByMapIndices(64, 0, sx, sy), 0);
    EXPECT_EQ(m_pEngine->GetScreenOffsetsByMapIndices(0, -1, sx, sy), 0);
    EXPECT_EQ(sx, 7) << "outputs untouched off the map";
    EXPECT_EQ(sy, 9);
}

TEST_F(Convert, HeightLiftsTheCellByWholeOrFloorPixels)
{
    At(12, 6).m_uGfx0 = 100;
    int sx, sy, flatX, flatY;
    // sy depends on the row and the height alone, so the flat neighbour (13, 6) gives the height
    // (12, 6) would have without its lift.
    ConvertMapIndexToScreenPosition(13, 6, flatX, flatY);
    ConvertMapIndexToScreenPosition(12, 6, sx, sy);
    // A height unit lifts by 0.825 pixels at this zoom. Row 6 lies at 40, and 40 - 82.5 = -42.5 is
    // floored to -43, hence 83. The form with up and down cuts the lift to 82 before subtracting,
    // so the two forms can differ by a pixel.
    EXPECT_EQ(flatY - sy, 83) << "82.5 pixels, floor of the 16.16 value";
    int up, down;
    ConvertMapIndexToScreenPosition(12, 6, sx, sy, up, down);
    EXPECT_EQ(flatY - sy, 82) << "the lift cut to whole pixels first";
    EXPECT_EQ(up, (0 - 82 + 8) / 2) << "the lower of the two cells above, against this one";
    EXPECT_EQ(down, (0 - 82 + 8) / 2);
    ConvertMapIndexToScreenPosition(0, 0, sx, sy, up, down);
    EXPECT_EQ(up, 4) << "half the row height at the map's edge";
    // A cell off the map takes cell 0's height in the four-output form.
    At(0, 0).m_uGfx0 = 100;
    ConvertMapIndexToScreenPosition(-1, 6, sx, sy);
    EXPECT_EQ(sy, 8 * (6 - 1) - 83);
    float wx, wy;
    // World offsets leave out the screen form's shift of -24 and -8: x is (12 - 6 / 2) * 16 = 144
    // and y is 48 - 82 = -34, again with the lift cut to whole pixels.
    m_pEngine->ConvertMapPositionToWorldScreenOffsets(12, 6, wx, wy);
    EXPECT_FLOAT_EQ(wx, (12 - 3) * 16.0f);
    EXPECT_FLOAT_EQ(wy, 6 * 8.0f - 82.0f);
    m_pEngine->ConvertMapPositionToWorldScreenOffsets(70, 6, wx, wy);
    EXPECT_FLOAT_EQ(wy, 48.0f) << "no height off the map";
}

// Sizes are 16.16 fixed point, and 0x20000 to 0xBE0000, or 2 to 190 pixels, are accepted with both
// ends included. A refused size keeps the one before it. The last case leaves 0x200000 set, which
// the checks after the loop rely on.
TEST_F(Convert, TriangleSizesWithinBoundsSetTheZoom)
{
    struct SCase {
        int size;
        bool taken;
    };
    for (const SCase& c : {SCase{0xBE0000, true}, SCase{0xBE0001, false}, SCase{0x1FFFF, false}, SCase{0x20000, true},
                           SCase{-5, false}, SCase{INT_MIN, false}, SCase{INT_MIN + 209, false},
                           SCase{INT_MAX, false}, SCase{0x200000, true}}) {
        GfxEngineSetup.m_bRedrawLandscape = 0;
        const int before = GfxEngineSetup.m_iTriangleSize;
        m_pEngine->SetTriangleSize(c.size);
        EXPECT_EQ(GfxEngineSetup.m_iTriangleSize, c.taken ? c.size : before) << c.size;
        EXPECT_EQ(GfxEngineSetup.m_bRedrawLandscape, c.taken ? 1 : 0) << c.size;
    }
    GfxEngineSetup.m_bRedrawLandscape = 0;
    m_pEngine->SetTriangleSize(0x200000);
    EXPECT_EQ(GfxEngineSetup.m_bRedrawLandscape, 0) << "the size already set changes nothing";
    EXPECT_EQ(GfxEngineSetup.m_iHalfTriangleSize, 0x100000);
    EXPECT_FLOAT_EQ(m_pEngine->GetCurrentZoomFactor(), 2.0f);
    // A new size refills the table of scaled lengths, here for zoom 2. ZoomScale must agree with
    // it on both sides of the table's end and for negative lengths.
    for (int i : {0, 1, 7, 255, 511})
        EXPECT_EQ(g_iDestSizeTable[i], 2 * i);
    EXPECT_EQ(ZoomScale(-300), -600);
    m_pEngine->SetTriangleSize(0x180000);
    // At zoom 1.5 the exact values are 766.5, 769.5 and -1501.5. All are cut toward zero, so the
    // negative one becomes -1501, not -1502.
    EXPECT_EQ(ZoomScale(511), 766);
    EXPECT_EQ(ZoomScale(513), 769) << "beyond the table: trunc(v x zoom)";
    EXPECT_EQ(ZoomScale(-1001), -1501);
}

// Column and fine scroll are quotient and remainder of a division that rounds toward zero: 37 = 2
// * 16 + 5 and 21 = 2 * 8 + 5. For -1 the column stays 0 and the fine part is negative, so code
// using it must not assume 0 to 15.
TEST_F(Convert, ScrollDividesWithSign)
{
    m_pEngine->SetScrollOffsets(-1, 0);
    EXPECT_EQ(GfxEngineSetup.m_iScrollColumn, 0);
    EXPECT_EQ(GfxEngineSetup.m_iFineScrollX, -1);
    m_pEngine->SetScrollOffsets(37, 21);
    EXPECT_EQ(GfxEngineSetup.m_iScrollColumn, 2);
    EXPECT_EQ(GfxEngineSetup.m_iFineScrollX, 5);
    EXPECT_EQ(GfxEngineSetup.m_iScrollRow, 2);
    EXPECT_EQ(GfxEngineSetup.m_iFineScrollY, 5);
    EXPECT_EQ(GfxEngineSetup.m_bScrolled, 1);
    int sx, sy;
    ConvertMapIndexToScreenPosition(2, 2, sx, sy);
    EXPECT_EQ(sx, -8 - 37) << "the unscrolled cell moved by the scroll";
    EXPECT_EQ(sy, 8 - 21);
}

// The engine is handed only an id and looks the entity up by it, so the mover is built on a slot
// from CMapObjectMgr. Its LogicUpdate does nothing, and position, direction and step stay as the
// test sets them.
class CMover : public IMovingEntity {
public:
    CMover() : IMovingEntity(CMapObjectMgr::GetFreeSlot()) {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    SGfxObjectInfo m_sGfx;
};

TEST_F(Convert, AMovingEntityIsDrawnOnItsWayToTheNeighbour)
{
    CMover mover;
    // Positions are packed with x in the low 16 bits and y above them.
    mover.m_iPosition = 10 | (10 << 16);
    int cx, cy;
    ConvertMapIndexToScreenPosition(10, 10, cx, cy);
    struct SCase {
        int direction, progress, dx, dy;
    };
    // Toward (x-1, y), (x-1, y-1), (x, y-1), (x+1, y), (x+1, y+1), (x, y+1).
    const SCase cases[] = {{3, 0, 0, 0},    {3, 128, 8, 0},  {0, 128, -8, 0}, {1, 128, -4, -4}, {2, 128, 4, -4},
                           {4, 128, 4, 4},  {5, 128, -4, 4}, {3, 255, 15, 0}, {0, 64, -4, 0}};
    // The offset is the way to the neighbour times m_uStepRemaining / 256. At 0 the entity stands
    // on its own cell; at 255 it is 15.94 pixels along a 16-pixel way, cut to 15. Direction 1
    // leads by (-8, -8), so 128 gives (-4, -4).
    for (const SCase& c : cases) {
        mover.m_uDirection = static_cast<uint8_t>(c.direction);
        mover.m_uStepRemaining = static_cast<uint8_t>(c.progress);
        int sx, sy;
        EXPECT_EQ(m_pEngine->GetMovingEntityScreenOffsets(mover.m_uId, sx, sy), 1);
        EXPECT_EQ(sx - cx, c.dx) << c.direction << "/" << c.progress;
        EXPECT_EQ(sy - cy, c.dy) << c.direction << "/" << c.progress;
    }
    // Toward a higher neighbour the unit climbs; an illegal direction pulls toward (0, 0).
    At(11, 10).m_uGfx0 = 100;
    mover.m_uDirection = 3;
    mover.m_uStepRemaining = 128;
    int sx, sy;
    m_pEngine->GetMovingEntityScreenOffsets(mover.m_uId, sx, sy);
    EXPECT_EQ(sy - cy, -42) << "half of the 82.5-pixel lift, floored";
    mover.m_uDirection = 9;
    m_pEngine->GetMovingEntityScreenOffsets(mover.m_uId, sx, sy);
    EXPECT_EQ(sx, cx / 2);
    EXPECT_EQ(sy, cy / 2);
    // At the map's edge the neighbour off the map has no lift.
    At(0, 0).m_uGfx0 = 200;
    At(0, 5).m_uGfx0 = 40;
    // Cell 0's height of 200 is bait: if the missing neighbour (-1, 5) borrowed it, the unit would
    // rise by about 66 pixels. With no lift there, it sinks by half of its own 33.
    mover.m_iPosition = 0 | (5 << 16);
    mover.m_uDirection = 0;
    ConvertMapIndexToScreenPosition(0, 5, cx, cy);
    m_pEngine->GetMovingEntityScreenOffsets(mover.m_uId, sx, sy);
    EXPECT_EQ(sx - cx, -8);
    EXPECT_GE(sy - cy, 15) << "down by half its own 33-pixel lift, not toward cell 0's";
    EXPECT_LE(sy - cy, 17);
}

// A round trip: each cell's own screen position must lead the search back to that cell, at zoom
// 0.5, 1 and 2 and for scrolls of either sign. The outermost cells are left out of the loops.
TEST_F(Convert, SearchFindsEveryInnerCellOfFlatLand)
{
    for (int size : {0x80000, 0x100000, 0x200000})
        for (auto [px, py] : {std::pair{0, 0}, {37, 21}, {300, 150}, {-5, -3}}) {
            m_pEngine->SetTriangleSize(size);
            m_pEngine->SetScrollOffsets(px, py);
            for (int y = 1; y < m_iSide - 1; ++y)
                for (int x = 1; x < m_iSide - 1; ++x) {
                    int sx, sy;
                    ConvertMapIndexToScreenPosition(x, y, sx, sy);
                    int fx = -1, fy = -1;
                    const int got = SearchMapPoint(sx, sy, fx, fy);
                    if (got < 0) {
                        // Only by the first or last columns may the first guess
                        // leave the map (it divides toward zero).
                        EXPECT_TRUE(x >= m_iSide - 2 || (x <= 1 && sx < 0)) << x << "," << y << " at " << sx;
                        // A miss is accepted only near the side columns; anywhere else the check
                        // above has already failed.
                        continue;
                    }
                    ASSERT_EQ(got, x + y * m_iSide) << x << "," << y << " at " << size << " scroll " << px << "," << py;
                    EXPECT_EQ(fx, x);
                    EXPECT_EQ(fy, y);
                }
        }
}

TEST_F(Convert, ATieGoesToTheRefinedCell)
{
    // (64, 72) lies 8 pixels from both (10, 10) at (56, 72) and (11, 10) at
    // (72, 72); the guess and refinement settle on (11, 10).
    int x = -1, y = -1;
    EXPECT_EQ(SearchMapPoint(64, 72, x, y), 11 + 10 * m_iSide);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 10);
}

// The outputs are clamped to the nearest corner even when the search fails, so they look like a
// valid cell. Only the result of -1 tells that the pixel is off the map.
TEST_F(Convert, SearchOffTheMapClampsTheGuess)
{
    int x = -1, y = -1;
    EXPECT_EQ(SearchMapPoint(-4000, -4000, x, y), -1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(SearchMapPoint(40000, 40000, x, y), -1);
    EXPECT_EQ(x, m_iSide - 1);
    EXPECT_EQ(y, m_iSide - 1);
    EXPECT_EQ(m_pEngine->GetClosestMapPoint(40000, 40000, x, y), -1);
}

TEST_F(Convert, SearchOnRuggedLandEndsWithinABound)
{
    // With heights from 0 to 255 neighbours can lie some 210 pixels apart on screen, so a step
    // toward a closer cell may lead far away. The fixed seeds repeat the same land and pixels on
    // each run.
    Rugged(12345, 255);
    uint32_t s = 99;
    int most = 0;
    for (int i = 0; i < 100000; ++i) {
        s = s * 1103515245u + 12345u;
        const int sx = static_cast<int>((s >> 8) % 480), sy = static_cast<int>((s >> 20) % 320);
        int x = -1, y = -1;
        const int got = SearchMapPoint(sx, sy, x, y);
        // The step count belongs to the latest search, so it is read before the next one starts.
        most = std::max(most, LastSearchSteps());
        if (got >= 0) {
            ASSERT_EQ(got, x + y * m_iSide);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < m_iSide && y < m_iSide);
        } else {
            ASSERT_EQ(got, -1);
        }
    }
    // The limit covers the worst of the 100000 searches: on such land the search must end by
    // itself and not wander between cells.
    EXPECT_LE(most, 32);
}

// Without a layer the outputs are set to 0, unlike GetScreenOffsetsByMapIndices off the map, which
// leaves them alone.
TEST_F(Convert, WithoutALayerEverythingIsZero)
{
    GfxEngineSetup.m_pCells = nullptr;
    int sx = 5, sy = 5, x = 5, y = 5;
    ConvertMapIndexToScreenPosition(3, 3, sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(SearchMapPoint(100, 100, x, y), -1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

} // namespace
