// The AI's event queue: draining, its saved record and refused records.
#include <gtest/gtest.h>

#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/AIEventQueue.h"

namespace {

// Types run from 1 to n and both parameters derive from the type, 100 + i and -i, so a record can
// be recognised after a peek or a reload.
void Post(CAIEventQueue& q, int n)
{
    for (int i = 1; i <= n; ++i)
        q.Append(i, i % 9, 100 + i, -i);
}

std::vector<uint8_t> Saved(CAIEventQueue& q)
{
    return SavedBytes([&](IJ6Chunk& c) { q.Save(c); });
}

void Load(CAIEventQueue& q, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    q.Load(in);
}

TEST(AIEventQueueTest, ADrainYieldsEachEventOnceInOrderThenNull)
{
    CAIEventQueue q;
    Post(q, 3);
    std::vector<int> seen;
    // The pointer form returns null once the queue is drained, which ends the loop. The append
    // inside happens for type 1 alone, so the drain stays finite.
    while (const CAIEvent* e = q.PeekAIEvent(true)) {
        seen.push_back(e->m_iType);
        if (e->m_iType == 1)
            q.Append(31, 1, 0, 10);  // appended while draining: met in this drain
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 31}));
    EXPECT_EQ(q.PeekAIEvent(true), nullptr);
    EXPECT_EQ(q.Size(), 0u);
    EXPECT_EQ(q.ReadIndex(), 0u);
}

TEST(AIEventQueueTest, APeekedRecordSurvivesAppendsThatGrowTheQueue)
{
    CAIEventQueue q;
    q.Append(3, 2, 77, 5);
    // The record is taken out and the pointer kept. A pointer into storage that moves when the
    // queue grows would dangle after the thousand appends below.
    const CAIEvent* e = q.PeekAIEvent(true);
    ASSERT_NE(e, nullptr);
    Post(q, 1000);
    EXPECT_EQ(e->m_iType, 3);
    EXPECT_EQ(e->m_iParam1, 77);
    EXPECT_EQ(e->m_iParam2, 5);
}

TEST(AIEventQueueTest, TheCopyingPeekRepeatsUntilItRemoves)
{
    CAIEventQueue q;
    Post(q, 2);
    CAIEvent e;
    // With false the copying form leaves the read index alone, so the same first record comes back
    // three times. Its result is 1 for a record and 0 for an empty queue.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(q.PeekAIEvent(e, false), 1);
        EXPECT_EQ(e.m_iType, 1);
    }
    ASSERT_EQ(q.PeekAIEvent(e, true), 1);
    ASSERT_EQ(q.PeekAIEvent(e, true), 1);
    EXPECT_EQ(e.m_iType, 2);
    // Taking the last record empties the queue at once.
    EXPECT_EQ(q.Size(), 0u);
    EXPECT_EQ(q.ReadIndex(), 0u);
    EXPECT_EQ(q.PeekAIEvent(e, true), 0);
}

TEST(AIEventQueueTest, ASavedQueueReloadsAllRecordsAtItsReadIndex)
{
    CAIEventQueue q;
    Post(q, 5);
    // Taken records stay stored until the last one is taken, so all five are still saved, together
    // with a read index of 2.
    q.PeekAIEvent(true);
    q.PeekAIEvent(true);
    const std::vector<uint8_t> bytes = Saved(q);
    // Four header words of 4 bytes, five records of 16 and a closing word make 100 bytes.
    ASSERT_EQ(bytes.size(), 4 * 4 + 5 * 16 + 4u);
    CAIEventQueue r;
    // A record from before the load, which must be replaced and not joined by the loaded ones: the
    // size below is 5, not 6.
    r.Append(9, 9, 9, 9);
    Load(r, bytes);
    EXPECT_EQ(r.Size(), 5u);
    EXPECT_EQ(r.ReadIndex(), 2u);
    const CAIEvent* e = r.PeekAIEvent(true);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_iType, 3);
    EXPECT_EQ(e->m_iParam1, 103);
    EXPECT_EQ(e->m_iParam2, -3);
    EXPECT_EQ(Saved(r).size(), bytes.size());
}

TEST(AIEventQueueTest, DamagedRecordsAreRefusedAndLeaveTheQueueEmpty)
{
    CAIEventQueue q;
    Post(q, 2);
    const std::vector<uint8_t> good = Saved(q);
    // Each case overwrites one 32-bit word at a byte offset, then sets the length. The header
    // holds signature, record size, read index and record count at 0, 4, 8 and 12. With two
    // records the good data is 52 bytes; a count of 3 would need 68.
    struct {
        const char* what;
        size_t at;
        uint32_t value;
        size_t size;
    } const cases[] = {
        {"opening signature", 0, 0x221AE301u, good.size()},
        {"record size 17", 4, 17, good.size()},
        {"read index past the records", 8, 3, good.size()},
        {"more records than the chunk holds", 12, 3, good.size()},
        {"closing signature", good.size() - 4, 0x221AE300u, good.size()},
        {"cut short", 0, 0x221AE300u, good.size() - 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        // The word is written before the data is shortened, so its four bytes lie inside the
        // buffer in all cases.
        ByteOrder::PutLE32(bad.data() + c.at, c.value);
        bad.resize(c.size);
        CAIEventQueue r;
        // The queue holds a record beforehand, so a size of 0 after the exception shows that the
        // failed load cleared it.
        Post(r, 1);
        EXPECT_THROW(Load(r, bad), CJ6InvalidMapException) << c.what;
        EXPECT_EQ(r.Size(), 0u) << c.what;
        EXPECT_EQ(r.ReadIndex(), 0u) << c.what;
    }
}

} // namespace
