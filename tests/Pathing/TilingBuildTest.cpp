// The full build against the brute-force model, and the build's edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PathingTestSupport.h"
#include "world/HexPoints.h"
#include "world/Water.h"

namespace {

struct SBuildCase {
    uint32_t side;
    uint32_t seed;
};

// Each case is a fresh world; its seed also sets the number of players, from 2 to 5.
class TilingBuildProperty : public TilingTest, public ::testing::WithParamInterface<SBuildCase> {};

TEST_P(TilingBuildProperty, TilesLinksSectorsAndEcoSectorsEqualTheModel)
{
    worldgen::SOptions o;
    o.side = GetParam().side;
    o.seed = GetParam().seed;
    // Features grow with the map: side 64 gives 2 lakes and 16 rocks, side 256 gives 5 and 64.
    o.lakes = 1 + static_cast<int>(o.side / 64);
    o.rocks = static_cast<int>(o.side / 4);
    o.trees = static_cast<int>(o.side);
    o.players = 2 + static_cast<int>(o.seed % 4);
    Build(worldgen::Generate(o));
    EXPECT_EQ("", Check());
    // A new game reports every element of an eco-sector once, from none.
    std::map<int, int> told;
    // In a 'c' notice a is the element's index, b the eco-sector it leaves and c the one it joins.
    // In a new game b has to be 0.
    for (const auto& n : m_pEco->m_vNotices) {
        if (n.kind != 'c')
            continue;
        EXPECT_EQ(0, n.b);
        ++told[n.a];
    }
    for (const auto& [index, count] : told)
        EXPECT_EQ(1, count) << index;
    int owned = 0;
    for (size_t i = 0; i < g_cWorld.m_pTileIds->Count(); ++i)
        owned += CTiles::m_cTiles[(*g_cWorld.m_pTileIds)[i]].m_uEcoSector != 0;
    // Together with the single count per index, equal totals mean that no owned element was left
    // out.
    EXPECT_EQ(owned, static_cast<int>(told.size()));
    // The world has every kind of tile.
    std::map<uint32_t, int> kinds;
    for (int t = TileId::kFirst; t <= CTilesEx::m_iLastUsedTileId; ++t)
        if (CTiles::InUse(static_cast<unsigned>(t)))
            ++kinds[CTiles::m_cTiles[t].m_uType & (TileType::kKindMask | TileType::kRough)];
    // Indexing the map adds a missing kind with count 0, so a world lacking one fails here. This
    // guards against seeds that would leave part of the build untested.
    for (uint32_t kind : {TileType::kShore, TileType::kCatapult, TileType::kLand, TileType::kWater, TileType::kLand | TileType::kRough})
        EXPECT_GT(kinds[kind], 0) << std::hex << kind;
    EXPECT_GT(static_cast<int>(m_pEco->m_sLive.size()), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeded, TilingBuildProperty,
                         ::testing::Values(SBuildCase{64, 1}, SBuildCase{64, 2}, SBuildCase{96, 3}, SBuildCase{128, 4},
                                           SBuildCase{160, 5}, SBuildCase{256, 6}));


} // namespace
