// The pile manager's chunks: the piles of an editor map (chunk 9) and every
// pile of a saved game (chunk 163).
#include <functional>
#include <memory>

#include "PileTestSupport.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "mapwriter/MapPileWriter.h"
#include "mapwriter/MapWriter.h"
#include "support/SavedBytes.h"
#include "support/TempDir.h"
#include "world/WorldFlags.h"

namespace {

using mapwriter::SMapPile;

constexpr uint8_t kLoose = SMapPile::kLoose, kStorage = SMapPile::kStorage;

// Two ways into the manager are exercised here. LoadMap goes through a real map file on disk and
// LoadPileData, while SaveChunk and LoadFresh use Save and Load on bytes in memory. Both work on
// the global g_cPileMgr, so a test sees the result through the manager and the world and not
// through a return value.
class PileChunkTest : public PileMgrTest {
protected:
    // Writes a map whose chunk 9 holds the body and count, and reads it.
    void LoadMap(const std::vector<uint8_t>& body, uint32_t count)
    {
        mapwriter::CMapWriter writer;
        // The count is passed apart from the body, so a test can claim more records than the body
        // holds.
        writer.AddChunk(ChunkType::kMapPiles, 0, body, count);
        const std::string path = m_cDir.Write("piles.map", writer.Build());
        J6::CMapFile file;
        ASSERT_EQ(file.Open(path.c_str(), J6::CMapFile::kOpenRead, false), 1);
        // LoadPileData throws on a bad chunk. The file is closed on that path too, and the
        // exception goes on to the EXPECT_THROW of the caller.
        try {
            g_cPileMgr.LoadPileData(file, ChunkType::kMapPiles);
        } catch (...) {
            file.Close();
            throw;
        }
        file.Close();
    }
    std::vector<uint8_t> SaveChunk() { return SavedBytes([](IJ6Chunk& c) { g_cPileMgr.Save(c); }); }
    // Forgets every entity and loads the chunk into the empty table.
    void LoadFresh(const std::vector<uint8_t>& bytes)
    {
        // The old entities go first, then the manager's own state, and the new table must stand
        // before Load creates piles in it. If Load throws, the new table stays in place and the
        // caller can look for leftovers in it.
        m_pMapObjects.reset();
        g_cPileMgr.Clear();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        g_cPileMgr.Load(in);
    }
    // Piles of every role kind with goods, reservations and offers.
    void Populate()
    {
        // The table owns them.
        m_pCollector = new CObserverEntity();
        m_pDeliverer = new CObserverEntity();
        // The ids of the first two piles are kept because the tests look these piles up again
        // after a load. The storage pile holds 5 boards, of which 2 get reserved below, and the
        // output pile expects 1 more.
        m_iStorage = g_cPileMgr.AddPile(10, 10, GOOD_BOARD, 5, CPileMgr::kRoleStorage);
        m_iOutput = g_cPileMgr.AddPile(11, 10, GOOD_BOARD, 3, 0);
        g_cPileMgr.AddPile(12, 10, GOOD_STONE, 0, 1);
        g_cPileMgr.AddPile(13, 10, GOOD_STONE, 7, CPileMgr::kRoleLoose);
        g_cPileMgr.AddPile(14, 10, GOOD_LOG, 2, 5, 1, 1, -3, 4);
        g_cPileMgr.AddPile(40, 10, GOOD_PIG, 8, CPileMgr::kRoleLoose);
        g_cPileMgr.AddPile(10, 62, GOOD_FISH, 4, CPileMgr::kRoleStorage);  // no sector
        Pile(m_iStorage)->AttachAndIncAmountLeaving(m_pCollector->m_uId, 2, static_cast<T_OBSERVER_TARGET>(2));
        Pile(m_iOutput)->AttachAndIncAmountComing(m_pDeliverer->m_uId);
    }

    TempDir m_cDir;
    CObserverEntity* m_pCollector = nullptr;
    CObserverEntity* m_pDeliverer = nullptr;
    int m_iStorage = 0, m_iOutput = 0;
};

} // namespace

TEST_F(PileChunkTest, MapRecordsThatDoNotFitAreSkipped)
{
    struct SCase {
        const char* name;
        SMapPile record;
        bool made;
        int role;
    };
    // The amounts pin the limit: 8 is accepted and 9 is skipped. An amount of 0 is kept for
    // storage but makes no loose pile. The last record shares element (10, 10) with the first and
    // must lose to it.
    const SCase cases[] = {
        {"storage", {10, 10, GOOD_BOARD, 5, kStorage, 0}, true, CPileMgr::kRoleStorage},
        {"loose", {11, 10, GOOD_STONE, 3, kLoose, 0}, true, CPileMgr::kRoleLoose},
        {"another kind byte is storage", {12, 10, GOOD_WINE, 8, 7, 0}, true, CPileMgr::kRoleStorage},
        {"empty storage stays", {13, 10, GOOD_BOARD, 0, kStorage, 0}, true, CPileMgr::kRoleStorage},
        {"empty loose vanishes", {14, 10, GOOD_BOARD, 0, kLoose, 0}, false, 0},
        {"good 0", {15, 10, GOOD_NO_GOOD, 3, kStorage, 0}, false, 0},
        {"good 38", {16, 10, GOOD_TYPE_COUNT, 3, kStorage, 0}, false, 0},
        {"good 255", {17, 10, 255, 3, kStorage, 0}, false, 0},
        {"amount 9", {18, 10, GOOD_BOARD, 9, kStorage, 0}, false, 0},
        {"amount 255", {19, 10, GOOD_BOARD, 255, kLoose, 0}, false, 0},
        {"x off the map", {64, 10, GOOD_BOARD, 3, kStorage, 0}, false, 0},
        {"y off the map", {10, 0xFFFF, GOOD_BOARD, 3, kStorage, 0}, false, 0},
        {"an element with a pile", {10, 10, GOOD_STONE, 2, kStorage, 0}, false, 0},
    };
    std::vector<SMapPile> records;
    for (const SCase& c : cases)
        records.push_back(c.record);
    LoadMap(mapwriter::MapPileBody(records), static_cast<uint32_t>(records.size()));
    int made = 0;
    for (const SCase& c : cases) {
        // Two records lie off the map, x 64 and y 0xFFFF. The element is looked up only after this
        // check, as there is no element to ask for them.
        const bool onMap = g_cWorld.IsOnMap(c.record.x, c.record.y);
        const CPile* p = onMap ? PileOn(c.record.x, c.record.y) : nullptr;
        if (!c.made) {
            // The refused record at (10, 10) is left out here, because its element rightly holds
            // the pile of the first record. The check at the end of the test covers it.
            if (onMap && c.record.x != 10) {
                EXPECT_EQ(p, nullptr) << c.name;
            }
            continue;
        }
        ++made;
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->m_uGood, c.record.good) << c.name;
        EXPECT_EQ(p->Amount(), c.record.amount) << c.name;
        EXPECT_EQ(p->m_uRoleId, c.role) << c.name;
    }
    // Four of the thirteen records make a pile. The total also catches a pile made for a record
    // off the map, which the loop cannot look up.
    EXPECT_EQ(g_cPileMgr.NumPiles(), made);
    EXPECT_EQ(PileOn(10, 10)->m_uGood, GOOD_BOARD);  // the first record's pile is kept
}

TEST_F(PileChunkTest, MapChunkShorterThanItsCountIsRefused)
{
    const std::vector<uint8_t> one = mapwriter::MapPileBody({{10, 10, GOOD_BOARD, 5, kStorage, 0}});
    EXPECT_THROW(LoadMap(one, 2), CJ6InvalidMapException);
    // This count is negative as a signed int, and multiplied by an even record size it wraps to 0
    // in 32 bits. A length check done in 32 bits would let it pass.
    EXPECT_THROW(LoadMap(one, 0x80000000u), CJ6InvalidMapException);
    // The map editor's empty chunk and a map without the chunk hold no piles.
    LoadMap(std::vector<uint8_t>(16, 0), 0);
    EXPECT_EQ(g_cPileMgr.NumPiles(), 0);
}

TEST_F(PileChunkTest, TheGeneratedStartPilesLoad)
{
    const std::vector<SMapPile> start = mapwriter::StartPiles(16, 16);
    LoadMap(mapwriter::MapPileBody(start), static_cast<uint32_t>(start.size()));
    // Equal numbers mean that no start pile was skipped, so each had a valid good and amount and a
    // free element.
    EXPECT_EQ(g_cPileMgr.NumPiles(), static_cast<int>(start.size()));
    for (const SMapPile& s : start)
        EXPECT_EQ(Sector(1)->NrOfGoods(s.good) > 0, true) << static_cast<int>(s.good);
}

TEST_F(PileChunkTest, APopulatedWorldSavedLoadedFreshAndSavedIsByteIdentical)
{
    Populate();
    const int count = g_cPileMgr.NumPiles();
    const std::vector<uint8_t> first = SaveChunk();
    // This drops the old table and the two observers with it, so m_pCollector and m_pDeliverer
    // must not be used from here on. The piles are found again by id.
    LoadFresh(first);
    EXPECT_EQ(g_cPileMgr.NumPiles(), count);
    EXPECT_EQ(Pile(m_iStorage)->m_uAmountLeaving, 2);
    EXPECT_EQ(Pile(m_iOutput)->m_uAmountComing, 1);
    // Comparing the second save with the first covers the stored fields that have no check of
    // their own above.
    EXPECT_EQ(SaveChunk(), first);
}

TEST_F(PileChunkTest, AnEmptyWorldSavesVersionAndNoPiles)
{
    // Two little-endian 32-bit words: version 1, then a pile count of 0.
    EXPECT_EQ(SaveChunk(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    LoadFresh(SaveChunk());
    EXPECT_EQ(g_cPileMgr.NumPiles(), 0);
}

TEST_F(PileChunkTest, DamagedPileChunksAreInvalidMapData)
{
    // The first pile's observer count: behind the chunk head (8), the class
    // id and entity record (26) and the animated-entity record (24), and the
    // list's version word.
    constexpr size_t kObserverCountAt = 8 + 26 + 24 + 4;
    // A case damages either the live piles, so that Save itself writes the bad value, or the
    // finished bytes. The unused one is nullptr, which makes an empty std::function that the loop
    // skips.
    struct SCase {
        const char* name;
        std::function<void(CPile& storage, CPile& output)> change;  // before the save
        std::function<void(std::vector<uint8_t>&)> patch;  // after it
    };
    // Populate makes 7 piles, so the count patch claims 8. The output pile gets role id 2, the
    // storage kind, while its role object is still of the output class. The storage pile holds 5
    // boards, so 6 reserved is one too many.
    const SCase cases[] = {
        {"version 2", nullptr, [](std::vector<uint8_t>& b) { PutLE32(b, 0, 2); }},
        {"more piles than stored", nullptr, [](std::vector<uint8_t>& b) { PutLE32(b, 4, b[4] + 1u); }},
        {"pile role kind 6", [](CPile& storage, CPile&) { storage.m_uRoleId = 6; }, nullptr},
        {"a role of another class", [](CPile&, CPile& output) { output.m_uRoleId = 2; }, nullptr},
        {"9 observers",
         nullptr,
         [](std::vector<uint8_t>& b) {
             // The storage pile comes first in the chunk and has one observer, the collector.
             // Finding that 1 proves the offset before the byte is overwritten.
             ASSERT_EQ(b[kObserverCountAt], 1);
             b[kObserverCountAt] = 9;
         }},
        {"more goods reserved than held", [](CPile& storage, CPile&) { storage.m_uAmountLeaving = 6; }, nullptr},
        {"an offer link to a pile that does not link back",
         [](CPile& storage, CPile&) { storage.m_uClassValue2 = storage.m_uId; }, nullptr},
    };
    for (const SCase& c : cases) {
        Populate();
        // The observers take ids 7 and 8, so the storage pile gets 9. Any other id means that the
        // previous case left an entity behind.
        ASSERT_EQ(m_iStorage, 7 + 2) << "the first pile after the two observers";
        if (c.change)
            c.change(*Pile(m_iStorage), *Pile(m_iOutput));
        std::vector<uint8_t> bytes = SaveChunk();
        if (c.patch)
            c.patch(bytes);
        EXPECT_THROW(LoadFresh(bytes), CJ6InvalidMapException) << c.name;
        // The piles read before the fault are taken back.
        EXPECT_EQ(g_cPileMgr.NumPiles(), 0) << c.name;
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::kLastId; ++id)
            EXPECT_EQ(Pile(id), nullptr) << c.name;
        // Populate uses the same elements and ids in the next case, so entities, piles, sectors
        // and world are all built anew. MakeLand must follow Construct, as it fills the world's
        // tile ids and points ITiling at them.
        m_pMapObjects.reset();
        g_cPileMgr.Clear();
        g_cESMgr.Clear();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        g_cWorld.Destruct();
        g_cWorld.Construct();
        MakeLand();
        new CEcoSector(1, 1);
        new CEcoSector(2, 2);
    }
}

TEST_F(PileChunkTest, APileOfAnotherEntityKindIsInvalidMapData)
{
    // The only pile's entity kind: behind the chunk head (8) and its class
    // id, version, id, type, position and amount (16).
    constexpr size_t kKindAt = 8 + 16;
    // Uncounted by every look-up of a pile by id, or taken for a building.
    const uint8_t kinds[] = {ENTITY_KIND_WHEELER, ENTITY_KIND_BUILDING};
    for (uint8_t kind : kinds) {
        // Empty, so in no offer list that would fail the load anyway.
        const int id = g_cPileMgr.AddPile(12 + kind, 10, GOOD_STONE, 0, 1);
        ASSERT_FALSE(Pile(id)->m_uFlags & CPile::kFlagOffered);
        std::vector<uint8_t> bytes = SaveChunk();
        // Confirms that the offset still hits the kind byte; after a change of the record layout
        // the patch would damage some other field.
        ASSERT_EQ(bytes[kKindAt], CPile::kKind);
        bytes[kKindAt] = kind;
        EXPECT_THROW(LoadFresh(bytes), CJ6InvalidMapException) << int{kind};
        EXPECT_EQ(g_cPileMgr.NumPiles(), 0) << int{kind};
        // Asks the entity table itself, because a leftover with the wheeler kind would not show up
        // in a look-up by pile id.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr) << int{kind};
    }
}
