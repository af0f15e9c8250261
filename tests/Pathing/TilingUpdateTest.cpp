// Blocking and freeing elements against the brute-force model, and the
// cases of splits, joins and merges with their notices.
#include <gtest/gtest.h>

#include "PathingTestSupport.h"
#include "Pathing/NeighborAnalysis.h"
#include "world/WaterFlags.h"

namespace {

using worldgen::CRandom;

TEST_F(TilingTest, TenThousandSeededBlockAndFreeOperationsKeepTheModel)
{
    // The random generators get fixed seeds, so a run draws the same operations again. The failure
    // message names the operation, its kind and its element, which is enough to stop at the same
    // place in a debugger.
    worldgen::SOptions o;
    o.side = 64;
    o.seed = 11;
    o.lakes = 2;
    o.trees = 200;
    o.players = 4;
    Build(worldgen::Generate(o));
    ASSERT_EQ("", Check());
    CRandom r(5);
    const int w = 64;
    for (int op = 0; op < 10000; ++op) {
        const int x = r.Range(0, w - 1), y = r.Range(0, w - 1);
        const int kind = r.Range(0, 3);
        switch (kind) {
        case 0:
            s_cTiling.SetBlockedLand(x, y);
            break;
        case 1:
            s_cTiling.ClearBlockedLand(x, y);
            break;
        case 2:
            s_cTiling.SetBlockedWater(x, y);
            break;
        default:
            s_cTiling.ClearBlockedWater(x, y);
            break;
        }
        // The model has to hold while updates are still pending too: Check runs after each
        // operation, Update after operations 0, 16, 32 and so on. The last one is at 9984, so the
        // final fifteen operations are checked without it.
        if (op % 16 == 0)
            s_cTiling.Update();
        const std::string problem = Check();
        ASSERT_EQ("", problem) << "after operation " << op << " kind " << kind << " at " << x << "," << y;
    }
}

TEST_F(TilingTest, TheCheckAroundAnOperationPassesWhereTheWholeCheckPasses)
{
    Build(worldgen::Generate({.side = 48, .seed = 3, .trees = 80}));
    CRandom r(9);
    for (int op = 0; op < 600; ++op) {
        const int x = r.Range(0, 47), y = r.Range(0, 47);
        if (r.Range(0, 1))
            s_cTiling.SetBlockedLand(x, y);
        else
            s_cTiling.ClearBlockedLand(x, y);
        // No Update is called in this test, so the local check must hold on the tiling exactly as
        // the operation left it.
        ASSERT_EQ("", m_pModel->CheckAround(x, y)) << "after operation " << op << " at " << x << "," << y;
    }
    ASSERT_EQ("", Check());
}

// Damage in the squares around (20, 20) is named there and by the whole
// check, and not around an element four squares away.
TEST_F(TilingTest, TheCheckAroundAnElementNamesDamageInItsSquares)
{
    Build(worldgen::Generate({.side = 96, .seed = 4, .lakes = 0, .rocks = 0, .trees = 0}));
    ASSERT_EQ("", Check());
    const int here = Tile(20, 20);
    // m_uLinks is where the tile's list starts in the link table. The test needs one neighbour at
    // least, because two of the damages below work on the link between the pair.
    const int list = static_cast<int>(CTiles::m_cTiles[here].m_uLinks);
    ASSERT_GT(CLinks::Count(list), 0);
    const int neighbour = CLinks::Links(list)[0];
    struct SCase {
        const char* what;
        void* at;
        size_t bytes;
        // The damages are lambdas without captures, kept as plain function pointers, so the two
        // tile ids come in as arguments. The bytes from at on must cover all that a damage writes,
        // or the restore below leaves some of it behind.
        void (*damage)(int here, int neighbour);
    };
    const int neighbourList = static_cast<int>(CTiles::m_cTiles[neighbour].m_uLinks);
    const SCase cases[] = {
        {"a size", &CTiles::m_cTiles[here].m_uType, 4,
         [](int t, int) { CTiles::m_cTiles[t].m_uType = TileType::WithSize(CTiles::m_cTiles[t].m_uType, 3); }},
        {"an element", &CTiling::m_pTileIds[0][g_cWorld.WorldIdx(21, 20)], 2,
         [](int, int u) { CTiling::m_pTileIds[0][g_cWorld.WorldIdx(21, 20)] = static_cast<unsigned short>(u); }},
        {"a square list", &CTiles::SquareList(1, 1), sizeof(CTiles::SquareList(1, 1)),
         [](int, int) { CTiles::SquareList(1, 1) = {}; }},
        {"a link of the tile", &CLinks::m_cLinks[list], 2,
         [](int t, int) { --CLinks::m_cLinks[CTiles::m_cTiles[t].m_uLinks]; }},
        {"the link back to it", CLinks::Links(neighbourList), 2 * static_cast<size_t>(CLinks::Count(neighbourList)),
         [](int t, int u) {
             // Turns the neighbour's link to the tile into a link to itself: the list keeps its
             // length and the way back is gone.
             uint16_t* l = CLinks::Links(static_cast<int>(CTiles::m_cTiles[u].m_uLinks));
             for (int k = 0; k < CLinks::Count(static_cast<int>(CTiles::m_cTiles[u].m_uLinks)); ++k)
                 if (l[k] == t)
                     l[k] = static_cast<uint16_t>(u);
         }},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> kept(static_cast<const uint8_t*>(c.at), static_cast<const uint8_t*>(c.at) + c.bytes);
        c.damage(here, neighbour);
        EXPECT_NE("", m_pModel->CheckAround(20, 20)) << c.what;
        // Squares are 16 elements wide: 20 / 16 is square 1 and 84 / 16 is square 5, four squares
        // on in both directions.
        EXPECT_EQ("", m_pModel->CheckAround(84, 84)) << c.what;
        EXPECT_NE("", Check()) << c.what;
        std::copy(kept.begin(), kept.end(), static_cast<uint8_t*>(c.at));
        // Proves the restore before the next case, which would otherwise blame its own damage for
        // what is left of this one.
        ASSERT_EQ("", Check()) << c.what;
    }
}

// A model started over for another world of the same side checks it, whole
// and around its elements, as a model made for it does: nothing it worked
// out for the first world is taken for the second.
TEST_F(TilingTest, ARestartedModelChecksTheNextWorldAsANewModelDoes)
{
    struct SCase {
        const char* what;
        worldgen::SOptions first, second;
    };
    const SCase cases[] = {
        {"more owners", {.side = 32, .seed = 2, .players = 2}, {.side = 32, .seed = 2, .players = 4}},
        {"no owners", {.side = 32, .seed = 3, .players = 3}, {.side = 32, .seed = 3, .players = 0}},
        {"other land", {.side = 48, .seed = 5}, {.side = 48, .seed = 6}},
    };
    for (const SCase& c : cases) {
        Build(worldgen::Generate(c.first));
        ASSERT_EQ("", Check()) << c.what;
        ASSERT_EQ("", m_pModel->CheckAround(10, 10)) << c.what;
        // Takes the model out of the fixture after it has checked the first world, so it comes to
        // the restart with whatever it worked out there.
        std::unique_ptr<worldgen::CTilingModel> restarted = std::move(m_pModel);
        const worldgen::SWorld second = worldgen::Generate(c.second);
        ASSERT_TRUE(worldgen::Apply(second));
        // The owners are read from the world, so the second one must be applied before this call.
        restarted->Restart(worldgen::CTilingModel::OwnersFromWorld());
        Build(second);
        ASSERT_EQ("", Check()) << c.what;
        EXPECT_EQ("", restarted->Check()) << c.what;
        // Starting at 2 in steps of 16 probes one element in each square: 4 probes for side 32, 9
        // for side 48.
        const int w = static_cast<int>(c.second.side);
        for (int y = 2; y < w; y += 16)
            for (int x = 2; x < w; x += 16)
                EXPECT_EQ("", restarted->CheckAround(x, y)) << c.what << " at " << x << "," << y;
    }
}

} // namespace
