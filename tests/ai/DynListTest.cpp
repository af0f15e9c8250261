/*
 * Drives CDynList through insertion, deletion, lookup and clearing, and checks after the
 * parameterized operations that positions stay dense, where the cursor ends up and which entries
 * were destroyed. Entries write their id to a log held by the fixture, which makes destruction and
 * its order visible. Ids walks the list and checks its positions and count on the way.
 */
#include "ai/DynList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its destruction in the shared log.
struct SEntry : CDynListEntry {
    SEntry(int id, std::vector<int>* log) : m_iId(id), m_pLog(log) {}
    // Runs when the list destroys the entry through its base type, so the log has to outlive the
    // entries.
    ~SEntry() override { m_pLog->push_back(m_iId); }
    int m_iId;
    std::vector<int>* m_pLog;
};

// Ids in list order; positions must run 0, 1, ... and match the count.
std::vector<int> Ids(const CDynList& l)
{
    std::vector<int> ids;
    int expected = 0;
    for (CDynListEntry* e = l.Head(); e; e = e->m_pNext) {
        EXPECT_EQ(e->m_iPosition, expected++);
        ids.push_back(static_cast<SEntry*>(e)->m_iId);
    }
    EXPECT_EQ(l.Count(), expected);
    return ids;
}

class DynListTest : public ::testing::Test {
protected:
    // The raw pointer passes to the list it is added to; the fixture keeps no copy.
    SEntry* Make(int id) { return new SEntry(id, &m_vDestroyed); }
    void Fill(int n)
    {
        for (int i = 1; i <= n; ++i)
            m_cList.addElement(Make(i));
    }
    // Declared before the list and so destroyed after it: entries that go down with the list can
    // still write here.
    std::vector<int> m_vDestroyed;
    CDynList m_cList;
};

struct SCase {
    const char* name;
    int start;       // entries 1..start
    int operation;   // 0 insert, 1 delete by position, 2 delete by entry of another list, 3 delete own entry
    // For operation 3 the index of the entry to look up first; operation 2 ignores it.
    int pos;
    int result;
    std::vector<int> ids;
    bool cursorCleared;
    std::vector<int> destroyed;
};

class DynListCaseTest : public DynListTest, public ::testing::WithParamInterface<SCase> {};

TEST_P(DynListCaseTest, OperationKeepsDensePositions)
{
    const SCase& c = GetParam();
    Fill(c.start);
    CDynListEntry* cursorBefore = m_cList.Cursor();
    int r = 0;
    // Lives to the end of the test body, so the foreign entry 50 is not yet in the log when that
    // is compared.
    CDynList other;
    switch (c.operation) {
    case 0: r = m_cList.insertElementAt(Make(99), c.pos); break;
    case 1: r = m_cList.delElement(c.pos); break;
    case 2: {
        SEntry* foreign = Make(50);
        other.addElement(foreign);
        r = m_cList.delElement(foreign);
        break;
    }
    default: r = m_cList.delElement(m_cList.elementAt(c.pos)); break;
    }
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(Ids(m_cList), c.ids);
    // Deleting by position clears the cursor even when refused, as with position 5 of 5. Inserting
    // at the count makes the new entry the cursor; an earlier insertion or a refused foreign entry
    // leaves it as it was.
    if (c.cursorCleared)
        EXPECT_EQ(m_cList.Cursor(), nullptr);
    else if (c.operation == 0 && c.pos >= c.start)
        EXPECT_EQ(static_cast<SEntry*>(m_cList.Cursor())->m_iId, 99);
    else
        EXPECT_EQ(m_cList.Cursor(), cursorBefore);
    EXPECT_EQ(m_vDestroyed, c.destroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DynListCaseTest,
    ::testing::Values(SCase{"InsertAtHeadOfThree", 3, 0, 0, 1, {99, 1, 2, 3}, false, {}},
                      SCase{"InsertInTheMiddle", 3, 0, 2, 1, {1, 2, 99, 3}, false, {}},
                      SCase{"InsertAtCountAppendsAsCursor", 3, 0, 3, 1, {1, 2, 3, 99}, false, {}},
                      SCase{"InsertIntoEmpty", 0, 0, 0, 1, {99}, false, {}},
                      SCase{"DeletePositionFiveOfFive", 5, 1, 5, 0, {1, 2, 3, 4, 5}, true, {}},
                      SCase{"DeleteHead", 3, 1, 0, 1, {2, 3}, true, {1}},
                      SCase{"DeleteFromEmpty", 0, 1, 0, 0, {}, true, {}},
                      SCase{"DeleteAnotherListsEntry", 3, 2, 0, 0, {1, 2, 3}, false, {}},
                      SCase{"DeleteOwnEntryByIdentity", 4, 3, 2, 1, {1, 2, 4}, true, {3}}),
    [](const ::testing::TestParamInfo<SCase>& i) { return std::string(i.param.name); });

TEST_F(DynListTest, ElementAtPastTheEndIsNullWithOrWithoutCursor)
{
    Fill(3);
    ASSERT_NE(m_cList.Cursor(), nullptr);
    EXPECT_EQ(m_cList.elementAt(3), nullptr);
    EXPECT_EQ(static_cast<SEntry*>(m_cList.elementAt(0))->m_iId, 1);
    // Removes id 3, the last entry, and the cursor with it, so the lookups below start without
    // one.
    m_cList.delElement(2);
    EXPECT_EQ(m_cList.Cursor(), nullptr);
    EXPECT_EQ(m_cList.elementAt(2), nullptr);
    EXPECT_EQ(static_cast<SEntry*>(m_cList.elementAt(1))->m_iId, 2);
}

TEST_F(DynListTest, ClearDestroysHeadToTailAndLeavesItEmpty)
{
    Fill(3);
    m_cList.ClearDynList();
    EXPECT_EQ(m_vDestroyed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_cList.Count(), 0);
    EXPECT_EQ(m_cList.Head(), nullptr);
    EXPECT_EQ(m_cList.Cursor(), nullptr);
    // Clearing an already empty list must work as well.
    m_cList.ClearDynList();
    EXPECT_EQ(m_cList.Count(), 0);
}

} // namespace
