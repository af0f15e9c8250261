// Chunk 142: the full form round trip, the compact form, and refused data.
#include <functional>

#include "LogicTestSupport.h"
#include "baselib/ChunkBytes.h"
#include "baselib/QWException.h"
#include "logicwriter/CompactFutureEventsWriter.h"
#include "support/SavedBytes.h"

namespace {

// Edits full-form chunks by byte offset. That form has 12 bytes of signature, count and byte
// count, then the whole table of 16384 records of 24 bytes, then a closing signature. Record 1
// heads the free list, records 2 to 33 head the 32 buckets, and events start at 34.
class FutureEventsChunkTest : public LogicTest {
protected:
    // Events in several buckets, some run, so the free list is shuffled.
    void Schedule(CFutureEvents& wheel)
    {
        SetTick(10);
        // Delays cycle through 1 to 45, so due ticks are 11 to 55. Running ticks 10 to 19 frees
        // the events with delays 1 to 9, seven of each or 63 in all, and leaves 237. Ticks 20 and
        // 52 share a bucket, so some lists hold events of two turns.
        for (uint32_t i = 0; i < 300; ++i)
            wheel.AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1 + i % 45, 0, i, i * 7);
        for (uint32_t t = 10; t < 20; ++t) {
            SetTick(t);
            wheel.Execute();
        }
    }
    static std::vector<uint8_t> Saved(CFutureEvents& wheel)
    {
        return SavedBytes([&](IJ6Chunk& c) { wheel.Save(c); });
    }
    static void Load(CFutureEvents& wheel, const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        wheel.Load(chunk);
    }
    // Byte offset of field at of record index in the full form.
    static size_t At(int index, int at) { return 12 + static_cast<size_t>(index) * 24 + static_cast<size_t>(at); }
    // The links at 20 and 22 are 16 bits wide. A 32-bit write at 22 would run into the next
    // record.
    static void PutLE16(std::vector<uint8_t>& b, size_t at, uint16_t v)
    {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    }
};

TEST_F(FutureEventsChunkTest, SaveLoadSaveIsByteIdentical)
{
    CFutureEvents wheel;
    Schedule(wheel);
    const std::vector<uint8_t> first = Saved(wheel);
    ASSERT_EQ(first.size(), 12u + CFutureEvents::kTableBytes + 4u);
    CFutureEvents loaded;
    Load(loaded, first);
    EXPECT_EQ(Saved(loaded), first);
    // A full-form load leaves the count at -1, which tells it from a compact load, where it is the
    // number of events.
    EXPECT_EQ(loaded.Count(), -1);
    // The number of free records is not taken on trust from the table size: after the load it must
    // again add up with the pending events.
    EXPECT_EQ(loaded.FreeRecords(), CFutureEvents::kEventRecords - wheel.PendingEvents());
    EXPECT_EQ(wheel.FreeRecords(), CFutureEvents::kEventRecords - wheel.PendingEvents());
}

// A wheel of every kind, partly run, as the savers of an earlier build wrote
// it: the bytes are pinned, and loading them saves them again unchanged.
TEST_F(FutureEventsChunkTest, AnEarlierBuildsChunkLoadsAndSavesTheSameBytes)
{
    CFutureEvents wheel;
    SetTick(1000);
    const T_FUTURE_EVENT ran[] = {FUTURE_EVENT_CHANGE_ENTITY_FLAGS, FUTURE_EVENT_DAMAGE_ENTITY,
                                  FUTURE_EVENT_CRUSH_BUILDING, FUTURE_EVENT_VEHICLE_FIRE};
    // Delays of 0 to 52 reach over more than one turn of the wheel. The unsigned product wraps
    // modulo 2 to the power of 32, so the parameters vary in all their bytes and are the same on
    // each platform.
    for (uint32_t i = 0; i < 700; ++i)
        wheel.AddFutureEvent32(ran[i % 4], i % 53, 0, i * 2654435761u, ~i);
    for (uint32_t t = 1000; t < 1030; ++t) {
        SetTick(t);
        wheel.Execute();
        // Added after Execute, so an event with delay 0, as at ticks 1001, 1008, 1015, 1022 and
        // 1029, has missed its bucket and is still waiting when the loop ends.
        wheel.AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, t % 7, 0, t, t * 3);
    }
    const T_FUTURE_EVENT later[] = {FUTURE_EVENT_CAST_SPELL, FUTURE_EVENT_SPELL_SHORTCUT,
                                    FUTURE_EVENT_MOVING_ANIMAL_UPDATE, FUTURE_EVENT_ENSLAVE_HOMLING,
                                    FUTURE_EVENT_FREE_SERVANT};
    // No tick runs after these are added, so they stay pending and put five further kinds into the
    // saved bytes.
    for (uint32_t i = 0; i < 40; ++i)
        wheel.AddFutureEvent32(later[i % 5], 100 + i, 0, 0x10000u * i + 7, i);
    // Of the first 700 events, the 401 with delays up to 29 have run. The 299 left, 8 of those
    // added in the loop and the 40 above make 347.
    EXPECT_EQ(wheel.PendingEvents(), 347);
    const std::vector<uint8_t> first = Saved(wheel);
    EXPECT_EQ(first.size(), 12u + CFutureEvents::kTableBytes + 4u);
    EXPECT_EQ(BytesHash(first), 0x63643976ACD33119ULL);
    CFutureEvents loaded;
    Load(loaded, first);
    EXPECT_EQ(Saved(loaded), first);
    EXPECT_EQ(loaded.StateHash(), wheel.StateHash());
}

TEST_F(FutureEventsChunkTest, TheCompactFormLoadsWithItsFreeListBehindTheEvents)
{
    CFutureEvents wheel;
    Schedule(wheel);
    // Schedule stops at tick 19, so these fall due at 39, 46 and 53. The run below goes on to tick
    // 79, past the last due tick of 55.
    for (uint32_t i = 0; i < 3; ++i)
        wheel.AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 20 + 7 * i, 0, i, 1);
    const int pending = wheel.PendingEvents();
    const std::vector<uint8_t> compact = CompactFutureEventsChunk(wheel);
    // Writing the compact form also moves the records of the wheel itself together and sets its
    // count.
    ASSERT_EQ(wheel.Count(), pending);
    CFutureEvents loaded;
    Load(loaded, compact);
    EXPECT_EQ(loaded.Count(), pending);
    EXPECT_EQ(loaded.PendingEvents(), pending);
    EXPECT_EQ(loaded.FreeRecords(), CFutureEvents::kEventRecords - pending);
    // The compact form moved the events: the hash takes them by bucket and order.
    EXPECT_EQ(loaded.StateHash(), wheel.StateHash());
    // The events fill records 34 to pending + 33, so the free list must start right behind them,
    // and its first record must link back to the free head, record 1.
    EXPECT_EQ(loaded.Record(CFutureEvents::kFreeHead).m_uNext, pending + 34);
    EXPECT_EQ(loaded.Record(pending + 34).m_uPrev, 1);
    // Every loaded event runs at its due tick.
    std::vector<uint32_t> a;
    for (uint32_t t = 20; t < 80; ++t) {
        SetTick(t);
        // Due events are gathered before Execute, which frees their records and sets the kind to
        // 0. The scan can stop at 34 + pending because a compact load leaves no gaps between
        // events.
        for (int i = 34; i < 34 + pending; ++i)
            if (loaded.Record(i).m_uKind && loaded.Record(i).m_uDueTick == t)
                a.push_back(loaded.Record(i).m_uParam1);
        loaded.Execute();
    }
    EXPECT_EQ(static_cast<int>(a.size()), pending);
    EXPECT_EQ(loaded.PendingEvents(), 0);
}

TEST_F(FutureEventsChunkTest, AnEmptyWheelCompactsToCountZero)
{
    CFutureEvents wheel;
    const std::vector<uint8_t> compact = CompactFutureEventsChunk(wheel);
    EXPECT_EQ(wheel.Count(), 0);
    CFutureEvents loaded;
    Load(loaded, compact);
    // With no events to skip, the free list starts at the first event record.
    EXPECT_EQ(loaded.Record(CFutureEvents::kFreeHead).m_uNext, 34);
}

TEST_F(FutureEventsChunkTest, DamagedChunksAreInvalidMapData)
{
    CFutureEvents wheel;
    Schedule(wheel);
    const std::vector<uint8_t> good = Saved(wheel);
    // A used record and its bucket for the list faults.
    int used = 0;
    // The record must have a successor, since the cycle and back-link cases edit the one behind
    // it.
    for (int i = 34; i < CFutureEvents::kRecords && !used; ++i)
        if (wheel.Record(i).m_uKind && wheel.Record(i).m_uNext)
            used = i;
    ASSERT_NE(used, 0);
    const int next = wheel.Record(used).m_uNext;
    // The first two records of the free list and the one behind them.
    const int free1 = wheel.Record(CFutureEvents::kFreeHead).m_uNext;
    const int free2 = wheel.Record(free1).m_uNext;
    const int free3 = wheel.Record(free2).m_uNext;
    // A free3 of 0 would be the end of the list, and the circle case would then write its back
    // link into record 0.
    ASSERT_NE(free3, 0);
    struct SCase {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Several values sit just beside a limit: 16351 is one more than the event records, 393215 one
    // byte less than the table, and 16384 one past the last record. Record 2 + 5 is the head of
    // bucket 5, counted from 0.
    const SCase cases[] = {
        {"count 16351", [](std::vector<uint8_t>& b) { PutLE32(b, 4, 16351); }},
        {"byte count 393215", [](std::vector<uint8_t>& b) { PutLE32(b, 8, 393215); }},
        {"first signature", [](std::vector<uint8_t>& b) { b[0] ^= 1; }},
        {"last signature", [](std::vector<uint8_t>& b) { b.back() ^= 1; }},
        {"link 16384", [&](std::vector<uint8_t>& b) { PutLE16(b, At(used, 22), 16384); }},
        {"cycle", [&](std::vector<uint8_t>& b) { PutLE16(b, At(next, 22), static_cast<uint16_t>(used)); }},
        {"two lists", [&](std::vector<uint8_t>& b) { PutLE16(b, At(2 + 5, 22), static_cast<uint16_t>(used)); }},
        {"in no list", [&](std::vector<uint8_t>& b) { PutLE16(b, At(used, 22), 0); }},
        {"wrong bucket", [&](std::vector<uint8_t>& b) { PutLE32(b, At(used, 8), wheel.Record(used).m_uDueTick + 1); }},
        {"kind 10", [&](std::vector<uint8_t>& b) { b[At(used, 0)] = 10; }},
        {"broken back link", [&](std::vector<uint8_t>& b) { PutLE16(b, At(next, 20), static_cast<uint16_t>(next)); }},
        {"free record in a bucket", [&](std::vector<uint8_t>& b) { b[At(used, 0)] = 0; }},
        {"event in the free list", [&](std::vector<uint8_t>& b) { b[At(free1, 0)] = FUTURE_EVENT_DAMAGE_ENTITY; }},
        // Two free records taken out of the free list and linked to each
        // other, every back link right: in a circle no list leads into.
        {"a circle of its own",
         [&](std::vector<uint8_t>& bytes) {
             // free1 still links on to free2, and free2 back to free1, so these four writes leave
             // both directions consistent. A walk from the list heads does not meet the two; they
             // show only as records that no list has reached.
             PutLE16(bytes, At(CFutureEvents::kFreeHead, 22), static_cast<uint16_t>(free3));
             PutLE16(bytes, At(free3, 20), CFutureEvents::kFreeHead);
             PutLE16(bytes, At(free1, 20), static_cast<uint16_t>(free2));
             PutLE16(bytes, At(free2, 22), static_cast<uint16_t>(free1));
         }},
        {"a record in no list linking out of range",
         [&](std::vector<uint8_t>& bytes) {
             // free1 is cut out and the shorter free list is in order again, so the bad link lies
             // where no walk from a head comes by. The load must refuse it all the same.
             PutLE16(bytes, At(CFutureEvents::kFreeHead, 22), static_cast<uint16_t>(free2));
             PutLE16(bytes, At(free2, 20), CFutureEvents::kFreeHead);
             PutLE16(bytes, At(free1, 22), 0xFFFF);
         }},
        {"short", [](std::vector<uint8_t>& b) { b.resize(1000); }},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        CFutureEvents loaded;
        EXPECT_THROW(Load(loaded, bad), CJ6InvalidMapException) << c.name;
        // A refused chunk leaves an empty wheel that still works.
        EXPECT_EQ(loaded.PendingEvents(), 0) << c.name;
        // The answer 1 means that the event was stored, which takes a rebuilt free list and not
        // just an empty table.
        EXPECT_EQ(loaded.AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1, 0, 0, 0), 1) << c.name;
    }
}

TEST_F(FutureEventsChunkTest, ACompactChunkWithALinkPastItsEventsIsInvalid)
{
    CFutureEvents wheel;
    Schedule(wheel);
    // The compact form has an 8-byte header and starts at record 2, so 32 bucket heads lie before
    // the first event.
    std::vector<uint8_t> compact = CompactFutureEventsChunk(wheel);
    const int count = wheel.Count();
    // The next link of the first stored event (record 34, stored at 8 + 32 * 24).
    const size_t at = 8 + static_cast<size_t>(32) * 24 + 22;
    // Events end at record count + 33, so this link names the first record behind them, a valid
    // index for the whole table but not for this chunk. With 237 events it is 271, stored as 0x0F
    // and 0x01.
    compact[at] = static_cast<uint8_t>(count + 34);
    compact[at + 1] = static_cast<uint8_t>((count + 34) >> 8);
    CFutureEvents loaded;
    CJ6MemChunk chunk;
    chunk.InitLoadData(compact.data(), static_cast<unsigned int>(compact.size()));
    EXPECT_THROW(loaded.Load(chunk), CJ6InvalidMapException);
}

} // namespace
