// Missile flights on flat ground and the sprite direction of a vector.
#include "LogicTestSupport.h"
#include "logic/MajorDirection.h"

namespace {

class MissileTest : public LogicTest {
protected:
    const CEffect& Add(T_EFFECT_MISSILE kind, int tx, int ty, unsigned delay, int* result = nullptr)
    {
        // The free list hangs off a head record, and a new effect takes the record right behind
        // it. That index must be read before AddMissile unlinks it; if the call adds nothing, the
        // returned reference is to a record that is still free.
        const unsigned before = m_cPool.Record(CEffects::kFreeHead).m_uNext;
        const int r = m_cPool.AddMissile(kind, Packed(10, 10), Packed(tx, ty), delay, 0, 0);
        if (result)
            *result = r;
        return m_cPool.Record(static_cast<int>(before));
    }
    CEffects m_cPool;
};

struct SFlight {
    T_EFFECT_MISSILE kind;
    int duration;
    int visualizer;
    bool direction16;
};

TEST_F(MissileTest, FlightTimesOfTheEightKindsOver352Pixels)
{
    const SFlight cases[] = {
        {EFFECT_MISSILE_ARROW, 13, 4, true},       {EFFECT_MISSILE_ARROW2, 15, 4, true},
        {EFFECT_MISSILE_STONE1, 7, 10, false},     {EFFECT_MISSILE_STONE3, 7, 10, false},
        {EFFECT_MISSILE_STONE2, 7, 10, false},     {EFFECT_MISSILE_BOWMAN_STONE, 18, 4, false},
        {EFFECT_MISSILE_THORSHAMMER, 2, 2, false}, {EFFECT_MISSILE_SLIMEBALL, 13, 4, false},
    };
    for (const SFlight& c : cases) {
        int result = 0;
        // The start is (10, 10), so the target lies 22 elements of 16 pixels to the right.
        const CEffect& e = Add(c.kind, 32, 10, 4, &result);
        EXPECT_EQ(e.m_iDuration, c.duration) << c.kind;
        // The return value is delay plus duration: 4 + 13 = 17 for the first arrow.
        EXPECT_EQ(result, 4 + c.duration) << c.kind;
        EXPECT_EQ(e.m_uVisualizer, c.visualizer) << c.kind;
        // Screen x grows to the right: direction 10 for a vector (352, 0).
        EXPECT_EQ(e.m_uDirection, c.direction16 ? 10 : 0) << c.kind;
        EXPECT_EQ(e.m_iStartTick, 4) << c.kind;
    }
}

TEST_F(MissileTest, AnArrowRisesTwentyFivePixelsAboveItsLine)
{
    const CEffect& e = Add(EFFECT_MISSILE_ARROW, 32, 10, 0);
    // Flat ground: the line stays at the start's screen y; the path is
    // y0 + t dy + t^2 ay, highest at t = -dy / (2 ay).
    const float peak = -e.m_fDy * e.m_fDy / (4.0f * e.m_fAy);
    // With dy = -8.4 and ay = 0.7 the peak is -70.56 / 2.8 = -25.2, reached at t = 6, halfway
    // through 12 steps.
    EXPECT_NEAR(peak, -25.2f, 1e-3f);
    EXPECT_NEAR(-e.m_fDy / (2.0f * e.m_fAy), 6.0f, 1e-4f);
    // The trimmed flight starts 50 pixels in and is 42 pixels up.
    EXPECT_FLOAT_EQ(e.m_fScreenX, (10 - 5) * 16.0f + 50.0f);
    EXPECT_FLOAT_EQ(e.m_fScreenY, 80.0f - 42.0f);
    // Trimming 50 pixels at both ends leaves 352 - 100 = 252, covered in 12 steps of 21; the
    // duration of 13 is one more than the steps.
    EXPECT_NEAR(e.m_fDx * 12.0f, 252.0f, 1e-3f);
}

TEST_F(MissileTest, ATargetWithinBothMarginsGivesOneTickWithoutMotion)
{
    int result = 0;
    // Five elements are 80 pixels, less than the 100 the two margins take, so no path is left.
    const CEffect& e = Add(EFFECT_MISSILE_ARROW, 15, 10, 3, &result);
    EXPECT_EQ(e.m_iDuration, 1);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(e.m_fDx, 0.0f);
    EXPECT_EQ(e.m_fDy, 0.0f);
    EXPECT_EQ(e.m_fAy, 0.0f);
}

TEST_F(MissileTest, AnUnknownKindOrAStartOffTheMapAddsNothing)
{
    // A refused call hands back the delay it was given, here 6.
    EXPECT_EQ(m_cPool.AddMissile(static_cast<T_EFFECT_MISSILE>(8), Packed(10, 10), Packed(20, 10), 6, 0, 0), 6);
    EXPECT_EQ(m_cPool.AddMissile(EFFECT_MISSILE_ARROW, Packed(64, 10), Packed(20, 10), 6, 0, 0), 6);
    EXPECT_EQ(m_cPool.UsedRecords(), 0);
}

struct SDirection {
    float dx, dy;
    int direction;
};

TEST(MajorDirectionTest, SixteenDirectionsOfVectors)
{
    // Opposite vectors lie 8 apart, such as 10 for (1, 0) and 2 for (-1, 0); the zero vector gives
    // 1.
    const SDirection cases[] = {
        {0, 0, 1},   {1, 0, 10},  {-1, 0, 2},  {0, 1, 14},  {0, -1, 6},
        {-1, -1, 4}, {1, 1, 12},  {-3, 2, 1},  {3, -2, 9},  {-1, 1.5f, 15},
        {1, -1.5f, 7}, {2, 3, 13}, {-2, -3, 5},
    };
    for (const SDirection& c : cases)
        EXPECT_EQ(MajorDirection::MajorDirection16(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
    EXPECT_EQ(MajorDirection::MajorDirection1(5, 7), 0);
}

} // namespace
