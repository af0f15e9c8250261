// What the engine keeps between frames: bound layers, dirty rows from
// height, ground, dark-land and fog changes, the overlays, player colours
// and the wave tiles handed over at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GfxEngineTestSupport.h"
#include "gfx/GfxCell.h"
#include "gfx/MaxHeights.h"
#include "gfx/MiniMap.h"
#include "platform/Ticks.h"
#include "world/MiniMapTables.h"

namespace {

using Changes = EngineTest;

// The refused calls must leave the fixture's own layer bound, so the side and the cell pointer are
// compared with m_iSide and m_vLayer. Both ends are tried: 0 and 1025 are refused, 1 and 1024
// accepted.
TEST_F(Changes, LayersOfSideOneTo1024AreBound)
{
    std::vector<T_GFX_MAP_ELEMENT> big(1025u * 1025u, T_GFX_MAP_ELEMENT{});
    EXPECT_EQ(m_pEngine->SetGfxLayerAccess(1025, big.data()), 0);
    EXPECT_EQ(m_pEngine->SetGfxLayerAccess(0, big.data()), 0);
    EXPECT_EQ(GfxEngineSetup.m_iMapSide, m_iSide) << "a refused side changes nothing";
    EXPECT_EQ(GfxEngineSetup.m_pCells, m_vLayer.data());
    // The last element of a 1024 map is (1023, 1023), so its height has to turn up as the maximum
    // of row 1023. A walk that stopped one row or one column short would leave 0 there.
    big[1024u * 1024u - 1].m_uGfx0 = 9;
    // Cleared by hand, so that the 1 expected below can come only from the accepted call.
    GfxEngineSetup.m_bRedrawLandscape = 0;
    EXPECT_EQ(m_pEngine->SetGfxLayerAccess(1024, big.data()), 1);
    EXPECT_EQ(GfxEngineSetup.m_bRedrawLandscape, 1);
    EXPECT_EQ(g_uMaxYTable[1023], 9);
    std::vector<T_GFX_MAP_ELEMENT> one(1, T_GFX_MAP_ELEMENT{});
    EXPECT_EQ(m_pEngine->SetGfxLayerAccess(1, one.data()), 1);
}

// A bound layer's row heights and minimap stamp counts are those of a walk
// over every element, for sides around the eight-element steps and the
// 160 minimap samples (a sample of several elements, and elements of one
// sample each), with counts past 255 wrapping.
TEST_F(Changes, BindingCountsEveryElementOnce)
{
    for (int side : {1, 7, 8, 9, 17, 159, 160, 161, 333, 1024}) {
        std::vector<T_GFX_MAP_ELEMENT> layer(static_cast<size_t>(side) * side, T_GFX_MAP_ELEMENT{0, 16, 8, 0});
        uint32_t s = static_cast<uint32_t>(side);
        // A fixed generator whose unsigned arithmetic wraps, so each run sees the same heights. A
        // top byte below 40 is the height itself, otherwise bits 16 to 21 are, which keeps heights
        // within 0 to 63.
        for (T_GFX_MAP_ELEMENT& e : layer) {
            s = s * 1664525u + 1013904223u;
            e.m_uGfx0 = static_cast<uint8_t>(s >> 24 < 40 ? s >> 24 : (s >> 16) % 64);
        }
        ASSERT_EQ(m_pEngine->SetGfxLayerAccess(side, layer.data()), 1);
        std::vector<uint8_t> stamps(MiniMap::kStampSide * MiniMap::kStampSide, 0);
        for (int y = 0; y < side; ++y) {
            int top = 0;
            for (int x = 0; x < side; ++x) {
                top = std::max<int>(top, layer[static_cast<size_t>(x + y * side)].m_uGfx0);
                // The sample is x scaled to 160 steps and rounded. At side 333 the elements 0 and
                // 1 both fall on sample 0 (0.5 + 0.48 is cut to 0) and element 2 on sample 1. At
                // side 1024 the last element, 1023, gives 0.5 + 159.84 and so sample 160.
                const int sx = static_cast<int>(0.5f + static_cast<float>(x) * (160.0f / static_cast<float>(side)));
                const int sy = static_cast<int>(0.5f + static_cast<float>(y) * (160.0f / static_cast<float>(side)));
                // Stamps lie column by column: the x sample is multiplied by the stamp side and
                // the y sample added, the other way round from the layer's x + y * side.
                ++stamps[static_cast<size_t>(sy + MiniMap::kStampSide * sx)];
            }
            ASSERT_EQ(g_uMaxYTable[y], top) << "side " << side << " row " << y;
        }
        EXPECT_EQ(std::memcmp(stamps.data(), s_uObjectLayerTimeStampsMax, stamps.size()), 0) << "side " << side;
    }
    // The engine keeps the pointer it is given, and each layer of the loop is freed at the end of
    // its pass, so the fixture's layer is bound again.
    m_pEngine->SetGfxLayerAccess(m_iSide, m_vLayer.data());
}

// Heights are written straight into the bound layer, and the engine's tables follow only when
// UpdateWorldPosition is called for an element. (5, 11) is changed but never reported, which is
// why row 11 stays out of the dirty range.
TEST_F(Changes, AHeightChangeShadesAndDirtiesItsRow)
{
    // A first row of 2000 and a last row of -1 form an empty range: it lies past the largest map
    // side of 1024, so the first change sets both ends.
    GfxEngineSetup.m_iFirstDirtyRow = 2000;  // as after a frame
    GfxEngineSetup.m_iLastDirtyRow = -1;
    At(5, 9).m_uGfx0 = 20;
    At(5, 11).m_uGfx0 = 10;
    m_pEngine->UpdateWorldPosition(5, 10);
    EXPECT_EQ(GfxCell::Shade(At(5, 10)), 13);
    EXPECT_EQ(g_uMaxYTable[10], 0) << "its own height is 0";
    // The one-argument form takes the element index, here 5 + 9 * 64 = 581 for (5, 9). Row 10 is
    // dirty already, so the range grows to 9 to 10 instead of being replaced.
    m_pEngine->UpdateWorldPosition(5 + 9 * m_iSide);
    EXPECT_EQ(g_uMaxYTable[9], 20);
    EXPECT_EQ(GfxEngineSetup.m_iFirstDirtyRow, 9);
    EXPECT_EQ(GfxEngineSetup.m_iLastDirtyRow, 10) << "the rows of the changed elements only";
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 1);
    // After the drop, row 9 holds nothing higher than 3, yet its table entry stays at 20. Between
    // two bindings the table is thus an upper limit for the row, and only binding the layer counts
    // it afresh.
    At(5, 9).m_uGfx0 = 3;
    m_pEngine->UpdateWorldPosition(5, 9);
    EXPECT_EQ(g_uMaxYTable[9], 20) << "the maximum never falls";
    GfxEngineSetup.m_bDeltaRedraw = 0;
    // The first two are the indices just outside the layer, -1 and 4096. The third needs its own
    // check of x: (64, 0) would give index 64, which is a valid element, (0, 1).
    m_pEngine->UpdateWorldPosition(-1);
    m_pEngine->UpdateWorldPosition(m_iSide * m_iSide);
    m_pEngine->UpdateWorldPosition(m_iSide, 0);
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 0) << "off the map nothing happens";
}

TEST_F(Changes, DarkLandOnlyOnTheMap)
{
    GfxEngineSetup.m_iFirstDirtyRow = 2000;
    GfxEngineSetup.m_iLastDirtyRow = -1;
    // Dark land at row 12 dirties the rows on either side too, 11 to 13, while a height change
    // above marks just its own row.
    m_pEngine->SetDarkLand(7, 12, true);
    EXPECT_TRUE(GfxCell::IsDarkLand(At(7, 12)));
    EXPECT_EQ(GfxEngineSetup.m_iFirstDirtyRow, 11);
    EXPECT_EQ(GfxEngineSetup.m_iLastDirtyRow, 13);
    const std::vector<T_GFX_MAP_ELEMENT> before = m_vLayer;
    // One step off each of the four edges. Without a check on x, (64, 3) would become index 259
    // and write to (3, 4)'s row, which the comparison with the copy would show.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {m_iSide, 3}, {3, m_iSide}})
        m_pEngine->SetDarkLand(x, y, true);
    EXPECT_EQ(0, std::memcmp(before.data(), m_vLayer.data(), before.size() * sizeof(T_GFX_MAP_ELEMENT)))
        << "positions off the map write nothing";
    EXPECT_EQ(m_pEngine->CanChangeGround(3, 3, 48), 1);
    EXPECT_EQ(m_pEngine->CanChangeGround(3, 3, 33), 0);
    // Ground 48 was accepted for this element a moment ago, so the 0 now comes from the missing
    // layer alone.
    GfxEngineSetup.m_pCells = nullptr;
    EXPECT_EQ(m_pEngine->CanChangeGround(3, 3, 48), 0);
}

// Range and fading step work separately: the range moves the dirty rows, and a changed step
// requests the redraw. A caller that sets only the range gets no delta redraw from it.
TEST_F(Changes, FogFadesWidenTheDirtyRows)
{
    GfxEngineSetup.m_iFirstDirtyRow = 2000;
    GfxEngineSetup.m_iLastDirtyRow = -1;
    m_pEngine->SetFoggingRange(4, 9);
    EXPECT_EQ(GfxEngineSetup.m_iFirstDirtyRow, 4);
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 0) << "the range alone requests nothing";
    m_pEngine->SetFoggingFadingStep(3);
    EXPECT_EQ(g_iFogFadeStep, 3);
    EXPECT_EQ(g_iFadeYBorder, -50000);
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 1);
    GfxEngineSetup.m_bDeltaRedraw = 0;
    m_pEngine->SetFoggingFadingStep(3);
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 0) << "the same step again";
    // The update mode writes both fade values: the border becomes its argument, replacing the
    // -50000 left by the fading step, and the step goes from 3 to 15.
    m_pEngine->SetFoggingUpdateMode(17);
    EXPECT_EQ(g_iFadeYBorder, 17);
    EXPECT_EQ(g_iFogFadeStep, 15);
    // An end before the start means no fog range, stored as 2000 and -1, the same empty form the
    // dirty rows use.
    m_pEngine->SetFoggingRange(0, -1);
    EXPECT_EQ(s_iFogRangeStart, 2000);
    EXPECT_EQ(s_iFogRangeEnd, -1);
    // The step is a global outside GfxEngineSetup, the state the fixture renews, so it is put back
    // here for later tests.
    m_pEngine->SetFoggingFadingStep(0);
}

TEST_F(Changes, TheMarkerShowsForFiveSeconds)
{
    // The clock has to stand in before the marker is set, since the marker's age counts from that
    // call. Set at 1000, it still shows at 5999 and is gone at 6000.
    platform::CManualClock clock(1000);
    m_pEngine->SetDestinationMarkerPosition(77);
    EXPECT_EQ(GfxEngineSetup.m_iDestinationMarker, 77);
    clock.Advance(4999);
    EXPECT_TRUE(m_pEngine->IsDestinationMarkerShown());
    clock.Advance(1);
    EXPECT_FALSE(m_pEngine->IsDestinationMarkerShown());
    m_pEngine->SetDestinationMarkerPosition(-1);
    EXPECT_FALSE(m_pEngine->IsDestinationMarkerShown());
}

// The engine takes the values at the call, so the caller's rectangle and object may change or go
// out of scope afterwards. A null pointer switches either overlay off: the rectangle by its drawn
// flag, the object by id -1.
TEST_F(Changes, OverlaysAreCopies)
{
    rect<int> box(1, 2, 30, 40);
    m_pEngine->DrawRectangle(&box, 0xFF00FF00u);
    box.right = 999;
    EXPECT_EQ(GfxEngineSetup.m_sRectangle.right, 30);
    // The colour passed in is the border's; the fill does not follow it.
    EXPECT_EQ(GfxEngineSetup.m_uRectangleFillColour, 0x33FFFFFFu);
    EXPECT_EQ(GfxEngineSetup.m_uRectangleBorderColour, 0xFF00FF00u);
    m_pEngine->DrawRectangle(nullptr, 0);
    EXPECT_EQ(GfxEngineSetup.m_bRectangleDrawn, 0);
    SGfxObject cursor;
    cursor.m_iId = 1;
    cursor.m_iX = 5;
    cursor.m_sInfo.m_uAlpha = 204;
    m_pEngine->SetGfxObject(&cursor);
    EXPECT_EQ(g_sGfxObjectCursorBuilding.m_iX, 5);
    EXPECT_EQ(g_sGfxObjectCursorBuilding.m_sInfo.m_uAlpha, 204);
    m_pEngine->SetGfxObject(nullptr);
    EXPECT_EQ(g_sGfxObjectCursorBuilding.m_iId, -1);
    m_pEngine->EnableIconLayer(true);
    EXPECT_EQ(GfxEngineSetup.m_bIconLayerOn, 1);
}

// Players 0 to 7 have a colour. For other numbers the result is 0 and the caller's colour keeps
// its contents, so the result must be checked before the colour is used.
TEST_F(Changes, PlayerColoursOfZeroToSeven)
{
    SMiniMapColor c{{1, 2, 3}};
    EXPECT_EQ(m_pEngine->GetPlayerColor(8, c), 0);
    EXPECT_EQ(c.m_uComponents[0], 1u) << "left alone";
    EXPECT_EQ(m_pEngine->GetPlayerColor(-1, c), 0);
    EXPECT_EQ(m_pEngine->GetPlayerColor(5, c), 1);
    EXPECT_EQ(c.m_uComponents[0], 253u);
    EXPECT_EQ(c.m_uComponents[1], 160u);
    EXPECT_EQ(c.m_uComponents[2], 36u);
}

TEST_F(Changes, WavesTakeTheirFramesInTurnAndKeepTwenty)
{
    // Each call gives a wave's number, first object and frame count: wave 1 covers 4096 to 4098,
    // wave 2 covers 4099 to 4123, and wave 3 has no frames and starts at 4124 like the border
    // stone. Waves count from 1, the tables from 0.
    m_pEngine->SetIndexWave(1, 4096, 3);
    m_pEngine->SetIndexWave(2, 4099, 25);
    m_pEngine->SetIndexWave(3, 4124, 0);
    m_pEngine->SetIndexBorderstone(4124, 2);
    EXPECT_EQ(g_uWaveFrames[1], 20) << "a wave holds at most 20 frames";
    SGfxObjectInfo info;
    int object = 4096;
    // The 30 calls are 3 frames for wave 1, 25 for wave 2 and 2 for the border stone. The step
    // holds the call's number, so a stored frame tells which call filled it: wave 2's last kept
    // frame, 19, came with call 3 + 19 = 22.
    for (int i = 0; i < 3 + 25 + 2; ++i, ++object) {
        info.m_sMainFrame.m_iStep = i;
        // After a wave's first frame the object number is not looked at.
        EXPECT_EQ(m_pEngine->PutLandscapeObject(i == 1 ? 1 : object, &info), 1);
    }
    EXPECT_EQ(g_pWaveGfx[0][1].m_sMainFrame.m_iStep, 1);
    EXPECT_EQ(g_pWaveGfx[0][2].m_sMainFrame.m_iStep, 2);
    EXPECT_EQ(g_pWaveGfx[1][0].m_sMainFrame.m_iStep, 3);
    EXPECT_EQ(g_pWaveGfx[1][19].m_sMainFrame.m_iStep, 22);
    EXPECT_EQ(g_pWaveGfx[2][0].m_sMainFrame.m_iStep, 0) << "wave 3 of no frames shares its number with the border stone";
    // Wave 2's five extra frames were taken and dropped, the border stone's two counted.
    info.m_sMainFrame.m_iStep = 99;
    // This lands in wave 2's first frame only if the earlier intake has counted all its 30
    // objects, the dropped ones included; otherwise it would be taken as a further frame of the
    // run before.
    m_pEngine->PutLandscapeObject(4099, &info);
    EXPECT_EQ(g_pWaveGfx[1][0].m_sMainFrame.m_iStep, 99) << "intake starts again";
}

} // namespace
