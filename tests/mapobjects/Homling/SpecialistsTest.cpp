// The geologist and the pioneer in the running world: the geologist signs
// the resource under the element above it (and tells the local player of
// a mine place), the pioneer claims land element by element; both search
// windows of the spiral table, give back what they reserved and give up
// after their count of failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "logic/Effects.h"
#include "main/SoundIds.h"
#include "mapobjects/Cart.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleProperties.h"
#include "mapobjects/BuildingRoles/WarningScope.h"
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "world/SpiralOffsets.h"
#include "SpecialistTestSupport.h"

namespace {

class SpecialistsTest : public SpecialistWorldTest {
protected:
    static CGeologistRole& Geologist(CHomling& u) { return *static_cast<CGeologistRole*>(u.Role()); }
    static CPioneerRole& Pioneer(CHomling& u) { return *static_cast<CPioneerRole*>(u.Role()); }
    static void SetResource(int x, int y, uint8_t r) { g_cWorld.m_pResources->m_pData[Idx(x, y)] = r; }
    int FindSounds() const
    {
        auto* effects = static_cast<CEffects*>(m_pLogic->Effects());
        int n = 0;
        for (int i = 1; i < CEffects::kRecords; ++i)
            n += effects->Record(i).m_uSound == SOUND_WORK_GEOLOGIST_FOUND;
        return n;
    }
    // Mountain ground for the geologists.
    static void Mountains(int x0, int y0, int x1, int y1) { SetLandscape(x0, y0, x1, y1, 32); }
};

TEST_F(SpecialistsTest, ASignNamesTheResourceAboveAndItsRichnessAndARichOneIsHeard)
{
    const struct {
        uint8_t resource;
        int sign;
        int sounds;
    } cases[] = {
        {0x10, 194, 0},  // coal without amount: poor coal, not the empty sign
        {0x15, 194, 0}, {0x16, 195, 0}, {0x1B, 196, 1}, {0x1F, 196, 1},
        {0x31, 197, 0}, {0x2A, 201, 0}, {0x5C, 205, 1}, {0x46, 207, 0},
        {0x00, 193, 0},  // fish, trees, stone deposits: nothing for a mine
        {0x65, 193, 0}, {0x71, 193, 0},
    };
    int x = 4;
    for (const auto& c : cases) {
        x += 4;
        CHomling* u = Make(kGeologist, x, 21);
        ASSERT_TRUE(u);
        SetResource(x, 20, c.resource);
        const int before = FindSounds();
        m_cDeco.m_vAdded.clear();
        Geologist(*u).SetSign(u);
        ASSERT_EQ(m_cDeco.m_vAdded.size(), 1u) << std::hex << int{c.resource};
        EXPECT_EQ(m_cDeco.m_vAdded[0], (CDecoRecorder::SCall{x, 20, c.sign, 0})) << std::hex << int{c.resource};
        EXPECT_EQ(FindSounds() - before, c.sounds) << std::hex << int{c.resource};
    }
}

TEST_F(SpecialistsTest, TheFifthSignOfOneResourceWithinThreeRingsTellsTheLocalPlayer)
{
    CWarningScope warnings({1459, 1460, 1461, 1462, 1463});
    const struct {
        int x, y, player;
        int coal, iron;  // signs standing around before
        bool message;
    } cases[] = {
        {20, 21, 1, 4, 0, true},
        {20, 21, 1, 3, 2, false},  // iron signs do not count
        {20, 45, 2, 4, 0, false},  // not the local player's geologist
        {1, 1, 1, 4, 0, true},     // at the corner only the map counts
    };
    for (const auto& c : cases) {
        warnings.Clear();
        CHomling* u = Make(kGeologist, c.x, c.y, c.player);
        ASSERT_TRUE(u);
        SetResource(c.x, c.y - 1, 0x13);
        // Around the geologist on rings 1 to 3, never above it.
        int placed = 0;
        for (int i = CSpiralOffsets::First(1); i <= CSpiralOffsets::Last(3) && placed < c.coal + c.iron; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            const int sx = c.x + o.dx, sy = c.y + o.dy;
            if (!g_cWorld.IsOnMap(sx, sy) || (o.dx == 0 && o.dy == -1))
                continue;
            new CStandInDeco(sx, sy, placed < c.coal ? 195 : 200);
            ++placed;
        }
        ASSERT_EQ(placed, c.coal + c.iron);
        Geologist(*u).SetSign(u);
        const bool told = !warnings.Warnings().empty();
        EXPECT_EQ(told, c.message) << c.x << "," << c.y;
        if (told)
            EXPECT_EQ(warnings.Warnings()[0], (std::pair<int, int>{1463, c.player}));
        // The next case stands elsewhere: clear the signs.
        for (int i = 0; i <= CSpiralOffsets::Last(3); ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            if (g_cWorld.IsOnMap(c.x + o.dx, c.y + o.dy))
                g_cWorld.m_pPileIds->m_pData[Idx(c.x + o.dx, c.y + o.dy)] = 0;
        }
    }
}

TEST_F(SpecialistsTest, ASearchTakesTheLowestScoreOfItsWindowAndReservesTheSpotAndTheElementAbove)
{
    Mountains(10, 10, 30, 30);
    CHomling* u = Make(kGeologist, 20, 20);
    ASSERT_TRUE(u);
    CGeologistRole& r = Geologist(*u);
    r.m_iSearchCenterX = 24;
    r.m_iSearchCenterY = 18;
    // Some spots taken: a pile, a unit, a footprint.
    new CStandInDeco(21, 20, 40);
    FlagsAt(19, 19) |= 0x40;
    Make(kCarrier, 20, 22);
    // The brute force over the same window.
    uint32_t best = 0xFFFFFFFFu;
    int bx = -1, by = -1, valid = 0;
    for (int i = 0; i < CGeologistRole::kWindow && valid < CGeologistRole::kMaxValid; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (!CGeologistRole::IsFreeSpot(20 + o.dx, 20 + o.dy))
            continue;
        ++valid;
        const uint32_t s = SpotSearch::Score(20 + o.dx, 20 + o.dy, 24, 18, 1, 20, 20, 3);
        if (s < best)
            best = s, bx = 20 + o.dx, by = 20 + o.dy;
    }
    ASSERT_GE(bx, 0);
    const std::vector<int> before = Reserved();
    ASSERT_TRUE(r.SearchPosition(u));
    EXPECT_EQ(r.m_iDestination, Y16X16::Pack(bx, by));
    EXPECT_EQ(Reserved(), (std::vector<int>{Idx(bx, by - 1), Idx(bx, by)}));
    // A second geologist in the same place does not take the same spot.
    CHomling* v = Make(kGeologist, 20, 21);
    ASSERT_TRUE(v);
    Geologist(*v).m_iSearchCenterX = 24;
    Geologist(*v).m_iSearchCenterY = 18;
    ASSERT_TRUE(Geologist(*v).SearchPosition(v));
    EXPECT_NE(Geologist(*v).m_iDestination, r.m_iDestination);
    // New orders give both spots back.
    Order(*u, 40, 20, 4);
    Order(*v, 40, 20, 4);
    EXPECT_EQ(Reserved(), before);
}

// The place a geologist or pioneer is sent to is nobody's spot: another
// unit's reservation there outlives their orders and searches.
TEST_F(SpecialistsTest, AnOrderedPlaceReservedByAnotherKeepsItsReservation)
{
    Mountains(10, 10, 30, 30);
    for (const int type : {kGeologist, kPioneer}) {
        CHomling* u = Make(type, 20, 20);
        ASSERT_TRUE(u);
        Script(*u);
        FlagsAt(24, 24) |= 0x20;
        FlagsAt(24, 23) |= 0x20;
        Order(*u, 24, 24);
        Order(*u, 24, 24);  // a second order while on the way
        u->Role()->SetFree(u, -1);
        EXPECT_TRUE(FlagsAt(24, 24) & 0x20) << type;
        EXPECT_TRUE(FlagsAt(24, 23) & 0x20) << type;
        FlagsAt(24, 24) &= ~0x20;
        FlagsAt(24, 23) &= ~0x20;
    }
}

TEST_F(SpecialistsTest, AGeologistSignsSpotAfterSpotAndAnOrderLeavesNoReservationBehind)
{
    Mountains(5, 5, 35, 35);
    for (int y = 5; y <= 35; ++y)
        for (int x = 5; x <= 35; ++x)
            SetResource(x, y, static_cast<uint8_t>(0x10 + (x + y) % 16));
    CHomling* u = Walker(kGeologist, 20, 20);
    ASSERT_TRUE(u);
    Order(*u, 22, 22);
    EXPECT_EQ(u->m_iJobListId, CGeologistRole::kWorkList);
    Run(300);
    ASSERT_GE(m_cDeco.m_vAdded.size(), 3u);
    for (const CDecoRecorder::SCall& c : m_cDeco.m_vAdded)
        EXPECT_GE(c.type, 194) << "signs of coal";
    EXPECT_LE(Reserved().size(), 2u) << "one spot at a time";
    Order(*u, 40, 40, 4);
    EXPECT_TRUE(Reserved().empty());
    EXPECT_EQ(u->m_iJobListId, CGeologistRole::kWalkList);
}

TEST_F(SpecialistsTest, AWalkOnlyOrderKeepsTheSearchCentreAndCountersAndAWorkOrderResetsThem)
{
    CHomling* u = Make(kGeologist, 20, 20);
    ASSERT_TRUE(u);
    Script(*u);
    CGeologistRole& r = Geologist(*u);
    r.m_iSearchCenterX = 5;
    r.m_iSearchCenterY = 6;
    r.m_iFailedSearches = 7;
    r.m_iSpiralStart = 128;
    Order(*u, 30, 31, 4);
    EXPECT_EQ(u->m_iJobListId, CGeologistRole::kWalkList);
    EXPECT_EQ(r.m_iDestination, Y16X16::Pack(30, 31));
    EXPECT_EQ(r.m_iSearchCenterX, 5);
    EXPECT_EQ(r.m_iSearchCenterY, 6);
    EXPECT_EQ(r.m_iFailedSearches, 7);
    EXPECT_EQ(r.m_iSpiralStart, 128);
    Order(*u, 30, 31);
    EXPECT_EQ(u->m_iJobListId, CGeologistRole::kWorkList);
    EXPECT_EQ(r.m_iSearchCenterX, 30);
    EXPECT_EQ(r.m_iSearchCenterY, 31);
    EXPECT_EQ(r.m_iFailedSearches, 0);
    EXPECT_EQ(r.m_iSpiralStart, 0);
}

// Sent where nothing is to be done, each searcher gives up after its count.
TEST_F(SpecialistsTest, EverySearcherGivesUpAfterItsCountOfFailedSearches)
{
    const struct {
        int type;
        int failures;  // searches made
        bool waitList;  // ends on its wait list (else WAIT on its work list)
    } cases[] = {
        {kGeologist, 57, false},
        {kPioneer, 29, true},
        {kGardener, 57, true},
        {kDarkGardener, 57, true},
    };
    std::vector<CHomling*> units;
    int x = 6;
    for (const auto& c : cases) {
        x += 12;
        units.push_back(Make(c.type, x, 20));
        ASSERT_TRUE(units.back());
        Script(*units.back()).m_dResults.assign(300, WalkResult::kArrived | WalkResult::kNoStep);
    }
    // Nothing to claim, sign, green or darken: every element blocked.
    for (int i = 0; i < 64 * 64; ++i)
        g_cWorld.m_pFlags->m_pData[i] |= 0x01;
    for (CHomling* u : units)
        Order(*u, u->X(), u->Y());
    Run(200);
    for (size_t i = 0; i < units.size(); ++i) {
        const auto& c = cases[i];
        CHomling* u = units[i];
        int failures = 0;
        if (c.type == kGeologist)
            failures = Geologist(*u).m_iFailedSearches;
        else if (c.type == kPioneer)
            failures = Pioneer(*u).m_iFailedSearches;
        else if (c.type == kGardener)
            failures = static_cast<CGardenerRole*>(u->Role())->m_iFailedSearches;
        else
            failures = static_cast<CDarkGardenerRole*>(u->Role())->m_iFailedSearches;
        EXPECT_EQ(failures, c.failures) << c.type;
        if (c.waitList)
            EXPECT_EQ(u->m_iJobListId, c.type) << c.type;
        else
            EXPECT_EQ(u->Role()->m_uTaskKind, CEntityTask::WAIT) << c.type;
    }
    EXPECT_TRUE(Reserved().empty());
}

// The pioneer on a map of player 1 (rows 0 to 20), unowned land (21 to
// 30), player 2 (31 to 63) and its ally player 3 (columns 50 to 63 of rows
// 31 to 63).

// A foundation cart calls a free pioneer (event 24): it heads for the
// cart's meeting point bound to the cart; the cart turned back withdraws
// the call (event 9): the pioneer is free and selectable again.
TEST_F(SpecialistsTest, APioneerCalledByAFoundationCartComesAndIsLetGoWhenTheCartTurnsBack)
{
    CVehicleInfoMgr::SetDefaults();
    auto* cart = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(g_cVehicleMgr.AddVehicle(20, 20, 1, VEHICLE_CART, 0, false)));
    ASSERT_TRUE(cart);
    cart->m_bFoundation = 1;
    cart->m_uPioneersToOrder = 1;
    cart->m_uFlags |= ENTITY_FLAG_TARGET_BITS;
    CHomling* p = Walker(kPioneer, 26, 20);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);
    ASSERT_EQ(cart->OnRequestHomlings(), 1);
    ASSERT_EQ(cart->m_vRidingUnits.size(), 1u);
    ASSERT_EQ(cart->m_vRidingUnits[0].m_iId, p->m_uId);
    p->LogicUpdate();
    const int meeting = cart->GetMeetingPointXY(ENTITY_KIND_HOMLING, p->m_uId);
    ASSERT_NE(meeting, 0);
    EXPECT_EQ(p->m_iJobListId, 107) << "the check-in list";
    EXPECT_EQ(p->Role()->m_iDestination, meeting);
    EXPECT_EQ(p->Role()->m_uBuilding, cart->m_uId) << "bound to the cart";

    ASSERT_EQ(cart->CreateNormalCart(), 1);
    p->LogicUpdate();
    EXPECT_TRUE(p->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);
    EXPECT_EQ(p->Role()->m_uBuilding, 0) << "unbound";
    EXPECT_NE(p->m_iJobListId, 107);
}
class PioneerTest : public SpecialistsTest {
protected:
    void SetUp() override
    {
        SpecialistsTest::SetUp();
        Own(0, 0, 63, 20, 1);
        Own(0, 21, 63, 30, 0);
        Own(0, 31, 49, 63, 2);
        Own(50, 31, 63, 63, 3);
        Build();
    }
    static bool Border(int x, int y) { return (g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uGfx3 & 0x80) != 0; }
};

TEST_F(PioneerTest, ItClaimsUnownedLandAndTheBordersOfOtherTeamsOnly)
{
    CHomling* u = Make(kPioneer, 20, 33, 2);
    ASSERT_TRUE(u);
    ASSERT_TRUE(Border(20, 20)) << "player 1's edge";
    ASSERT_FALSE(Border(20, 10));
    ASSERT_TRUE(Border(50, 31)) << "the ally's edge";
    const struct {
        int x, y;
        uint8_t flags;
        bool strict, claimable;
    } cases[] = {
        {20, 25, 0, false, true},      // unowned
        {20, 20, 0, false, true},      // the other team's border
        {20, 10, 0, false, false},     // inside the other team's land
        {20, 40, 0, false, false},     // its own
        {50, 31, 0, false, false},     // its team's border
        {21, 25, 0x80, false, false},  // a tower's area
        {22, 25, 0x01, false, false},  // blocked
        {23, 25, 0x20, false, true},   // reserved: only a strict check refuses it
        {23, 25, 0x20, true, false},
        {24, 25, 0x08, false, false},  // a building's mark
    };
    for (const auto& c : cases) {
        const uint8_t saved = FlagsAt(c.x, c.y);
        FlagsAt(c.x, c.y) |= c.flags;
        EXPECT_EQ(CPioneerRole::CheckLand(c.x, c.y, *u, c.strict), c.claimable) << c.x << "," << c.y;
        FlagsAt(c.x, c.y) = saved;
    }
    Make(kCarrier, 26, 25);
    EXPECT_TRUE(CPioneerRole::CheckLand(26, 25, *u, false));
    EXPECT_FALSE(CPioneerRole::CheckLand(26, 25, *u, true)) << "a unit stands there";
}

TEST_F(PioneerTest, AWindowReachingPastTheMapEdgeFailsThoughItHadFoundLand)
{
    for (const int x : {1, 10}) {
        CHomling* u = Make(kPioneer, x, 25, 2);
        ASSERT_TRUE(u);
        EXPECT_EQ(Pioneer(*u).SearchPosition(u), x == 10) << x;
    }
}

TEST_F(PioneerTest, AFindStartsTheNextWindowAtTheOldStartModuloSix)
{
    CHomling* u = Make(kPioneer, 20, 25, 2);
    ASSERT_TRUE(u);
    CPioneerRole& r = Pioneer(*u);
    r.m_iSearchCenterX = 20;
    r.m_iSearchCenterY = 25;
    r.m_iSpiralStart = 68;
    r.m_iFailedSearches = 5;
    ASSERT_TRUE(r.SearchPosition(u));
    EXPECT_EQ(r.m_iSpiralStart, 2);
    EXPECT_EQ(r.m_iFailedSearches, 0);
    EXPECT_TRUE(FlagsAt(Y16X16::X(r.m_iDestination), Y16X16::Y(r.m_iDestination)) & 0x20);
}

TEST_F(PioneerTest, TwoTeamsPioneersEatIntoFreeAndEnemyLandButNeverTheirTeamsOrATowersArea)
{
    for (int x = 30; x <= 34; ++x)
        FlagsAt(x, 27) |= 0x80;
    std::vector<int> owners(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        owners[static_cast<size_t>(i)] = g_cWorld.OwnerId(i);
    CHomling* a = Walker(kPioneer, 30, 32, 2);
    CHomling* b = Walker(kPioneer, 40, 19, 1);
    ASSERT_TRUE(a && b);
    Order(*a, 30, 26);
    Order(*b, 40, 22);
    Run(800);
    int taken2 = 0, taken1 = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        const int before = owners[static_cast<size_t>(i)], now = g_cWorld.OwnerId(i);
        if (before == now)
            continue;
        EXPECT_FALSE(g_cWorld.m_pFlags->m_pData[i] & 0x80) << "a tower's area at " << i % 64 << "," << i / 64;
        // Player 3 is player 2's ally.
        EXPECT_TRUE(before == 0 || (before == 1 && now == 2) || (before != 1 && now == 1)) << before << "->" << now;
        (now == 2 ? taken2 : taken1) += 1;
    }
    EXPECT_GT(taken2, 5);
    EXPECT_GT(taken1, 5);
    Order(*a, 30, 40, 4);
    Order(*b, 40, 10, 4);
    EXPECT_TRUE(Reserved().empty());
}

} // namespace
