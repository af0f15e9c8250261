/*
 * Checks that the filter lists its entries by falling value and tells, for each one added, whether
 * it was taken.
 */
#include "ai/Filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SValue : IFilterEntry {
    explicit SValue(float v) : m_fValue(v) {}
    float GetFilterValue() const override { return m_fValue; }
    float m_fValue;
};

std::vector<float> Values(const CFilter& f)
{
    std::vector<float> v;
    // Relies on the filter returning null past its last entry.
    for (int i = 0; f.GetFilterEntry(i); ++i)
        v.push_back(f.GetFilterEntry(i)->GetFilterValue());
    return v;
}

struct SCase {
    int maximum;
    std::vector<float> added;
    std::vector<int> taken;
    std::vector<float> order;
    int kept;
    int threshold;
};

TEST(FilterTest, EntriesAreKeptBestFirstAndLateOnesRejected)
{
    // In the third row the maximum of 2 does not shorten the list: 50, 40, 30 and 35 all stay in
    // it, and 35 is taken although it comes fourth. Only 20 is turned away, being below the
    // threshold of 30.
    const SCase cases[] = {
        {5, {10, 30, 20}, {1, 1, 1}, {30, 20, 10}, 3, 0},
        {5, {-1, 0}, {0, 1}, {0}, 1, 0},
        {2, {50, 40, 30, 35, 20}, {1, 1, 1, 1, 0}, {50, 40, 35, 30}, 2, 30},
        {5, {12.9f, 12.2f}, {1, 1}, {12.9f, 12.2f}, 2, 0},
    };
    for (const SCase& c : cases) {
        CFilter f(c.maximum);
        std::vector<int> taken;
        for (float v : c.added)
            taken.push_back(f.AddFilterEntry(new SValue(v)));
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(Values(f), c.order);
        EXPECT_EQ(f.Kept(), c.kept);
        EXPECT_EQ(f.Threshold(), c.threshold);
    }
    CFilter empty(5);
    EXPECT_EQ(empty.GetFilterEntry(0), nullptr);
}

} // namespace
