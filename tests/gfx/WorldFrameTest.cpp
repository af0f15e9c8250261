// The engine's life on the headless driver and its world frame: the four
// back-end textures made once and removed again, the ground of a generated
// 64 x 64 layer drawn through the coded atlas and read back from the
// screen, and the minimap texture on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GfxTestSupport.h"
#include "Utils/GameAlloc.h"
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
#include "texwriter/LandAtlas.h"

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
