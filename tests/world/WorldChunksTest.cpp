/*
 * Drives the global world through its file formats: saved games with one chunk per layer, and
 * editor maps from which a new world is derived. Layers are built in memory, written to a
 * temporary file by the map writer and loaded into g_cWorld; the results are then compared with
 * the source layers, with a second save or with the state hash. A recording tiling stands in where
 * a test needs to see how the load hands over the owners. Damaged input must end in
 * CJ6InvalidMapException, and for saved games the world that was there before must stay.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "mapwriter/ChunkFileWriter.h"
#include "mapwriter/WorldLayerWriter.h"
#include "support/TempDir.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "WorldTestSupport.h"

namespace {

using mapwriter::SEditorWorld;
using mapwriter::SWorldLayers;
using Bytes = std::vector<uint8_t>;

// The same seed gives the same layers, so a failure can be repeated. The order of the loops is
// part of that: each draw advances the generator, and moving one changes the layers after it.
SWorldLayers RandomLayers(uint32_t side, unsigned seed)
{
    std::mt19937 rng(seed);
    SWorldLayers l(side);
    for (auto& b : l.landscape)
        b = static_cast<uint8_t>(rng());
    for (auto* v : {&l.pileIds, &l.mapObjectIds, &l.tileIds, &l.catapultTileIds})
        for (auto& x : *v)
            x = static_cast<uint16_t>(rng());
    for (auto* v : {&l.flags, &l.resources, &l.walkWear})
        for (auto& x : *v)
            x = static_cast<uint8_t>(rng());
    // Owners stay within 0 to 8, since a save with owner 9 is refused on load.
    for (auto& o : l.owners)
        o = static_cast<uint8_t>(rng() % 9);
    return l;
}

class WorldChunksTest : public WorldTest {
protected:
    std::string WriteSave(const SWorldLayers& l, bool packed)
    {
        mapwriter::CChunkFileWriter f;
        mapwriter::AddWorldLayers(f, l, packed);
        return dir.Write("w" + std::to_string(++files) + ".sav", f.Bytes());
    }
    // Writes the bodies exactly as given and in the given order, so a test can shorten, lengthen
    // or drop a chunk and nothing repairs it.
    std::string WriteChunks(const std::vector<std::pair<uint16_t, Bytes>>& chunks)
    {
        mapwriter::CChunkFileWriter f;
        for (const auto& [type, body] : chunks)
            f.AddRaw(type, 0, body.data(), body.size());
        return dir.Write("c" + std::to_string(++files) + ".sav", f.Bytes());
    }
    std::string WriteEditor(const SEditorWorld& w, bool packed = true)
    {
        mapwriter::CMapWriter m;
        mapwriter::AddEditorWorld(m, w, packed);
        return dir.Write("e" + std::to_string(++files) + ".map", m.Build());
    }
    // The assertion only leaves this helper when the file does not open; the calling test runs on
    // with the world it had.
    void Load(const std::string& path, unsigned int side)
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(path.c_str(), CFile::kReadBinary, false), 1);
        g_cWorld.LoadMap(f, side);
    }
    // Every world chunk of a file, by type.
    std::map<uint16_t, Bytes> ReadChunks(const std::string& path)
    {
        // The function returns a value, so it can't use ASSERT_EQ, which needs a void function. A
        // type with no body gets no key, which lets callers test presence with count() and size().
        std::map<uint16_t, Bytes> out;
        J6::CMapFile f;
        EXPECT_EQ(f.Open(path.c_str(), CFile::kReadBinary, false), 1);
        for (uint16_t t = ChunkType::kWorldFirst; t <= ChunkType::kWorldLast; ++t) {
            int param = 0, size = 0;
            const uint8_t* b = static_cast<const uint8_t*>(f.LoadChunk(t, 0, param, &size));
            if (b)
                out[t] = Bytes(b, b + size);
            // The bytes are copied into the result before the chunk is closed, so the map does not
            // depend on the buffer of the file.
            f.CloseChunk(t, 0);
        }
        return out;
    }
    std::string SaveWorld()
    {
        const std::string path = dir.File("s" + std::to_string(++files) + ".sav");
        J6::CMapFile f;
        EXPECT_EQ(f.Open(path.c_str(), CFile::kWriteBinary, false), 1);
        g_cWorld.SaveMap(f);
        EXPECT_EQ(f.Close(), 1);
        return path;
    }

    TempDir dir;
    // Raised for every file name, so that files written within one test do not overwrite each
    // other, such as a save and the save made from it.
    int files = 0;
};

TEST_F(WorldChunksTest, SaveAndLoadRestoreEveryChunk)
{
    for (bool packed : {false, true}) {
        // Each pass uses its own seed. With equal layers, the packed pass could succeed on what
        // the raw pass had left in the world.
        const SWorldLayers l = RandomLayers(32, packed ? 2 : 1);
        Load(WriteSave(l, packed), 32);
        ASSERT_TRUE(g_cWorld.HasLayers());
        // Taken right after the first load, to be compared with the hash after a further save and
        // load.
        const uint64_t hash = g_cWorld.StateHash();
        const std::map<uint16_t, Bytes> saved = ReadChunks(SaveWorld());
        for (const auto& [type, body] : l.Chunks()) {
            ASSERT_EQ(saved.count(type), 1u) << type;
            if (type == ChunkType::kWorldTileIds) {
                // The tile-id layer holds the owners until a tiling is built.
                for (size_t i = 0; i < l.owners.size(); ++i)
                    EXPECT_EQ(ByteOrder::GetLE16(&saved.at(type)[2 * i]), l.owners[i]);
            } else if (type == ChunkType::kWorldCatapultTileIds) {
                // The file held random catapult tile ids, but the load does not keep them: the
                // layer is saved again with the same length and all zero.
                EXPECT_EQ(saved.at(type), Bytes(body.size(), 0));
            } else {
                EXPECT_EQ(saved.at(type), body) << "chunk " << type;
            }
        }
        EXPECT_EQ(saved.size(), 9u);
        // The icon layer comes back empty; the hash survives another round.
        EXPECT_EQ(g_cWorld.m_pIcons->Entries(), 0u);
        // An icon set before the save must neither come back with the load nor change the hash.
        g_cWorld.m_pIcons->Set(1, 1, 17);
        Load(SaveWorld(), 32);
        EXPECT_EQ(g_cWorld.StateHash(), hash);
        EXPECT_EQ(g_cWorld.m_pIcons->Entries(), 0u);
    }
}

TEST_F(WorldChunksTest, LoadBuildsTheTilingFromTheSavedOwners)
{
    CRecordingTiling tiling;
    g_pTiling = &tiling;
    const SWorldLayers l = RandomLayers(16, 3);
    Load(WriteSave(l, false), 16);
    // One single init per load. A saved game passes notify as false, while the editor map further
    // down passes true.
    ASSERT_EQ(tiling.inits.size(), 1u);
    EXPECT_EQ(tiling.inits[0].width, 16);
    EXPECT_FALSE(tiling.inits[0].notify);
    for (size_t i = 0; i < l.owners.size(); ++i)
        ASSERT_EQ(tiling.inits[0].layer0[i], l.owners[i]);
}

TEST_F(WorldChunksTest, HashFollowsTheLogicState)
{
    MakeWorld(16);
    const uint64_t empty = g_cWorld.StateHash();
    // Shows first that the hash reacts to a logic change at all; otherwise the comparison after
    // the icon and fog changes would prove nothing.
    g_cWorld.IncreaseWalkCount(Idx(3, 3));
    const uint64_t walked = g_cWorld.StateHash();
    EXPECT_NE(walked, empty);
    g_cWorld.m_pIcons->Set(2, 2, 5);      // icons are not part of it
    (*g_cWorld.m_pFog)[Idx(1, 1)] = 3;    // nor the fog
    EXPECT_EQ(g_cWorld.StateHash(), walked);
}

// The hash covers, in this order: the sides, the landscape, the pile and
// map-object ids (little-endian), flags, resources, walk wear and each
// element's owner through the tiling; runs of one tile and of many.
TEST_F(WorldChunksTest, HashIsTheLayersBytesInTheirOrder)
{
    CRecordingTiling tiling;
    g_pTiling = &tiling;
    MakeWorld(48);
    std::mt19937 rng(11);
    const size_t n = g_cWorld.m_pLandscape->Count();
    for (size_t i = 0; i < n; ++i) {
        g_cWorld.m_pLandscape->Data()[i] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                            static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
        g_cWorld.m_pPileIds->Data()[i] = static_cast<uint16_t>(rng());
        g_cWorld.m_pMapObjectIds->Data()[i] = static_cast<uint16_t>(rng());
        g_cWorld.m_pFlags->Data()[i] = static_cast<uint8_t>(rng());
        g_cWorld.m_pResources->Data()[i] = static_cast<uint8_t>(rng());
        g_cWorld.m_pWalkWear->Data()[i] = static_cast<uint8_t>(rng());
        // Long runs of one tile, then a tile per element.
        g_cWorld.m_pTileIds->Data()[i] = static_cast<uint16_t>(i < n / 2 ? 9 + i / 300 : rng() % 40);
    }
    CStateHash h;
    h.Add32(48);
    h.Add32(48);
    const auto* land = reinterpret_cast<const uint8_t*>(g_cWorld.m_pLandscape->Data());
    // A landscape element is four bytes. They are added one at a time here, so the expected value
    // is defined by the byte sequence and not by the block sizes StateHash may use.
    for (size_t i = 0; i < n * 4; ++i)
        h.Add(land + i, 1);
    for (const auto* layer : {g_cWorld.m_pPileIds, g_cWorld.m_pMapObjectIds})
        for (size_t i = 0; i < n; ++i) {
            uint8_t b[2];
            // The ids are split into bytes by hand to fix the low byte first, whatever the byte
            // order of the machine.
            ByteOrder::PutLE16(b, layer->Data()[i]);
            h.Add(b, 2);
        }
    for (const uint8_t* layer : {g_cWorld.m_pFlags->Data(), g_cWorld.m_pResources->Data(), g_cWorld.m_pWalkWear->Data()})
        for (size_t i = 0; i < n; ++i)
            h.Add(layer + i, 1);
    for (size_t i = 0; i < n; ++i) {
        // What enters the hash is the owner of the tile, not the tile id, so a renumbering of
        // tiles with the same owners keeps the hash.
        const uint8_t owner = static_cast<uint8_t>(tiling.TileOwner(g_cWorld.m_pTileIds->Data()[i]));
        h.Add(&owner, 1);
    }
    EXPECT_EQ(g_cWorld.StateHash(), h.Value());
}

TEST_F(WorldChunksTest, DamagedSavesAreRefusedAndLeaveTheWorld)
{
    const SWorldLayers good = RandomLayers(16, 4);
    // Returns a fresh copy for every case, so each one carries a single defect and the others are
    // not affected. The indices used below follow the order of Chunks().
    auto chunks = [&] { return good.Chunks(); };
    struct SCase {
        const char* name;
        std::vector<std::pair<uint16_t, Bytes>> chunks;
        unsigned int side;
    };
    std::vector<SCase> cases;
    {
        auto c = chunks();
        c[0].second = Bytes(c[0].second.begin(), c[0].second.end() - 1);
        cases.push_back({"short landscape chunk", c, 16});
    }
    {
        auto c = chunks();
        c[1].second = Bytes(c[1].second.size() + 1, 0);
        cases.push_back({"long pile chunk", c, 16});
    }
    {
        auto c = chunks();
        c.erase(c.begin() + 3);
        cases.push_back({"missing flags chunk", c, 16});
    }
    {
        auto c = chunks();
        // Any value above 8 is no owner, and 9 is the first of them. Element 77 lies well inside
        // the 256 of the layer, so the check has to read the whole chunk and not only its start.
        c[8].second[77] = 9;
        cases.push_back({"owner 9", c, 16});
    }
    // Here the chunks are intact and only the requested side is wrong. For side 24, for example, a
    // layer needs 576 elements while these have 256.
    for (unsigned int side : {1000u, 0u, 8u, 1040u, 24u})
        cases.push_back({"side", chunks(), side});

    MakeWorld(16);
    // A marker in the old world. A load that replaced the layers before it had checked all chunks
    // would lose it. The same world goes through all cases, so each refusal has to preserve it.
    g_cWorld.SetMapObjectId(Idx(2, 3), 1234);
    for (const SCase& c : cases) {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(WriteChunks(c.chunks).c_str(), CFile::kReadBinary, false), 1);
        EXPECT_THROW(g_cWorld.LoadMap(f, c.side), CJ6InvalidMapException) << c.name << " " << c.side;
        ASSERT_TRUE(g_cWorld.HasLayers()) << c.name;
        EXPECT_EQ(g_cWorld.MapObjectId(Idx(2, 3)), 1234) << c.name;
    }
}

TEST_F(WorldChunksTest, EditorMapStartsANewWorld)
{
    CRecordingTiling tiling;
    g_pTiling = &tiling;
    SEditorWorld w(32, 16);
    w.SetType(3, 3, 29);
    w.SetType(4, 3, 28);
    w.SetType(5, 3, 1);
    w.SetOwner(5, 3, 3);  // water keeps no owner
    w.SetOwner(6, 3, 2);
    w.SetType(7, 3, 29);
    // This element is a road as well, but the flag decides: the table below expects the pile or
    // building cost and a count of 0, not the 15 that the plain road at (3, 3) gets.
    w.SetFlags(7, 3, WORLD_FLAG_PILE_OR_BUILDING | 0x10);
    w.SetDarkLand(8, 3, true);
    // Flag bits from the map and the dark land mark must be merged: the expected byte holds both.
    w.SetFlags(8, 3, 0x08);
    w.SetDecoration(9, 3, 5);
    w.SetDecoration(10, 3, 162);  // starts no object, as 0, 209, 210 and 211
    w.SetDecoration(2, 7, 211);
    w.SetDecoration(1, 20, 6);
    w.SetResources(11, 3, 0x35);
    // Both encodings of the same map must produce the same world.
    for (bool packed : {true, false}) {
        // The recorders keep their contents between passes, and the checks below expect exactly
        // one init and two decorations, so both are emptied first.
        tiling.inits.clear();
        s_vDecorations.clear();
        J6::CMapFile f;
        ASSERT_EQ(f.Open(WriteEditor(w, packed).c_str(), CFile::kReadBinary, false), 1);
        g_cWorld.LoadGfxData(f, ChunkType::kMapLandscapeGfx, 32);
        ASSERT_TRUE(g_cWorld.HasLayers());
        struct {
            int x;
            int owner, wear, flags;
        } const cases[] = {
            {3, 0, WalkWear(15, MOVE_COST_ROAD), 0},
            {4, 0, WalkWear(0, MOVE_COST_PATH), 0},
            {5, 0, WalkWear(0, MOVE_COST_NORMAL), 0},
            {6, 2, WalkWear(0, MOVE_COST_NORMAL), 0},
            {7, 0, WalkWear(0, MOVE_COST_PILE_OR_BUILDING), WORLD_FLAG_PILE_OR_BUILDING | 0x10},
            {8, 0, WalkWear(0, MOVE_COST_NORMAL), 0x08 | WORLD_FLAG_DARK_LAND},
        };
        for (const auto& c : cases) {
            // The tile-id layer holds plain owners at this point. Element 5 was given owner 3 but
            // is water, so 0 is expected.
            EXPECT_EQ((*g_cWorld.m_pTileIds)[Idx(c.x, 3)], c.owner) << c.x;
            EXPECT_EQ(g_cWorld.WalkWearByte(Idx(c.x, 3)), c.wear) << c.x;
            EXPECT_EQ(g_cWorld.Flags(Idx(c.x, 3)), c.flags) << c.x;
        }
        EXPECT_EQ((*g_cWorld.m_pResources)[Idx(11, 3)], 0x35);
        EXPECT_EQ(g_cWorld.LandscapeType(Idx(5, 3)), 1);
        EXPECT_EQ((*g_cWorld.m_pLandscape)[Idx(8, 3)].m_uGfx2, 0x40 | 8) << "dark land over the flat shade";
        ASSERT_EQ(tiling.inits.size(), 1u);
        EXPECT_TRUE(tiling.inits[0].notify);
        // Of the four decorations set, 162 and 211 create nothing. The one in row 3 comes before
        // the one in row 20.
        ASSERT_EQ(s_vDecorations.size(), 2u);  // rows in order
        EXPECT_EQ(s_vDecorations[0].x, 9);
        EXPECT_EQ(s_vDecorations[0].type, 5);
        EXPECT_EQ(s_vDecorations[0].grown, 1);
        EXPECT_EQ(s_vDecorations[1].y, 20);
    }
    // A road of the editor map stays a road for four decreases and is a path
    // at the fifth.
    for (int k = 1; k <= 5; ++k) {
        // Works on the world of the last pass, where this road started with a walk count of 15.
        g_cWorld.DecreaseWalkCount(Idx(3, 3));
        EXPECT_EQ(g_cWorld.LandscapeType(Idx(3, 3)), k < 5 ? 29 : 28) << k;
    }
}

TEST_F(WorldChunksTest, DamagedEditorMapsAreRefused)
{
    struct SCase {
        const char* name;
        std::vector<std::pair<uint16_t, Bytes>> chunks;
        unsigned int side;
    };
    SEditorWorld w(16, 16);
    const std::pair<uint16_t, Bytes> gfx = {ChunkType::kMapLandscapeGfx, w.landscape};
    const std::pair<uint16_t, Bytes> objects = {ChunkType::kMapObjects, w.objects};
    std::vector<SCase> cases = {{"no objects", {gfx}, 16}, {"no landscape", {objects}, 16}, {"size", {gfx, objects}, 1000}};
    {
        auto o = objects;
        // An object record has four bytes with the owner in the second, so this is the owner of
        // element 20, at offset 81.
        o.second[4 * 20 + 1] = 9;
        cases.push_back({"owner 9", {gfx, o}, 16});
    }
    {
        auto g = gfx;
        g.second = Bytes(gfx.second.begin(), gfx.second.end() - 4);
        cases.push_back({"short landscape", {g, objects}, 16});
    }
    // Both chunks are whole and fit each other, but they describe 16 by 16 elements and the caller
    // asks for 32.
    cases.push_back({"map of another size", {gfx, objects}, 32});
    for (const SCase& c : cases) {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(WriteChunks(c.chunks).c_str(), CFile::kReadBinary, false), 1);
        EXPECT_THROW(g_cWorld.LoadGfxData(f, ChunkType::kMapLandscapeGfx, c.side), CJ6InvalidMapException) << c.name;
    }
}

TEST_F(WorldChunksTest, SampleWorldOfTheMapWriterLoads)
{
    const std::vector<mapwriter::SMapPlayer> players = {{0, 20, 20, "a"}, {1, 100, 100, "b"}};
    const SEditorWorld w = mapwriter::SampleEditorWorld(128, players);
    J6::CMapFile f;
    ASSERT_EQ(f.Open(WriteEditor(w).c_str(), CFile::kReadBinary, false), 1);
    g_cWorld.LoadGfxData(f, ChunkType::kMapLandscapeGfx, 128);
    // Owner ids are one above the player numbers, because 0 means no owner: player 0 owns the land
    // around its start as 1, player 1 as 2.
    EXPECT_EQ(WorldOwnerId(Idx(20, 20)), 1);
    EXPECT_EQ(WorldOwnerId(Idx(100, 100)), 2);
    EXPECT_EQ(g_cWorld.LandscapeType(Idx(64, 64)), 1);
    EXPECT_EQ(g_cWorld.LandscapeType(Idx(10, 32)), 29);
}

} // namespace
