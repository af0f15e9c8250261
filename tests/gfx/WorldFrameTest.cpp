// The engine's life on the headless driver and its world frame: the four
// back-end textures made once and removed again, the ground of a generated
// 64 x 64 layer drawn through the coded atlas and read back from the
// screen, and the minimap texture on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GfxTestSupport.h"
#include "Utils/GameAlloc.h"
#include "gfx/GLTexture.h"
#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/InterfaceD3D.h"
#include "gfx/LandscapePass.h"
#include "gfx/MiniMap.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/States/IStateGame.h"
#include "platform/DataFolder.h"
#include "platform/GLCallRecorder.h"
#include "platform/GLCalls.h"
#include "texwriter/LandAtlas.h"
#include "world/MiniMapTables.h"

using platform::SRgba;

namespace {

constexpr int kSide = 64;
const char* const kEngineTextures[] = {"rt_land_main", "rt_land_secondary", "minimap"};


class WorldFrame : public GfxTest {
protected:
    WorldFrame() : m_vLayer(static_cast<size_t>(kSide) * kSide, T_GFX_MAP_ELEMENT{0, 16, 8, 0})
    {
        m_cDir.Write("land.pvr", texwriter::BuildLandAtlas(texwriter::ELandAtlas::kCoded));
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
        GfxEngineSetup = SGfxEngineSetup();
    }
    ~WorldFrame() override
    {
        delete m_pEngine;
        GfxEngineSetup = SGfxEngineSetup();
        platform::ClearDataFolder();
    }
    void MakeEngine()
    {
        m_pEngine = new CGfxEngine();
        m_pEngine->SetTriangleSize(0x100000);
        m_pEngine->SetScrollOffsets(0, 0);
        m_pEngine->SetGfxLayerAccess(kSide, m_vLayer.data());
    }
    void Fill(const T_GFX_MAP_ELEMENT& e)
    {
        for (T_GFX_MAP_ELEMENT& c : m_vLayer)
            c = e;
        m_pEngine->SetGfxLayerAccess(kSide, m_vLayer.data());
    }
    // One frame as the shell draws it: the world, then the screen read.
    void Frame(bool fullRedraw)
    {
        BeginFrame(1);
        m_pEngine->RenderFrame(fullRedraw, fullRedraw);
        EndFrame();
    }
    // Heights and shades from a seeded generator, so that every triangle differs.
    void Rugged(uint32_t seed)
    {
        uint32_t r = seed;
        for (T_GFX_MAP_ELEMENT& c : m_vLayer) {
            r = r * 1664525u + 1013904223u;
            c = T_GFX_MAP_ELEMENT{static_cast<uint8_t>((r >> 24) % 4), 16, static_cast<uint8_t>(4 + (r >> 16) % 9), 0};
        }
        m_pEngine->SetGfxLayerAccess(kSide, m_vLayer.data());
    }
    // Landscape pixel (x, y) of orientation 1, which turns it to surface (320 - y, x).
    SRgba Screen(int x, int y) const { return At(319 - y, x); }

    std::vector<T_GFX_MAP_ELEMENT> m_vLayer;
    CGfxEngine* m_pEngine = nullptr;
};

TEST_F(WorldFrame, InitTwiceKeepsOneOfEachTextureAndTheEndRestoresTheList)
{
    const int textures = m_pDriver->GetTextureCount();
    const int memory = GetTextureMemoryUsage();
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    const int once = m_pDriver->GetTextureCount();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    EXPECT_EQ(m_pDriver->GetTextureCount(), once) << "the second set-up replaces the first";
    EXPECT_EQ(once, textures + 4);
    for (const char* name : kEngineTextures)
        EXPECT_NE(m_pDriver->findTexture(name), nullptr) << name;
    ASSERT_NE(D3DObjectPtr, nullptr);
    EXPECT_NE(D3DObjectPtr->m_pLandAtlas, nullptr) << "land.pvr of the data folder";
    EXPECT_TRUE(D3DObjectPtr->HasFramebufferTargets()) << "Mesa's GLES 1.1 has framebuffer objects";
    delete m_pEngine;
    m_pEngine = nullptr;
    EXPECT_EQ(D3DObjectPtr, nullptr);
    EXPECT_EQ(m_pDriver->GetTextureCount(), textures);
    EXPECT_EQ(GetTextureMemoryUsage(), memory);
}

TEST_F(WorldFrame, WithoutABackEndNothingIsDrawnAndNothingRebuilt)
{
    MakeEngine();
    EXPECT_EQ(m_pEngine->RebuildRenderEnvironment(), 0) << "before the first set-up";
    EXPECT_EQ(D3DObjectPtr, nullptr);
    platform::CGLCallRecorder gl;
    EXPECT_EQ(m_pEngine->RenderFrame(true, true), 0);
    EXPECT_EQ(gl.TotalCalls(), 0);
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    EXPECT_EQ(m_pEngine->RebuildRenderEnvironment(), 1);
    EXPECT_NE(D3DObjectPtr, nullptr);
}

// The channels of two read-backs that differ by more than the tolerance
// (a moved edge may round its blend by one).
int Mismatches(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += std::abs(a[i] - b[i]) > tolerance ? 1 : 0;
    return count;
}

// The coded atlas: red is the page, blue 255 inside a page, so the screen's
// blue is the vertex colour's and its red the page scaled by it.
TEST_F(WorldFrame, GroundAtTheViewCentre)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    auto fog = [](int oldFog, int newFog) { return static_cast<uint8_t>(oldFog | newFog << 3); };
    struct SCase {
        const char* what;
        T_GFX_MAP_ELEMENT element;
        int page;    // -1: black
        int blue;
    };
    const SCase cases[] = {
        {"grass, shade 8, fog 0", {0, 16, 8, 0}, 0, 255},
        {"fog 2/2", {0, 16, 8, fog(2, 2)}, 0, 102},
        {"fog 7/7", {0, 16, 8, fog(7, 7)}, -1, 0},
        {"dark land", {0, 16, static_cast<uint8_t>(8 | GfxCell::kDarkLandBit), 0}, 22, 255},
        {"crossing bits", {0, 16, static_cast<uint8_t>(8 | GfxCell::kDarkCrossingBit), 0}, 0, 73},
        {"road 28 at fog 3/3: grass", {0, 28, 8, fog(3, 3)}, 0, 58},
        {"road 28 at fog 2/2", {0, 28, 8, fog(2, 2)}, 20, 102},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.element);
        Frame(true);
        const SRgba p = Screen(240, 160);
        if (c.page < 0) {
            EXPECT_EQ(p, (SRgba{0, 0, 0, 255}));
            continue;
        }
        EXPECT_NEAR(p.b, c.blue, 1);
        EXPECT_NEAR(p.r, c.page * c.blue / 255, 1);
    }
}

// One up triangle of band 20, TL (c, 20), BL (c, 21), BR (c + 1, 21), on
// flat grass: its screen centroid shows, through the coded atlas, the page,
// hexagon and sub-triangle its three ground types choose.
TEST_F(WorldFrame, ATrianglesPatternShowsAtItsCentroid)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    struct SCase {
        const char* what;
        uint8_t tl, bl, br;
        bool darkBr;
        int column;  // of TL
        texwriter::SLandCode code;
    };
    const SCase cases[] = {
        {"sand at BR, even column", 16, 16, 48, false, 24, {3, 3, 0, 2}},
        {"sand at BR, odd column", 16, 16, 48, false, 25, {3, 3, 1, 2}},
        {"two rivers count as the higher, grass the centre", 96, 97, 16, false, 24, {18, 1, 2, 2}},
        {"three ways", 16, 48, 0, false, 24, {5, 2, 2, 2}},
        {"water, no solid page", 3, 3, 3, false, 24, {5, 3, 0, 2}},
        {"water beside dark land", 3, 3, 3, true, 24, {27, 3, 0, 2}},
    };
    constexpr int kRow = 20;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(T_GFX_MAP_ELEMENT{0, 16, 8, 0});
        m_vLayer[static_cast<size_t>(c.column + kRow * kSide)].m_uLandscapeType = c.tl;
        m_vLayer[static_cast<size_t>(c.column + (kRow + 1) * kSide)].m_uLandscapeType = c.bl;
        T_GFX_MAP_ELEMENT& br = m_vLayer[static_cast<size_t>(c.column + 1 + (kRow + 1) * kSide)];
        br.m_uLandscapeType = c.br;
        if (c.darkBr)
            br.m_uGfx2 = static_cast<uint8_t>(br.m_uGfx2 | GfxCell::kDarkLandBit);
        Frame(true);
        // Band 20 (not a half line) starts at column 10, x = -24; its upper
        // row lies at y = 19 x 8.
        const int x = (c.column - kRow / 2) * 16 - 24;
        const int y = (kRow - 1) * 8 + 5;
        const SRgba p = Screen(x, y);
        const texwriter::SLandCode got = texwriter::DecodeLandColour({p.r, p.g, p.b, p.a});
        EXPECT_EQ(got.page, c.code.page);
        EXPECT_EQ(got.column, c.code.column);
        EXPECT_EQ(got.row, c.code.row);
        EXPECT_EQ(got.triangle, c.code.triangle);
    }
}

// Uniform grass: a run of solid triangles adds one vertex per further
// triangle, where mixed ground writes three for each; and the up triangles
// of half lines at the page's last column (subX 15 / 128) are split, so no
// pixel shows the gutter (blue 0 in the coded atlas; the filter blends some
// of it into the pixels at a page's corners) or stays uncovered.
TEST_F(WorldFrame, GrassRunsShareVerticesAndPageEdgeSplitsLeaveNoGutter)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    Frame(true);
    const SLandscapePassStats grass = g_sLandscapeStats;
    ASSERT_GT(grass.triangles, 2000);
    EXPECT_LT(grass.vertices * 3, grass.triangles * 4) << "one vertex per triangle, three for each half of a split";
    int gutter = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const SRgba p = Screen(x, y);
            gutter += p.b < 48 ? 1 : 0;
        }
    EXPECT_EQ(gutter, 0);
    // Every second row sand: no triangle is solid.
    for (int y = 0; y < kSide; y += 2)
        for (int x = 0; x < kSide; ++x)
            m_vLayer[static_cast<size_t>(x + y * kSide)].m_uLandscapeType = 48;
    Frame(true);
    EXPECT_EQ(g_sLandscapeStats.vertices, 3 * g_sLandscapeStats.triangles);
}

// Fog fading from old 0 to new 7: step 7 of 15 lights the land 51 / 255,
// rows above the fade border stay at step 0; beyond the map it is black.
TEST_F(WorldFrame, TheFadeStepAndItsBorderAndTheLandOffTheMap)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    Fill(T_GFX_MAP_ELEMENT{0, 16, 8, 7 << 3});
    const int fade = g_iFogFadeStep, border = g_iFadeYBorder;
    g_iFogFadeStep = 7;
    g_iFadeYBorder = 0;
    Frame(true);
    EXPECT_NEAR(Screen(240, 160).b, 51, 1);
    g_iFadeYBorder = kSide;
    Frame(true);
    EXPECT_EQ(Screen(240, 160).b, 255) << "above the border: step 0, the old fog";
    g_iFogFadeStep = fade;
    g_iFadeYBorder = border;
    Fill(T_GFX_MAP_ELEMENT{0, 16, 8, 0});
    m_pEngine->SetScrollOffsets(-2000, -2000);
    Frame(true);
    EXPECT_EQ(Screen(240, 160), (SRgba{0, 0, 0, 255}));
}

TEST_F(WorldFrame, AFrameWithoutARequestRunsNoPassYetShowsTheGround)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    Frame(true);
    const SRgba drawn = Screen(240, 160);
    g_sLandscapeStats = SLandscapePassStats();
    Frame(false);
    EXPECT_EQ(g_sLandscapeStats.triangles, 0) << "no landscape pass";
    EXPECT_EQ(Screen(240, 160), drawn);
    EXPECT_EQ(drawn.b, 255);
}

// Sample (s, t) is texel (s - t / 2 + 80, t), shown 1:1 at the minimap's place.
TEST_F(WorldFrame, TheMinimapOnScreenInGroundColours)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    BeginFrame(1);
    EXPECT_EQ(m_pEngine->RenderMiniMap(), 1) << "off: nothing";
    EndFrame();
    EXPECT_EQ(Screen(220, 130), (SRgba{0, 0, 0, 255}));
    EXPECT_EQ(m_pEngine->EnableMiniMap(true, 100, 50), 1);
    EXPECT_EQ(m_pEngine->EnableMiniMap(true, -1, 5), 0) << "the place kept";
    EXPECT_EQ(GfxEngineSetup.m_iMiniMapX, 100);
    struct SCase {
        const char* what;
        T_GFX_MAP_ELEMENT element;
        SRgba colour;
    };
    const SCase cases[] = {
        {"grass", {0, 16, 8, 0}, {9, 100, 9, 255}},
        {"shade 12", {0, 16, 12, 0}, {32, 132, 32, 255}},
        {"shade 12, fog 1", {0, 16, 12, 1 << 3}, {16, 66, 16, 255}},
        {"fog 7", {0, 16, 8, 7 << 3}, {9, 9, 9, 255}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.element);
        DrawMiniMap(true);
        BeginFrame(1);
        EXPECT_EQ(m_pEngine->RenderMiniMap(), 1);
        EndFrame();
        const int s = 80, t = 80;
        EXPECT_EQ(Screen(100 + s - t / 2 + 80, 50 + t), c.colour);
        EXPECT_EQ(Screen(100 + 245, 50 + t), (SRgba{0, 0, 0, 255})) << "right of the 240 pixels";
    }
}

// The quad shows texel (x, y) of the 256 x 256 texture at (mx + x, my + y)
// (blocks of 8 x 8 texels coded by their corner): u runs to 240 / 256 =
// 0.9375, v to 160 / 256 = 0.625.
TEST_F(WorldFrame, TheMinimapQuadShowsTheTexturesFirst240By160Texels)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    m_pEngine->EnableMiniMap(true, 100, 50);
    auto* texture = dynamic_cast<CGLTexture*>(D3DObjectPtr->m_pMiniMapTexture);
    ASSERT_NE(texture, nullptr);
    auto* pixels = static_cast<uint8_t*>(texture->lock(false));
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(texture->getPitch()) + 4 * static_cast<size_t>(x);
            p[0] = static_cast<uint8_t>(x & ~7);
            p[1] = static_cast<uint8_t>(y & ~7);
            p[2] = 77;
            p[3] = 255;
        }
    texture->unlock();
    BeginFrame(1);
    m_pEngine->RenderMiniMap();
    EndFrame();
    // Block centres: the picture may be placed a fraction of a texel off.
    for (int y : {4, 84, 156})
        for (int x : {4, 124, 236})
            EXPECT_EQ(Screen(100 + x, 50 + y), (SRgba{static_cast<uint8_t>(x & ~7), static_cast<uint8_t>(y & ~7), 77, 255}))
                << x << ", " << y;
}

TEST(MiniMapLayers, SixtyFourPhasesVisitEveryPairOnce)
{
    s_iCurrentLayerX = s_iCurrentLayerY = 0;
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 64; ++i) {
        seen.emplace_back(s_iCurrentLayerX, s_iCurrentLayerY);
        GetNextLayer();
    }
    const std::vector<std::pair<int, int>> start = {{0, 0}, {3, 1}, {6, 2}, {1, 4}, {4, 5}, {7, 6}, {2, 0}};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), seen.begin()));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each pair once";
    EXPECT_EQ(s_iCurrentLayerX, 0);
    EXPECT_EQ(s_iCurrentLayerY, 0) << "and round again";
}

// Element 41 + 41 x 320 has an object colour in one layer only: its sample
// (21, 21) holds the elements 41 and 42 of rows 41 and 42 (four phases),
// and keeps the colour through the ground layers until all four were
// visited again; then the ground comes back.
bool s_bObjectShown = false;
const SMiniMapColor kObjectColour{{200, 40, 40}};
const SMiniMapColor* ObjectAt41(unsigned int index)
{
    return s_bObjectShown && index == 41u + 41u * 320u ? &kObjectColour : nullptr;
}

TEST_F(WorldFrame, OnASide320MapAnObjectColourStaysUntilItsFourElementsAreVisited)
{
    MakeEngine();
    std::vector<T_GFX_MAP_ELEMENT> big(320u * 320u, T_GFX_MAP_ELEMENT{0, 16, 8, 0});
    m_pEngine->SetGfxLayerAccess(320, big.data());
    m_pEngine->SetMiniMapColorCallback(&ObjectAt41);
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    auto* texture = dynamic_cast<CGLTexture*>(D3DObjectPtr->m_pMiniMapTexture);
    ASSERT_NE(texture, nullptr);
    auto pixel = [&] {
        const auto* p = static_cast<const uint8_t*>(texture->lock(true)) + 21 * texture->getPitch() + 4 * (21 - 21 / 2 + 80);
        const SRgba c{p[0], p[1], p[2], 255};
        texture->unlock();
        return c;
    };
    const SRgba object{200, 40, 40, 255}, ground{9, 100, 9, 255};
    DrawMiniMap(true);
    ASSERT_EQ(pixel(), ground);
    // The layers up to the one of phase (1, 1), which paints the object.
    s_bObjectShown = true;
    bool painted = false;
    for (int layer = 0; layer < 64 && !painted; ++layer) {
        painted = s_iCurrentLayerX == 1 && s_iCurrentLayerY == 1;
        DrawMiniMap(false);
        GetNextLayer();
    }
    ASSERT_TRUE(painted);
    ASSERT_EQ(pixel(), object);
    s_bObjectShown = false;
    int visits = 0;
    for (int layer = 0; layer < 128 && visits < 4; ++layer) {
        for (int y : {41, 42})
            for (int x : {41, 42})
                visits += x % 8 == s_iCurrentLayerX && y % 8 == s_iCurrentLayerY ? 1 : 0;
        DrawMiniMap(false);
        GetNextLayer();
        EXPECT_EQ(pixel(), object) << "layer " << layer << ", " << visits << " visited";
    }
    ASSERT_EQ(visits, 4);
    for (int layer = 0; layer < 64; ++layer) {
        DrawMiniMap(false);
        GetNextLayer();
    }
    EXPECT_EQ(pixel(), ground) << "the ground again";
    m_pEngine->SetMiniMapColorCallback(nullptr);
}

// The view's frame on a side-160 map (30 x 40 samples at 16 pixels): around
// the view centre, and pushed inside the slanted image near the corner.
TEST_F(WorldFrame, TheAreaMarkFramesTheViewInsideTheImage)
{
    MakeEngine();
    std::vector<T_GFX_MAP_ELEMENT> map(160u * 160u, T_GFX_MAP_ELEMENT{0, 16, 8, 0});
    m_pEngine->SetGfxLayerAccess(160, map.data());
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    const CGameType type;
    CGameData data(type);
    data.m_iTriangleSize = 0x100000;
    g_pGameData = &data;
    m_pEngine->EnableMiniMap(true, 100, 50);
    GfxEngineSetup.m_bMiniMapAreaMark = 1;
    ASSERT_EQ(s_iMiniMapAreaWidth, 30);
    ASSERT_EQ(s_iMiniMapAreaHeight, 40);
    struct SCase {
        const char* what;
        int viewX, viewY;
        int left, top;  // of the frame in the minimap
    };
    const SCase cases[] = {
        {"the middle", 1280, 640, 145, 60},
        {"the top-left corner", 0, 0, 79, 3},
    };
    const SRgba white{255, 255, 255, 255};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        data.m_iViewOffsetX = c.viewX;
        data.m_iViewOffsetY = c.viewY;
        BeginFrame(1);
        m_pEngine->RenderMiniMap();
        EndFrame();
        const int l = 100 + c.left, t = 50 + c.top;
        // A line on a pixel edge lights the pixel on either side of it.
        auto line = [&](int x, int y) {
            return Screen(x, y) == white || Screen(x - 1, y) == white || Screen(x, y - 1) == white;
        };
        EXPECT_TRUE(line(l + 15, t)) << "top edge";
        EXPECT_TRUE(line(l + 15, t + 40)) << "bottom edge";
        EXPECT_TRUE(line(l, t + 20)) << "left edge";
        EXPECT_TRUE(line(l + 30, t + 20)) << "right edge";
        EXPECT_FALSE(line(l + 15, t + 20)) << "inside";
        EXPECT_FALSE(line(l + 15, t - 3)) << "above";
        EXPECT_FALSE(line(l + 34, t + 20)) << "right of it";
    }
    g_pGameData = nullptr;
}

TEST_F(WorldFrame, AScrollMovesThePictureAndDrawsOnlyWhatItUncovers)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    Rugged(7);
    m_pEngine->SetScrollOffsets(200, 200);
    Frame(true);
    ASSERT_TRUE(g_sLandscapeStats.full);
    const int fullTriangles = g_sLandscapeStats.triangles;
    m_pEngine->SetScrollOffsets(201, 200);
    Frame(false);
    EXPECT_TRUE(g_sLandscapeStats.reused);
    EXPECT_FALSE(g_sLandscapeStats.full);
    EXPECT_GT(g_sLandscapeStats.triangles, 0);
    EXPECT_LT(g_sLandscapeStats.triangles * 4, fullTriangles) << "only the bands' last columns";
    const std::vector<uint8_t> moved = m_cGL.ReadPixels();
    Frame(true);
    EXPECT_TRUE(g_sLandscapeStats.full);
    const std::vector<uint8_t> full = m_cGL.ReadPixels();
    EXPECT_EQ(Mismatches(full, moved, 1), 0) << "the moved picture equals a full redraw";
    m_pEngine->SetScrollOffsets(201 + 480, 200);
    Frame(false);
    EXPECT_TRUE(g_sLandscapeStats.full) << "480 pixels: nothing to reuse " << g_sLandscapeStats.reused << " "
                                         << g_sLandscapeStats.triangles << " " << GfxEngineSetup.m_iScrollColumn;
}

TEST_F(WorldFrame, TheDeltaPassRedrawsTheDirtyRowsAndClearsTheirBits)
{
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    Frame(true);
    const int fullTriangles = g_sLandscapeStats.triangles;
    // Sand on a flat row of grass, flagged as the world flags it.
    for (int x = 0; x < kSide; ++x) {
        T_GFX_MAP_ELEMENT& e = m_vLayer[static_cast<size_t>(x + 10 * kSide)];
        e.m_uLandscapeType = 48;
        GfxCell::MarkRedraw(e);
    }
    GfxEngineSetup.m_iFirstDirtyRow = GfxEngineSetup.m_iLastDirtyRow = 10;
    GfxEngineSetup.m_bDeltaRedraw = 1;
    Frame(false);
    EXPECT_FALSE(g_sLandscapeStats.full);
    EXPECT_EQ(g_sLandscapeStats.firstBand, 8);
    EXPECT_EQ(g_sLandscapeStats.lastBand, 12);
    EXPECT_GT(g_sLandscapeStats.triangles, 0);
    EXPECT_LT(g_sLandscapeStats.triangles * 4, fullTriangles) << "only triangles touching flagged elements";
    for (int x = 0; x < kSide; ++x)
        EXPECT_FALSE(GfxCell::NeedsRedraw(m_vLayer[static_cast<size_t>(x + 10 * kSide)])) << x;
    EXPECT_EQ(GfxEngineSetup.m_bDeltaRedraw, 0);
    EXPECT_EQ(GfxEngineSetup.m_iFirstDirtyRow, 2000);
    const std::vector<uint8_t> delta = m_cGL.ReadPixels();
    Frame(true);
    const std::vector<uint8_t> full = m_cGL.ReadPixels();
    EXPECT_EQ(Mismatches(full, delta, 0), 0) << "the delta equals a full redraw";
}

class CLockableGame : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }
    bool IsViewLocked() const override { return m_bLocked; }
    bool m_bLocked = false;
};

// The heads-up display's taps reach the minimap in pixels (twips / 20).
TEST_F(WorldFrame, ATapOnTheMinimapMovesTheViewUnlessItIsLocked)
{
    MakeEngine();
    const CGameType type;
    CGameData data(type);
    CLockableGame game;
    g_pGameData = &data;
    g_pGame = &game;
    data.m_iViewOffsetX = data.m_iViewOffsetY = 300;
    EXPECT_EQ(GoToMinimapPosition(1600 / 20, 0), 1);
    EXPECT_EQ(data.m_iViewOffsetX, 0) << "pixel 80 of the top row is the map's corner";
    EXPECT_EQ(data.m_iViewOffsetY, 0);
    int x = -1, y = -1;
    GetMinimapAreaPos(x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 0);
    game.m_bLocked = true;
    EXPECT_EQ(GoToMinimapPosition(120, 40), 0);
    EXPECT_EQ(data.m_iViewOffsetX, 0) << "a locked view stays";
    g_pGame = nullptr;
    g_pGameData = nullptr;
}

} // namespace

namespace {

// What the landscape passes hand to GL, folded into one number: each draw's
// index count, its indices and the 20 bytes of every vertex they name.
struct SStreamHash {
    uint64_t hash = 14695981039346656037ull;
    const uint8_t* vertices = nullptr;
    decltype(SGLCalls::VertexPointer) vertexPointer = nullptr;
    decltype(SGLCalls::DrawElements) drawElements = nullptr;

    void Add(const void* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    }
};
SStreamHash s_sStream;

void HashedVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    s_sStream.vertices = static_cast<const uint8_t*>(p);
    s_sStream.vertexPointer(size, type, stride, p);
}

void HashedDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    s_sStream.Add(&count, sizeof count);
    const auto* index = static_cast<const uint16_t*>(indices);
    for (GLsizei i = 0; i < count; ++i) {
        s_sStream.Add(&index[i], 2);
        s_sStream.Add(s_sStream.vertices + size_t{index[i]} * 20, 20);
    }
    s_sStream.drawElements(mode, count, type, indices);
}

} // namespace

// The full pass, a scroll reuse and the delta pass over layers of every
// bit pattern, at the smallest, usual and largest triangles and views off
// the map: what reaches GL is pinned, so a faster pass must hand over the
// same vertices, colours, coordinates and indices in the same draws.
TEST_F(WorldFrame, ThePassesHandGLTheSameStreamAsBefore)
{
    struct SCase {
        int side, triangle, x, y, moveX, moveY, dirtyRow;
        uint32_t seed;  // 0: flat grass
        uint64_t pinned;
    };
    const SCase kCases[] = {
        {64, 16, 0, 0, 1, 0, 10, 0, 0x6d80e1fd271bfea},
        {32, 16, 32, 32, 3, 2, 5, 1, 0x9ea9df78c208b658},
        {64, 2, 0, 0, 1, 1, 30, 2, 0x69ed380da6dc8759},
        {16, 190, -1024, -1024, 127, -127, 3, 3, 0x671cbaf2ceabf0be},
        {24, 32, 1016, 1016, 0, 0, 1, 4, 0xd1a28f4f102bba4f},
        {64, 11, 100, 200, -5, -7, 40, 5, 0x1adbd800621030df},
        {48, 27, -40, 60, -3, 9, 20, 6, 0xcd21e7ea2f83def},
        {64, 3, -8, -16, 0, -4, 63, 7, 0xabd19d9ff6db4638},
        {40, 5, 200, -8, -100, 0, 0, 8, 0x3b3c0fca668458f2},
    };
    MakeEngine();
    ASSERT_EQ(m_pEngine->InitEngine(), 1);
    s_sStream.vertexPointer = g_GL.VertexPointer;
    s_sStream.drawElements = g_GL.DrawElements;
    g_GL.VertexPointer = &HashedVertexPointer;
    g_GL.DrawElements = &HashedDrawElements;
    for (const SCase& c : kCases) {
        uint32_t s = c.seed;
        for (T_GFX_MAP_ELEMENT& e : m_vLayer) {
            s = s * 1664525u + 1013904223u;
            e = c.seed == 0 ? T_GFX_MAP_ELEMENT{0, 16, 8, 0}
                            : T_GFX_MAP_ELEMENT{static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16),
                                                static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)};
        }
        s_sStream.hash = 14695981039346656037ull;
        m_pEngine->SetTriangleSize(c.triangle << 16);
        m_pEngine->SetGfxLayerAccess(c.side, m_vLayer.data());
        m_pEngine->SetScrollOffsets(c.x, c.y);
        m_pEngine->RenderFrame(true, true);
        m_pEngine->SetScrollOffsets(c.x + c.moveX, c.y + c.moveY);
        m_pEngine->RenderFrame(false, false);
        GfxCell::MarkRedraw(m_vLayer[static_cast<size_t>(c.dirtyRow * c.side)]);
        GfxEngineSetup.m_iFirstDirtyRow = GfxEngineSetup.m_iLastDirtyRow = c.dirtyRow;
        GfxEngineSetup.m_bDeltaRedraw = 1;
        m_pEngine->RenderFrame(false, false);
        EXPECT_EQ(s_sStream.hash, c.pinned) << std::hex << "0x" << s_sStream.hash << " side " << std::dec << c.side
                                            << " triangle " << c.triangle << " seed " << c.seed;
    }
    g_GL.VertexPointer = s_sStream.vertexPointer;
    g_GL.DrawElements = s_sStream.drawElements;
}
