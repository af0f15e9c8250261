// The tiling's saved tables: a load that takes them goes on as the running
// tiling would, one without them rebuilds, and damaged tables are refused
// with the rebuild left standing; a tiling left unbuilt for the tables ends
// as the rebuild with the tables does.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PathingTestSupport.h"
#include "Pathing/TilingTables.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "support/TempDir.h"

namespace {

class TilingTablesTest : public TilingTest {
protected:
    static constexpr int kSide = 32;

    void SetUp() override
    {
        TilingTest::SetUp();
        worldgen::SOptions o;
        o.side = kSide;
        o.seed = 7;
        o.trees = 40;
        o.players = 2;
        Build(worldgen::Generate(o));
    }
    // Blocks, frees and owner changes that renumber tiles.
    static void History(int round)
    {
        for (int k = 3 + round; k < kSide - 3; k += 2) {
            s_cTiling.SetBlockedLand(k, kSide / 2 + round);
            s_cTiling.ChangeOwner(k, kSide / 2 + 2 + round, 1 + round % 2);
        }
        for (int k = 5 + round; k < kSide - 3; k += 4)
            s_cTiling.ClearBlockedLand(k, kSide / 2 + round);
        s_cTiling.Update();
    }
    std::string Save(const std::vector<uint8_t>* tables = nullptr)
    {
        const std::string path = m_cDir.File("world.sav");
        J6::CMapFile f;
        EXPECT_EQ(f.Open(path.c_str(), J6::CMapFile::kOpenWrite, true), 1);
        g_cWorld.SaveMap(f);
        if (!tables)
            TilingTables::Save(f);
        else if (!tables->empty())
            f.SaveChunk(ChunkType::kWorldTiling, 0, static_cast<unsigned int>(tables->size()), tables->data());
        EXPECT_EQ(f.Close(), 1);
        return path;
    }
    // The world's load (a rebuild, or with forTables the tiling left for the
    // tables, as the game's load does), then the tables. The owner bits are
    // not saved: a fresh program starts without them.
    static void Load(const std::string& path, bool forTables = false)
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(path.c_str(), J6::CMapFile::kOpenRead, false), 1);
        std::memset(COwnerMap::m_sOwnerBits, 0, sizeof COwnerMap::m_sOwnerBits);
        g_cWorld.LoadMap(f, kSide, forTables);
        try {
            TilingTables::Load(f, J6_CHUNK_OPTIONAL, kSide);
        } catch (CJ6InvalidMapException& e) {
            char text[200] = "";
            e.GetErrorMessage(text, sizeof text);
            m_sRefused = text;
            f.Close();
            throw;
        }
        f.Close();
    }
    static std::vector<uint16_t> Layer(int layer)
    {
        const unsigned short* p = CTiling::m_pTileIds[layer];
        return std::vector<uint16_t>(p, p + kSide * kSide);
    }
    // Everything the load leaves: the tables, both tile layers (water flags
    // too), the world's layers (border stones and flags among them) and the
    // owner bits of the squares.
    static std::vector<uint8_t> Loaded()
    {
        std::vector<uint8_t> v = TilingTables::Write();
        for (int layer = 0; layer < 2; ++layer)
            for (const uint16_t id : Layer(layer)) {
                v.push_back(static_cast<uint8_t>(id));
                v.push_back(static_cast<uint8_t>(id >> 8));
            }
        const uint8_t* gfx = reinterpret_cast<const uint8_t*>(g_cWorld.m_pLandscape->Data());
        v.insert(v.end(), gfx, gfx + 4 * kSide * kSide);
        v.insert(v.end(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pFlags->Data() + kSide * kSide);
        const uint8_t* bits = &COwnerMap::m_sOwnerBits[0][0][0];
        v.insert(v.end(), bits, bits + sizeof COwnerMap::m_sOwnerBits);
        const uint64_t hash = CTiling::StateHash();
        for (int i = 0; i < 8; ++i)
            v.push_back(static_cast<uint8_t>(hash >> (8 * i)));
        return v;
    }

    TempDir m_cDir;
    static inline std::string m_sRefused;
};

TEST_F(TilingTablesTest, ALoadThatTakesTheTablesGoesOnAsTheRunningTiling)
{
    History(0);
    const std::string path = Save();
    const uint64_t saved = CTiling::StateHash();
    // The economy's own chunk brings back the eco-sector ids it handed out.
    const std::set<int> live = m_pEco->m_sLive;
    const std::vector<int> elements = m_pEco->m_vElementEco;
    History(1);
    const uint64_t unbroken = CTiling::StateHash();
    const std::vector<uint16_t> layer0 = Layer(0), layer1 = Layer(1);

    ASSERT_NO_THROW(Load(path)) << m_sRefused;
    EXPECT_EQ(CTiling::StateHash(), saved);
    m_pEco->m_sLive = live;
    m_pEco->m_vElementEco = elements;
    History(1);
    EXPECT_EQ(CTiling::StateHash(), unbroken);
    EXPECT_EQ(Layer(0), layer0);
    EXPECT_EQ(Layer(1), layer1);
    // Saved again, the tables are the same bytes.
    const std::vector<uint8_t> again = TilingTables::Write();
    ASSERT_NO_THROW(Load(Save()));
    EXPECT_EQ(TilingTables::Write(), again);
}

// With the tables it ends as the rebuild followed by them; without them
// (an older save) it is built.
TEST_F(TilingTablesTest, ATilingLeftForTheTablesEndsAsTheRebuildWithTheTables)
{
    History(0);
    History(1);
    const std::vector<uint8_t> none;
    for (const bool withTables : {true, false}) {
        const std::string path = withTables ? Save() : Save(&none);
        ASSERT_NO_THROW(Load(path)) << m_sRefused;
        const std::vector<uint8_t> rebuilt = Loaded();
        ASSERT_NO_THROW(Load(path, true)) << m_sRefused;
        EXPECT_FALSE(CTiling::TilesPending()) << withTables;
        EXPECT_EQ(Loaded(), rebuilt) << withTables;
    }
}

TEST_F(TilingTablesTest, AnOldSaveWithoutTheTablesKeepsTheRebuild)
{
    History(0);
    const std::vector<uint8_t> none;
    const std::string path = Save(&none);
    const uint64_t running = CTiling::StateHash();
    ASSERT_NO_THROW(Load(path));
    // The rebuild numbers its tiles otherwise: what the tables are for.
    EXPECT_NE(CTiling::StateHash(), running);
}

TEST_F(TilingTablesTest, DamagedTablesAreRefusedAndTheRebuildStands)
{
    History(0);
    const std::vector<uint8_t> good = TilingTables::Write();
    const std::string plain = Save(&good);
    ASSERT_NO_THROW(Load(plain)) << m_sRefused;
    const std::vector<uint8_t> none;
    ASSERT_NO_THROW(Load(Save(&none)));
    const uint64_t rebuilt = CTiling::StateHash();
    constexpr size_t kTiles = 40, kTile = 20, kSquares = kTiles + kTile * 32768, kLinks = kSquares + 4 * 66 * 64;
    struct SDamage {
        const char* name;
        size_t at;
        uint32_t value;
    } const damages[] = {
        {"version", 0, 2},
        {"side", 4, 2 * kSide},
        {"last used tile", 12, 40000},
        {"odd link list", kTiles + kTile * 10 + 16, 7},
        {"sector out of range", kTiles + kTile * 10 + 4, 0xFFFF},
        {"free list loop", kTiles + kTile * 9 + 8, 9},
        {"square list", kSquares, 0x7FFF7FFF},
        {"link count", kLinks, 0x40000},
    };
    for (const SDamage& d : damages) {
        std::vector<uint8_t> bad = good;
        ByteOrder::PutLE32(&bad[d.at], d.value);
        // The game's load leaves the tiling for the tables: refused, they
        // leave the build.
        for (const bool forTables : {false, true}) {
            EXPECT_THROW(Load(Save(&bad), forTables), CJ6InvalidMapException) << d.name;
            EXPECT_EQ(CTiling::StateHash(), rebuilt) << d.name << " " << forTables;
            EXPECT_FALSE(CTiling::TilesPending()) << d.name;
        }
    }
    for (const size_t size : {good.size() / 2, good.size() + 1}) {
        std::vector<uint8_t> bad = good;
        bad.resize(size);
        EXPECT_THROW(Load(Save(&bad)), CJ6InvalidMapException) << size;
        EXPECT_EQ(CTiling::StateHash(), rebuilt) << size;
    }
}

// Tables cut short are refused at the first field the bytes end in, as a
// field-by-field read stops: within a tile record, a square's list, the
// links and the water counts.
TEST_F(TilingTablesTest, CutTablesAreRefusedWhereTheirBytesEnd)
{
    History(0);
    const std::vector<uint8_t> good = TilingTables::Write();
    constexpr size_t kTiles = 40, kTile = 20, kSquares = kTiles + kTile * 32768, kLinks = kSquares + 4 * 66 * 64;
    const size_t links = ByteOrder::GetLE32(&good[kLinks]);
    ASSERT_GT(links, 8u);
    const size_t water = good.size() - 66 * 64;
    struct SCut {
        const char* name;
        size_t size, refusedAt;
    } const cuts[] = {
        {"header", 10, 8},
        {"inside a tile's sector", kTiles + kTile * 5 + 5, kTiles + kTile * 5 + 4},
        {"after a tile's eco-sector", kTiles + kTile * 5 + 8, kTiles + kTile * 5 + 8},
        {"between tiles", kTiles + kTile * 100, kTiles + kTile * 100},
        {"the last tile's links", kSquares - 1, kSquares - 4},
        {"before the squares", kSquares, kSquares},
        {"a square's last tile", kSquares + 4 * 10 + 3, kSquares + 4 * 10 + 2},
        {"the last square", kLinks - 1, kLinks - 2},
        {"inside the links", kLinks + 4 + 2 * 7 + 1, kLinks + 4 + 2 * 7},
        {"the last link", kLinks + 4 + 2 * links - 1, kLinks + 4 + 2 * links - 2},
        {"inside the water counts", water + 10, water + 10},
        {"the last water count", good.size() - 1, good.size() - 1},
    };
    const std::vector<uint8_t> layer(2 * kSide * kSide, 0);
    for (const SCut& c : cuts) {
        try {
            TilingTables::Read(good.data(), c.size, layer.data(), layer.data());
            ADD_FAILURE() << c.name << " taken";
        } catch (const CJ6InvalidMapException& e) {
            EXPECT_STREQ(e.What(), "the chunk ends early") << c.name;
            EXPECT_EQ(e.Offset(), static_cast<long long>(c.refusedAt)) << c.name;
        }
    }
}

// A bad entry of the sector kinds or the eco-sectors' tiles is refused just
// after it, also in tables cut short behind it; cut before it, the tables
// are refused where they end.
TEST_F(TilingTablesTest, ABadEntryIsRefusedJustAfterIt)
{
    History(0);
    const std::vector<uint8_t> good = TilingTables::Write();
    constexpr size_t kTiles = 40, kTile = 20, kSquares = kTiles + kTile * 32768, kLinks = kSquares + 4 * 66 * 64;
    const size_t links = ByteOrder::GetLE32(&good[kLinks]);
    // After the links: water, nine owner counts, the sector count and next.
    const size_t kinds = kLinks + 4 + 2 * links + 4 * 12;
    const size_t anyTile = kinds + 32768 + 4 * 32768 + 4 * 16384;
    ASSERT_LT(anyTile + 2 * 16384, good.size());
    struct SCase {
        const char* name;
        size_t at;
        uint16_t value;  // written as one byte for a kind
        size_t size;     // the tables cut there; 0: whole
        const char* what;
        size_t refusedAt;
    } const cases[] = {
        {"a kind", kinds + 7, 2, 0, "a sector's kind", kinds + 8},
        {"the last kind", kinds + 32767, 0x55, 0, "a sector's kind", kinds + 32768},
        {"a kind before the cut", kinds + 3, 2, kinds + 20, "a sector's kind", kinds + 4},
        {"a kind behind the cut", kinds + 30, 2, kinds + 20, "the chunk ends early", kinds + 20},
        {"a tile", anyTile + 2 * 5, 0x8000, 0, "an eco-sector's tile", anyTile + 12},
        {"the last tile", anyTile + 2 * 16383, 0xFFFF, 0, "an eco-sector's tile", anyTile + 2 * 16384},
        {"a tile before the cut", anyTile + 4, 0x8000, anyTile + 11, "an eco-sector's tile", anyTile + 6},
        {"a cut inside a tile", anyTile + 20, 0x8000, anyTile + 11, "the chunk ends early", anyTile + 10},
    };
    const std::vector<uint8_t> layer(2 * kSide * kSide, 0);
    for (const SCase& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.at < kinds + 32768)
            bad[c.at] = static_cast<uint8_t>(c.value);
        else
            ByteOrder::PutLE16(&bad[c.at], c.value);
        try {
            TilingTables::Read(bad.data(), c.size ? c.size : bad.size(), layer.data(), layer.data());
            ADD_FAILURE() << c.name << " taken";
        } catch (const CJ6InvalidMapException& e) {
            EXPECT_STREQ(e.What(), c.what) << c.name;
            EXPECT_EQ(e.Offset(), static_cast<long long>(c.refusedAt)) << c.name;
        }
    }
}

} // namespace
