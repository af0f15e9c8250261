// The object pass over generated sprites on the headless driver: draw
// records from a fake object-info callback, buildings over the ground,
// objects hidden by the fog and the bounded marker lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "datagen/DataFolderGenerator.h"
#include "gfx/GfxEngine.h"
#include "world/GfxMapElement.h"
#include "gfx/GfxManager.h"
#include "gfx/ObjectPass.h"
#include "gfx/SpriteIds.h"
#include "main/IGfxEffects.h"
#include "platform/DataFolder.h"
#include "platform/Ticks.h"
#include "spritewriter/SpriteSetWriter.h"

using platform::SRgba;

namespace {

constexpr int kSide = 64;
std::vector<SGfxObjectInfo> s_vRecords;
// Records an entity fills again at every ask (the pass clears parts of a
// vehicle's record and asks again when it draws it).
std::vector<SGfxObjectInfo> s_vRefilled;

SGfxObjectInfo* Record(unsigned int id, int)
{
    if (id < s_vRefilled.size() && s_vRefilled[id].m_bVisible)
        s_vRecords[id] = s_vRefilled[id];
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
        s_vRefilled.assign(256, SGfxObjectInfo());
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
        s_vRefilled.clear();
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

// Pixels of a frame in frame's first module colour (the generated sprites
// fill each module with one colour).
int Showing(const std::vector<uint8_t>& pixels, const SFrameInfo& frame)
{
    const uint32_t c = spritewriter::SpriteModuleColour(frame.m_iSprite, frame.m_iAnimation % 16);
    int n = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && std::abs(pixels[i + static_cast<size_t>(k)] - static_cast<int>(c >> (8 * k) & 0xFF)) <= 2;
        n += same ? 1 : 0;
    }
    return n;
}

// Any non-null layer header: the getters' mark that a record was filled.
const int s_iFilled = 1;

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// The generated sprite set with animation 1 of the map-object sprite made
// one of no steps: the pass draws nothing for it, and the sprite's other
// animations still draw.
TEST_F(ObjectPassTest, AnAnimationOfNoStepsDrawsNothing)
{
    std::map<int, std::vector<uint8_t>> entries;
    for (spritewriter::SGameSprite s : spritewriter::GameSprites()) {
        if (s.id == SpriteIds::kMapObjects)
            s.layout.steps[1] = 0;
        entries[s.id] = spritewriter::BuildSprite(s.id, s.layout);
    }
    const std::vector<uint8_t> bar = spritewriter::BuildSpritesBar(entries);
    std::ofstream(m_cDir.File("sprites.bar"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bar.data()), static_cast<std::streamsize>(bar.size()));
    delete g_pGfxManager;
    g_pGfxManager = new CGfxManager();
    testing::internal::CaptureStdout();
    g_pGfxManager->OpenGFXFiles();
    testing::internal::GetCapturedStdout();
    const std::vector<uint8_t> ground = Frame();
    Place(1, 20, 16, 32, SFrameInfo{SpriteIds::kMapObjects, 1, 0});
    EXPECT_EQ(Differing(ground, Frame()), 0) << "no steps";
    Place(1, 20, 16, 32, SFrameInfo{SpriteIds::kMapObjects, 2, 0});
    EXPECT_GT(Differing(ground, Frame()), 200) << "four steps";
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

// Two frames of the map-object sprite: 16 x 16 pixels of one colour each at
// (-8, -16) from the anchor (the edges blend, 15 x 15 show the colour).
const SFrameInfo kMoverFrame{SpriteIds::kMapObjects, 1, 0};
const SFrameInfo kCoverFrame{SpriteIds::kMapObjects, 2, 0};
constexpr int kWhole = 15 * 15;

// A ship or wheeled vehicle on cell (20, 16) and a standing Homling moved
// onto the same anchor from a later cell of the row or from the next row:
// ships are drawn after all rows, a wheeled vehicle right after its cell.
TEST_F(ObjectPassTest, ShipsComeAfterAllRowsAWheeledVehicleRightAfterItsCell)
{
    struct SCase {
        const char* what;
        uint8_t kind;
        int x, y, dx, dy;  // the Homling's cell and its shift (256 = one triangle, one row)
        bool moverOnTop;
    };
    const SCase cases[] = {
        {"ship, Homling on the next cell", 2, 21, 16, -256, 0, true},
        {"ship, Homling on the next row", 2, 20, 17, 128, -256, true},
        {"wheeled vehicle, Homling on the next cell", 4, 21, 16, -256, 0, false},
        {"wheeled vehicle, Homling on the next row", 4, 20, 17, 128, -256, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(m_vObjects.begin(), m_vObjects.end(), 0);
        SGfxObjectInfo& mover = Place(1, 20, 16, c.kind, kMoverFrame);
        mover.m_pLayerHeader = &s_iFilled;
        s_vRefilled[1] = mover;
        SGfxObjectInfo& cover = Place(2, c.x, c.y, 1, kCoverFrame);
        cover.m_uDirection = 255;
        cover.m_iScreenDx = c.dx;
        cover.m_iScreenDy = c.dy;
        const std::vector<uint8_t> pixels = Frame();
        const int mover8 = Showing(pixels, kMoverFrame), cover8 = Showing(pixels, kCoverFrame);
        EXPECT_GE(c.moverOnTop ? mover8 : cover8, kWhole - 4);
        EXPECT_LE(c.moverOnTop ? cover8 : mover8, 16) << "hidden";
    }
}

class CFakeEffects : public IGfxEffects {
public:
    void SetEffectsViewport(int, int, int, int, int) override {}
    SGfxObjectInfo* FirstEffect(int row) override { return row == m_iRow ? &m_sEffect : nullptr; }
    SGfxObjectInfo* NextEffect() override { return nullptr; }
    SGfxObjectInfo m_sEffect;
    int m_iRow = 16;
};

// An effect of row 16 placed on cell (20, 16)'s anchor (world (192, 128) at
// the start of the map) and a Homling of row 17 moved onto it: layer 192
// goes on top of everything, layer 0 is drawn with its row.
TEST_F(ObjectPassTest, EffectsOfDrawLayer192AreDrawnOnTop)
{
    CFakeEffects effects;
    m_pEngine->SetEffectSystemInterfacePtr(&effects);
    for (const uint8_t layer : {uint8_t{0}, uint8_t{192}}) {
        SCOPED_TRACE(static_cast<int>(layer));
        SGfxObjectInfo& e = effects.m_sEffect;
        e = SGfxObjectInfo();
        e.m_uObjectClass = 32;
        e.m_uLayer = layer;
        e.m_sMainFrame = kMoverFrame;
        e.m_iMapX = 20;
        e.m_fScreenX = 192.0f;
        e.m_fScreenY = 128.0f;
        SGfxObjectInfo& cover = Place(2, 20, 17, 1, kCoverFrame);
        cover.m_uDirection = 255;
        cover.m_iScreenDx = 128;
        cover.m_iScreenDy = -256;
        const std::vector<uint8_t> pixels = Frame();
        const bool top = layer == 192;
        EXPECT_GE(Showing(pixels, top ? kMoverFrame : kCoverFrame), kWhole - 4);
        EXPECT_LE(Showing(pixels, top ? kCoverFrame : kMoverFrame), 16);
    }
    m_pEngine->SetEffectSystemInterfacePtr(nullptr);
}

// A building's main frame (16 x 16 at (-8, -16)), its second frame (a
// castle, 16 x 8 at (-32, -48)) and selection marker 28 (16 x 16 over the
// main frame) by build progress: 0x8000 shows the lower half of the main
// frame, 0xFFFF only the second frame and the marker. (The edges of each
// frame blend: 15 x 15, 15 x 8 and 15 x 7 pixels show the colour.)
TEST_F(ObjectPassTest, BuildProgressHalfAndFull)
{
    const SFrameInfo main{SpriteIds::kMapObjects, 0, 0};
    const SFrameInfo second{SpriteIds::Building(0, 34), 0, 0};
    const SFrameInfo marker{SpriteIds::kPinned, 28, 0};
    struct SCase {
        uint16_t progress;
        uint8_t selection;
        int main, second, marker;  // pixels
    };
    const SCase cases[] = {{0, 0, kWhole, 105, 0}, {0x8000, 0, 120, 105, 0}, {0xFFFF, 28, 0, 105, kWhole}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.progress);
        SGfxObjectInfo& r = Place(1, 20, 16, 8, main);
        r.m_pLayerHeader = &s_iFilled;
        r.m_sSecondFrame = second;
        r.m_uConstruction = c.progress;
        r.m_uSelectionMarker = c.selection;
        const std::vector<uint8_t> pixels = Frame();
        EXPECT_NEAR(Showing(pixels, main), c.main, 4);
        EXPECT_NEAR(Showing(pixels, second), c.second, 4);
        EXPECT_NEAR(Showing(pixels, marker), c.marker, 4);
    }
}

// At fog 3/3 the land is lit 58: objects of the map layer and piles vanish,
// anything else in the pile layer still shows.
TEST_F(ObjectPassTest, UnderFog3ObjectsAndPilesVanishOtherPileLayerObjectsShow)
{
    Fill(T_GFX_MAP_ELEMENT{0, 16, 8, 3 | 3 << 3});
    const std::vector<uint8_t> fogged = Frame();
    const SFrameInfo frame{SpriteIds::kMapObjects, 0, 0};
    struct SCase {
        const char* what;
        bool pileLayer;
        uint8_t kind;
        bool shows;
    };
    const SCase cases[] = {
        {"a pile", true, 16, false},
        {"a decoration in the pile layer", true, 32, true},
        {"a decoration in the map-object layer", false, 32, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(m_vObjects.begin(), m_vObjects.end(), 0);
        std::fill(m_vPiles.begin(), m_vPiles.end(), 0);
        Place(1, 20, 16, c.kind, frame);
        if (c.pileLayer) {
            m_vObjects[static_cast<size_t>(20 + 16 * kSide)] = 0;
            m_vPiles[static_cast<size_t>(20 + 16 * kSide)] = 1;
        }
        EXPECT_EQ(Differing(fogged, Frame()) > 0, c.shows);
    }
}

int s_iIconRow = -1;
int s_iIconStop = 21;
void SelectIconRow(int row)
{
    s_iIconRow = row;
}
// Row 16: icon 5 at column 20, the row's end (255) at s_iIconStop, icon 6 at 22.
int IconAt(int column)
{
    if (s_iIconRow != 16)
        return 0;
    if (column == s_iIconStop)
        return 255;
    return column == 20 ? 5 : column == 22 ? 6 : 0;
}

TEST_F(ObjectPassTest, IconValue255EndsTheIconRow)
{
    m_pEngine->SetIconCallbacks(&SelectIconRow, &IconAt);
    m_pEngine->EnableIconLayer(true);
    for (const int stop : {21, 23}) {
        SCOPED_TRACE(stop);
        s_iIconStop = stop;
        const std::vector<uint8_t> pixels = Frame();
        EXPECT_NEAR(Showing(pixels, SFrameInfo{SpriteIds::kPinned, 5, 0}), kWhole, 4);
        EXPECT_NEAR(Showing(pixels, SFrameInfo{SpriteIds::kPinned, 6, 0}), stop == 21 ? 0 : kWhole, 4);
    }
    m_pEngine->EnableIconLayer(false);
    m_pEngine->SetIconCallbacks(nullptr, nullptr);
}

} // namespace
