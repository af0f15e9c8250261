/*
 * Checks the walk that yields ready people units ring by ring outwards from a centre field. Init
 * fixes the centre, the last ring and two filter masks; NextEntity then returns 1 with a match
 * until it runs out and returns 0. Units must be in the shared map-object layer beforehand.
 */
#include <gtest/gtest.h>

#include "MapObjectsTestSupport.h"
#include "mapobjects/WarriorEntitySpiralWalk.h"
#include "world/Y16X16.h"

namespace {

class WarriorEntitySpiralWalkTest : public MapObjectsTest {
protected:
    CTestEntity* Unit(int x, int y, int owner, int kind, bool ready = true)
    {
        CTestEntity* e = Make();
        e->m_uKind = ENTITY_KIND_HOMLING;
        e->m_uOwner = static_cast<uint8_t>(owner << 4);
        e->m_uFlags = static_cast<uint32_t>(kind) | (ready ? static_cast<uint32_t>(ENTITY_FLAG_READY) : 0u);
        e->PlaceInMapObjectLayer(Y16X16::Pack(x, y));
        return e;
    }
    std::vector<int> Walk(int x, int y, int ring, uint32_t players, uint32_t kinds)
    {
        CWarriorEntitySpiralWalk w;
        w.Init(x, y, ring, players, kinds);
        std::vector<int> ids;
        IEntity* e = nullptr;
        while (w.NextEntity(e))
            ids.push_back(e->m_uId);
        EXPECT_EQ(w.NextEntity(e), 0);  // and 0 again
        return ids;
    }
};

TEST_F(WarriorEntitySpiralWalkTest, NearestFirstFilteredByPlayerAndKind)
{
    CTestEntity* far = Unit(13, 10, 1, 2);
    CTestEntity* near = Unit(11, 10, 1, 2);
    CTestEntity* bowman = Unit(9, 10, 1, 3);
    CTestEntity* enemy = Unit(10, 11, 2, 2);
    CTestEntity* building = Unit(10, 9, 1, 2, true);
    building->m_uKind = ENTITY_KIND_BUILDING;
    Unit(12, 10, 1, 2, false);  // not ready
    Unit(10, 16, 1, 2);         // beyond ring 5
    // Player masks start with player 1 at bit 0, kind masks with kind 0: 0x1 and 1 << 2 select
    // player 1's units of kind 2. The building fits both masks and is still left out.
    EXPECT_EQ(Walk(10, 10, 5, 0x1, 1u << 2), (std::vector<int>{near->m_uId, far->m_uId}));
    EXPECT_EQ(Walk(10, 10, 5, 0x3, (1u << 2) | (1u << 3)),
              (std::vector<int>{near->m_uId, enemy->m_uId, bowman->m_uId, far->m_uId}));
    EXPECT_TRUE(Walk(10, 10, 0, 0xFF, 0xFFFF).empty());
}

TEST_F(WarriorEntitySpiralWalkTest, ACornerSkipsOffsetsOffTheMap)
{
    CTestEntity* a = Unit(0, 0, 1, 1);
    CTestEntity* b = Unit(2, 1, 1, 1);
    CWarriorEntitySpiralWalk w;
    // The centre field counts too, so the unit standing on it comes first.
    w.Init(0, 0, 3, 0x1, 0x2);
    IEntity* e = nullptr;
    ASSERT_EQ(w.NextEntity(e), 1);
    EXPECT_EQ(e, a);
    ASSERT_EQ(w.NextEntity(e), 1);
    EXPECT_EQ(e, b);
    EXPECT_EQ(w.m_iFoundX, 2);
    EXPECT_EQ(w.NextEntity(e), 0);
    EXPECT_EQ(w.m_iNextIndex, w.m_iLastIndex + 1);
}

} // namespace
