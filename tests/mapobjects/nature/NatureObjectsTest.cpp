// The nature objects' lives: trees grow and are felled, stones give their
// units, fields, mushrooms and shadow herbs grow and rot, hives fill.
#include <gtest/gtest.h>

#include <vector>

#include "logic/IDarkTribe.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "main/IGfxEngine.h"
#include "world/IFogging.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/nature/CHive.h"
#include "mapobjects/nature/CMushroom.h"
#include "mapobjects/nature/CPlant.h"
#include "mapobjects/nature/CShadowHerb.h"
#include "mapobjects/nature/CStone.h"
#include "mapobjects/nature/CTree.h"
#include "mapobjects/nature/NatureTestSupport.h"
#include "support/RecordingSounds.h"

namespace {

// Notes each call with the game tick of that moment, read through the tick pointer. A test has to
// set that pointer before the first call can come.
class CDarkTribeRecorder final : public IDarkTribe {
public:
    void ChangePositionOrSurroundingToDarkLand(int x, int y, bool) override { calls.push_back({x, y, *tick}); }
    struct SCall {
        int x, y;
        uint32_t tick;
    };
    std::vector<SCall> calls;
    const uint32_t* tick = nullptr;
};

class CFixedFog final : public IFogging {
public:
    explicit CFixedFog(bool visible) : m_bVisible(visible) {}
    bool IsPositionVisible(int, int) const override { return m_bVisible; }
    bool m_bVisible;
};

// Every element is drawn at one screen point.
class COneScreenPoint final : public IGfxEngine {
public:
    COneScreenPoint(int sx, int sy) : m_iX(sx), m_iY(sy) {}
    int InitEngine() override { return 1; }
    int RebuildRenderEnvironment() override { return 1; }
    void SetTriangleSize(int) override {}
    void SetScrollOffsets(int, int) override {}
    int EnableMiniMap(bool, int, int) override { return 0; }
    int RenderFrame(bool, bool) override { return 0; }
    int ShowFrame() override { return 1; }
    void SetTickCounterAdress(const uint32_t*) override {}
    void SetDestinationMarkerPosition(int) override {}
    int GetOutputWidth() override { return 320; }
    int GetOutputHeight() override { return 480; }
    int GetScreenOffsetsByMapIndices(int, int, int& sx, int& sy) override
    {
        sx = m_iX;
        sy = m_iY;
        return 1;
    }
    int GetClosestMapPoint(int, int, int&, int&) override { return 0; }
    float GetCurrentZoomFactor() override { return 1.0f; }
    void DrawRectangle(const rect<int>*, uint32_t) override {}
    int m_iX, m_iY;
};

class NatureObjectsTest : public NatureTest {
protected:
    void SetUp() override
    {
        NatureTest::SetUp();
        // The base SetUp clears the object infos, so these have to be read after it.
        Info({{"OBJECT_TREE01A", 1, 1, 0, 0}, {"OBJECT_MINESET1", 1, 0, 0, 0}});
    }
    // Ticks until the element's object is static or gone; -1 after limit.
    int TicksUntil(int x, int y, bool (*done)(const IDecoObject*), int limit)
    {
        // The check comes before the tick, so the result is the number of ticks run, and 0 means
        // done from the start. A wait that fails has run limit + 1 ticks.
        for (int n = 0; n <= limit; ++n) {
            if (done(At(x, y)))
                return n;
            Tick();
        }
        return -1;
    }
    static bool StaticOrGone(const IDecoObject* o) { return !o || o->IsStatic(); }
    static bool Gone(const IDecoObject* o) { return !o; }
    template <class T>
    static T* Live(int x, int y)
    {
        return dynamic_cast<T*>(At(x, y));
    }
};

TEST_F(NatureObjectsTest, ASaplingGrowsInExactly3720Ticks)
{
    g_cDecoObjMgr.AddDecoObj(10, 10, 1, 0, 0);
    ASSERT_NE(Live<CTree>(10, 10), nullptr);
    EXPECT_FALSE(At(10, 10)->IsStatic());
    // Updates come in tick 32 and then every 31 ticks, so the 120th falls in tick 32 + 119 * 31 =
    // 3721.
    EXPECT_EQ(TicksUntil(10, 10, &StaticOrGone, 4000), 3721);  // grown in the tick 3720 after planting's
    ASSERT_NE(At(10, 10), nullptr);
    EXPECT_EQ(Live<CTree>(10, 10)->m_uStage, CTree::kGrown);
    EXPECT_EQ(Resource(10, 10), 0x71);
    EXPECT_EQ(tiling->Blocked(10, 10), 1);  // the footprint stays from planting on
}

TEST_F(NatureObjectsTest, ATreeIsFelledCutAndVanishes)
{
    // The jobs of type 1 start at 16 and the stage is added to that, so these two lines set the
    // frame counts of two stages alone.
    gfx.frames[16 + CTree::kFalling] = 5;
    gfx.frames[16 + CTree::kVanishing] = 2;
    const int grown = g_cDecoObjMgr.AddDecoObj(10, 10, 1, 0, 1);
    const int id = CMapObjectMgr::GetFreeSlot();
    ASSERT_TRUE(g_cDecoObjMgr.NewTree(grown, id, 10, 10));
    CTree* t = Live<CTree>(10, 10);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_uStage, CTree::kGrown);
    EXPECT_EQ(t->m_iBookedSlot, -1);  // it waits for the woodcutter
    t->Take(1);
    EXPECT_EQ(Resource(10, 10), 0);
    EXPECT_EQ(t->m_uStage, CTree::kFalling);
    Tick(4);  // the fall lasts frame count - 1 ticks
    EXPECT_EQ(t->m_uStage, CTree::kFalling);
    Tick(1);
    EXPECT_EQ(t->m_uStage, CTree::kLying);
    // With the felling blow that makes five Takes in all: one to start the fall, four to use up
    // the lying trunk.
    for (int k = 0; k < 4; ++k)
        t->Take(1);
    EXPECT_EQ(t->m_uStage, CTree::kRemains);
    // Booked between two ticks: the first update comes in the 32nd.
    Tick(31 * 2);
    // Updates fall in ticks 32 and 63. After 62 ticks only the first has come and the stage needs
    // both, so the very next tick makes the change.
    EXPECT_EQ(t->m_uStage, CTree::kRemains);
    Tick(1);
    EXPECT_EQ(t->m_uStage, CTree::kVanishing);
    // Two frames, one per two updates of 31 ticks, then the tree is gone.
    EXPECT_EQ(TicksUntil(10, 10, &Gone, 1000), 2 * 62);
    // A count of 0 shows that the blocks set at planting have been taken back in full. A missed
    // clear would leave it above 0, a double one below.
    EXPECT_EQ(tiling->Blocked(10, 10), 0);
    EXPECT_EQ(Flags(10, 10) & 0x40, 0);
    EXPECT_EQ(PileLayer(10, 10), 0);
}

TEST_F(NatureObjectsTest, ASecondTakeWhileFallingSkipsTheFall)
{
    const int grown = g_cDecoObjMgr.AddDecoObj(10, 10, 1, 0, 1);
    ASSERT_TRUE(g_cDecoObjMgr.NewTree(grown, CMapObjectMgr::GetFreeSlot(), 10, 10));
    CTree* t = Live<CTree>(10, 10);
    t->Take(1);
    t->Take(1);
    EXPECT_EQ(t->m_uStage, CTree::kLying);
    // With the default 3 frames the fall would be over well within 31 ticks. The stage is still
    // kLying, so what was booked for the fall does not push the tree on.
    Tick(31);
    EXPECT_EQ(t->m_uStage, CTree::kLying);
}

TEST_F(NatureObjectsTest, TheFallIsHeardOnlyWhenSeenAndWithASoundManager)
{
    struct SCase {
        bool sound, visible;
        size_t played;
    };
    int x = 4;
    for (const SCase& c : {SCase{true, true, 1}, SCase{true, false, 0}, SCase{false, true, 0}}) {
        CRecordingSounds sounds;
        CFixedFog fog(c.visible);
        g_pSoundManager = c.sound ? &sounds : nullptr;
        g_pFogging = &fog;
        const int grown = g_cDecoObjMgr.AddDecoObj(x, 10, 1, 0, 1);
        ASSERT_TRUE(g_cDecoObjMgr.NewTree(grown, CMapObjectMgr::GetFreeSlot(), x, 10));
        Live<CTree>(x, 10)->Take(1);
        Tick(31);
        EXPECT_EQ(Live<CTree>(x, 10)->m_uStage, CTree::kLying);
        // The globals point to locals of this round, so they are cleared before those go out of
        // scope.
        g_pSoundManager = nullptr;
        g_pFogging = nullptr;
        EXPECT_EQ(sounds.played.size(), c.played) << c.sound << c.visible;
        if (!sounds.played.empty())
            EXPECT_EQ(sounds.played[0], CTree::kFallSound);
        // Each case needs ground of its own, as the tree of the last one still lies in the world.
        x += 6;
    }
}

TEST_F(NatureObjectsTest, TheFallIsHeardOnlyOnThe320By480Screen)
{
    struct SCase {
        int sx, sy;
        size_t played;
    };
    int x = 4;
    // Both edges are tested: 0 and 319 across, 0 and 479 down are on the screen, while 320, 480
    // and -1 are off it. In each silent case just one coordinate is outside.
    for (const SCase& c : {SCase{0, 0, 1}, SCase{319, 479, 1}, SCase{320, 10, 0}, SCase{10, 480, 0},
                           SCase{-1, 10, 0}, SCase{10, -1, 0}}) {
        CRecordingSounds sounds;
        CFixedFog fog(true);
        COneScreenPoint screen(c.sx, c.sy);
        g_pSoundManager = &sounds;
        g_pFogging = &fog;
        g_pGfxEngine = &screen;
        const int grown = g_cDecoObjMgr.AddDecoObj(x, 10, 1, 0, 1);
        ASSERT_TRUE(g_cDecoObjMgr.NewTree(grown, CMapObjectMgr::GetFreeSlot(), x, 10));
        Live<CTree>(x, 10)->Take(1);
        Tick(31);
        g_pSoundManager = nullptr;
        g_pFogging = nullptr;
        g_pGfxEngine = nullptr;
        EXPECT_EQ(sounds.played.size(), c.played) << c.sx << "," << c.sy;
        x += 6;
    }
}

TEST_F(NatureObjectsTest, CreatingWithoutAFreeIdChangesNothing)
{
    const int32_t saved = CMapObjectMgr::m_iMinFreeId;
    CMapObjectMgr::m_iMinFreeId = 0xFFFF;  // the table reads as full
    // 0 is the answer when no object was made. The checks below show that the id is needed before
    // anything is written: pile, resource, flags, land block and m_uMade stay at 0.
    EXPECT_EQ(g_cDecoObjMgr.AddDecoObj(10, 10, 1, 0, 1), 0);
    EXPECT_EQ(g_cDecoObjMgr.AddDecoObj(12, 10, 41, 3, 1), 0);
    // The id counter is static and outlives the test, so it is put back before the checks.
    CMapObjectMgr::m_iMinFreeId = saved;
    EXPECT_EQ(PileLayer(10, 10), 0);
    EXPECT_EQ(Resource(10, 10), 0);
    EXPECT_EQ(Flags(10, 10), 0);
    EXPECT_EQ(tiling->Blocked(10, 10), 0);
    EXPECT_EQ(g_cDecoObjMgr.Instance(1).m_uMade, 0);
    EXPECT_EQ(Resource(12, 10), 0);
}

TEST_F(NatureObjectsTest, AHiveSetOutNearAFlowerStartsGrowing)
{
    // The flower has to be there first: the hive looks for one when it is set out, and only then
    // starts in kGrowing1 instead of kEmpty.
    g_cDecoObjMgr.AddDecoObjWithoutFlags(34, 30, 186, 0, 1);  // distance 4
    g_cDecoObjMgr.AddDecoObjWithoutFlags(30, 30, 217, 0, 0);
    EXPECT_EQ(Live<CHive>(30, 30)->m_uStage, CHive::kGrowing1);
    g_cDecoObjMgr.AddDecoObjWithoutFlags(40, 40, 217, 0, 0);
    g_cDecoObjMgr.AddDecoObjWithoutFlags(41, 40, 186, 0, 1);  // distance 1 is too near
    EXPECT_FALSE(Live<CHive>(40, 40)->IsFlowerInSurrounding());
}

TEST_F(NatureObjectsTest, TreeDrawClasses)
{
    const int grown = g_cDecoObjMgr.AddDecoObj(10, 10, 1, 0, 1);
    EXPECT_EQ(CDecoObjMgr::DecoAt(grown)->GetGfxInfos()->m_uObjectClass, 32);
    g_cDecoObjMgr.AddDecoObj(20, 10, 1, 0, 0);
    EXPECT_EQ(At(20, 10)->GetGfxInfos()->m_uObjectClass, 16);
}

TEST_F(NatureObjectsTest, AStoneOf13Yields13Units)
{
    g_cDecoObjMgr.AddDecoObj(10, 10, 136, 0, 1);
    int units = 0;
    while (IDecoObject* o = At(10, 10)) {
        // Bounds the loop, which would run on for ever if a Take did not use up a unit.
        ASSERT_LT(units, 20);
        const int id = CMapObjectMgr::GetFreeSlot();
        // NewStone is called again for each unit, with the id read from the element in this round
        // and not kept from the last.
        ASSERT_TRUE(g_cDecoObjMgr.NewStone(o->m_uId, id, 10, 10));
        Live<CStone>(10, 10)->Take(1);
        ++units;
        // After the first unit 12 are left and the resource reads 0x6C, after the twelfth 0x61.
        // With the last one the stone goes, and the resource drops to 0, not to 0x60.
        if (At(10, 10))
            EXPECT_EQ(Resource(10, 10), 0x60 + 13 - units);
    }
    EXPECT_EQ(units, 13);
    EXPECT_EQ(Resource(10, 10), 0);
    EXPECT_EQ(tiling->Blocked(10, 10), 0);
}

TEST_F(NatureObjectsTest, AStoneWithoutUnitsIsRemoved)
{
    const int s = g_cDecoObjMgr.AddDecoObj(10, 10, 41, 3, 1);
    ASSERT_TRUE(g_cDecoObjMgr.NewStone(s, CMapObjectMgr::GetFreeSlot(), 10, 10));
    Live<CStone>(10, 10)->m_uAmount = 0;
    Live<CStone>(10, 10)->Take(1);
    EXPECT_EQ(At(10, 10), nullptr);
}

TEST_F(NatureObjectsTest, FieldsGrowAndRot)
{
    struct SCase {
        int type;
        bool faster;
        int ticks;
    };
    // 3 x 30 updates; under the spell every 15 ticks after the first.
    const SCase cases[] = {{209, false, 2790}, {209, true, 31 + 89 * 15}, {162, false, 2790}};
    int x = 4;
    for (const SCase& c : cases) {
        g_cDecoObjMgr.AddDecoObj(x, 10, c.type, 0, 0);
        // The first update is already booked at 31 ticks when the flag is set, so only the other
        // 89 of the 90 come every 15: 31 + 1335 = 1366 ticks against 2790.
        if (c.faster)
            At(x, 10)->m_uFlags |= IDecoObject::kFlagFasterCrops;
        EXPECT_EQ(TicksUntil(x, 10, &StaticOrGone, 3000), c.ticks + 1) << c.type;
        ASSERT_NE(At(x, 10), nullptr);
        EXPECT_TRUE(At(x, 10)->m_uFlags & IDecoObject::kFlagReady);
        x += 10;
    }
}

TEST_F(NatureObjectsTest, RodRotsOnlyGrownFieldPlants)
{
    struct SCase {
        int type, grown;
        bool rots;
        int stage;
    };
    // The three grown plants rot, but the stage they enter differs: 5 for 209, 4 for 162 and 211.
    // A young plant, a tree and an empty element stay as they are.
    const SCase cases[] = {{209, 1, true, 5}, {162, 1, true, 4}, {211, 1, true, 4},
                           {209, 0, false, 0}, {1, 1, false, 0}, {0, 0, false, 0}};
    int x = 2;
    for (const SCase& c : cases) {
        if (c.type)
            g_cDecoObjMgr.AddDecoObj(x, 20, c.type, 0, c.grown);
        const int before = PileLayer(x, 20);
        g_cDecoObjMgr.Rod(g_cWorld.WorldIdx(x, 20));
        if (c.rots) {
            CPlant* p = Live<CPlant>(x, 20);
            ASSERT_NE(p, nullptr) << c.type;
            EXPECT_FALSE(p->IsStatic());
            EXPECT_EQ(p->m_uStage, c.stage) << c.type;
        } else {
            // The same id in the pile layer means that Rod neither removed nor replaced what was
            // there.
            EXPECT_EQ(PileLayer(x, 20), before) << c.type;
        }
        x += 4;
    }
}

TEST_F(NatureObjectsTest, MushroomsGrowIn465Ticks)
{
    g_cDecoObjMgr.AddDecoObj(10, 10, 213, 0, 0);
    // 15 updates, the last of them in tick 32 + 14 * 31 = 466.
    EXPECT_EQ(TicksUntil(10, 10, &StaticOrGone, 1000), 466);
}

TEST_F(NatureObjectsTest, AShadowHerbDarkensTwiceThenRots)
{
    CDarkTribeRecorder dark;
    // The recorder reads the running count, which Tick raises only after the objects have had
    // their updates.
    dark.tick = &gameData->m_uLogicTick;
    g_pDarkTribe = &dark;
    g_cDecoObjMgr.AddDecoObj(10, 10, 216, 0, 0);
    const int gone = TicksUntil(10, 10, &Gone, 1000);
    // Cleared before the ASSERT, which leaves the test at once when it fails and takes the
    // recorder with it.
    g_pDarkTribe = nullptr;
    ASSERT_EQ(dark.calls.size(), 2u);
    EXPECT_EQ(dark.calls[1].tick - dark.calls[0].tick, 31u);
    EXPECT_EQ(dark.calls[0].x, 10);
    EXPECT_GT(gone, 0);
}

// The game's own land rules behind the seam: the herb's element turns dark.
TEST_F(NatureObjectsTest, AShadowHerbDarkensItsLandThroughTheZoviVurudsRules)
{
    IDarkTribe* saved = g_pDarkTribe;
    g_pDarkTribe = &g_cDarkTribe;
    // Land, not water, around the herb.
    for (int y = 6; y <= 14; ++y)
        for (int x = 6; x <= 14; ++x)
            g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType = 16;
    g_cDecoObjMgr.AddDecoObj(10, 10, 216, 0, 0);
    TicksUntil(10, 10, &Gone, 1000);
    g_pDarkTribe = saved;
    // Bit 0x04 marks the dark land. (20, 20) lies outside the prepared square and shows that the
    // change stays near the herb.
    EXPECT_TRUE(g_cWorld.Flags(g_cWorld.WorldIdx(10, 10)) & 0x04);
    EXPECT_FALSE(g_cWorld.Flags(g_cWorld.WorldIdx(20, 20)) & 0x04);
}

TEST_F(NatureObjectsTest, AHiveFillsFasterWithAFlowerNear)
{
    struct SCase {
        bool flower;
        int updates;
    };
    for (const SCase& c : {SCase{false, 60}, SCase{true, 21}}) {
        g_cDecoObjMgr.AddDecoObjWithoutFlags(30, 30, 217, 0, 0);
        CHive* h = Live<CHive>(30, 30);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->m_uStage, CHive::kEmpty);
        // Placed after the hive, since a flower already there would start it in kGrowing1 and the
        // count would not begin at kEmpty.
        if (c.flower)
            g_cDecoObjMgr.AddDecoObjWithoutFlags(32, 30, 184, 0, 1);  // distance 2, from the next update on
        int ticks = 0;
        while (h->m_uStage != CHive::kFull && ticks < 5000) {
            Tick();
            ++ticks;
        }
        // Updates come in the 32nd tick after the hive was set out, then every 31.
        EXPECT_EQ((ticks - 32) / 31 + 1, c.updates) << c.flower;
        EXPECT_TRUE(h->m_uFlags & IDecoObject::kFlagReady);
        // The next round uses the same elements, so both are emptied. From here on h must not be
        // used.
        g_cDecoObjMgr.RemoveDecoObject(30, 30);
        g_cDecoObjMgr.RemoveDecoObject(32, 30);
    }
}

TEST_F(NatureObjectsTest, TakingHoneyRestartsTheHiveUnlessTheDrawIsLow)
{
    g_cDecoObjMgr.AddDecoObjWithoutFlags(30, 30, 217, 0, 0);
    CHive* h = Live<CHive>(30, 30);
    h->m_uStage = CHive::kFull;
    h->m_uFlags |= IDecoObject::kFlagReady;
    h->m_iFullTime = 100;
    gameData->m_uRandomState = 0;  // the next state's upper bits are 0
    // A low draw leaves the hive full, so the same hive can be tapped a second time below.
    h->Decrease(1);
    EXPECT_EQ(h->m_uStage, CHive::kFull);
    gameData->m_uRandomState = 12345;
    h->Decrease(1);
    EXPECT_EQ(h->m_uStage, CHive::kEmpty);
    EXPECT_FALSE(h->m_uFlags & IDecoObject::kFlagReady);
    EXPECT_EQ(h->m_iFullTime, 100);  // not reset
}

} // namespace
