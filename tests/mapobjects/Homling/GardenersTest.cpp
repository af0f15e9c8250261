// The gardener and the dark gardener in the running world: the gardener
// beats the Zovi Vurud's mushrooms before it greens dark land and gives a
// mushroom back when interrupted; the dark gardener seeds shadow herbs on
// green land and darkens its element, even when it has no place to seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "world/SpiralOffsets.h"
#include "SpecialistTestSupport.h"

namespace {

class GardenersTest : public SpecialistWorldTest {
protected:
    static CGardenerRole& Gardener(CHomling& u) { return *static_cast<CGardenerRole*>(u.Role()); }
    static CDarkGardenerRole& Dark(CHomling& u) { return *static_cast<CDarkGardenerRole*>(u.Role()); }
    static void Darken(int x, int y) { FlagsAt(x, y) |= WORLD_FLAG_DARK_LAND; }
};

TEST_F(GardenersTest, AMushroomGoesBeforeNearerDarkLandAndIsBeatenFromBelowLeft)
{
    CHomling* u = Walker(kGardener, 20, 20);
    ASSERT_TRUE(u);
    Darken(21, 20);
    Darken(20, 21);
    CStandInDeco* mushroom = m_cDeco.StaticMushroom(22, 18);  // beaten from (21, 19), ring 2
    Order(*u, 20, 20);
    Run(60);
    ASSERT_EQ(m_cDeco.m_vRevived.size(), 1u) << "the mushroom first";
    EXPECT_EQ(mushroom->m_iDecreased, 0) << "the static one is not worked";
    auto* live = static_cast<CStandInDeco*>(CMapObjectMgr::GetEntity(m_cDeco.m_vRevived[0]));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->m_iDecreased, 1) << "beaten once";
    EXPECT_EQ(live->X(), 22);
    EXPECT_EQ(live->Y(), 18);
    Run(200);
    EXPECT_EQ(m_cDark.m_vGreened.size(), 2u) << "then the dark land";
    EXPECT_TRUE(Reserved().empty());
}

TEST_F(GardenersTest, AnInterruptedBeatGivesTheMushroomBackStaticWithWhatItHasLeft)
{
    for (const bool order : {true, false}) {
        CHomling* u = Walker(kGardener, order ? 20 : 40, 20);
        ASSERT_TRUE(u);
        m_cDeco.StaticMushroom(u->X() + 1, u->Y() - 1);
        m_cDeco.m_vStatic.clear();
        Order(*u, u->X(), u->Y());
        Run(1);
        ASSERT_EQ(u->Role()->m_uTaskKind, CEntityTask::RESOURCE_GATHERING) << order;
        auto* live = static_cast<CStandInDeco*>(Gardener(*u).LiveMushroom());
        ASSERT_TRUE(live) << order;
        live->m_uAmount = 2;
        const int x = u->X(), y = u->Y();
        if (order)
            Order(*u, 30, 30, 4);
        else
            u->Role()->SetFree(u, -1);
        EXPECT_EQ(m_cDeco.m_vStatic, (std::vector<CDecoRecorder::SCall>{{x + 1, y - 1, 213, 2}})) << order;
        EXPECT_EQ(Gardener(*u).m_iTargetEntity, 0) << order;
        EXPECT_TRUE(Reserved().empty()) << order;
    }
}

// Without an entity id for the live mushroom the beat is skipped and the
// place given back at once; the step ends a tick later and the search goes
// on (it finds the mushroom again: a retry per tick, not a loop within one).
TEST_F(GardenersTest, AMushroomThatCannotBeRevivedIsSkippedAndItsPlaceGivenBack)
{
    m_cDeco.m_bNoRevival = true;
    CHomling* u = Walker(kGardener, 20, 20);
    ASSERT_TRUE(u);
    CStandInDeco* mushroom = m_cDeco.StaticMushroom(21, 19);
    Order(*u, 20, 20);
    Run(1);
    ASSERT_EQ(u->Role()->m_uTaskKind, CEntityTask::RESOURCE_GATHERING);
    EXPECT_TRUE(Reserved().empty()) << "skipped: the place is given back";
    Run(50);
    EXPECT_TRUE(m_cDeco.m_vRevived.empty());
    EXPECT_EQ(mushroom->m_iDecreased, 0);
    EXPECT_EQ(Gardener(*u).m_iTargetEntity, 0);
    Order(*u, 30, 30, 4);
    EXPECT_TRUE(Reserved().empty());
}

TEST_F(GardenersTest, DarkLandTurnsGreenOneElementAtATimeNearestToThePlaceAndTheGardenerFirst)
{
    CHomling* u = Walker(kGardener, 20, 20);
    ASSERT_TRUE(u);
    const std::vector<std::pair<int, int>> dark = {{26, 20}, {20, 23}, {17, 17}, {23, 21}};
    for (const auto& [x, y] : dark)
        Darken(x, y);
    Order(*u, 22, 21);
    Run(600);
    ASSERT_EQ(m_cDark.m_vGreened.size(), dark.size());
    for (const auto& [x, y] : dark)
        EXPECT_FALSE(FlagsAt(x, y) & WORLD_FLAG_DARK_LAND) << x << "," << y;
    // The first: the lowest score from where it stood, weighing itself twice.
    uint32_t best = 0xFFFFFFFFu;
    int first = 0;
    for (const auto& [x, y] : dark)
        if (const uint32_t s = SpotSearch::Score(x, y, 22, 21, 1, 22, 21, 2); s < best)
            best = s, first = Y16X16::Pack(x, y);
    EXPECT_EQ(m_cDark.m_vGreened[0], first);
    EXPECT_TRUE(Reserved().empty());
}

TEST_F(GardenersTest, ADarkGardenerSeedsTheFirstFitNeighbourAndDarkensItsElementWalledInOrNot)
{
    for (const bool walled : {false, true}) {
        const int x = walled ? 40 : 20;
        CHomling* u = Make(kDarkGardener, x, 20);
        ASSERT_TRUE(u);
        Script(*u);
        if (walled)
            for (int i = CSpiralOffsets::First(1); i <= CSpiralOffsets::Last(1); ++i)
                FlagsAt(x + CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].dx,
                        20 + CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].dy) |= i % 2 ? 0x01 : 0x04;
        else
            m_cDeco.m_sRefused.insert(Y16X16::Pack(x + CSpiralOffsets::m_sOffsets[1].dx, 20 + CSpiralOffsets::m_sOffsets[1].dy));
        m_cDeco.m_vAdded.clear();
        m_cDark.m_vDarkened.clear();
        // Its list at the seeding step.
        RoleSupport::StartList(*u, CDarkGardenerRole::kWorkList);
        u->m_itCurrentTask = std::next(u->m_pToDoList->begin(), 3);
        u->Role()->TakeJob(u);
        u->Role()->LogicUpdate(u);
        if (walled) {
            EXPECT_TRUE(m_cDeco.m_vAdded.empty());
        } else {
            const SSpiralOffset& second = CSpiralOffsets::m_sOffsets[2];
            EXPECT_EQ(m_cDeco.m_vAdded, (std::vector<CDecoRecorder::SCall>{{x + second.dx, 20 + second.dy, 216, 1}}));
        }
        EXPECT_EQ(m_cDark.m_vDarkened, std::vector<int>{Y16X16::Pack(x, 20)}) << walled;
    }
}

// The game's own land rules behind the seam: the dark gardener's element
// turns dark, and a gardener working there turns it green again.
TEST_F(GardenersTest, TheZoviVurudsRulesDarkenTheDarkGardenersElementAndTheGardenerGreensIt)
{
    g_pDarkTribe = &g_cDarkTribe;
    CHomling* u = Make(kDarkGardener, 20, 20);
    ASSERT_TRUE(u);
    Script(*u);
    RoleSupport::StartList(*u, CDarkGardenerRole::kWorkList);
    u->m_itCurrentTask = std::next(u->m_pToDoList->begin(), 3);
    u->Role()->TakeJob(u);
    u->Role()->LogicUpdate(u);
    EXPECT_TRUE(FlagsAt(20, 20) & WORLD_FLAG_DARK_LAND);
    CHomling* g = Walker(kGardener, 40, 20);
    ASSERT_TRUE(g);
    Darken(41, 20);
    Order(*g, 40, 20);
    Run(200);
    EXPECT_FALSE(FlagsAt(41, 20) & WORLD_FLAG_DARK_LAND);
}

TEST_F(GardenersTest, ADarkGardenerPicksNoDarkReservedBlockedOrMountainSpotAndTwoPickApart)
{
    // Every element around is unfit but one of each kind left open.
    CHomling* u = Make(kDarkGardener, 20, 20, 1);
    CHomling* v = Make(kDarkGardener, 21, 20, 1);
    ASSERT_TRUE(u && v);
    const uint8_t marks[] = {0x01, 0x04, 0x20, 0x08};
    int i = 0;
    for (int y = 14; y <= 26; ++y)
        for (int x = 14; x <= 26; ++x)
            if ((x != 20 || y != 20) && (x != 21 || y != 20))
                FlagsAt(x, y) |= marks[i++ % 4];
    SetLandscape(21, 21, 21, 21, 32);
    FlagsAt(21, 21) = 0;  // mountain
    FlagsAt(19, 22) = 0;  // green lowland
    FlagsAt(22, 21) = 0;
    Dark(*u).m_iSearchCenterX = Dark(*v).m_iSearchCenterX = 20;
    Dark(*u).m_iSearchCenterY = Dark(*v).m_iSearchCenterY = 20;
    ASSERT_TRUE(Dark(*u).SearchPosition(u));
    ASSERT_TRUE(Dark(*v).SearchPosition(v));
    const std::vector<int> picked = {Dark(*u).m_iDestination, Dark(*v).m_iDestination};
    EXPECT_NE(picked[0], picked[1]);
    for (int p : picked)
        EXPECT_TRUE(p == Y16X16::Pack(19, 22) || p == Y16X16::Pack(22, 21)) << Y16X16::X(p) << "," << Y16X16::Y(p);
    // Patrol and queue orders are not for it.
    const int before = u->m_iJobListId;
    Order(*u, 30, 30, 1);
    EXPECT_EQ(u->m_iJobListId, before);
    EXPECT_EQ(Dark(*u).m_iReservedX, -1) << "but the spot is given back";
}

TEST_F(GardenersTest, DarkGardenersGreenLandTurnsDarkAndNoReservationOutlivesAnOrder)
{
    CHomling* a = Walker(kDarkGardener, 20, 20);
    CHomling* b = Walker(kDarkGardener, 22, 22);
    ASSERT_TRUE(a && b);
    Order(*a, 21, 21);
    Order(*b, 21, 21);
    Run(400);
    EXPECT_GE(m_cDark.m_vDarkened.size(), 8u);
    EXPECT_GE(m_cDeco.m_vAdded.size(), 4u);
    std::vector<int> darkened = m_cDark.m_vDarkened;
    std::sort(darkened.begin(), darkened.end());
    EXPECT_EQ(std::adjacent_find(darkened.begin(), darkened.end()), darkened.end()) << "one element once";
    Order(*a, 40, 40, 4);
    Order(*b, 40, 40, 4);
    EXPECT_TRUE(Reserved().empty());
}

} // namespace
