// A tile's reference element stays the one a build of its square gives it,
// however the tile got its elements: a loaded game builds its tiling anew
// from the saved layers, and the routes of both games run from reference
// element to reference element.
#include <gtest/gtest.h>

#include <vector>

#include "PathingTestSupport.h"

namespace {

using worldgen::CRandom;

class TileReferenceTest : public TilingTest {
protected:
    // Each element's tile's reference element, now and after a build from
    // the owners (as a loaded game's): the elements whose two differ.
    int DifferFromABuild()
    {
        const int n = 64 * 64;
        std::vector<uint32_t> reference(n);
        std::vector<uint16_t> owners(n);
        for (int i = 0; i < n; ++i) {
            const unsigned int t = CTiling::m_pTileIds[0][i];
            reference[static_cast<size_t>(i)] = CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uPosition : 0;
            owners[static_cast<size_t>(i)] = static_cast<uint16_t>(WorldOwnerId(i));
        }
        for (int i = 0; i < n; ++i)
            CTiling::m_pTileIds[0][i] = owners[static_cast<size_t>(i)];
        Init(false);
        int differ = 0;
        for (int i = 0; i < n; ++i) {
            const unsigned int t = CTiling::m_pTileIds[0][i];
            differ += (CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uPosition : 0) != reference[static_cast<size_t>(i)];
        }
        return differ;
    }
};

TEST_F(TileReferenceTest, BlockedFreedAndTakenElementsLeaveEveryTileTheReferenceElementABuildGivesIt)
{
    for (const bool owners : {false, true}) {
        worldgen::SOptions o;
        o.side = 64;
        o.seed = 3;
        o.lakes = 1;
        o.players = 2;
        Build(worldgen::Generate(o));
        CRandom r(9);
        for (int op = 0; op < 400; ++op) {
            const int x = r.Range(1, 62), y = r.Range(1, 62);
            if (owners)
                s_cTiling.ChangeOwner(x, y, r.Range(0, 2));
            else if (r.Range(0, 2))
                s_cTiling.SetBlockedLand(x, y);
            else
                s_cTiling.ClearBlockedLand(x, y);
        }
        EXPECT_EQ(DifferFromABuild(), 0) << (owners ? "owners" : "blocking");
        s_cTiling.Done();
    }
}

// Rows of a square split into runs of every length and at every place in
// the row: owners laid out by pattern over one whole square.
TEST_F(TileReferenceTest, SquaresOfMixedRowsGiveEveryTileTheReferenceElementABuildGivesIt)
{
    struct SPattern {
        const char* name;
        int (*owner)(int i, int j);
    };
    const SPattern patterns[] = {
        {"single columns", [](int i, int) { return i % 2 + 1; }},
        {"columns of three", [](int i, int) { return i / 3 % 3; }},
        {"word-wide columns", [](int i, int) { return i / 4 % 2 + 1; }},
        {"across a word's edge", [](int i, int) { return i == 3 || i == 4 ? 2 : 1; }},
        {"first column", [](int i, int) { return i == 0 ? 2 : 0; }},
        {"last column", [](int i, int) { return i == 15 ? 1 : 2; }},
        {"checker", [](int i, int j) { return (i + j) % 2 + 1; }},
        {"diagonal", [](int i, int j) { return i == j ? 1 : 2; }},
        {"steps", [](int i, int j) { return i < j ? 1 : i == j ? 0 : 2; }},
        {"scattered", [](int i, int j) { return (i * 7 + j * 3) % 5 % 3; }},
        // Runs of equal rows starting and ending inside the square.
        {"bands of five rows", [](int i, int j) { return i < 4 + j / 5 * 3 ? 1 : 2; }},
        {"a lone row between bands", [](int i, int j) { return j == 7 ? i % 2 + 1 : i < 8 ? 1 : 2; }},
        {"equal last rows", [](int i, int j) { return j < 11 ? (i + j) % 2 + 1 : i / 5 % 3; }},
        {"equal first rows", [](int i, int j) { return j < 3 ? 2 : (i + j) % 3; }},
    };
    for (const SPattern& p : patterns) {
        Build(Plain(64));
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                s_cTiling.ChangeOwner(16 + i, 16 + j, p.owner(i, j));
        EXPECT_EQ(DifferFromABuild(), 0) << p.name;
        s_cTiling.Done();
    }
}

} // namespace
