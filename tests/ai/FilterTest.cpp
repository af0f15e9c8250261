#include "ai/Filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/EcoManagerTypes.h"
#include "ai/FilterEntries.h"
#include "ai/FilterPlaceScoring.h"
#include "mapobjects/BuildingTypes.h"

namespace {

struct SValue : IFilterEntry {
    explicit SValue(float v) : m_fValue(v) {}
    float GetFilterValue() const override { return m_fValue; }
    float m_fValue;
};

std::vector<float> Values(const CFilter& f)
{
    std::vector<float> v;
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

TEST(FilterTest, EntriesValueTheirCandidates)
{
    struct SCase {
        const char* name;
        float value;
        float expected;
    };
    const SCase cases[] = {
        {"resource square: its amount", CResourceFilter(3, 4, 77).GetFilterValue(), 77},
        {"expansion square: amount - 3 x distance + 1000",
         CFilterResourceLandscape(3, 4, 50, 2 + 3 * 65536, 7).GetFilterValue(), 1029},
        {"supplier: nearer is better", CFilterNearCustomer(40, 9, T_BUILD_LEVEL(3), 25).GetFilterValue(), 960},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}

TEST(FilterTest, APlaceScoringTakesItsElementFromThePlacesList)
{
    SBUILDINFODATA place;
    place.x = 5;
    place.y = 6;
    place.m_vPlaces = {{10 + 20 * 65536, 2}, {11 + 21 * 65536, 7}};
    for (int type : {int(BUILDING_WOODCUTTERHUT), int(BUILDING_GUARDTOWERSMALL)}) {
        place.m_iBuildingType = type;
        const CFilterPlaceScoring s(nullptr, &place, 1, 33, 412);
        EXPECT_EQ(s.m_iBuildingType, type);
        EXPECT_EQ(s.m_iX, 5);
        EXPECT_EQ(s.m_iY, 6);
        EXPECT_EQ(s.m_iPosition, 11 + 21 * 65536);
        EXPECT_EQ(s.m_iGrade, 7);
        EXPECT_EQ(s.m_iExtraValue, 33);
        EXPECT_EQ(s.m_iTowerValue, type == BUILDING_GUARDTOWERSMALL ? 33 : 0);
        EXPECT_EQ(s.GetFilterValue(), 412.0f);
    }
    // An index past the list leaves the element unset.
    EXPECT_EQ(CFilterPlaceScoring(nullptr, &place, 2, 0, 1).m_iPosition, 0);
}

} // namespace
