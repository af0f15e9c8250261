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

} // namespace
