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

} // namespace
