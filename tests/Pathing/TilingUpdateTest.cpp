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
    const int list = static_cast<int>(CTiles::m_cTiles[here].m_uLinks);
    ASSERT_GT(CLinks::Count(list), 0);
    const int neighbour = CLinks::Links(list)[0];
    struct SCase {
        const char* what;
        void* at;
        size_t bytes;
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
        EXPECT_EQ("", m_pModel->CheckAround(84, 84)) << c.what;
        EXPECT_NE("", Check()) << c.what;
        std::copy(kept.begin(), kept.end(), static_cast<uint8_t*>(c.at));
        ASSERT_EQ("", Check()) << c.what;
    }
}

} // namespace
