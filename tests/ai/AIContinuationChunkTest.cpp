// Chunk 151 in saves of the headless program on the soak map: a save taken
// while a tower waits for the soldier sent to it continues as the unbroken
// game; the chunk comes back byte for byte; a save without it (an older
// one) still loads; damaged records are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "datagen/DataFolderGenerator.h"
#include "mapwriter/SoakMap.h"
#include "support/HeadlessProgramRun.h"
#include "support/SaveChunks.h"
#include "support/TempDir.h"

namespace {

// The soak map's normal computers man their new towers from about tick
// 14,000 on.
constexpr uint32_t kEnd = 18000;
// The spacing divides kEnd evenly: 18000 / 600 gives the 30 hash lines SetUp expects, with entry i
// belonging to tick (i + 1) * 600.
constexpr uint32_t kEvery = 600;
constexpr uint32_t kFirstSave = 13200;
// From 13200 to 15000 this gives seven saves. Several are needed because a soldier is on his way
// for a limited time, and a single fixed tick could miss it.
constexpr uint32_t kSaveEvery = 300;
constexpr uint32_t kLastSave = 15000;

// The chunk's words, read by their fields (the layout of its writer).
struct SRecords {
    // One record is seven 32-bit words in exactly this order. A link of 0 counts as no link, tower
    // is a flag, and the last three words are read as signed.
    struct SEntity {
        uint32_t id, link, tick, tower;
        int32_t own, allied, enemy;
    };
    std::vector<SEntity> entities;
    size_t sectorsAt = 0;  // word index of the sector count
};

// Takes an index in words, not bytes, and does not check it, so the caller has to know that 4 * i
// + 4 bytes are there.
uint32_t Word(const std::vector<uint8_t>& b, size_t i)
{
    return ByteOrder::GetLE32(b.data() + 4 * i);
}

// Word 0 is the signature, word 1 the version, word 2 the entity count; the records start at word
// 3 and the sector count follows them. With two entities the records start at words 3 and 10 and
// the sector count is word 17. The body must hold at least the three leading words, and the count
// is taken as it stands.
SRecords Parse(const std::vector<uint8_t>& b)
{
    SRecords r;
    const uint32_t n = Word(b, 2);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t w = 3 + 7 * i;
        r.entities.push_back({Word(b, w), Word(b, w + 1), Word(b, w + 2), Word(b, w + 3),
                              static_cast<int32_t>(Word(b, w + 4)), static_cast<int32_t>(Word(b, w + 5)),
                              static_cast<int32_t>(Word(b, w + 6))});
    }
    r.sectorsAt = 3 + 7 * n;
    return r;
}

// A tower with fighter values whose soldier is linked back to it.
bool HasTowerWithItsOccupier(const SRecords& r)
{
    // The link has to hold in both directions: the tower names the unit and the unit names the
    // tower. The unit itself must not carry the tower flag, so two linked towers do not count.
    for (const SRecords::SEntity& tower : r.entities)
        if (tower.tower && tower.link)
            for (const SRecords::SEntity& unit : r.entities)
                if (unit.id == tower.link && unit.link == tower.id && !unit.tower)
                    return true;
    return false;
}

class AIContinuationChunkTest : public ::testing::Test {
protected:
    // Plays the long game once for all tests and takes the saves they need on the way. A failed
    // ASSERT in here returns early and leaves s_pUnbroken null, which SetUp then reports in each
    // test.
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir;
        datagen::SDataFolderOptions o;
        // The sprite files stay: the units' tasks take their lengths from them.
        o.texts = o.sound = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(s_pDir->Path(), o));
        const std::string map = s_pDir->File("Map/soak.map");
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(mapwriter::SoakMap({})).Write(map, &error)) << error;
        std::string args = map + " --computers 1,2,3,4 --ticks " + std::to_string(kEnd) + " --hash-every " +
                           std::to_string(kEvery);
        for (uint32_t t = kFirstSave; t <= kLastSave; t += kSaveEvery)
            args += " --save-at " + std::to_string(t) + " " + SaveAt(t);
        // The save at the last tick is the reference for the chunk that a continued game writes at
        // its own end.
        args += " --save-at " + std::to_string(kEnd) + " " + SaveAt(kEnd);
        s_pUnbroken = new SHeadlessProgramRun(RunHeadlessProgram(HEADLESSGAME_PROGRAM, args));
    }
    static void TearDownTestSuite()
    {
        // If the setup stopped early these may still be null, and deleting a null pointer does
        // nothing.
        delete s_pUnbroken;
        delete s_pDir;
        s_pUnbroken = nullptr;
        s_pDir = nullptr;
    }
    void SetUp() override
    {
        // Without a complete reference run the comparisons below mean nothing, so each test stops
        // here when the game did not start, failed, or printed fewer than its 30 hash lines.
        ASSERT_NE(s_pUnbroken, nullptr);
        ASSERT_EQ(s_pUnbroken->status, 0);
        ASSERT_EQ(s_pUnbroken->hashes.size(), kEnd / kEvery);
    }

    static std::string SaveAt(uint32_t tick) { return s_pDir->File("Save/at" + std::to_string(tick) + ".sav"); }
    static SHeadlessProgramRun Load(const std::string& save, const std::string& rest)
    {
        return RunHeadlessProgram(HEADLESSGAME_PROGRAM, "--load " + save + " " + rest);
    }
    // Returns a copy of the body, since c points into the local chunk list. A save without chunk
    // 151 gives an empty vector, so callers must look at the size before they read words from it.
    static std::vector<uint8_t> Chunk(const std::string& save)
    {
        const SFileChunk* c = nullptr;
        const std::vector<SFileChunk> chunks = ReadFileChunks(save);
        c = FindFileChunk(chunks, ChunkType::kAIContinuation);
        return c ? c->body : std::vector<uint8_t>{};
    }
    // The unbroken run's hash lines after a tick.
    static std::vector<std::string> HashesAfter(uint32_t tick)
    {
        const std::vector<std::string>& all = s_pUnbroken->hashes;
        // The division drops the hash of the save's own tick. For 13200 it gives 22, and entry 22
        // is tick 13800; for 13500 it also gives 22, as 13800 is the next multiple of 600 there
        // too.
        return std::vector<std::string>(all.begin() + static_cast<long>(tick / kEvery), all.end());
    }
    // The first save in which a tower waits for its linked soldier.
    static uint32_t SaveWithTowerOccupier()
    {
        for (uint32_t t = kFirstSave; t <= kLastSave; t += kSaveEvery) {
            const std::vector<uint8_t> body = Chunk(SaveAt(t));
            // Twelve bytes are the three leading words, the least Parse needs to read the entity
            // count; this also skips saves without the chunk.
            if (body.size() >= 12 && HasTowerWithItsOccupier(Parse(body)))
                return t;
        }
        // Zero can stand for "none found" because the first save tick is above zero.
        return 0;
    }
    // A copy of the save with chunk 151 changed (or dropped when change
    // returns false).
    static std::string Variant(uint32_t tick, const std::string& name,
                               const std::function<bool(std::vector<uint8_t>&)>& change)
    {
        // Works on a fresh copy read from disk, so the save of the unbroken run stays unchanged
        // for the other tests. The same name overwrites the earlier variant.
        std::vector<SFileChunk> chunks = ReadFileChunks(SaveAt(tick));
        for (auto c = chunks.begin(); c != chunks.end(); ++c) {
            if (c->header.type != ChunkType::kAIContinuation)
                continue;
            // The changes address the body as plain words, which works only if the chunk is stored
            // unpacked.
            EXPECT_EQ(c->header.unpackedSize, 0u) << "chunk 151 is written raw";
            if (!change(c->body)) {
                // Erasing invalidates the iterator, so the loop has to end here.
                chunks.erase(c);
                break;
            }
            // A change may shorten or lengthen the body, and the header must state the new size,
            // so that the chunk's own reader is tested and not the framing of the file.
            c->header.storedSize = static_cast<uint32_t>(c->body.size());
            break;
        }
        const std::string path = s_pDir->File("Save/" + name + ".sav");
        EXPECT_TRUE(WriteFileChunks(path, chunks));
        return path;
    }

    static TempDir* s_pDir;
    static SHeadlessProgramRun* s_pUnbroken;
};

TempDir* AIContinuationChunkTest::s_pDir = nullptr;
SHeadlessProgramRun* AIContinuationChunkTest::s_pUnbroken = nullptr;

TEST_F(AIContinuationChunkTest, ASaveWhileATowerWaitsForItsSoldierContinuesAsTheUnbrokenGame)
{
    const uint32_t at = SaveWithTowerOccupier();
    ASSERT_NE(at, 0u) << "no save holds a tower with its soldier on the way";
    const std::string end = " --ticks " + std::to_string(kEnd) + " --hash-every " + std::to_string(kEvery);
    // The continued game prints hashes on the same 600-tick grid and up to the same end, so its
    // list can be compared entry by entry with the tail of the unbroken one.
    const SHeadlessProgramRun continued = Load(SaveAt(at), end);
    ASSERT_EQ(continued.status, 0);
    EXPECT_EQ(continued.hashes, HashesAfter(at));

    // Without the chunk the links and ticks come back empty, and the
    // computers order their soldiers otherwise.
    const std::string older = Variant(at, "older", [](std::vector<uint8_t>&) { return false; });
    ASSERT_TRUE(Chunk(older).empty());
    const SHeadlessProgramRun without = Load(older, end);
    ASSERT_EQ(without.status, 0);
    ASSERT_EQ(without.hashes.size(), HashesAfter(at).size());
    // Just the last hash has to differ, because the two games may still agree for a while after
    // the load. This shows that the equality above really depends on the chunk.
    EXPECT_NE(without.hashes.back(), HashesAfter(at).back());
}

TEST_F(AIContinuationChunkTest, TheChunkComesBackByteForByte)
{
    const uint32_t at = kLastSave;
    const std::vector<uint8_t> saved = Chunk(SaveAt(at));
    // Three leading words and one record of seven make 40 bytes, so a larger chunk has room for at
    // least one entity and something after it.
    ASSERT_GT(saved.size(), 40u);
    // Loaded and saved again at once, and saved again at the end.
    const std::string again = s_pDir->File("Save/again.sav");
    const std::string end = s_pDir->File("Save/end.sav");
    const SHeadlessProgramRun run = Load(SaveAt(at), "--ticks " + std::to_string(kEnd) + " --save-at " +
                                                         std::to_string(at) + " " + again + " --save-at " +
                                                         std::to_string(kEnd) + " " + end);
    ASSERT_EQ(run.status, 0);
    // The save is taken at the tick of the load, so no played tick lies between the two chunks and
    // a difference comes from loading or saving.
    EXPECT_EQ(Chunk(again), saved);
    EXPECT_EQ(Chunk(end), Chunk(SaveAt(kEnd)));
}

TEST_F(AIContinuationChunkTest, AnOlderSaveWithoutTheChunkLoads)
{
    const std::string older = Variant(kFirstSave, "without", [](std::vector<uint8_t>&) { return false; });
    // One tick past the save with a hash at every tick gives exactly one line, which proves that
    // the game ran on after the load.
    const SHeadlessProgramRun run = Load(older, "--ticks " + std::to_string(kFirstSave + 1) + " --hash-every 1");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.hashes.size(), 1u);
}

TEST_F(AIContinuationChunkTest, DamagedRecordsAreRefused)
{
    const uint32_t at = kLastSave;
    // The positions come from an undamaged copy, as the number of entities decides where the
    // sector records begin.
    const SRecords r = Parse(Chunk(SaveAt(at)));
    ASSERT_FALSE(r.entities.empty());
    ASSERT_GE(ByteOrder::GetLE32(Chunk(SaveAt(at)).data() + 4 * r.sectorsAt), 3u) << "three normal sector AIs";
    const size_t sector = r.sectorsAt + 1;  // the first sector record
    // The inner lambda captures word and value by copy, because it is called long after put has
    // returned.
    auto put = [](size_t word, uint32_t value) {
        return [=](std::vector<uint8_t>& b) {
            ByteOrder::PutLE32(b.data() + 4 * word, value);
            return true;
        };
    };
    struct SCase {
        const char* name;
        std::function<bool(std::vector<uint8_t>&)> change;
    };
    // Each case breaks one rule and leaves the rest intact. In the first entity record, word 3 is
    // the id, 4 the link and 6 the tower flag; in the first sector record the offsets 0 to 4 are
    // player, sector AI, intruder type, medic count and priest task force.
    const SCase cases[] = {
        {"signature", put(0, 0xA5951002u)},
        {"version", put(1, 2)},
        {"entity count beyond the chunk", put(2, 0x10000000u)},
        {"entity that does not exist", put(3, 0xFFFE)},
        {"entity id 0", put(3, 0)},
        {"entity twice", put(3 + 7, r.entities.size() > 1 ? r.entities[0].id : 0)},
        {"link beyond the ids", put(4, 0xFFFF)},
        {"tower flag 2", put(6, 2)},
        {"fighter values without a tower", [&](std::vector<uint8_t>& b) {
             // Word 3 + 7 * i + 4 is the record's own value; for i = 1 that is word 14. The value
             // 5 is wrong there because the tower flag is 0.
             for (size_t i = 0; i < r.entities.size(); ++i)
                 if (!r.entities[i].tower) {
                     ByteOrder::PutLE32(b.data() + 4 * (3 + 7 * i + 4), 5);
                     return true;
                 }
             ADD_FAILURE() << "every record has tower values";
             return true;
         }},
        {"sector count", put(r.sectorsAt, 65)},
        {"player 9", put(sector, 9)},
        {"player without a computer", put(sector, 5)},
        {"sector AI that does not exist", put(sector + 1, 7)},
        {"intruder type 6", put(sector + 2, 6)},
        {"negative medic count", put(sector + 3, 0xFFFFFFFFu)},
        {"priest task force that does not exist", put(sector + 4, 1)},
        {"end signature", [](std::vector<uint8_t>& b) {
             ByteOrder::PutLE32(b.data() + b.size() - 4, 0);
             return true;
         }},
        {"cut", [](std::vector<uint8_t>& b) {
             // This removes the end signature as a whole, and Variant lowers the stored size with
             // it.
             b.resize(b.size() - 4);
             return true;
         }},
        {"bytes after the end", [](std::vector<uint8_t>& b) {
             b.insert(b.end(), 4, 0);
             return true;
         }},
    };
    // Loading must end the program with status 1. The file is written anew from the good save for
    // each case, so the damages do not add up.
    for (const SCase& c : cases) {
        const std::string save = Variant(at, "damaged", c.change);
        const SHeadlessProgramRun run = Load(save, "--ticks " + std::to_string(at + 1));
        EXPECT_EQ(run.status, 1) << c.name;
    }
}

} // namespace
