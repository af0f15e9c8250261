/*
 * Checks how the world's per-element layers change together when the manager's setters, counters
 * and lookups run. A test builds a small square world with MakeWorld, plants layer values directly
 * where it needs a known start, calls one manager function and reads the affected layers back.
 * What the manager sends outward shows up in the fixture's static lists or in a recording tiling
 * assigned to g_pTiling. Kinds of entity come from s_mKinds, so ids mean nothing until a test
 * registers them.
 */
#include <gtest/gtest.h>

#include "world/LandscapeProperties.h"
#include "world/MiniMapTables.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "WorldTestSupport.h"

namespace {

class WorldLayersTest : public WorldTest {};

// The thresholds differ by direction, so an element does not flicker between two grounds. Counter
// 12 is a path while wear is rising but still a road while it fades, and counter 8 is grass going
// up but a path coming down.
TEST_F(WorldLayersTest, WalkWearFormsAPathThenARoadAndFadesBack)
{
    MakeWorld(16);
    const int i = Idx(5, 5);
    // MakeWorld sets just the landscape type, so the wear byte is planted here with counter 0 and
    // the normal cost.
    g_cWorld.m_pWalkWear->m_pData[i] = WalkWear(0, MOVE_COST_NORMAL);
    struct SStep {
        int counter, cost, type;
    };
    // After each of the 16 first steps on grass.
    for (int step = 1; step <= 16; ++step) {
        g_cWorld.IncreaseWalkCount(i);
        const uint8_t wear = g_cWorld.WalkWearByte(i);
        EXPECT_EQ(WalkCounter(wear), step);
        // Step 9 still leaves grass, step 10 turns it into a path and step 15 into a road; cost
        // and ground type switch on the same step.
        const SStep want = step < 10 ? SStep{step, MOVE_COST_NORMAL, 16}
                         : step < 15 ? SStep{step, MOVE_COST_PATH, 28}
                                     : SStep{step, MOVE_COST_ROAD, 29};
        EXPECT_EQ(MoveCost(wear), want.cost) << step;
        EXPECT_EQ(g_cWorld.LandscapeType(i), want.type) << step;
    }
    // These 24 further steps would bring the counter to 40, but it stops at 31 and must not spill
    // into the cost stored in the same byte.
    for (int step = 17; step <= 40; ++step)
        g_cWorld.IncreaseWalkCount(i);
    EXPECT_EQ(WalkCounter(g_cWorld.WalkWearByte(i)), 31);
    EXPECT_EQ(g_cWorld.LandscapeType(i), 29);
    // Aging: the road stays down to 11, is a path from 10 and grass from 6.
    for (int counter = 30; counter >= 0; --counter) {
        g_cWorld.DecreaseWalkCount(i);
        const uint8_t wear = g_cWorld.WalkWearByte(i);
        EXPECT_EQ(WalkCounter(wear), counter);
        const int type = counter > 10 ? 29 : counter > 6 ? 28 : 16;
        EXPECT_EQ(g_cWorld.LandscapeType(i), type) << counter;
    }
    // One more decrease at counter 0 must leave the byte alone instead of wrapping round.
    g_cWorld.DecreaseWalkCount(i);
    EXPECT_EQ(g_cWorld.WalkWearByte(i), WalkWear(0, MOVE_COST_NORMAL));
    // The renderer hears of changes of ground type, not of single steps: 40 increases and 32
    // decreases give four updates.
    EXPECT_EQ(s_vUpdated.size(), 4u);  // path, road, path, grass
}

// Two separate refusals are covered: ground of type 40 does not wear at all, and grass wears in
// its byte but keeps its type while CanChangeGround returns false.
TEST_F(WorldLayersTest, WalkWearIgnoresOtherGroundAndAsksTheRenderer)
{
    MakeWorld(16, 40);
    for (int k = 0; k < 20; ++k)
        g_cWorld.IncreaseWalkCount(Idx(2, 2));
    EXPECT_EQ(g_cWorld.WalkWearByte(Idx(2, 2)), 0);
    EXPECT_EQ(g_cWorld.LandscapeType(Idx(2, 2)), 40);

    // Without the renderer's consent the class changes, the ground does not.
    TearDown();
    SetUp();
    s_bAllowGround = false;
    MakeWorld(16);
    for (int k = 0; k < 10; ++k)
        g_cWorld.IncreaseWalkCount(Idx(2, 2));
    EXPECT_EQ(MoveCost(g_cWorld.WalkWearByte(Idx(2, 2))), MOVE_COST_PATH);
    EXPECT_EQ(g_cWorld.LandscapeType(Idx(2, 2)), 16);
    EXPECT_TRUE(s_vUpdated.empty());
}

// A pile swaps the cost class and sets a flag, while the walk counter of 5 survives both placing
// and removal. Placing goes through the coordinate overload and removal through the index
// overload, so both are exercised.
TEST_F(WorldLayersTest, PilePlacedAndRemoved)
{
    MakeWorld(16);
    const int i = Idx(3, 4);
    g_cWorld.m_pWalkWear->m_pData[i] = WalkWear(5, MOVE_COST_NORMAL);
    g_cWorld.SetPileId(3, 4, 99);
    EXPECT_EQ(g_cWorld.RawPileId(i), 99);
    EXPECT_EQ(g_cWorld.WalkWearByte(i), WalkWear(5, MOVE_COST_PILE_OR_BUILDING));
    EXPECT_TRUE(g_cWorld.Flags(i) & WORLD_FLAG_PILE_OR_BUILDING);
    g_cWorld.SetPileId(i, 0);
    EXPECT_EQ(g_cWorld.WalkWearByte(i), WalkWear(5, MOVE_COST_NORMAL));
    EXPECT_FALSE(g_cWorld.Flags(i) & WORLD_FLAG_PILE_OR_BUILDING);
}

TEST_F(WorldLayersTest, IdsByKind)
{
    MakeWorld(16);
    // Id 3 is registered with kind 0, whereas id 11 is left out and gets 0 from the fixture's
    // lookup; both must read as neither homling nor building.
    s_mKinds = {{3, 0}, {7, ENTITY_KIND_HOMLING}, {8, ENTITY_KIND_BUILDING}, {9, ENTITY_KIND_PILE}, {10, ENTITY_KIND_WHEELER}};
    struct {
        int id;
        int homling, building;
    } const cases[] = {{7, 7, 0}, {8, 0, 8}, {3, 0, 0}, {10, 0, 0}, {0, 0, 0}, {11, 0, 0}};
    for (const auto& c : cases) {
        // The same element is overwritten for each case, so a lookup must follow the id now stored
        // and its kind. Id 8 gives building 8 and homling 0, and id 10 gives 0 for both.
        g_cWorld.SetMapObjectId(Idx(1, 1), c.id);
        EXPECT_EQ(g_cWorld.HomlingId(1, 1), c.homling) << c.id;
        EXPECT_EQ(g_cWorld.BuildingId(Idx(1, 1)), c.building) << c.id;
    }
    // Writing the layer directly bypasses SetPileId, which lets the test store id 7, a homling,
    // where a pile belongs. PileId must then answer 0.
    g_cWorld.m_pPileIds->m_pData[Idx(2, 2)] = 9;
    EXPECT_EQ(g_cWorld.PileId(2, 2), 9);
    g_cWorld.m_pPileIds->m_pData[Idx(2, 2)] = 7;
    EXPECT_EQ(g_cWorld.PileId(2, 2), 0);
}

// No kinds are registered here, so the zeros come about without any of these ids having a known
// kind.
TEST_F(WorldLayersTest, CheckBlockableNearAWheeledVehicle)
{
    MakeWorld(32);
    // A vehicle at (10, 10) and its six neighbour marks.
    g_cWorld.SetMapObjectId(Idx(10, 10), 40);
    // The map is hexagonal in skewed coordinates: (1, 1) and (-1, -1) are neighbours, (1, -1) and
    // (-1, 1) are not.
    const int dirs[6][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    for (int d = 0; d < 6; ++d)
        g_cWorld.SetMapObjectId(Idx(10 + dirs[d][0], 10 + dirs[d][1]), d + 1);
    EXPECT_EQ(g_cWorld.CheckBlockable(10, 10), 0);
    EXPECT_EQ(g_cWorld.CheckBlockable(11, 10), 0);  // holds a mark
    EXPECT_EQ(g_cWorld.CheckBlockable(12, 10), 0);  // next to a mark
    // The marks reach x = 11, so (12, 10) still touches (11, 10), while all six neighbours of (13,
    // 10) are empty.
    EXPECT_EQ(g_cWorld.CheckBlockable(13, 10), 1);
    EXPECT_EQ(g_cWorld.CheckBlockable(10, 13), 1);
    // A corner element looks only at neighbours on the map.
    EXPECT_EQ(g_cWorld.CheckBlockable(0, 0), 1);
    EXPECT_EQ(g_cWorld.CheckBlockable(31, 31), 1);
}

// SetGround tells the tiling about the change, and SetGroundInit must not: the call count is still
// 2 after the table of cases.
TEST_F(WorldLayersTest, GroundChanges)
{
    MakeWorld(16);
    CRecordingTiling tiling;
    g_pTiling = &tiling;
    g_cWorld.m_pWalkWear->m_pData[Idx(4, 4)] = WalkWear(3, MOVE_COST_ROUGH);
    g_cWorld.SetGround(Idx(4, 4), 80);
    g_cWorld.SetGround(Idx(5, 4), 20);
    EXPECT_EQ(tiling.calls, (std::vector<std::string>{"block 4,4", "clear 5,4"}));
    // Blocking ground 80 leaves the wear byte as it was; ground 20 ends with counter 0 and the
    // normal cost.
    EXPECT_EQ(g_cWorld.WalkWearByte(Idx(4, 4)), WalkWear(3, MOVE_COST_ROUGH));
    EXPECT_EQ(g_cWorld.WalkWearByte(Idx(5, 4)), WalkWear(0, MOVE_COST_NORMAL));

    struct {
        int type;
        bool blocked;
        int cost;
    } const init[] = {{80, true, MOVE_COST_NORMAL}, {17, false, MOVE_COST_ROUGH}, {28, false, MOVE_COST_ROAD},
                      {29, false, MOVE_COST_ROAD},  {16, false, MOVE_COST_NORMAL}, {3, true, MOVE_COST_NORMAL}};
    for (const auto& c : init) {
        // Each case starts from counter 7 and the path cost, a cost none of them expects, so a
        // cost that was not rewritten would show. The counter must stay 7.
        g_cWorld.m_pWalkWear->m_pData[Idx(6, 6)] = WalkWear(7, MOVE_COST_PATH);
        g_cWorld.SetGroundInit(Idx(6, 6), c.type);
        EXPECT_EQ(g_cWorld.LandscapeType(Idx(6, 6)), c.type);
        EXPECT_EQ((g_cWorld.Flags(Idx(6, 6)) & WORLD_FLAG_BLOCKED) != 0, c.blocked) << c.type;
        EXPECT_EQ(g_cWorld.WalkWearByte(Idx(6, 6)), WalkWear(7, c.cost)) << c.type;
    }
    EXPECT_EQ(tiling.calls.size(), 2u);
}

TEST_F(WorldLayersTest, TraceLineMarksTheTradeRoute)
{
    MakeWorld(16);
    struct SLine {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> marked;
    } const lines[] = {
        {5, 5, 1, 3, {{1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 5}}},
        {2, 2, 2, 6, {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
        {7, 9, 7, 9, {{7, 9}}},
        {3, 8, 4, 4, {{4, 4}, {4, 5}, {3, 6}, {3, 7}, {3, 8}}},
        // Points off the map are left out.
        {13, 0, 17, 0, {{13, 0}, {14, 0}, {15, 0}}},
    };
    for (const SLine& l : lines) {
        // The icons are emptied before each line, since the entry count below would otherwise
        // include earlier routes.
        g_cWorld.m_pIcons->Construct();
        g_cWorld.m_pIcons->Set(9, 9, 3);  // another icon elsewhere
        g_cWorld.TraceLine(l.x1, l.y1, l.x2, l.y2);
        // The extra one is the icon at (9, 9), which no line crosses. Comparing the count catches
        // surplus marks that the lookups below would miss.
        EXPECT_EQ(g_cWorld.m_pIcons->Entries(), l.marked.size() + 1) << l.x1 << "," << l.y1;
        for (const auto& [x, y] : l.marked)
            EXPECT_EQ(g_cWorld.m_pIcons->Get(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), 17) << x << "," << y;
    }
}

TEST_F(WorldLayersTest, IconRowsForTheRenderer)
{
    MakeWorld(16);
    g_cWorld.m_pIcons->Set(4, 2, 9);
    g_cWorld.m_pIcons->Set(1, 2, 5);
    // The row chosen here stays in force for the lookups by x that follow, until another row is
    // set.
    WorldSetNumberOfNextLine(2);
    EXPECT_EQ(WorldGetIconObjectByX(4), 9);
    EXPECT_EQ(WorldGetIconObjectByX(1), 5);
    EXPECT_EQ(WorldGetIconObjectByX(3), 0);
    WorldSetNumberOfNextLine(3);
    EXPECT_EQ(WorldGetIconObjectByX(4), 0);
}

TEST_F(WorldLayersTest, OwnersAndMiniMapColours)
{
    MakeWorld(16);
    (*g_cWorld.m_pTileIds)[Idx(1, 1)] = 3;
    EXPECT_EQ(WorldOwnerId(Idx(1, 1)), 3);  // no tiling yet: the layer holds the owner
    CRecordingTiling tiling;
    g_pTiling = &tiling;
    (*g_cWorld.m_pTileIds)[Idx(1, 1)] = 22;  // a tile of owner 4
    // The recording tiling maps tile 22 to 22 % 9 = 4, so the layer value is now read as a tile id
    // and no longer as the owner.
    EXPECT_EQ(WorldOwnerId(Idx(1, 1)), 4);

    g_sMiniMapTables = {};
    EXPECT_EQ(GetMiniMapColor(static_cast<unsigned int>(Idx(1, 1))), nullptr);  // territory filtered out
    // Territory colours pass through two tables: the territory entry names group 2, and that group
    // must be enabled.
    g_sMiniMapTables.m_iObjectGroups[SMiniMapTables::kTerritoryIndex] = 2;
    g_sMiniMapTables.m_iGroupEnabled[2] = 1;
    // Owner colours are indexed from owner 1, so slot 3 belongs to owner 4.
    g_sMiniMapTables.m_sOwnerColor[3] = {{40, 50, 60}};
    const SMiniMapColor* c = GetMiniMapColor(static_cast<unsigned int>(Idx(1, 1)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_uComponents[1], 50u);
    EXPECT_EQ(GetMiniMapColor(static_cast<unsigned int>(Idx(2, 2))), nullptr);  // no owner

    // Static, because the lambda below captures nothing and the test compares the returned
    // address.
    static SMiniMapColor s_sEntity = {{1, 2, 3}};
    WorldServices().EntityMiniMapColor = [](unsigned int id) -> const SMiniMapColor* {
        return id == 12 ? &s_sEntity : nullptr;
    };
    g_cWorld.SetMapObjectId(Idx(1, 1), 12);
    EXPECT_EQ(GetMiniMapColor(static_cast<unsigned int>(Idx(1, 1))), &s_sEntity);
    g_cWorld.SetMapObjectId(Idx(1, 1), 13);  // an entity without a colour: the owner's
    EXPECT_EQ(GetMiniMapColor(static_cast<unsigned int>(Idx(1, 1)))->m_uComponents[0], 40u);
    // The fixture does not restore these tables, so the test empties them itself.
    g_sMiniMapTables = {};
}

TEST_F(WorldLayersTest, BuildingInfluence)
{
    const int cases[][3] = {{46, 3499, 37}, {47, 3999, 40}, {48, 4999, 44}, {45, 0, 0}};
    for (const auto& c : cases) {
        // Starting from -1 shows that type 45 really writes zeros and does not just leave the
        // outputs alone.
        int size = -1, radius = -1;
        CWorldManager::GetBuildingInfluenceInfo(c[0], size, radius);
        EXPECT_EQ(size, c[1]);
        EXPECT_EQ(radius, c[2]);
    }
}

TEST_F(WorldLayersTest, LandscapeProperties)
{
    // The samples include the step between types 8 and 9 and the last index a byte can hold, 255.
    const int cases[][2] = {{0, 0x12}, {8, 0x12}, {9, 0}, {16, 0x01}, {17, 0x05}, {29, 0x01}, {80, 0x11}, {145, 0x01}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(g_cLandscapeProperties[c[0]], c[1]) << c[0];
}

TEST_F(WorldLayersTest, ConstructRefusesSizesAndRebuildsEmpty)
{
    // The sizes lie just outside the accepted range at both ends; a refused Construct leaves the
    // world without layers.
    for (unsigned int side : {0u, 1025u}) {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = side;
        g_cWorld.Construct();
        EXPECT_FALSE(g_cWorld.HasLayers()) << side;
    }
    MakeWorld(16);
    g_cWorld.SetMapObjectId(Idx(1, 1), 5);
    g_cWorld.Construct();
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(1, 1)), 0);
    g_cWorld.Destruct();
    // A second Destruct must be harmless, as the fixture's TearDown calls it once more after this
    // test.
    g_cWorld.Destruct();
    EXPECT_FALSE(g_cWorld.HasLayers());
}

} // namespace
