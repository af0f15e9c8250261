// The object pass over generated sprites on the headless driver: draw
// records from a fake object-info callback, buildings over the ground,
// objects hidden by the fog and the bounded marker lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "datagen/DataFolderGenerator.h"
#include "gfx/GfxEngine.h"
#include "world/GfxMapElement.h"
#include "gfx/GfxManager.h"
#include "gfx/ObjectPass.h"
#include "gfx/SpriteIds.h"
#include "platform/DataFolder.h"
#include "platform/Ticks.h"

using platform::SRgba;

namespace {

constexpr int kSide = 64;
std::vector<SGfxObjectInfo> s_vRecords;

SGfxObjectInfo* Record(unsigned int id, int)
{
    return id < s_vRecords.size() ? &s_vRecords[id] : nullptr;
}

class ObjectPassTest : public GfxTest {
protected:
    ObjectPassTest()
        : m_vLayer(static_cast<size_t>(kSide) * kSide, T_GFX_MAP_ELEMENT{0, 16, 8, 0}),
          m_vObjects(m_vLayer.size(), 0), m_vPiles(m_vLayer.size(), 0)
    {
        GfxEngineSetup = SGfxEngineSetup();
        s_vRecords.assign(256, SGfxObjectInfo());
    }
    ~ObjectPassTest() override
    {
        delete m_pEngine;
        g_pGfxEngine = nullptr;
        delete g_pGfxManager;
        g_pGfxManager = nullptr;
        GfxEngineSetup = SGfxEngineSetup();
        platform::ClearDataFolder();
        s_vRecords.clear();
    }
    void SetUp() override
    {
        GfxTest::SetUp();
        if (IsSkipped())
            return;
        std::string error;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), {}, &error)) << error;
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
        m_pEngine = new CGfxEngine();
        g_pGfxEngine = m_pEngine;
        g_pGfxManager = new CGfxManager();
        testing::internal::CaptureStdout();
        g_pGfxManager->OpenGFXFiles();
        testing::internal::GetCapturedStdout();
        m_pEngine->SetTriangleSize(0x100000);
        m_pEngine->SetScrollOffsets(0, 0);
        m_pEngine->SetGfxLayerAccess(kSide, m_vLayer.data());
        m_pEngine->SetObjectLayerAccess(&Record, m_vObjects.data(), m_vPiles.data());
        ASSERT_EQ(m_pEngine->InitEngine(), 1);
    }
    void Fill(const T_GFX_MAP_ELEMENT& e)
    {
        std::fill(m_vLayer.begin(), m_vLayer.end(), e);
        m_pEngine->SetGfxLayerAccess(kSide, m_vLayer.data());
    }
    // Object id on cell (x, y) with its record.
    SGfxObjectInfo& Place(int id, int x, int y, uint8_t kind, const SFrameInfo& frame)
    {
        m_vObjects[static_cast<size_t>(x + y * kSide)] = static_cast<uint16_t>(id);
        SGfxObjectInfo& r = s_vRecords[static_cast<size_t>(id)];
        r = SGfxObjectInfo();
        r.m_uObjectClass = kind;
        r.m_bVisible = 1;
        r.m_sMainFrame = frame;
        return r;
    }
    std::vector<uint8_t> Frame()
    {
        BeginFrame(1);
        m_pEngine->RenderFrame(true, true);
        EndFrame();
        return m_cGL.ReadPixels();
    }

    std::vector<T_GFX_MAP_ELEMENT> m_vLayer;
    std::vector<uint16_t> m_vObjects;
    std::vector<uint16_t> m_vPiles;
    CGfxEngine* m_pEngine = nullptr;
};

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// A building type the generated sprite set holds.
const SFrameInfo kCastle{SpriteIds::Building(0, 34), 0, 0};

TEST_F(ObjectPassTest, ABuildingCoversTheGroundUnlessTheFogHidesIt)
{
    const std::vector<uint8_t> ground = Frame();
    Place(1, 20, 16, 8, kCastle);
    const std::vector<uint8_t> built = Frame();
    EXPECT_GT(Differing(ground, built), 300) << "the sprite's colours at its anchor";
    EXPECT_GE(g_sObjectPassStats.callbacks, 1);
    // Fog 3/3 lights the land 58: objects of the map layer vanish.
    Fill(T_GFX_MAP_ELEMENT{0, 16, 8, 3 | 3 << 3});
    const std::vector<uint8_t> fogged = Frame();
    Place(1, 20, 16, 8, kCastle);
    EXPECT_EQ(Differing(fogged, Frame()), 0);
}

TEST_F(ObjectPassTest, TheMarkerListsKeep101)
{
    const SFrameInfo homling{SpriteIds::Homling(0, 0, 0, 3), 0, 0};
    int id = 1;
    for (int y = 8; y < 20 && id <= 102; y += 2)
        for (int x = y / 2 + 4; x < y / 2 + 24 && id <= 102; ++x, ++id)
            Place(id, x, y, 1, homling).m_uSelectionMarker = 1;
    ASSERT_EQ(id, 103);
    Frame();
    EXPECT_EQ(g_iHomlingSelectionCounter, ObjectPass::kMarkers) << "the 102nd is dropped";
    for (int i = 1; i <= 102; ++i)
        EXPECT_EQ(s_vRecords[static_cast<size_t>(i)].m_uSelectionMarker, 0) << "the pass clears what it drew";
}

// Half way (128 / 256) toward the right neighbour and a standing Homling
// moved by half a triangle (128, 0) are both drawn 8 pixels right.
TEST_F(ObjectPassTest, AWalkingAndAShiftedHomlingMeetHalfWayToTheRight)
{
    const SFrameInfo homling{SpriteIds::Homling(0, 0, 0, 3), 0, 0};
    const std::vector<uint8_t> ground = Frame();
    auto walk = [&](int direction, int progress, int dx) {
        SGfxObjectInfo& r = Place(1, 20, 16, 1, homling);
        r.m_uDirection = static_cast<uint8_t>(direction);
        r.m_uStepRemaining = static_cast<uint8_t>(progress);
        r.m_iScreenDx = dx;
        return Frame();
    };
    const std::vector<uint8_t> standing = walk(3, 0, 0);
    const std::vector<uint8_t> walking = walk(3, 128, 0);
    const std::vector<uint8_t> shifted = walk(255, 0, 128);
    EXPECT_GT(Differing(ground, standing), 0);
    EXPECT_GT(Differing(standing, walking), 0) << "moved";
    EXPECT_EQ(Differing(walking, shifted), 0) << "the same 8 pixels";
}

// A building under construction shows the part below its build line (the
// generated castle's pixels lie in the upper half of its box, so 1/16 up).
TEST_F(ObjectPassTest, BuildProgressShowsTheLowerPart)
{
    const std::vector<uint8_t> ground = Frame();
    auto built = [&](uint16_t progress) {
        Place(1, 20, 16, 8, kCastle).m_uConstruction = progress;
        return Differing(ground, Frame());
    };
    const int whole = built(0);
    const int part = built(0x1000);
    ASSERT_GT(whole, 0);
    EXPECT_GT(part, 0);
    EXPECT_LT(part, whole);
}

// The destination marker on its cell for five seconds of the injected
// clock: still drawn at 4999 ms, gone at 5000.
TEST_F(ObjectPassTest, TheDestinationMarkerShowsUntilFiveSeconds)
{
    const std::vector<uint8_t> ground = Frame();
    platform::CManualClock clock(1000);
    m_pEngine->SetDestinationMarkerPosition(20 + 16 * kSide);
    const struct {
        uint32_t after;
        bool shown;
    } kCases[] = {{0, true}, {4999, true}, {5000, false}, {7000, false}};
    for (const auto& c : kCases) {
        clock.Set(1000 + c.after);
        EXPECT_EQ(Differing(ground, Frame()) > 0, c.shown) << c.after << " ms";
    }
    m_pEngine->SetDestinationMarkerPosition(-1);
}

} // namespace
