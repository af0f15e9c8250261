// The placement check on small generated fields: ground tests per race,
// mines, levelling grades and the slope rule, the Zovi Vurud's dark land,
// port variants on a coast, unowned ground and the digging plans.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BuildingTestSupport.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/building/BuildingFlagsWalk.h"
#include "world/SpiralOffsets.h"
#include "world/WaterFlags.h"
#include "world/WorldServices.h"

namespace {

// Lays 64 x 64 fields of ground, height, flags, owner and water by hand and asks the building
// manager whether, and with how much levelling, a building may go there. CheckForBuild answers -1
// for refused ground, 0 for a slope clash or no free plan, and 1 to 8 for the amount of work;
// modes 0 and 2 just ask, 1 and 3 also place. A Roman site that needs levelling fills a digging
// plan, while the Zovi Vurud level the ground at once, and ports first pick a variant by its
// water. Field resets these layers, so it comes before Set, Lift, Flag, Own and Work.
constexpr int kRoman = 1, kMaya = 2, kViking = 3, kDark = 4;
constexpr int kHouse = 3;     // 3 x 3 footprint levelled as a whole
constexpr int kSlope = 4;     // one element, levelled alone
constexpr int kMine = 20;     // role kind 7
constexpr int kTower = 46;    // role kind 10
constexpr int kGrass = 16;    // group 1
constexpr int kRock = 48;     // group 3
constexpr int kGround = 50;   // the field's height
constexpr uint32_t kRow3 = 0xE0000000u;  // dx -1..1 with anchor x 1
constexpr uint32_t kRow1 = 0x40000000u;  // dx 0 with anchor x 1
constexpr int kPlayers[] = {kRoman, kMaya, kViking, kDark};
constexpr int kRaces[] = {0, 2, 1, 3};

int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }

class PlacementTest : public BuildingTest {
protected:
    void SetUp() override
    {
        BuildingTest::SetUp();
        m_cSavedSite = CBuildingMgr::SetRoleKind(0, {&CTestRole::Create, &CTestRole::s_uClassID});
        for (int i = 0; i < 4; ++i)
            CPlayerManager::m_cPlayerInfos[kPlayers[i]].m_iRace = kRaces[i];
        CPlayerManager::m_iNumberOfPlayer = 4;
        m_vWater.assign(64 * 64, 0);
        m_pSavedWater = CWaterFlags::m_pWaterFlagsLayer;
        // The water layer points into a member vector, so TearDown must put the old pointer back
        // before the fixture and its vector are gone.
        CWaterFlags::m_pWaterFlagsLayer = m_vWater.data();
        m_cSavedServices = WorldServices();
        WorldServices().UpdateWorldPosition = [](int) { ++s_iRedraws; };
        s_iRedraws = 0;
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
            Footprint(race, kHouse, {kRow3, kRow3, kRow3}, {kRow3, kRow3, kRow3});
            Footprint(race, kSlope, {0, kRow1}, {0, kRow1});
            Footprint(race, kMine, {kRow3, kRow3, kRow3}, {kRow3, kRow3, kRow3});
            Footprint(race, kTower, {kRow3, kRow3, kRow3}, {kRow3, kRow3, kRow3});
        }
        m_cTable.m_aInfos[0][kMine].m_uRoleKind = 7;
        m_cTable.m_aInfos[0][kTower].m_uRoleKind = 10;
        // The manager reaches the digging code of a role through these links. Here they log slot
        // and work, and the plan heights add up in s_iPlanHeight.
        CBuildingMgr::s_sPlacementLinks.m_pSetDiggingInfos = [](IBuildingRole&, int slot, int work) {
            s_vDigging.push_back({slot, work});
        };
        CBuildingMgr::s_sPlacementLinks.m_pAddPlanHeight = [](IBuildingRole&, int d) { s_iPlanHeight += d; };
        CBuildingMgr::s_pStartSoldier = [](int tower, int index) {
            s_vSoldiers.push_back({tower, index});
        };
        s_vDigging.clear();
        s_vSoldiers.clear();
        s_iPlanHeight = 0;
        Field(kGrass, kRoman);
    }
    void TearDown() override
    {
        CBuildingMgr::s_sPlacementLinks = CBuildingMgr::SPlacementLinks();
        CBuildingMgr::s_pStartSoldier = nullptr;
        WorldServices() = m_cSavedServices;
        CWaterFlags::m_pWaterFlagsLayer = m_pSavedWater;
        CBuildingMgr::SetRoleKind(0, m_cSavedSite);
        BuildingTest::TearDown();
    }

public:
    // These helpers are public because the table's lambdas call them through a PlacementTest&,
    // which C++ forbids for protected members from inside a derived test class.
    void Footprint(int race, int type, std::vector<uint32_t> building, std::vector<uint32_t> level)
    {
        SBuildingInfos& r = m_cTable.m_aInfos[race][type];
        r.m_iAnchorX = 1;
        r.m_iAnchorY = 1;
        r.m_vBuildingRows = std::move(building);
        r.m_vLevelRows = std::move(level);
    }
    // Every element: the ground, the height 50, no flags, the owner.
    void Field(int ground, int owner)
    {
        for (int i = 0; i < 64 * 64; ++i) {
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = static_cast<uint8_t>(ground);
            g_cWorld.m_pLandscape->m_pData[i].m_uGfx0 = kGround;
            g_cWorld.m_pFlags->m_pData[i] = 0;
            g_cWorld.m_pTileIds->m_pData[i] = static_cast<uint16_t>(owner);
            m_vWater[static_cast<size_t>(i)] = 0;
        }
    }
    static void Set(int x, int y, int ground) { g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uLandscapeType = static_cast<uint8_t>(ground); }
    static void Lift(int x, int y, int height) { g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uGfx0 = static_cast<uint8_t>(height); }
    static int HeightAt(int x, int y) { return g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uGfx0; }
    // ORs the bit in, so flags laid before, such as the dark land's 0x04, stay. Removing one takes
    // a direct write to the layer.
    static void Flag(int x, int y, uint8_t f) { g_cWorld.m_pFlags->m_pData[Idx(x, y)] |= f; }
    static void Own(int x, int y, int owner) { g_cWorld.m_pTileIds->m_pData[Idx(x, y)] = static_cast<uint16_t>(owner); }
    // Levelling work w at the one-element type kSlope at (x, y): its upper
    // neighbours lie above the slope window by up to 198 each, its lower
    // ones by up to 200.
    static void Work(int x, int y, int w)
    {
        // At site height 50 the two upper neighbours may lie 45 to 57 and the two lower ones 43 to
        // 55, so the third number is the top of the window and what is added above it is work.
        const int spots[4][3] = {{-1, -1, 57}, {0, -1, 57}, {0, 1, 55}, {1, 1, 55}};
        for (const auto& s : spots) {
            // At most 190 per element keeps the height within its byte: 57 + 190 = 247. Work 490
            // splits into 190, 190, 110 and 0, and an element with no share keeps its height.
            const int k = std::min(w, 190);
            w -= k;
            if (k)
                Lift(x + s[0], y + s[1], s[2] + k);
        }
    }
    int Check(int x, int y, int player, int type, int mode = 0)
    {
        return g_cBuildingMgr.CheckForBuild(x, y, player, type, mode);
    }
    int PlansInUse(int player) const
    {
        int n = 0;
        // Byte 0 of a plan is 1 while it is taken and 0 when free, so the sum is the number in
        // use.
        for (const auto& plan : g_cBuildingMgr.m_aDiggingPlans[player])
            n += plan[0];
        return n;
    }

protected:
    std::vector<uint16_t> m_vWater;
    unsigned short* m_pSavedWater = nullptr;
    SWorldServices m_cSavedServices;
    CBuildingMgr::SRoleKind m_cSavedSite;
    static inline std::vector<std::array<int, 2>> s_vDigging;
    static inline std::vector<std::array<int, 2>> s_vSoldiers;
    static inline int s_iPlanHeight = 0;
    static inline int s_iRedraws = 0;
};

TEST(BuildingFlagsWalkTest, RowsInOrderAndHighBitFirst)
{
    // The high bit is the first column, x 10 - 1 = 9, and bit 0 is column 31, giving 9 + 31 = 40.
    // The empty middle row yields nothing but still moves y on, from 19 to 21.
    const std::vector<uint32_t> rows = {0x80000001u, 0, 0x40000000u};
    CBuildingFlagsWalk walk(10, 20, 1, 1, rows);
    std::vector<std::array<int, 2>> seen;
    int x, y;
    while (walk.NextPosition(x, y))
        seen.push_back({x, y});
    const std::vector<std::array<int, 2>> want = {{9, 19}, {40, 19}, {10, 21}};
    EXPECT_EQ(seen, want);
}

// One table: each row lays its ground on a fresh field and asks once.
TEST_F(PlacementTest, CheckForBuildTable)
{
    struct SCase {
        std::string name;
        std::function<void(PlacementTest&)> ground;
        int x, y, player, type, mode, want;
    };
    auto none = [](PlacementTest&) {};
    auto work = [](int w) { return [w](PlacementTest&) { Work(32, 32, w); }; };
    // A ground group is the type divided by 16. The work rows pin grades from both sides: 39 gives
    // 1 and 40 gives 2, 89 and 90 split 2 from 3, 149 and 150 split 3 from 4, 219 and 220 split 4
    // from 5, 489 and 490 split 7 from 8. A neighbour at 70 is above the window's 57 and gives 0
    // if it cannot be levelled, as with another owner. In the pile row the flag at (34, 34) lies
    // outside the footprint of (33, 32), so rock demands clear neighbours too.
    const std::vector<SCase> cases = {
        {"x 15 is too near the edge", none, 15, 32, kRoman, kHouse, 0, -1},
        {"x 16 is checked", none, 16, 32, kRoman, kHouse, 0, 1},
        {"x 47 is checked", none, 47, 32, kRoman, kHouse, 0, 1},
        {"x 48 is too near the edge", none, 48, 32, kRoman, kHouse, 0, -1},
        {"type 0 is refused", none, 32, 32, kRoman, 0, 0, -1},
        {"type 80 is refused", none, 32, 32, kRoman, 80, 0, -1},
        {"type -1 is refused", none, 32, 32, kRoman, -1, 0, -1},
        {"Viking on group 9", [](PlacementTest& t) { t.Field(9 * 16, kViking); }, 32, 32, kViking, kHouse, 0, 1},
        {"Roman on group 9", [](PlacementTest& t) { t.Field(9 * 16, kRoman); }, 32, 32, kRoman, kHouse, 0, -1},
        {"Maya on group 4", [](PlacementTest& t) { t.Field(4 * 16, kMaya); }, 32, 32, kMaya, kHouse, 0, 1},
        {"Roman on group 4", [](PlacementTest& t) { t.Field(4 * 16, kRoman); }, 32, 32, kRoman, kHouse, 0, -1},
        {"ground type 21", [](PlacementTest&) { Set(33, 33, 21); }, 32, 32, kRoman, kHouse, 0, -1},
        {"rock beside a pile", [](PlacementTest&) { Set(33, 33, kRock); Flag(34, 34, 0x02); }, 33, 32, kRoman, kHouse, 0, -1},
        {"rock with free neighbours", [](PlacementTest&) { Set(33, 33, kRock); }, 32, 32, kRoman, kHouse, 0, 1},
        {"a footprint element blocked", [](PlacementTest&) { Flag(31, 31, 0x01); }, 32, 32, kRoman, kHouse, 0, -1},
        {"flag 0x20 does not count", [](PlacementTest&) { Flag(31, 31, 0x20); Flag(32, 32, 0x80); }, 32, 32, kRoman, kHouse, 0, 1},
        {"a footprint element of another player", [](PlacementTest&) { Own(33, 33, kMaya); }, 32, 32, kRoman, kHouse, 0, -1},
        {"ground of another player", none, 32, 32, kMaya, kHouse, 0, -1},
        {"flat ground", none, 32, 32, kRoman, kSlope, 0, 1},
        {"work 39", work(39), 32, 32, kRoman, kSlope, 0, 1},
        {"work 40", work(40), 32, 32, kRoman, kSlope, 0, 2},
        {"work 89", work(89), 32, 32, kRoman, kSlope, 0, 2},
        {"work 90", work(90), 32, 32, kRoman, kSlope, 0, 3},
        {"work 149", work(149), 32, 32, kRoman, kSlope, 0, 3},
        {"work 150", work(150), 32, 32, kRoman, kSlope, 0, 4},
        {"work 219", work(219), 32, 32, kRoman, kSlope, 0, 4},
        {"work 220", work(220), 32, 32, kRoman, kSlope, 0, 5},
        {"work 300", work(300), 32, 32, kRoman, kSlope, 0, 6},
        {"work 390", work(390), 32, 32, kRoman, kSlope, 0, 7},
        {"work 489", work(489), 32, 32, kRoman, kSlope, 0, 7},
        {"work 490", work(490), 32, 32, kRoman, kSlope, 0, 8},
        {"a too steep neighbour of another owner", [](PlacementTest&) { Lift(32, 31, 70); Own(32, 31, kMaya); }, 32, 32, kRoman, kSlope, 0, 0},
        {"a too steep neighbour on rock", [](PlacementTest&) { Lift(32, 33, 30); Set(32, 33, kRock); }, 32, 32, kRoman, kSlope, 0, 0},
        {"a too steep neighbour of another site's plan", [](PlacementTest&) { Lift(33, 33, 70); Flag(34, 34, 0x10); }, 32, 32, kRoman, kSlope, 0, 0},
        {"a steep neighbour within the window", [](PlacementTest&) { Lift(32, 31, 57); Lift(32, 33, 43); }, 32, 32, kRoman, kSlope, 0, 1},
        {"a mine on type 17", [](PlacementTest& t) { t.Field(17, kRoman); Work(32, 32, 400); }, 32, 32, kRoman, kMine, 0, 1},
        {"a mine on group 2", [](PlacementTest& t) { t.Field(33, kRoman); }, 32, 32, kRoman, kMine, 0, 1},
        {"a mine on grass", none, 32, 32, kRoman, kMine, 0, -1},
        {"a mine beside a blocked element", [](PlacementTest& t) { t.Field(17, kRoman); Flag(34, 32, 0x01); }, 32, 32, kRoman, kMine, 0, -1},
        {"a mine on 32 beside a blocked element", [](PlacementTest& t) { t.Field(32, kRoman); Flag(34, 32, 0x01); }, 32, 32, kRoman, kMine, 0, 1},
        {"mode 2 on own ground", none, 32, 32, kRoman, kHouse, 2, -1},
        {"mode 2 on unowned ground", [](PlacementTest& t) { t.Field(kGrass, 0); }, 32, 32, kRoman, kHouse, 2, 1},
        {"mode 0 on unowned ground", [](PlacementTest& t) { t.Field(kGrass, 0); }, 32, 32, kRoman, kHouse, 0, -1},
        {"mode 3 on own ground", none, 32, 32, kRoman, kHouse, 3, -1},
        {"Zovi Vurud off their dark land", [](PlacementTest& t) { t.Field(kGrass, kDark); }, 32, 32, kDark, kHouse, 0, -1},
        {"Zovi Vurud on dark land", [](PlacementTest& t) { t.Field(kGrass, kDark); for (int i = 0; i < 64 * 64; ++i) g_cWorld.m_pFlags->m_pData[i] = 0x04; }, 32, 32, kDark, kHouse, 0, 1},
        {"Zovi Vurud at x 15", [](PlacementTest& t) { t.Field(kGrass, kDark); for (int i = 0; i < 64 * 64; ++i) g_cWorld.m_pFlags->m_pData[i] = 0x04; }, 15, 32, kDark, kHouse, 0, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Field(kGrass, kRoman);
        c.ground(*this);
        EXPECT_EQ(Check(c.x, c.y, c.player, c.type, c.mode), c.want);
        EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0) << "a check places nothing";
    }
}

// The 8.103 records have levelling rows; one without them needs no work.
TEST_F(PlacementTest, NoLevellingRowsIsWorkOne)
{
    // The lifted ground stays, but without level rows it is not measured: the answer is 1, the
    // lowest grade.
    m_cTable.m_aInfos[0][kHouse].m_vLevelRows.clear();
    Work(32, 32, 300);
    EXPECT_EQ(Check(32, 32, kRoman, kHouse), 1);
    m_cTable.m_aInfos[3][kHouse].m_vLevelRows.clear();
    // Race 3 is the Zovi Vurud. Field wipes the flags, which is why 0x04 is laid after it.
    Field(kGrass, kDark);
    for (int i = 0; i < 64 * 64; ++i)
        g_cWorld.m_pFlags->m_pData[i] = 0x04;
    EXPECT_EQ(Check(32, 32, kDark, kHouse), 1);
}

TEST_F(PlacementTest, FlatSiteUsesNoPlan)
{
    EXPECT_EQ(Check(32, 32, kRoman, kHouse, 1), 1);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(kRoman, kHouse, CBuildingMgr::SITES), 1);
    EXPECT_EQ(PlansInUse(kRoman), 0);
    EXPECT_TRUE(s_vDigging.empty());
}

TEST_F(PlacementTest, LevellingSiteFillsItsPlan)
{
    Lift(32, 32, 60);  // the site's one element: its mean
    Lift(32, 31, 70);
    Lift(33, 33, 30);
    // At 60 the upper neighbours may lie 55 to 67, the lower ones 53 to 65.
    ASSERT_EQ(Check(32, 32, kRoman, kSlope, 1), 1);
    ASSERT_EQ(PlansInUse(kRoman), 1);
    const uint8_t* plan = g_cBuildingMgr.m_aDiggingPlans[kRoman][0];
    // Byte 0 is the in-use mark, then come 32 bytes for each column with the site at cell (15,
    // 15): (32, 31) is byte 1 + 15 * 32 + 14 = 495. A 0 means no change.
    auto at = [&](int x, int y) { return plan[1 + (x - 32 + 15) * 32 + (y - 32 + 15)]; };
    EXPECT_EQ(at(32, 31), 67);
    EXPECT_EQ(at(31, 31), 55);
    EXPECT_EQ(at(33, 33), 53);
    EXPECT_EQ(at(32, 33), 53);
    EXPECT_EQ(at(32, 32), 0) << "the site's element keeps its height";
    EXPECT_EQ(at(40, 40), 0);
    EXPECT_EQ(g_cWorld.Flags(Idx(32, 31)) & 0x10, 0x10);
    EXPECT_EQ(g_cWorld.Flags(Idx(40, 40)) & 0x10, 0);
    // (31, 31) rises from 50 to 55, (32, 31) drops from 70 to 67, (32, 33) rises from 50 to 53 and
    // (33, 33) from 30 to 53: 34 in all, below 40 and so grade 1.
    const int work = 5 + 3 + 3 + 23;
    ASSERT_EQ(s_vDigging.size(), 1u);
    EXPECT_EQ(s_vDigging[0], (std::array<int, 2>{0, work}));
    EXPECT_EQ(s_iPlanHeight, work);
}

TEST_F(PlacementTest, ThirtyFirstLevellingSiteGivesZero)
{
    for (int i = 0; i < CBuildingMgr::kDiggingPlans; ++i) {
        // Sites 3 columns and 6 rows apart keep their neighbours, x - 1 to x + 1, separate. The
        // lifted element at 80 is 23 above the window, so each site needs a plan with work 23 and
        // still counts as grade 1.
        const int x = 17 + (i % 10) * 3, y = 18 + (i / 10) * 6;
        Lift(x, y - 1, 80);
        ASSERT_EQ(Check(x, y, kRoman, kSlope, 1), 1) << i;
    }
    EXPECT_EQ(PlansInUse(kRoman), 30);
    Lift(32, 41, 80);
    EXPECT_EQ(Check(32, 42, kRoman, kSlope, 0), 1) << "checking needs no plan";
    EXPECT_EQ(Check(32, 42, kRoman, kSlope, 1), 0);
    // A flat site leaves its slot free once placed, yet the placement looks for a free one first
    // and gives 0 when there is none.
    EXPECT_EQ(Check(40, 44, kRoman, kHouse, 1), 0) << "a flat site needs a free plan too";
    // Grass is refused for a mine before the plans matter, hence -1 and not 0.
    EXPECT_EQ(Check(40, 44, kRoman, kMine, 1), -1);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(kRoman, kSlope, CBuildingMgr::SITES), 30);
    EXPECT_EQ(PlansInUse(kMaya), 0);
    g_cBuildingMgr.m_aDiggingPlans[kRoman][7][0] = 0;
    EXPECT_EQ(g_cBuildingMgr.FreeDiggingPlan(kRoman), 7);
}

TEST_F(PlacementTest, MinePlacesWithoutPlan)
{
    Field(17, kRoman);
    // With the 30 plans marked as taken a levelling site would give 0, but a mine does not ask for
    // a plan and is placed.
    for (auto& plan : g_cBuildingMgr.m_aDiggingPlans[kRoman])
        plan[0] = 1;
    EXPECT_EQ(Check(32, 32, kRoman, kMine, 1), 1);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(kRoman, kMine, CBuildingMgr::SITES), 1);
}

TEST_F(PlacementTest, ModeThreePlacesOnUnownedGroundOnly)
{
    EXPECT_EQ(Check(32, 32, kRoman, kHouse, 3), -1);
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0);
    Field(kGrass, 0);
    EXPECT_EQ(Check(32, 32, kRoman, kHouse, 3), 1);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(kRoman, kHouse, CBuildingMgr::SITES), 1);
    EXPECT_EQ(Check(20, 20, kRoman, kHouse, 1), -1);
}

class DarkPlacementTest : public PlacementTest {
protected:
    void SetUp() override
    {
        PlacementTest::SetUp();
        // The base leaves a Roman field without flags. Field must come before the loop, because it
        // clears the 0x04 that marks dark land.
        Field(kGrass, kDark);
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pFlags->m_pData[i] = 0x04;
    }
    // Calls the tribe's own check directly. It accepts x from 15 to 48 and gives 0 outside,
    // whereas CheckForBuild refuses x 15 with -1 for the same player.
    int Dark(int x, int y, int type, int mode) { return g_cBuildingMgr.CheckForBuildDarkTribe(x, y, kDark, type, mode); }
};

TEST_F(DarkPlacementTest, GroundAndMarginFifteen)
{
    EXPECT_EQ(Dark(14, 32, kHouse, 0), 0);
    EXPECT_EQ(Dark(15, 32, kHouse, 0), 1);
    EXPECT_EQ(Dark(48, 32, kHouse, 0), 1);
    EXPECT_EQ(Dark(49, 32, kHouse, 0), 0);
    Set(33, 33, kRock);
    EXPECT_EQ(Dark(32, 32, kHouse, 0), 1) << "type 48 is dark ground";
    Set(33, 33, kRock + 1);
    EXPECT_LE(Dark(32, 32, kHouse, 0), 0);
    Set(33, 33, 4 * 16);
    EXPECT_EQ(Dark(32, 32, kHouse, 0), 1);
    Flag(31, 31, 0x02);
    EXPECT_LE(Dark(32, 32, kHouse, 0), 0) << "dark land and nothing else";
    // Written directly, since Flag could not remove the 0x02. 0x24 is dark land plus 0x20, a flag
    // the check passes over.
    g_cWorld.m_pFlags->m_pData[Idx(31, 31)] = 0x24;
    EXPECT_EQ(Dark(32, 32, kHouse, 0), 1);
    g_cWorld.m_pFlags->m_pData[Idx(31, 31)] = 0;
    EXPECT_LE(Dark(32, 32, kHouse, 0), 0);
}

TEST_F(DarkPlacementTest, SlopeClashGivesZero)
{
    Lift(32, 31, 70);
    Own(32, 31, kRoman);
    EXPECT_EQ(Dark(32, 32, kSlope, 0), 0);
    EXPECT_EQ(Check(32, 32, kDark, kSlope, 0), 0);
}

TEST_F(DarkPlacementTest, ModeOneLevelsAtOnce)
{
    Lift(32, 32, 60);
    Lift(32, 31, 40);
    Lift(31, 31, 70);
    ASSERT_EQ(Check(32, 32, kDark, kSlope, 1), 1);
    EXPECT_EQ(HeightAt(32, 32), 60);
    EXPECT_EQ(HeightAt(32, 31), 55) << "raised into the slope window";
    EXPECT_EQ(HeightAt(31, 31), 67) << "lowered into the slope window";
    EXPECT_EQ(HeightAt(32, 33), 53);
    EXPECT_EQ(HeightAt(33, 33), 53);
    EXPECT_EQ(HeightAt(32, 34), kGround);
    // 15 steps from 40 to 55, 3 from 70 to 67 and 3 for each of the two lower neighbours from 50
    // to 53: 24 in all.
    EXPECT_EQ(s_iRedraws, 15 + 3 + 3 + 3) << "one redraw per step";
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(kDark, kSlope, CBuildingMgr::SITES), 1);
    EXPECT_EQ(PlansInUse(kDark), 0);
    // Since the ground is finished at once, no plan is taken and the neighbour does not keep the
    // 0x10 mark.
    EXPECT_EQ(g_cWorld.Flags(Idx(32, 31)) & 0x10, 0);
}

// A coast: land for x >= 30 and y <= 32, water elsewhere. Variant 52 looks
// for two water elements west of it, 53 for three (or two).
class PortPlacementTest : public PlacementTest {
protected:
    void SetUp() override
    {
        PlacementTest::SetUp();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (x < 30 || y > 32) {
                    Set(x, y, 3);
                    m_vWater[static_cast<size_t>(Idx(x, y))] = 0xC000;
                }
        Variant(BUILDING_PORTA, 0x60000000u);  // dx -2, -1
        Variant(BUILDING_PORTB, 0xE0000000u);  // dx -3 to -1
    }
    // Water rows A: one row of bits west of the position.
    void Variant(int type, uint32_t waterRow)
    {
        SBuildingInfos& r = m_cTable.m_aInfos[0][type];
        r.m_iAnchorX = 3;  // bit b at dx 28 - b
        r.m_iAnchorY = 0;
        r.m_vBuildingRows = {1u << 28};
        r.m_vLevelRows = r.m_vBuildingRows;
        r.m_vWaterRowsA = {waterRow};
        r.m_iVehicleDX = -2;
        r.m_iVehicleDY = 0;
        r.m_aBox[0] = -3;
        r.m_aBox[1] = 1;
        r.m_aBox[2] = -1;
        r.m_aBox[3] = 1;
    }
    int InWater(int x, int y) { return g_cBuildingMgr.CheckForBuildInWater(x, y, kRoman, BUILDING_PORTA); }
};

TEST_F(PortPlacementTest, VariantChoice)
{
    // At x 30: 52 has two water elements, 53 three.
    EXPECT_EQ(InWater(30, 32), BUILDING_PORTB);
    EXPECT_EQ(Check(30, 32, kRoman, BUILDING_PORT), 1);
    // With two each the first wins.
    m_cTable.m_aInfos[0][BUILDING_PORTB].m_vWaterRowsA = {0xC0000000u};  // dx -3, -2
    // x 27 and 28 are water, so both variants now find two; a later variant must find more to win.
    EXPECT_EQ(InWater(30, 32), BUILDING_PORTA);
    // At x 31 variant 52 would also fit at x 30, one element further out.
    EXPECT_EQ(InWater(31, 32), 0);
    EXPECT_EQ(Check(31, 32, kRoman, BUILDING_PORT), -1);
    EXPECT_EQ(CBuildingMgr::s_iTempType, 0);
    // A coastal berth, a built-on water element or no water at all: none fits.
    m_vWater[static_cast<size_t>(Idx(28, 32))] |= 0x0100;
    EXPECT_EQ(InWater(30, 32), 0);
    // The whole word is set back to plain water, so the next case tests the building flag 0x08
    // alone.
    m_vWater[static_cast<size_t>(Idx(28, 32))] = 0xC000;
    Flag(28, 32, 0x08);
    EXPECT_EQ(InWater(30, 32), 0);
    // (40, 20) is ten columns inland and the variants' water rows reach at most three.
    EXPECT_EQ(Check(40, 20, kRoman, BUILDING_PORT), -1);
    EXPECT_EQ(Check(30, 32, kRoman, BUILDING_SHIPYARD), -1);
}

TEST_F(PortPlacementTest, PortSiteIsTheVariant)
{
    ASSERT_EQ(Check(30, 32, kRoman, BUILDING_PORT, 1), 1);
    // The list is kept under the general port type, while the building stores the variant that was
    // chosen.
    const int id = g_cBuildingMgr.GetFirstBuildingId(kRoman, BUILDING_PORT);
    ASSERT_NE(id, 0);
    EXPECT_EQ(static_cast<CBuilding*>(CMapObjectMgr::GetEntity(id))->m_uBuildingType, BUILDING_PORTB);
}

TEST_F(PlacementTest, SearchSpaceForBuilding)
{
    Flag(32, 32, 0x01);
    const int id = g_cBuildingMgr.SearchSpaceForBuilding(32, 32, kRoman, kHouse, 0, -1);
    ASSERT_NE(id, 0);
    CBuilding* b = static_cast<CBuilding*>(CMapObjectMgr::GetEntity(id));
    EXPECT_NE(b->m_uFlags & CBuilding::kFlagFinished, 0u);
    int first = 0;
    // The 3 x 3 footprint misses (32, 32) once dx or dy is 2 or more either way; the loop finds
    // the first such offset in spiral order, the order in which the search visits positions.
    while (std::abs(CSpiralOffsets::m_sOffsets[first].dx) < 2 && std::abs(CSpiralOffsets::m_sOffsets[first].dy) < 2)
        ++first;
    EXPECT_EQ(b->X(), 32 + CSpiralOffsets::m_sOffsets[first].dx) << "the first footprint that misses (32, 32)";
    EXPECT_EQ(b->Y(), 32 + CSpiralOffsets::m_sOffsets[first].dy);
    EXPECT_TRUE(s_vSoldiers.empty());

    // Military buildings go on unowned ground with one start soldier.
    const CBuildingMgr::SRoleKind saved = CBuildingMgr::SetRoleKind(10, {&CTestRole::Create, &CTestRole::s_uClassID});
    // From x 40 on the ground is unowned. The footprint begins one column left of the tower, so 41
    // is the first x that fits.
    for (int y = 0; y < 64; ++y)
        for (int x = 40; x < 64; ++x)
            Own(x, y, 0);
    const int tower = g_cBuildingMgr.SearchSpaceForBuilding(32, 32, kRoman, kTower, 0, 20);
    ASSERT_NE(tower, 0);
    EXPECT_GE(CMapObjectMgr::GetEntity(tower)->X(), 41);
    ASSERT_EQ(s_vSoldiers.size(), 1u);
    EXPECT_EQ(s_vSoldiers[0], (std::array<int, 2>{tower, 0}));
    // The last argument limits the distance: 41 is 9 columns from the start, within 20 but not
    // within 5.
    EXPECT_EQ(g_cBuildingMgr.SearchSpaceForBuilding(32, 32, kRoman, kTower, 0, 5), 0);
    CBuildingMgr::SetRoleKind(10, saved);
}

TEST_F(PlacementTest, ShowWorkingAreaRings)
{
    struct SCase {
        int radius;
        std::vector<std::array<int, 2>> rings;  // ring, icon
    };
    // The outermost ring equals the radius and has icon 15. Radius 2 and 3 get one ring per step,
    // radius 8 is cut into quarters at 2, 4, 6 and 8, and radius 0 draws none.
    const std::vector<SCase> cases = {
        {2, {{1, 12}, {2, 15}}},
        {3, {{1, 10}, {2, 12}, {3, 15}}},
        {8, {{2, 10}, {4, 11}, {6, 13}, {8, 15}}},
        {0, {}},
    };
    CBuilding* b = Add(20, 20);
    ASSERT_NE(b, nullptr);
    // x in the low half, y in the high half: the rings are drawn around (30, 30), not around the
    // building at (20, 20).
    b->m_iWorkingAreaPos = 30 | 30 << 16;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.radius);
        m_cTable.m_aInfos[0][kType].m_iWorkingRadius = c.radius;
        // A stray icon far from the rings. It must be gone afterwards, or the count of entries
        // would be one too high.
        g_cWorld.m_pIcons->Set(1, 1, 99);
        g_cBuildingMgr.ShowWorkingArea(b->m_uId, -1, 5);
        size_t entries = 0;
        for (const auto& ring : c.rings) {
            for (int i = CSpiralOffsets::First(ring[0]); i <= CSpiralOffsets::Last(ring[0]); ++i)
                EXPECT_EQ(g_cWorld.m_pIcons->Get(30 + CSpiralOffsets::m_sOffsets[i].dx, 30 + CSpiralOffsets::m_sOffsets[i].dy), ring[1]);
            entries += static_cast<size_t>(CSpiralOffsets::Last(ring[0]) - CSpiralOffsets::First(ring[0]) + 1);
        }
        EXPECT_EQ(g_cWorld.m_pIcons->Entries(), entries);
    }
}

TEST_F(PlacementTest, WorkingAreaCenterNearTheBuilding)
{
    CBuilding* b = Add(20, 40);
    ASSERT_NE(b, nullptr);
    // x and y go in as the wished centre and come back changed. No sector is found, so the search
    // runs to the end of ring 4 and leaves the last element in them.
    int x = 30, y = 30;
    EXPECT_TRUE(g_cBuildingMgr.IsGoodWorkingAreaCenter(b->m_uId, x, y));
    const SSpiralOffset& last = CSpiralOffsets::m_sOffsets[CSpiralOffsets::Last(4)];
    EXPECT_EQ(x, 30 + last.dx) << "no element has a sector: the last one visited";
    EXPECT_EQ(y, 30 + last.dy);
    // 41 columns and 38 rows from the building at (20, 40). This centre is refused for its
    // distance, and x and y stay as given.
    x = 61;
    y = 2;
    EXPECT_FALSE(g_cBuildingMgr.IsGoodWorkingAreaCenter(b->m_uId, x, y)) << "60 or more away";
    EXPECT_EQ(x, 61);
    EXPECT_EQ(y, 2);
}

} // namespace
