/*
 * Checks the statistic archive by its stored bytes: a reference writer builds a chunk from a known
 * pattern, the archive loads it, and what the archive saves is compared with those bytes. The same
 * saved bytes serve as a snapshot of the whole state, so a damaged chunk can be shown to have
 * changed nothing. Fields that the stored form doesn't hold, such as the current slot of a series,
 * are checked directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/StatisticArchive.h"
#include "logicwriter/StatisticArchiveChunkWriter.h"

namespace {

using Writer = StatisticArchiveChunkWriter::SHead;

// A different value for each sample, so a swapped index shows. The parts can't overlap: row and
// slot reach at most 43 * 20 + 15 = 875, below the player step of 1000. The offset makes low
// samples negative, which tests the sign: (0, 0, 0, 0) gives -7000 and (2, 8, 43, 15) gives
// 201875.
int32_t Pattern(int s, int p, int r, int i)
{
    return s * 100000 + p * 1000 + r * 20 + i - 7000;
}

// The trailing values run from -50 at index 0 to 79 at index 43, so both signs occur here too.
std::vector<uint8_t> Written(const Writer& head = Writer())
{
    return StatisticArchiveChunkWriter::Write(head, &Pattern, [](int i) { return 3 * i - 50; });
}

// An exception from Load passes through to the caller, which the damage test relies on.
void LoadInto(CStatisticArchive& a, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    a.Load(chunk);
}

std::vector<uint8_t> Saved(CStatisticArchive& a)
{
    return SavedBytes([&](IJ6Chunk& c) { a.Save(c); });
}

class StatisticArchiveTest : public ::testing::Test {
protected:
    // 76 KB: off the stack.
    std::unique_ptr<CStatisticArchive> m_pA = std::make_unique<CStatisticArchive>();
    CStatisticArchive& A() { return *m_pA; }
};

TEST_F(StatisticArchiveTest, AFreshArchiveSavesAHeadAndZeroSamples)
{
    const std::vector<uint8_t> b = Saved(A());
    // Seven head words are 28 bytes; 3 series * 9 players * 44 rows * 16 slots * 4 bytes are
    // 76032; 44 trailing values are 176.
    ASSERT_EQ(b.size(), 28u + 76032u + 176u);
    const uint32_t head[] = {0x2D6ECC9B, 1, 9, 44, 16, 16, 16};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ByteOrder::GetLE32(&b[4 * static_cast<size_t>(i)]), head[i]) << i;
    for (size_t i = 28; i < b.size(); ++i)
        ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(A().m_iProgress, 10);
    const int periods[] = {0, 3, 15};
    const int spans[] = {15, 60, 240};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(A().m_aSeries[s].m_iPeriod, periods[s]);
        EXPECT_EQ(A().m_aSeries[s].m_iCurrent, -1);
        EXPECT_EQ(A().m_aSeries[s].m_iSlotCount, 16);
        EXPECT_EQ(A().m_aSeries[s].m_iSpan, spans[s]);
    }
}

TEST_F(StatisticArchiveTest, SamplesAreStoredBySeriesPlayerRowAndSlot)
{
    A().SetSample(1, 2, 7, 3, -12345);
    A().SetSample(3, 0, 0, 0, 99);   // no such series
    A().SetSample(0, 9, 0, 0, 99);   // no such player slot
    A().SetSample(0, 0, 44, 0, 99);  // no such row
    A().SetSample(0, 0, 0, 16, 99);  // no such sample slot
    EXPECT_EQ(A().Sample(1, 2, 7, 3), -12345);
    EXPECT_EQ(A().Sample(3, 0, 0, 0), 0);
    EXPECT_EQ(A().Sample(-1, 0, 0, 0), 0);
    const std::vector<uint8_t> b = Saved(A());
    // The series is the outermost index and the slot the innermost: ((1 * 9 + 2) * 44 + 7) * 16 +
    // 3 = 7859, so the sample starts at byte 28 + 4 * 7859 = 31464.
    const size_t at = 28 + 4 * static_cast<size_t>(((1 * 9 + 2) * 44 + 7) * 16 + 3);
    EXPECT_EQ(static_cast<int32_t>(ByteOrder::GetLE32(&b[at])), -12345);
    // Counting non-zero bytes over the whole chunk proves that none of the four refused writes
    // landed somewhere else. All four bytes of -12345 are non-zero, and the six small head words
    // have one such byte each.
    size_t nonZero = 0;
    for (uint8_t v : b)
        nonZero += v != 0;
    EXPECT_EQ(nonZero, 4u + 4u + 6u);  // signature, the sample, version and counts
}

TEST_F(StatisticArchiveTest, ALoadedArchiveSavesTheSameBytesAndValues)
{
    const std::vector<uint8_t> written = Written();
    LoadInto(A(), written);
    EXPECT_EQ(A().Sample(2, 8, 43, 15), Pattern(2, 8, 43, 15));
    EXPECT_EQ(A().Sample(0, 0, 0, 0), Pattern(0, 0, 0, 0));
    EXPECT_EQ(A().m_aTrailing[43], 3 * 43 - 50);
    EXPECT_EQ(Saved(A()), written);
    auto again = std::make_unique<CStatisticArchive>();
    LoadInto(*again, Saved(A()));
    EXPECT_EQ(std::memcmp(again->m_aSamples, A().m_aSamples, sizeof(A().m_aSamples)), 0);
}

TEST_F(StatisticArchiveTest, ReInitClearsWhatALoadBrought)
{
    LoadInto(A(), Written());
    // Set by hand because the stored form has no place for it; the byte comparison below would not
    // notice if ReInit left it at 4.
    A().m_aSeries[1].m_iCurrent = 4;
    A().ReInit();
    EXPECT_EQ(Saved(A()), Saved(*std::make_unique<CStatisticArchive>()));
    EXPECT_EQ(A().m_aSeries[1].m_iCurrent, -1);
}

struct SDamage {
    const char* name;
    void (*head)(Writer& head);  // null: the head as the game writes it
    // For example, -2 drops 1 byte, while 18 keeps four head words and half of the fifth.
    long keep;                   // bytes kept; -1 all, below -1 all but that many less one
    bool raises;                 // else the load is skipped
};

// An unsupported version is skipped quietly, even if nothing follows it, so the version must be
// judged before the counts and the size. A wrong signature, a count other than the expected one or
// a short chunk raises.
TEST_F(StatisticArchiveTest, DamagedChunksLeaveTheArchiveAsItWas)
{
    const SDamage cases[] = {
        {"wrong signature", [](Writer& h) { h.signature = 0x2D6EBB9B; }, -1, true},
        {"version 2", [](Writer& h) { h.version = 2; }, -1, false},
        {"version 0", [](Writer& h) { h.version = 0; }, -1, false},
        {"ten player slots", [](Writer& h) { h.slots = 10; }, -1, true},
        {"45 rows", [](Writer& h) { h.rows = 45; }, -1, true},
        {"series 3 of 17 samples", [](Writer& h) { h.samples[2] = 17; }, -1, true},
        {"series 1 of 0 samples", [](Writer& h) { h.samples[0] = 0; }, -1, true},
        {"a huge count", [](Writer& h) { h.slots = 0xFFFFFFFFu; }, -1, true},
        {"cut in the samples", nullptr, 28 + 30000, true},
        {"the last trailing byte missing", nullptr, -2, true},
        {"cut in the head", nullptr, 18, true},
        {"empty", nullptr, 0, true},
        {"version 2 cut after the version", [](Writer& h) { h.version = 2; }, 8, false},
    };
    for (const SDamage& c : cases) {
        SCOPED_TRACE(c.name);
        A().ReInit();
        // A lone marker sample: a load that cleared the archive, or copied part of the samples
        // before failing, would change the snapshot taken next.
        A().SetSample(0, 1, 2, 3, 77);
        const std::vector<uint8_t> before = Saved(A());
        Writer head;
        if (c.head)
            c.head(head);
        std::vector<uint8_t> bytes = Written(head);
        if (c.keep >= 0)
            bytes.resize(static_cast<size_t>(c.keep));
        else
            bytes.resize(bytes.size() - static_cast<size_t>(-c.keep - 1));
        if (c.raises) {
            EXPECT_THROW(LoadInto(A(), bytes), CJ6InvalidMapException);
        } else {
            EXPECT_NO_THROW(LoadInto(A(), bytes));
        }
        EXPECT_EQ(Saved(A()), before);
    }
}

} // namespace
