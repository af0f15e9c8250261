// Chunk 143: round trip, the clean-up before saving, and refused data.
#include <cstddef>
#include <functional>

#include "LogicTestSupport.h"
#include "baselib/ChunkBytes.h"
#include "baselib/QWException.h"
#include "support/SavedBytes.h"

namespace {

// Byte offset of the list heads. The signature at 0 and four 32-bit values at 4, 8, 12 and 16 come
// before them, so 5 * 4 = 20.
constexpr size_t kHeads = 20;
// Behind 66 * 64 heads of two bytes each, 8448 in all, come 4096 records of 64 bytes (262144
// bytes) and a closing signature of 4, which gives the chunk size the tests expect.
constexpr size_t kRecords = kHeads + 8448;

// Treats a saved chunk as plain bytes, so a test can compare two saves, or change one field by its
// offset and load the result.
class EffectsChunkTest : public LogicTest {
protected:
    // Gives the pool a mixed past: effects of staggered length, some already ended and freed,
    // beside a missile and two moving effects. The tick is 30 afterwards, and tests that need more
    // to expire go on from there.
    void Fill(CEffects& pool)
    {
        SetTick(10);
        // Durations run from 5 to 44, counted from tick 10, so the effects end one after another:
        // i = 0 is long over at tick 30, while i = 20 lasts until about 35 and is left for a
        // clean-up at tick 40.
        for (int i = 0; i < 40; ++i)
            pool.AddEffect(EFFECT_SMOKE01, 48, (i * 7) % 64, (i * 5) % 64, static_cast<unsigned>(i % 3), 5 + i, i & 1);
        pool.AddMissile(EFFECT_MISSILE_ARROW, Packed(3, 4), Packed(40, 30), 2, 0, 0);
        pool.CreateMovingEffect(EFFECT_SEAGULL1, 30, 30);
        pool.SetMovingEffectDestination(pool.CreateMovingEffect(EFFECT_DUCKFE, 31, 30), 50, 40, 0);
        SetTick(30);
        // The viewport call takes over the current tick as the draw tick, against which the age of
        // an effect is measured.
        pool.SetEffectsViewport(0, 0, 0, 0, 1023);
        // The loop body is empty because the walk itself does the work: going through a row's
        // effects frees those that have expired. NextEffect carries on from the last FirstEffect,
        // so the pool can serve one such walk at a time.
        for (int row = 0; row < 64; ++row)
            for (SGfxObjectInfo* i = pool.FirstEffect(row); i; i = pool.NextEffect()) {
            }
    }
    // Save first frees the expired records of the pool, so the call changes it. Counts and links
    // read afterwards match the returned bytes; those read before may not.
    static std::vector<uint8_t> Saved(CEffects& pool)
    {
        return SavedBytes([&](IJ6Chunk& c) { pool.Save(c); });
    }
    static void Load(CEffects& pool, const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        pool.Load(chunk);
    }
    // Byte offset of a field in a record. The next link lies at 62, so At(4095, 62) is 8468 +
    // 262080 + 62 = 270610, in the last record.
    static size_t At(int index, int at) { return kRecords + static_cast<size_t>(index) * 64 + static_cast<size_t>(at); }
    // The first record listed in a square.
    static int FirstListed(const CEffects& pool)
    {
        // Searches as many rows and columns as the saved head table has. The answer 0 means that
        // no square lists a record.
        for (int r = 0; r < 66; ++r)
            for (int c = 0; c < 64; ++c)
                if (pool.SquareHead(r, c))
                    return pool.SquareHead(r, c);
        return 0;
    }
};

TEST_F(EffectsChunkTest, SaveLoadSaveIsByteIdentical)
{
    CEffects pool;
    Fill(pool);
    const std::vector<uint8_t> first = Saved(pool);
    ASSERT_EQ(first.size(), kRecords + 262144u + 4u);
    CEffects loaded;
    Load(loaded, first);
    EXPECT_EQ(Saved(loaded), first);
    EXPECT_EQ(loaded.NumberOfMovingEffects(EFFECT_SEAGULL1), 1);
    EXPECT_EQ(loaded.NumberOfMovingEffects(EFFECT_DUCKFE), 1);
}

// A pool that was drawn late and then loads a chunk holds the chunk as a
// fresh pool would: the draw tick of the old pool is no age of the loaded
// effects, so nothing is swept or cleaned up by it.
TEST_F(EffectsChunkTest, ALoadClearsTheDrawTick)
{
    CEffects pool;
    Fill(pool);
    const std::vector<uint8_t> first = Saved(pool);
    CEffects drawn;
    // The smoke effects in the chunk end by about tick 54, so a draw tick of 500 kept over the
    // load would make the save below free them.
    SetTick(500);
    drawn.SetEffectsViewport(0, 0, 0, 0, 1023);
    Load(drawn, first);
    EXPECT_EQ(drawn.DrawTick(), 0u);
    EXPECT_EQ(Saved(drawn), first);
}

// A pool of effects, missiles, spore clouds, standing animals and moving
// effects, part of it expired, as the savers of an earlier build wrote it:
// the bytes are pinned, and loading them saves them again unchanged.
TEST_F(EffectsChunkTest, AnEarlierBuildsChunkLoadsAndSavesTheSameBytes)
{
    CEffects pool;
    Fill(pool);
    SetTick(31);
    for (int i = 0; i < 25; ++i) {
        // i % 8 takes the 25 missiles through kinds 0 to 7 three times and kind 0 once more, so
        // the pinned bytes cover a record of each.
        pool.AddMissile(static_cast<T_EFFECT_MISSILE>(i % 8), Packed(2 + i, 3 + 2 * i), Packed(60 - i, 10 + i), 1, i, -i);
        pool.AddStagnantAnimal(i % 5, 0, 40 + i, 50 - i, i % 6, 3);
    }
    pool.AddSporeCloud(Packed(20, 20), Packed(25, 28), 4);
    for (unsigned int i = 0; i < 6; ++i)
        pool.SetMovingEffectDestination(pool.CreateMovingEffect(EFFECT_SEAGULL1, 10 + 5 * i, 12), 30, 40 + i, i & 1);
    const std::vector<uint8_t> first = Saved(pool);
    // Read after the save, so this counts what its clean-up left.
    EXPECT_EQ(pool.UsedRecords(), 84);
    EXPECT_EQ(first.size(), kRecords + 262144u + 4u);
    // The pinned hash catches what the round trip below cannot: a save and a load changed in the
    // same way would still agree with each other.
    EXPECT_EQ(BytesHash(first), 0xC9AF74B788E53D88ULL);
    CEffects loaded;
    Load(loaded, first);
    EXPECT_EQ(Saved(loaded), first);
    EXPECT_EQ(loaded.StateHash(), pool.StateHash());
}

TEST_F(EffectsChunkTest, SavingFreesWhatHasExpiredAndOrdersTheFreeList)
{
    CEffects pool;
    Fill(pool);
    // Later draw tick, no row drawn: only the clean-up frees the expired.
    SetTick(40);
    pool.SetEffectsViewport(0, 0, 0, 0, 0);
    // Taken after the draw tick moved on but before the save, so the drop below can come only from
    // the clean-up inside Save.
    const int before = pool.UsedRecords();
    Saved(pool);
    EXPECT_LT(pool.UsedRecords(), before);
    // Record 1 heads the free list, so each free index must be above 1 and above the one before
    // it. A strictly rising list cannot run in a circle, so the loop ends.
    int last = 1;
    for (int i = pool.Record(1).m_uNext; i; i = pool.Record(i).m_uNext) {
        ASSERT_GT(i, last);
        EXPECT_EQ(pool.Record(i).m_uType, 0);
        last = i;
    }
}

TEST_F(EffectsChunkTest, SavingKeepsTheLiveAndFreesTheRestWhereverTheyLie)
{
    // A full pool whose records expire in two waves (`first` at the first
    // save, `second` at the next), so that the second save meets free,
    // expiring and live records in runs and alone, across every place of
    // an eight-record group and the pool's last records.
    struct Case {
        const char* name;
        // Both take a record index. The first is asked before the second, so a record that meets
        // both goes in the first wave: in the scattered case, record 4 gives 148 % 11 = 5 and 52 %
        // 7 = 3 and gets duration 5.
        std::function<bool(int)> first, second;
    } cases[] = {
        {"none expire", [](int) { return false; }, [](int) { return false; }},
        {"all expire at once", [](int) { return true; }, [](int) { return false; }},
        {"the first of each eight stays", [](int i) { return i % 8 != 2; }, [](int) { return false; }},
        {"the fourth of each eight stays", [](int i) { return i % 8 != 5; }, [](int) { return false; }},
        {"the last of each eight stays", [](int i) { return i % 8 != 1; }, [](int) { return false; }},
        {"one in sixteen stays for a while", [](int i) { return i % 16 != 9; }, [](int i) { return i % 16 == 9; }},
        {"alternate waves", [](int i) { return i % 2 == 0; }, [](int i) { return i % 4 == 1; }},
        {"runs of seven and nine", [](int i) { return i % 16 < 7; }, [](int i) { return i % 16 >= 9; }},
        {"the ends", [](int i) { return i > 3 && i < 4090; }, [](int i) { return i == 2 || i == 4095; }},
        {"scattered", [](int i) { return (i * 37) % 11 < 6; }, [](int i) { return (i * 13) % 7 == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEffects pool;
        SetTick(10);
        pool.SetEffectsViewport(0, 0, 0, 0, 0);
        // A new pool hands its records out in index order.
        auto duration = [&](int i) { return c.first(i) ? 5 : c.second(i) ? 15 : 1000; };
        // Each record gets a square of its own, record 130 for example x 2 and y 2, so no square
        // lists more than one effect. The loop has to use up the whole pool, or the cases would
        // not reach its last records.
        for (int i = CEffects::kFirstEffect; i < CEffects::kRecords; ++i)
            pool.AddEffect(EFFECT_SMOKE01, 0, i % 64, (i / 64) % 64, 0, duration(i), false);
        ASSERT_EQ(pool.FreeRecords(), 0);
        for (int i = CEffects::kFirstEffect; i < CEffects::kRecords; ++i)
            ASSERT_EQ(pool.Record(i).m_iDuration, duration(i)) << i;
        for (int wave = 1; wave <= 2; ++wave) {
            // Counted from tick 10, durations 5, 15 and 1000 end at 15, 25 and 1010. The save at
            // tick 20 therefore frees the first wave, the one at 30 the second, and the rest stay.
            SetTick(wave == 1 ? 20 : 30);
            pool.SetEffectsViewport(0, 0, 0, 0, 0);
            Saved(pool);
            std::vector<int> freed;
            int used = 0;
            for (int i = CEffects::kFirstEffect; i < CEffects::kRecords; ++i) {
                const bool gone = c.first(i) || (wave == 2 && c.second(i));
                EXPECT_EQ(pool.Record(i).m_uVisualizer != 0, !gone) << "record " << i << " wave " << wave;
                if (gone)
                    freed.push_back(i);
                else
                    ++used;
            }
            std::vector<int> listed;
            // The size bound stops the walk one record beyond the expected number, so a circular
            // list fails the comparison below instead of looping for ever.
            for (int i = pool.Record(CEffects::kFreeHead).m_uNext; i && listed.size() <= freed.size(); i = pool.Record(i).m_uNext) {
                EXPECT_EQ(pool.Record(i).m_uType, 0) << i;
                listed.push_back(i);
            }
            // freed is filled by rising index, so equality checks the order too. In the second
            // wave the newly freed records must be merged in between the older free ones, not put
            // in front of them.
            EXPECT_EQ(listed, freed) << "wave " << wave;
            EXPECT_EQ(pool.UsedRecords(), used);
            EXPECT_EQ(pool.FreeRecords(), static_cast<int>(freed.size()));
            EXPECT_NO_THROW(pool.Validate());
        }
    }
}

TEST_F(EffectsChunkTest, DamagedChunksAreInvalidMapData)
{
    CEffects pool;
    Fill(pool);
    const std::vector<uint8_t> good = Saved(pool);
    const int listed = FirstListed(pool);
    // With 0 here or below, the cases would edit record 0 and prove nothing about the lists.
    ASSERT_NE(listed, 0);
    const int firstFree = pool.Record(CEffects::kFreeHead).m_uNext;
    ASSERT_NE(firstFree, 0);
    struct SCase {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Links are little-endian 16-bit values at 60 (back) and 62 (next), so the bytes 0x00, 0x10
    // make 4096, one past the last record. Head 4223 is 65 * 64 + 63, the last square, and
    // 0xFFFFFFF0 is -16 as a signed coordinate.
    const SCase cases[] = {
        {"version 2", [](std::vector<uint8_t>& b) { PutLE32(b, 4, 2); }},
        {"count 4095", [](std::vector<uint8_t>& b) { PutLE32(b, 8, 4095); }},
        {"size 63", [](std::vector<uint8_t>& b) { PutLE32(b, 12, 63); }},
        {"first signature", [](std::vector<uint8_t>& b) { b[1] ^= 4; }},
        {"last signature", [](std::vector<uint8_t>& b) { b.back() ^= 4; }},
        {"head 4096", [](std::vector<uint8_t>& b) { b[kHeads + 2 * 70] = 0x00, b[kHeads + 2 * 70 + 1] = 0x10; }},
        {"link 4096", [&](std::vector<uint8_t>& b) { b[At(listed, 62)] = 0x00, b[At(listed, 63)] = 0x10; }},
        {"outside its square", [&](std::vector<uint8_t>& b) { PutLE32(b, At(listed, 16), pool.Record(listed).m_iMapX + 16); }},
        {"free list cycle", [](std::vector<uint8_t>& b) { b[At(4095, 62)] = 2, b[At(4095, 63)] = 0; }},
        {"broken back link", [&](std::vector<uint8_t>& b) { b[At(listed, 60)] ^= 1; }},
        {"off the map", [&](std::vector<uint8_t>& b) { PutLE32(b, At(listed, 20), 0xFFFFFFF0u); }},
        {"used record in the free list", [&](std::vector<uint8_t>& b) { b[At(firstFree, 0)] = 2; }},
        {"a square list in another square's head",
         [&](std::vector<uint8_t>& b) { b[kHeads + 2 * 4223] = static_cast<uint8_t>(listed), b[kHeads + 2 * 4223 + 1] = static_cast<uint8_t>(listed >> 8); }},
        {"free records in no list", [](std::vector<uint8_t>& b) { b[At(1, 62)] = 0, b[At(1, 63)] = 0; }},
        {"unlisted record linking out of range",
         [](std::vector<uint8_t>& b) { b[At(1, 62)] = 0, b[At(1, 63)] = 0, b[At(4095, 62)] = 0xFF, b[At(4095, 63)] = 0xFF; }},
        {"short", [](std::vector<uint8_t>& b) { b.resize(9000); }},
    };
    for (const SCase& c : cases) {
        // Each case damages a fresh copy, so the faults do not add up.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        CEffects loaded;
        EXPECT_THROW(Load(loaded, bad), CJ6InvalidMapException) << c.name;
        // A refused load must leave no part of the chunk in the pool, even when the fault lies in
        // its last bytes.
        EXPECT_EQ(loaded.UsedRecords(), 0) << c.name;
    }
}

TEST_F(EffectsChunkTest, AnyRecordBytesValueLoadsAndHighVisualisersBecomeNOP)
{
    CEffects pool;
    Fill(pool);
    std::vector<uint8_t> bytes = Saved(pool);
    const int listed = FirstListed(pool);
    // Offset 16 is the last value before the heads. Unlike the three before it, an unusual number
    // there must not stop the load.
    PutLE32(bytes, 16, 12345);
    // Byte 0 of a record is its visualizer. Loading must turn 11 into 1, neither refusing the
    // chunk nor keeping the number.
    bytes[At(listed, 0)] = 11;
    CEffects loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.Record(listed).m_uVisualizer, 1);
}

// The slot holds an address of the saving process: every record, free or
// used, the free head and the unused record 0 too, loads without it.
TEST_F(EffectsChunkTest, TheSavedVisualiserSlotOfEveryRecordIsCleared)
{
    CEffects pool;
    Fill(pool);
    const std::vector<uint8_t> good = Saved(pool);
    std::vector<uint8_t> bytes = good;
    const size_t slot = offsetof(CEffect, m_aVisualizerSlot);
    // The pattern changes with record and byte, so a load that clears just some of the slots
    // leaves non-zero bytes to count. Records 0 and 1 are included although they hold no effect.
    for (int i = 0; i < CEffects::kRecords; ++i)
        for (size_t b = 0; b < sizeof CEffect::m_aVisualizerSlot; ++b)
            bytes[At(i, static_cast<int>(slot + b))] = static_cast<uint8_t>(0xA5 ^ i ^ b);
    CEffects loaded;
    Load(loaded, bytes);
    int dirty = 0;
    for (int i = 0; i < CEffects::kRecords; ++i)
        for (uint8_t b : loaded.Record(i).m_aVisualizerSlot)
            dirty += b != 0;
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(Saved(loaded), good);
    EXPECT_EQ(loaded.NumberOfMovingEffects(EFFECT_SEAGULL1), 1);
}

} // namespace
