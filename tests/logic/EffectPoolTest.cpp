// The effect pool: starting, drawing row by row, expiry at the draw tick,
// moving effects and their counters, a full pool.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "main/PlayerManager.h"
#include "support/SavedBytes.h"

namespace {

// Runs a pool against a spy sound manager on the world of LogicTest. Time moves only through
// SetTick; the tests then draw or call Execute to see what the pool does with it.
class EffectPoolTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        g_pSoundManager = &m_cSound;
    }
    void TearDown() override
    {
        g_pSoundManager = nullptr;
        LogicTest::TearDown();
    }
    // Draws every row of the map once at the current tick; the draw records.
    std::vector<SGfxObjectInfo> Draw(CEffects& pool)
    {
        // This call comes before the walk because it sets both the visible area and the draw tick,
        // the time by which effects start and expire. The found records are copied, so the result
        // stays usable after the pool moves on.
        pool.SetEffectsViewport(0, 0, 1023, 1023, 1023);
        std::vector<SGfxObjectInfo> drawn;
        for (int row = 0; row < static_cast<int>(g_cWorld.Height()); ++row)
            for (SGfxObjectInfo* i = pool.FirstEffect(row); i; i = pool.NextEffect())
                drawn.push_back(*i);
        return drawn;
    }
    SSpyLog m_cLog;
    // The spy is constructed with m_cLog, which therefore has to be declared before it.
    CSpySoundManager m_cSound{m_cLog};
    CEffects m_cPool;
};

TEST_F(EffectPoolTest, TheEngineKnowsThePoolWhileItLives)
{
    {
        CEffects pool;
        EXPECT_EQ(m_cEngine.m_pEffects, &pool);
    }
    // The pointer goes to null and not back to the fixture's own m_cPool, which was constructed
    // earlier.
    EXPECT_EQ(m_cEngine.m_pEffects, nullptr);
}

TEST_F(EffectPoolTest, ADelayedEffectShowsFromItsStartAndSoundsOnce)
{
    SetTick(100);
    // The result counts from now, not from tick 0: delay 5 plus duration 10 is 15, not 115.
    EXPECT_EQ(m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 48, 20, 21, 5, 10, false), 15);
    std::vector<size_t> counts;
    for (uint32_t t = 100; t < 120; ++t) {
        SetTick(t);
        counts.push_back(Draw(m_cPool).size());
    }
    // Five empty ticks, then ten drawn ones, 105 to 114; at 115 the effect is gone, so the end
    // tick itself is excluded.
    const std::vector<size_t> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"sound 48 20 21"}));
    // Execute was never called here, so drawing alone is enough to free an effect that has ended.
    EXPECT_EQ(m_cPool.UsedRecords(), 0);
}

// One way of adding a single effect, with the object class and layer its draw record must carry.
struct SVisualCase {
    const char* name;
    std::function<void(CEffects&)> add;
    int kind;
    int layer;
};

TEST_F(EffectPoolTest, EachVisualiserSetsItsKindAndLayer)
{
    // Player 2 is the one the angel case passes; its race and colour come from this table.
    CPlayerManager::m_cPlayerInfos[2].m_iRace = 1;
    CPlayerManager::m_cPlayerInfos[2].m_iColor = 5;
    const SVisualCase cases[] = {
        {"effect", [](CEffects& p) { p.AddEffect(EFFECT_IMPACT_GROUND, 0, 20, 20, 0, 0, false); }, 128, 0},
        {"top", [](CEffects& p) { p.AddEffect(EFFECT_IMPACT_GROUND, 0, 20, 20, 0, 0, true); }, 128, 192},
        {"angel", [](CEffects& p) { p.AddAngel(EFFECT_ANGEL_1, 0, 20, 20, 2, 0); }, 1, 0},
        {"arrow", [](CEffects& p) { p.AddMissile(EFFECT_MISSILE_ARROW, 20 | 20 << 16, 40 | 20 << 16, 0, 0, 0); }, 64, 0},
        {"fireball", [](CEffects& p) { p.AddMissile(EFFECT_MISSILE_STONE1, 20 | 20 << 16, 40 | 20 << 16, 0, 0, 0); }, 64, 192},
        {"animal", [](CEffects& p) { p.AddStagnantAnimal(3, 0, 20, 20, 2, 0); }, 128, 0},
        {"moving", [](CEffects& p) { p.CreateMovingEffect(EFFECT_BIRD, 20, 20); }, 128, 192},
    };
    // A new pool per case leaves exactly one effect to draw. Cases with duration 0 are still drawn
    // at tick 0, and the missiles are still at their start, x 20, and not on the way to 40.
    for (const SVisualCase& c : cases) {
        CEffects pool;
        SetTick(0);
        c.add(pool);
        const std::vector<SGfxObjectInfo> drawn = Draw(pool);
        // Asserted and not merely expected, because the lines below read element 0.
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(drawn[0].m_uObjectClass, c.kind) << c.name;
        EXPECT_EQ(drawn[0].m_uLayer, c.layer) << c.name;
        EXPECT_EQ(drawn[0].m_bVisible, 1) << c.name;
        EXPECT_EQ(drawn[0].m_iMapX, 20) << c.name;
    }
}

TEST_F(EffectPoolTest, AnAngelTakesRaceAndColourFromThePlayerTable)
{
    CPlayerManager::m_cPlayerInfos[3].m_iRace = 2;
    CPlayerManager::m_cPlayerInfos[3].m_iColor = 6;
    SetTick(0);
    // Delay 4 plus the angel's 14 ticks. At tick 6 it has been showing for two ticks, hence frame
    // 2 below.
    EXPECT_EQ(m_cPool.AddAngel(EFFECT_ANGEL_2, 0, 20, 20, 3, 4), 4 + 14);
    SetTick(6);
    const std::vector<SGfxObjectInfo> drawn = Draw(m_cPool);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_uRace, 2u);
    EXPECT_EQ(drawn[0].m_uColor, 6u);
    EXPECT_EQ(drawn[0].m_uJob, 309u);
    EXPECT_EQ(drawn[0].m_uFrame, 2u);
    // No angel type, or a player number of 9, gives back the bare delay 4 with no length added.
    EXPECT_EQ(m_cPool.AddAngel(EFFECT_ANGEL_NONE, 0, 20, 20, 3, 4), 4);
    EXPECT_EQ(m_cPool.AddAngel(EFFECT_ANGEL_1, 0, 20, 20, 9, 4), 4);
}

TEST_F(EffectPoolTest, ARowOfSeventyDrawsSixtyFour)
{
    SetTick(0);
    // The columns wrap at 64, so effects 64 to 69 share columns 0 to 5 with the first six.
    for (int i = 0; i < 70; ++i)
        m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, i % 64, 30, 0, 50, false);
    m_cPool.SetEffectsViewport(0, 0, 1023, 1023, 1023);
    int row30 = 0, row31 = 0;
    for (SGfxObjectInfo* i = m_cPool.FirstEffect(30); i; i = m_cPool.NextEffect())
        ++row30;
    for (SGfxObjectInfo* i = m_cPool.FirstEffect(31); i; i = m_cPool.NextEffect())
        ++row31;
    EXPECT_EQ(row30, 64);
    // Rows 30 and 31 lie in the same band of 16 rows, yet row 31 stays empty: a row's walk gives
    // only the effects of that exact row.
    EXPECT_EQ(row31, 0);
    // Effects left out of the drawing keep their records; they are not dropped from the pool.
    EXPECT_EQ(m_cPool.UsedRecords(), 70);
}

TEST_F(EffectPoolTest, ColumnsOutsideTheViewportAreNotDrawn)
{
    SetTick(0);
    m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, 2, 30, 0, 50, false);
    m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, 60, 30, 0, 50, false);
    // Squares are 16 elements wide, so x 2 falls into square column 0 and x 60 into column 3.
    m_cPool.SetEffectsViewport(40, 0, 0, 0, 63);  // square columns 1 to 3
    int n = 0;
    for (SGfxObjectInfo* i = m_cPool.FirstEffect(30); i; i = m_cPool.NextEffect())
        n += i->m_iMapX == 60;
    EXPECT_EQ(n, 1);
}

TEST_F(EffectPoolTest, A512MapIsSweptWithin32Ticks)
{
    // The world grows first and a local pool is built after it, since m_cPool was constructed
    // before the map had this size.
    MakeWorld(512);
    CEffects pool;
    SetTick(0);
    // 512 / 16 gives 32 x 32 squares, and each of the 1024 gets one effect that has ended by tick
    // 2.
    for (int sy = 0; sy < 32; ++sy)
        for (int sx = 0; sx < 32; ++sx)
            pool.AddEffect(EFFECT_IMPACT_GROUND, 0, sx * 16 + 3, sy * 16 + 5, 0, 1, false);
    SetTick(2);
    pool.SetEffectsViewport(0, 0, 0, 0, 0);  // the draw tick only; no row is drawn
    // Each Execute sweeps a thirty-second of the squares, here 32 effects. After 31 calls 32 of
    // the 1024 are left, and the next call frees them.
    for (int t = 0; t < 31; ++t)
        pool.Execute();
    EXPECT_EQ(pool.UsedRecords(), 32);
    pool.Execute();
    EXPECT_EQ(pool.UsedRecords(), 0);
}

TEST_F(EffectPoolTest, WithoutAViewportNothingExpires)
{
    SetTick(10);
    m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, 5, 5, 0, 1, false);
    // Expiry is measured against the draw tick, which only a viewport call moves. With none made,
    // 189 sweeps at rising logic ticks leave an effect of duration 1 in place.
    for (uint32_t t = 11; t < 200; ++t) {
        SetTick(t);
        m_cPool.Execute();
    }
    EXPECT_EQ(m_cPool.UsedRecords(), 1);
}

TEST_F(EffectPoolTest, MovingEffectsLiveUntilDeletedAndTheirCountersStayAtZeroOrAbove)
{
    SetTick(0);
    const unsigned a = m_cPool.CreateMovingEffect(EFFECT_BUTTERFLY1, 10, 10);
    const unsigned b = m_cPool.CreateMovingEffect(EFFECT_BUTTERFLY1, 12, 10);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(m_cPool.NumberOfMovingEffects(EFFECT_BUTTERFLY1), 2);
    SetTick(5000);
    m_cPool.SetEffectsViewport(0, 0, 0, 0, 0);
    // 64 calls are twice what even the 512 map needs for a full sweep, so the two records survive
    // because moving effects do not expire, not because they were missed.
    for (int t = 0; t < 64; ++t)
        m_cPool.Execute();
    EXPECT_EQ(m_cPool.UsedRecords(), 2);
    // A change of type takes one from the old type's counter and adds one to the new type's.
    m_cPool.ChangeMovingEffectType(b, EFFECT_BIRD);
    EXPECT_EQ(m_cPool.NumberOfMovingEffects(EFFECT_BUTTERFLY1), 1);
    EXPECT_EQ(m_cPool.NumberOfMovingEffects(EFFECT_BIRD), 1);
    // A type value the pool does not accept leaves the record as it was.
    m_cPool.ChangeMovingEffectType(b, static_cast<EFFECT_TYPES>(86));
    EXPECT_EQ(m_cPool.Record(static_cast<int>(b)).m_uType, EFFECT_BIRD);
    m_cPool.DeleteMovingEffect(a);
    // Deleting again must not count down twice or free the record twice. Number 0 is what
    // CreateMovingEffect returns when the pool is full, and deleting it does nothing.
    m_cPool.DeleteMovingEffect(a);
    m_cPool.DeleteMovingEffect(0);
    EXPECT_EQ(m_cPool.NumberOfMovingEffects(EFFECT_BUTTERFLY1), 0);
    EXPECT_EQ(m_cPool.UsedRecords(), 1);
    // A freed record keeps its type byte; a late step of it finds no effect.
    EFFECT_TYPES type;
    int x, y, direction;
    m_cPool.GetMovingEffectInfo(a, type, x, y, direction);
    EXPECT_EQ(type, EFFECT_NO_EFFECT);
    // Records below kFirstEffect are never handed out; the last 1 is the bird that is still alive.
    EXPECT_EQ(m_cPool.FreeRecords(), CEffects::kRecords - CEffects::kFirstEffect - 1);
}

TEST_F(EffectPoolTest, AMovingEffectWalksToItsDestination)
{
    SetTick(0);
    const unsigned e = m_cPool.CreateMovingEffect(EFFECT_DUCKMA, 10, 10);
    // Ten elements of 16 pixels make the 160 pixels. The result is the number of ticks the walk
    // takes.
    const int steps = m_cPool.SetMovingEffectDestination(e, 20, 10, 0);
    EXPECT_EQ(steps, 32);  // 160 pixels x 0.2
    EFFECT_TYPES type;
    int x, y, direction;
    // Half of the 32 ticks is half of the way, from 10 to 15. At tick 100 the walk is long over
    // and the effect stands at 20 instead of running on.
    SetTick(16);
    m_cPool.GetMovingEffectInfo(e, type, x, y, direction);
    EXPECT_EQ(type, EFFECT_DUCKMA);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(direction, 10);
    SetTick(100);
    m_cPool.GetMovingEffectInfo(e, type, x, y, direction);
    EXPECT_EQ(x, 20);
    // Stopping gives the frame count and keeps the place.
    EXPECT_EQ(m_cPool.SetMovingEffectDestination(e, 0, 0, 1), CFrameTableGfxManager::EffectFrames(EFFECT_DUCKMA));
    // With 1 as the last argument the coordinates 0, 0 are not used as a target, and the place
    // reached is written to the record as its new position.
    m_cPool.GetMovingEffectInfo(e, type, x, y, direction);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(m_cPool.Record(static_cast<int>(e)).m_iMapX, 20);
}

TEST_F(EffectPoolTest, PositionsOfMovingEffectsAreKeptOnTheMap)
{
    SetTick(0);
    // Both coordinates are held to 0 to 63 on this map: 5000 becomes 63 and -7 becomes 0.
    // Destinations are limited in the same way.
    const unsigned e = m_cPool.CreateMovingEffect(EFFECT_BIRD, 5000, -7);
    EXPECT_EQ(m_cPool.Record(static_cast<int>(e)).m_iMapX, 63);
    EXPECT_EQ(m_cPool.Record(static_cast<int>(e)).m_iMapY, 0);
    m_cPool.SetMovingEffectDestination(e, 70000, 70000, 0);
    SetTick(10000);
    EFFECT_TYPES type;
    int x, y, direction;
    m_cPool.GetMovingEffectInfo(e, type, x, y, direction);
    EXPECT_EQ(x, 63);
    EXPECT_EQ(y, 63);
    // A new destination starts from where the effect is now, so the record takes over 63, 63 and
    // not the new target 0, 0.
    m_cPool.SetMovingEffectDestination(e, 0, 0, 0);
    EXPECT_EQ(m_cPool.Record(static_cast<int>(e)).m_iMapX, 63);
    EXPECT_EQ(m_cPool.Record(static_cast<int>(e)).m_iMapY, 63);
}

TEST_F(EffectPoolTest, AFullPoolReturnsTheDelay)
{
    SetTick(0);
    // 4094 effects fill the pool. Each returns 0 + 100, which shows that it was really added.
    for (int i = 0; i < 4094; ++i)
        ASSERT_EQ(m_cPool.AddEffect(EFFECT_SMOKE01, 0, i % 64, i / 64, 0, 100, false), 100) << i;
    // A successful call would give 7 + 100 = 107; the bare delay means that nothing was added.
    // Callers can still chain on the result, whichever way it went.
    EXPECT_EQ(m_cPool.AddEffect(EFFECT_SMOKE01, 0, 1, 1, 7, 100, false), 7);
    EXPECT_EQ(m_cPool.AddMissile(EFFECT_MISSILE_ARROW, Packed(1, 1), Packed(30, 1), 7, 0, 0), 7);
    EXPECT_EQ(m_cPool.AddSporeCloud(Packed(1, 1), Packed(30, 1), 7), 7);
    EXPECT_EQ(m_cPool.AddStagnantAnimal(1, 0, 1, 1, 0, 7), 7);
    EXPECT_EQ(m_cPool.CreateMovingEffect(EFFECT_BIRD, 1, 1), 0u);
    // x 64 is one past the last column of the map and also gives the bare delay.
    EXPECT_EQ(m_cPool.AddEffect(EFFECT_SMOKE01, 0, 64, 1, 7, 100, false), 7);
}

TEST_F(EffectPoolTest, ASporeCloudGrowsThenDrifts)
{
    SetTick(0);
    const int grow = CFrameTableGfxManager::EffectFrames(EFFECT_SPORECLOUD_GROW);
    const int total = m_cPool.AddSporeCloud(Packed(20, 20), Packed(40, 20), 3);
    // A cloud takes two records, one for growing and one for drifting; in this empty pool the
    // drifting one is record 3. It starts when the growing ends, at 3 + grow, and the returned
    // total runs to the end of the drift.
    const CEffect& drift = m_cPool.Record(3);
    EXPECT_EQ(drift.m_uType, EFFECT_SPORECLOUD_GROWNUP);
    EXPECT_EQ(drift.m_iStartTick, 3 + grow);
    EXPECT_EQ(total, 3 + grow + drift.m_iDuration);
    EXPECT_EQ(drift.m_uVisualizer, 6);
    EXPECT_GT(drift.m_iDuration, 1);
}

TEST_F(EffectPoolTest, InitPutsAUsedPoolBackAsANewOne)
{
    SetTick(100);
    // Mixed delays, rows and layers, a walking effect, a sweep and a drawing bring the pool well
    // away from its starting state, so that anything Init forgets shows up in the comparison.
    for (int i = 0; i < 40; ++i)
        m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, 3 + i, 5 + i % 7, static_cast<unsigned>(i % 3), 10, i % 2 == 0);
    const unsigned int moving = m_cPool.CreateMovingEffect(EFFECT_SMOKE01, 20, 20);
    m_cPool.SetMovingEffectDestination(moving, 30, 25, 0);
    m_cPool.Execute();
    Draw(m_cPool);
    m_cPool.Init();
    const auto fresh = std::make_unique<CEffects>();
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& c) { m_cPool.Save(c); }), SavedBytes([&](IJ6Chunk& c) { fresh->Save(c); }));
    EXPECT_EQ(m_cPool.StateHash(), fresh->StateHash());
    EXPECT_EQ(m_cPool.FreeRecords(), fresh->FreeRecords());
    EXPECT_EQ(m_cPool.NumberOfMovingEffects(EFFECT_SMOKE01), 0);
    EXPECT_EQ(m_cPool.DrawTick(), fresh->DrawTick());
    // This comes last because Draw sets a viewport and so moves the draw tick compared just above.
    EXPECT_EQ(Draw(m_cPool).size(), 0u);
}

} // namespace

TEST(EffectPoolColumnsTest, EveryNonZeroHeadAndNoOtherIsAnOccupiedColumn)
{
    // Heads set only in their low or only in their high byte, in each of a
    // word's four places, at the row's ends, and neighbours of each other.
    struct Case {
        // Pairs of column and head value; columns not listed stay 0. In the result, bit n stands
        // for column n, so heads in 61 and 62 give 3 shifted by 61.
        std::vector<std::pair<int, uint16_t>> heads;
        uint64_t columns;
    } cases[] = {
        {{}, 0},
        {{{0, 1}}, 1},
        {{{0, 0x100}}, 1},
        {{{1, 0x8000}}, 2},
        {{{2, 0x00FF}}, 4},
        {{{3, 0xFF00}}, 8},
        {{{63, 0xFFFF}}, uint64_t{1} << 63},
        {{{62, 0x0001}, {61, 0x0100}}, uint64_t{3} << 61},
        {{{4, 2}, {5, 0}, {6, 0x4000}, {32, 4095}}, (uint64_t{1} << 4) | (uint64_t{1} << 6) | (uint64_t{1} << 32)},
    };
    for (const Case& c : cases) {
        uint16_t heads[CEffects::kSquareColumns] = {};
        for (const auto& [column, head] : c.heads)
            heads[column] = head;
        EXPECT_EQ(CEffects::OccupiedColumns(heads), c.columns) << c.heads.size();
    }
    uint16_t all[CEffects::kSquareColumns];
    // With every head set, all 64 bits must be set.
    std::fill(std::begin(all), std::end(all), uint16_t{0x0101});
    EXPECT_EQ(CEffects::OccupiedColumns(all), ~uint64_t{0});
}

TEST_F(EffectPoolTest, TheOccupiedColumnsOfARowFollowItsEffects)
{
    SetTick(0);
    m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, 0, 30, 0, 50, false);
    m_cPool.AddEffect(EFFECT_IMPACT_GROUND, 0, 63, 17, 0, 50, false);
    const unsigned int moving = m_cPool.CreateMovingEffect(EFFECT_BIRD, 40, 20);
    // Rows 30, 17 and 20 all fall into square row 1. Columns 0, 63 and 40 divided by 16 give the
    // bits 0, 3 and 2.
    EXPECT_EQ(m_cPool.OccupiedColumns(1), (uint64_t{1} << 0) | (uint64_t{1} << 2) | (uint64_t{1} << 3));
    m_cPool.DeleteMovingEffect(moving);
    // Bit 2 goes as soon as the last effect of that square is deleted, without a drawing or a
    // sweep in between.
    EXPECT_EQ(m_cPool.OccupiedColumns(1), (uint64_t{1} << 0) | (uint64_t{1} << 3));
    EXPECT_EQ(m_cPool.OccupiedColumns(0), 0u);
}
