// The logic ring buffer: its capacity, wrapping, who owns a payload, and
// chunk 132 saved and loaded back, damaged counts refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/LogicRingBuffer.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Fills, wraps, empties and saves CLogicRingBuffer objects of several capacities and compares what
// comes out with what went in. Command builds an entry, if wanted with a heap array from Payload;
// Write takes that array over, and Read passes it to the caller, who must then call
// ReleasePayload. Saved sends a ring through a CJ6MemChunk into a temporary file and returns the
// bytes, LoadInto feeds such bytes to another ring, and Word picks single fields out of them.
uint8_t* Payload(std::initializer_list<uint8_t> bytes)
{
    auto* p = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), p);
    return p;
}

// The tick is derived from wparam, so a test can recognise it after saving: wparam 1 gives tick
// 101, wparam 2 gives 102.
CEvn_Logic Command(uint32_t type, uint32_t wparam = 0, uint8_t* payload = nullptr, uint16_t size = 0)
{
    CEvn_Logic e(type, wparam, 0, 1, payload, size);
    e.m_uiTick = 100 + wparam;
    return e;
}

// The inner block ends the chunk and closes the file before the bytes are read back. The bytes are
// copied into the returned vector while the temporary folder still exists.
std::vector<uint8_t> Saved(CLogicRingBuffer& ring)
{
    TempDir dir;
    const std::string path = dir.File("ring.bin");
    {
        CFileEx file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::kWriteBinary, false));
        CJ6MemChunk chunk;
        chunk.InitSaveData(&file);
        ring.Save(chunk);
        // The chunk writes through the file it was given, so it has to finish before that file is
        // closed.
        chunk.Done();
        file.Close();
    }
    return ReadFileBytes(path);
}

// An exception from Load passes through to the caller, which the test of damaged chunks relies on.
// The bytes must stay alive until Load returns.
void LoadInto(CLogicRingBuffer& ring, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    ring.Load(chunk);
}

// Reads four bytes, lowest first; at + 3 must lie inside the vector. The top byte is made unsigned
// before the shift, because a value of 0x80 or more would otherwise be shifted into the sign bit
// of an int.
uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

} // namespace

TEST(LogicRingBuffer, HoldsCapacityLessOneAndOneReadMakesRoomForOne)
{
    CLogicRingBuffer ring;
    // The default ring has 1024 slots but takes only 1023 commands, as one slot stays free. These
    // writes fill it exactly, so the next one has to be refused.
    for (int i = 0; i < 1023; ++i) {
        CEvn_Logic e = Command(5001, static_cast<uint32_t>(i));
        ASSERT_TRUE(ring.Write(e)) << i;
    }
    CEvn_Logic refused = Command(5002);
    EXPECT_FALSE(ring.Write(refused));
    EXPECT_EQ(ring.Count(), 1023);
    // Reading the oldest command frees a single slot: the next write fits and the one after it is
    // refused again.
    EXPECT_EQ(ring.Read().m_uiWParam, 0u);
    CEvn_Logic one = Command(5003);
    EXPECT_TRUE(ring.Write(one));
    CEvn_Logic two = Command(5004);
    EXPECT_FALSE(ring.Write(two));
}

TEST(LogicRingBuffer, IndicesWrapAndReadsKeepArrivalOrder)
{
    CLogicRingBuffer ring(4);
    std::vector<uint32_t> order;
    // Each command is read before the next is written, so four slots are enough for ten commands.
    // The write index runs 1, 2, 3, 0 and so on, and must not reach 4.
    for (uint32_t i = 0; i < 10; ++i) {
        CEvn_Logic e = Command(5001, i);
        ASSERT_TRUE(ring.Write(e));
        order.push_back(ring.Read().m_uiWParam);
        EXPECT_LT(ring.WriteIndex(), 4);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(ring.Check());

    CLogicRingBuffer big;
    // The reads keep the ring empty, so the 1024th write is not refused for lack of room. After
    // 1023 rounds the write index stands on the last slot, and one more write takes it to 0.
    for (int i = 0; i < 1023; ++i) {
        CEvn_Logic e = Command(5001);
        big.Write(e);
        big.Read();
    }
    EXPECT_EQ(big.WriteIndex(), 1023);
    CEvn_Logic e = Command(5001);
    big.Write(e);
    EXPECT_EQ(big.WriteIndex(), 0);
}

TEST(LogicRingBuffer, WriteTakesThePayloadReadHandsItOut)
{
    // A capacity of 2 holds one command, so the first write already fills the ring.
    CLogicRingBuffer ring(2);
    uint8_t* bytes = Payload({7, 8, 9});
    CEvn_Logic e = Command(5014, 1, bytes, 3);
    ASSERT_TRUE(ring.Write(e));
    EXPECT_EQ(e.m_pPayload, nullptr);  // no longer the caller's

    // A full ring frees what it refuses (the leak checker would see it).
    CEvn_Logic refused = Command(5014, 2, Payload({1}), 1);
    // Write clears the caller's pointer whether it accepts or refuses, so the caller must not free
    // the payload after either answer.
    EXPECT_FALSE(ring.Write(refused));
    EXPECT_EQ(refused.m_pPayload, nullptr);

    CEvn_Logic out = ring.Read();
    // The very same array comes back, not a copy of it, and from here on the test has to release
    // it.
    ASSERT_EQ(out.m_pPayload, bytes);
    EXPECT_EQ(out.m_usPayloadSize, 3);
    out.ReleasePayload();

    // Commands still waiting when the ring goes are freed with it.
    CEvn_Logic waiting = Command(5014, 3, Payload({4, 5}), 2);
    ASSERT_TRUE(ring.Write(waiting));
}

TEST(LogicRingBuffer, DropAllFreesAndCounts)
{
    CLogicRingBuffer ring(8);
    for (uint32_t i = 0; i < 3; ++i) {
        // The test keeps no pointer to these payloads, so DropAll is what has to free them.
        CEvn_Logic e = Command(5014, i, Payload({1, 2}), 2);
        ring.Write(e);
    }
    EXPECT_EQ(ring.DropAll(), 3);
    EXPECT_FALSE(ring.Check());
}

namespace {

// Reads any entry, waiting or not, to see what a ring keeps underneath.
class CInspectedRing : public CLogicRingBuffer {
public:
    using CLogicRingBuffer::CLogicRingBuffer;
    const CEvn_Logic& Entry(int i) { return EntryAt(i); }
};

} // namespace

TEST(LogicRingBuffer, ResetFreesWhatWaitsAndGoesOnAsANewRing)
{
    // Writes and reads in rounds (each round `writes` commands with
    // payloads, then up to `reads` of them read and freed), leaving the
    // ring empty, partly full, full or wrapped; then Reset. After it no
    // entry points to a payload (the leak checker sees any left behind),
    // and the ring takes, refuses, hands out and saves as a new one does.
    struct Case {
        int capacity, rounds, writes, reads;
    } cases[] = {{4, 1, 2, 0}, {4, 3, 2, 2}, {4, 2, 3, 1}, {5, 4, 3, 2}, {8, 1, 7, 0}, {8, 6, 5, 4}, {2, 5, 1, 1}};
    // Two traces show the states reached. With {4, 2, 3, 1} the first round leaves two commands;
    // the second has room for one of its three, then reads one, so two wait at Reset. With {4, 3,
    // 2, 2} six commands pass through four slots and none waits, but the indices have wrapped.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << k.capacity << " rounds " << k.rounds);
        CInspectedRing ring(k.capacity);
        uint32_t n = 0;
        for (int r = 0; r < k.rounds; ++r) {
            for (int w = 0; w < k.writes; ++w) {
                CEvn_Logic e = Command(5014, n++, Payload({1, 2, 3}), 3);
                ring.Write(e);
            }
            // Check answers whether a command is waiting, and stops the loop before it would read
            // from an empty ring.
            for (int i = 0; i < k.reads && ring.Check(); ++i)
                ring.Read().ReleasePayload();
        }
        ring.Reset();
        CInspectedRing fresh(k.capacity);
        EXPECT_FALSE(ring.Check());
        EXPECT_EQ(ring.Count(), 0);
        EXPECT_EQ(ring.ReadIndex(), 0);
        EXPECT_EQ(ring.WriteIndex(), 0);
        for (int i = 0; i < k.capacity; ++i)
            EXPECT_EQ(ring.Entry(i).m_pPayload, nullptr) << i;
        EXPECT_EQ(Saved(ring), Saved(fresh));
        // Filled past full, half read, filled again: the same answers and
        // the same saved commands in the same order.
        for (int round = 0; round < 2; ++round) {
            // One write more than fits is tried, so the refusal is compared too. With capacity 4,
            // round 0 takes three and refuses one; two are then read, and round 1 takes two and
            // refuses two.
            for (int w = 0; w < k.capacity; ++w) {
                const auto wparam = static_cast<uint32_t>(100 * round + w);
                // Each ring gets its own payload, because both take ownership and one shared array
                // would be freed twice.
                CEvn_Logic a = Command(5001, wparam, Payload({7}), 1), b = Command(5001, wparam, Payload({7}), 1);
                EXPECT_EQ(ring.Write(a), fresh.Write(b)) << w;
                EXPECT_EQ(ring.WriteIndex(), fresh.WriteIndex()) << w;
            }
            // Half the capacity is never more than the capacity less one that a full ring holds,
            // so these reads always find a command.
            for (int i = 0; i < k.capacity / 2; ++i) {
                CEvn_Logic a = ring.Read(), b = fresh.Read();
                EXPECT_EQ(a.m_uiWParam, b.m_uiWParam) << i;
                a.ReleasePayload();
                b.ReleasePayload();
            }
            EXPECT_EQ(Saved(ring), Saved(fresh));
        }
    }
}

TEST(LogicRingBuffer, Chunk132HoldsTheWaitingCommandsWithoutConsumingThem)
{
    CLogicRingBuffer empty;
    EXPECT_EQ(Saved(empty), (std::vector<uint8_t>{0, 0, 0, 0}));

    CLogicRingBuffer ring;
    CEvn_Logic first = Command(5001, 1);
    CEvn_Logic second = Command(5014, 2, Payload({0xAA, 0xBB}), 2);
    CEvn_Logic third = Command(483, 3);
    ring.Write(first);
    ring.Write(second);
    ring.Write(third);
    const std::vector<uint8_t> bytes = Saved(ring);
    // Count, then each record as payload size, tick, player, lparam, type,
    // wparam and the payload bytes.
    ASSERT_EQ(bytes.size(), 4u + 3u * (4u + 17u) + 2u);
    EXPECT_EQ(Word(bytes, 0), 3u);
    // A record without payload is 4 + 17 bytes: the size at offset 4, the tick at 8, the one-byte
    // player at 12, lparam at 13, type at 17 and wparam at 21.
    EXPECT_EQ(Word(bytes, 4), 0u);
    EXPECT_EQ(Word(bytes, 8), 101u);
    EXPECT_EQ(Word(bytes, 17), 5001u);
    // The second record starts at 4 + 21 = 25, since the first has no payload bytes. Its own
    // payload follows its 21 fixed bytes, at 46.
    EXPECT_EQ(Word(bytes, 25), 2u);
    EXPECT_EQ(bytes[25 + 21], 0xAA);
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(ring.Read().m_uiWParam, 1u);

    CLogicRingBuffer back;
    LoadInto(back, bytes);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Read().m_uiType, 5001u);
    CEvn_Logic withPayload = back.Read();
    EXPECT_EQ(withPayload.m_uiType, 5014u);
    EXPECT_EQ(withPayload.m_uiTick, 102u);
    ASSERT_EQ(withPayload.m_usPayloadSize, 2);
    EXPECT_EQ(withPayload.m_pPayload[1], 0xBB);
    withPayload.ReleasePayload();
    EXPECT_EQ(back.Read().m_uiType, 483u);
}

TEST(LogicRingBuffer, DamagedChunksAreRefused)
{
    struct SCase {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // 65536 is one more than 16 bits can hold. Cut to 16 bits it would become 0, and the record,
    // filled up to 25 bytes below, would pass as a complete one without payload.
    std::vector<uint8_t> hugePayload = {1, 0, 0, 0, 0, 0, 1, 0};  // size 65536
    hugePayload.resize(4 + 21, 0);
    const SCase cases[] = {
        {"count beyond the bytes", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"count of two, one record", [] {
             std::vector<uint8_t> b = {2, 0, 0, 0};
             // Room for the count, one whole record and only 10 of the 21 bytes of the second.
             b.resize(4 + 21 + 10, 0);
             return b;
         }()},
        {"payload size above 16 bits", hugePayload},
        {"payload cut short", [] {
             std::vector<uint8_t> b = {1, 0, 0, 0, 8, 0, 0, 0};
             // The record announces 8 payload bytes, but only 3 follow.
             b.resize(4 + 21 + 3, 0);
             return b;
         }()},
    };
    for (const SCase& c : cases) {
        CLogicRingBuffer ring;
        EXPECT_THROW(LoadInto(ring, c.bytes), CJ6InvalidMapException) << c.name;
    }
}

TEST(LogicRingBuffer, FullRingDuringLoadReportsEachLossAndGoesOn)
{
    CLogicRingBuffer source(8);
    for (uint32_t i = 0; i < 5; ++i) {
        CEvn_Logic e = Command(5001, i, Payload({1}), 1);
        source.Write(e);
    }
    const std::vector<uint8_t> bytes = Saved(source);
    // Four slots hold three commands, so the fourth and fifth of the five loaded find no room.
    // Load does not throw for this: it keeps the first three and reports each of the others.
    CLogicRingBuffer small(4);
    TraceCapture trace;
    CaptureStdout();
    LoadInto(small, bytes);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(small.Count(), 3);
    EXPECT_TRUE(trace.Contains("LogicRingBuffer: Loading 5 events!"));
    EXPECT_TRUE(trace.Contains("FATAL ERROR: Can't write to logic ringbuffer during load!"));
    EXPECT_TRUE(trace.Contains("->          Event#: 4"));
    size_t reports = 0;
    // Counts every occurrence, because one report for the whole load would not be enough: two lost
    // commands need two.
    for (size_t at = out.find("Internal error (L0)"); at != std::string::npos; at = out.find("Internal error (L0)", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u);
}
