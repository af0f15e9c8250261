/*
 * Checks that a CObserverList and the m_iTarget of the entities it lists stay in step as observers
 * are attached, notified and detached. Ids without an entity are used on purpose, since the list
 * holds plain ids that can outlive their entities. The last test fixes the saved bytes and the
 * damage that loading must refuse.
 */
#include <gtest/gtest.h>

#include "GroupTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"
#include "mapobjects/ObserverList.h"

namespace {

class ObserverListTest : public MapObjectsTest {
protected:
    CGroupTestEntity* Unit(uint8_t kind = ENTITY_KIND_HOMLING)
    {
        return new CGroupTestEntity(CMapObjectMgr::GetFreeSlot(), 1, kind);
    }
    CObserverList list;
};

TEST_F(ObserverListTest, AttachDetachAndTheBackReference)
{
    CGroupTestEntity* a = Unit();
    list.Attach(50, a->m_uId);
    list.Attach(50, a->m_uId);
    EXPECT_EQ(a->m_iTarget, 50);
    EXPECT_EQ(list.Ids().size(), 2u);  // twice
    // Removes one entry per call but clears the target at once, so a is still listed once while
    // its target is already 0.
    list.Detach(a->m_uId);
    EXPECT_EQ(list.Ids().size(), 1u);
    EXPECT_EQ(a->m_iTarget, 0);
    CGroupTestEntity* b = Unit();
    b->m_iTarget = 9;
    list.Detach(b->m_uId);  // not listed: still cleared
    EXPECT_EQ(b->m_iTarget, 0);
}

TEST_F(ObserverListTest, GoneIdsAreSkipped)
{
    CGroupTestEntity* a = Unit();
    // Attach accepts the id anyway; notifying must then pass over it and still reach a.
    list.Attach(50, 4000);  // no entity there
    list.Attach(50, a->m_uId);
    list.NotifyAllObservers(CEntityEvent(9, 50));
    ASSERT_EQ(a->QueuedEvents().size(), 1u);
    EXPECT_EQ(a->QueuedEvents()[0], CEntityEvent(9, 50));
    list.Detach(4000);
    EXPECT_EQ(list.Ids().size(), 1u);
    list.DetachAllObservers();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(a->m_iTarget, 0);
}

TEST_F(ObserverListTest, NonPileDetachKeepsPilesAndStaleIds)
{
    CGroupTestEntity* unit = Unit();
    CGroupTestEntity* pile = Unit(ENTITY_KIND_PILE);
    list.Attach(50, unit->m_uId);
    list.Attach(50, pile->m_uId);
    list.Attach(50, 4000);
    // An id without an entity has no kind to look at, so 4000 stays listed beside the pile, in the
    // old order.
    list.DetachAllNonePileObservers();
    EXPECT_EQ(list.Ids(), (std::vector<uint16_t>{pile->m_uId, 4000}));
    EXPECT_EQ(unit->m_iTarget, 0);
    EXPECT_EQ(pile->m_iTarget, 50);
}

TEST_F(ObserverListTest, RecordRoundTripsAndBadRecordsAreInvalid)
{
    EXPECT_EQ(Stored(list), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    list.Attach(1, 7);
    list.Attach(1, 0x1234);
    const std::vector<uint8_t> b = Stored(list);
    // Version 1, count 2, then each id in two bytes with the low byte first: 8 + 2 * 2 = 12 bytes.
    EXPECT_EQ(b, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0x34, 0x12}));
    CJ6MemChunk c;
    c.InitLoadData(b.data(), static_cast<unsigned>(b.size()));
    CObserverList back(c);
    EXPECT_EQ(back.Ids(), list.Ids());

    // Each case overwrites four bytes at one offset: 0 is the version, 4 the count. A count of 3
    // asks for one id more than the record holds.
    struct Bad {
        size_t at;
        uint32_t v;
    } bad[] = {{0, 2}, {0, 0}, {4, 3}, {4, 0x7FFFFFFF}};
    for (const Bad& x : bad) {
        std::vector<uint8_t> d = b;
        PutLE32(d, x.at, x.v);
        CJ6MemChunk m;
        m.InitLoadData(d.data(), static_cast<unsigned>(d.size()));
        EXPECT_THROW(CObserverList l(m), CJ6InvalidMapException);
    }
}

} // namespace
