/*
 * Compares next_random with an independent 64-bit version of the same generator and checks how its
 * lag index moves. The generator is one global state, so the fixture saves it, starts each test
 * from initial_state and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "swf/vx_random.h"

namespace vr = swfrt::vx_random;

namespace {

// The generator written out once more, in 64-bit sums, as a reference.
struct reference_cmwc {
    uint64_t q[8] = {0x0ECE59F5, 0x7BE3FAAD, 0x927D4636, 0x6DC8F60B, 0x123C5E6F, 0xA7CFA077, 0x2BEC5B77, 0xB0DF8DF6};
    uint64_t c = 362436;
    // Starting at 7 makes the first step wrap to entry 0, as LagIndexCycles expects of the real
    // one.
    unsigned i = 7;
    uint32_t next()
    {
        i = (i + 1) % 8;
        const uint64_t t = 716514398ull * q[i] + c;
        const uint64_t hi = t >> 32;
        // The low and high halves can add up to more than 32 bits; that carry is added back to x
        // and also goes into the next c.
        const uint64_t sum = (t & 0xFFFFFFFFull) + hi;
        const uint64_t wrapped = sum >> 32;
        const uint64_t x = ((sum & 0xFFFFFFFFull) + wrapped) & 0xFFFFFFFFull;
        c = hi + wrapped;
        q[i] = (0xFFFFFFFEull - x) & 0xFFFFFFFFull;
        return static_cast<uint32_t>(q[i]);
    }
};

class VxRandom : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = vr::s_generator;
        vr::s_generator = vr::initial_state();
    }
    void TearDown() override { vr::s_generator = m_saved; }
    vr::generator m_saved{};
};

TEST_F(VxRandom, MatchesTheReferenceFromTheInitialState)
{
    reference_cmwc ref;
    for (int n = 0; n < 64; ++n)
        ASSERT_EQ(vr::next_random(), ref.next()) << "value " << n;
}

TEST_F(VxRandom, LagIndexCycles)
{
    vr::next_random();
    EXPECT_EQ(vr::s_generator.index, 0);
    for (int n = 2; n <= 8; ++n)
        vr::next_random();
    EXPECT_EQ(vr::s_generator.index, 7);
    vr::next_random();
    EXPECT_EQ(vr::s_generator.index, 0);
}

TEST_F(VxRandom, FirstStepUsesLagZeroAndTheInitialCarry)
{
    const uint64_t t = 716514398ull * 0x0ECE59F5u + 362436u;
    uint32_t carry = static_cast<uint32_t>(t >> 32);
    uint32_t x = static_cast<uint32_t>(t) + carry;
    // A 32-bit sum has wrapped exactly when it is smaller than one of its addends.
    if (x < carry)
        ++x;
    EXPECT_EQ(vr::next_random(), 0xFFFFFFFEu - x);
}

} // namespace
