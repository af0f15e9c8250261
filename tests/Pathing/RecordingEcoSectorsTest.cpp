// The stand-in eco-sector manager hands out the lowest id from 1 that is
// not live, whatever order the live ids came and went in.
#include <gtest/gtest.h>

#include <set>

#include "worldgen/RecordingEcoSectors.h"

namespace {

// Ids at or below zero in the live set must not count: {-4, 0, 2} still gives 1, while {-4, 0, 1}
// gives 2. The set is compared afterwards too, so a creation adds its id and disturbs no other.
TEST(RecordingEcoSectorsTest, ACreationTakesTheLowestIdFromOneNotLive)
{
    struct SCase {
        std::set<int> live;
        int want;
    };
    const SCase cases[] = {
        {{}, 1},
        {{1, 2, 3}, 4},
        {{1, 3}, 2},
        {{2, 3}, 1},
        {{1, 2, 4, 5}, 3},
        {{-4, 0, 1}, 2},
        {{-4, 0, 2}, 1},
        {{5}, 1},
    };
    for (const SCase& c : cases) {
        worldgen::CRecordingEcoSectors eco(4);
        eco.m_sLive = c.live;
        EXPECT_EQ(c.want, eco.NotifyCreateEcoSector(1));
        std::set<int> after = c.live;
        after.insert(c.want);
        EXPECT_EQ(after, eco.m_sLive);
    }
}

// With 1 to 5 live and then 4 and 2 freed, the next creations give 2, 4 and 6. A forced failure
// returns 0 and uses up no id, so the creation after it gets 7.
TEST(RecordingEcoSectorsTest, AFreedIdIsHandedOutAgainBeforeHigherOnes)
{
    worldgen::CRecordingEcoSectors eco(4);
    for (int id = 1; id <= 5; ++id)
        ASSERT_EQ(id, eco.NotifyCreateEcoSector(1));
    eco.NotifyDeleteEcoSector(4);
    eco.NotifyDeleteEcoSector(2);
    EXPECT_EQ(2, eco.NotifyCreateEcoSector(1));
    EXPECT_EQ(4, eco.NotifyCreateEcoSector(1));
    EXPECT_EQ(6, eco.NotifyCreateEcoSector(1));
    eco.m_iFailCreates = 1;
    EXPECT_EQ(0, eco.NotifyCreateEcoSector(1));
    EXPECT_EQ(7, eco.NotifyCreateEcoSector(1));
}

} // namespace
