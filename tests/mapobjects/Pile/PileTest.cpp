// The pile entity: accounting, reservations and their settlement, good
// change, observers, deletion and drawing.
#include "PileTestSupport.h"
#include "mapobjects/EntityEventTypes.h"

#include <functional>
#include <string>

namespace {


// Storage piles (kind 2) change nothing by themselves but their offer.
TEST_F(PileTest, CreationAccountsInItsSectorOnly)
{
    CPile* in = Make(kIn, GOOD_BOARD, 3, IPileRole::STORAGE);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(SectorCount(GOOD_BOARD), 3);
    EXPECT_EQ(Statistic(GOOD_BOARD), 3);
    EXPECT_EQ(g_cWorld.PileId(kIn, 10), in->m_uId);
    EXPECT_EQ(in->m_uKind, 16);
    // Of the three masked bits, the two in 0x1100 must be set and 0x20000000 must be clear.
    EXPECT_EQ(in->m_uFlags & 0x20001100u, 0x1100u);
    // The second pile lies in a row without a sector. It exists, but sector count and player
    // statistic stay at the first pile's 3.
    CPile* out = Make(kIn, GOOD_BOARD, 3, IPileRole::STORAGE, kOutY);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(SectorCount(GOOD_BOARD), 3);
    EXPECT_EQ(Statistic(GOOD_BOARD), 3);
}

// One row of the table: the counts before, the operation, and what it must return and leave
// behind. Operations with nothing to return give 0.
struct SCountCase {
    const char* name;
    int amount, leaving, coming;
    std::function<int(CPile&, CPileObserver&)> op;  // its result
    int result, amountAfter, leavingAfter, comingAfter;
    int accounted;  // change of the sector count
};

// Joins the fixture to gtest's parameters, so each row runs in a world of its own.
class PileCountTest : public PileTest, public ::testing::WithParamInterface<SCountCase> {};

TEST_P(PileCountTest, CountsAndAccounting)
{
    const SCountCase& c = GetParam();
    // A storage pile survives being emptied, so rows that end with amount 0 can still read its
    // counts.
    CPile* p = Make(kIn, GOOD_STONE, c.amount, IPileRole::STORAGE);
    ASSERT_NE(p, nullptr);
    // Written directly, these counts stand for other vehicles without an observer in the list;
    // only the row's operation binds one.
    p->m_uAmountLeaving = static_cast<uint8_t>(c.leaving);
    p->m_uAmountComing = static_cast<uint8_t>(c.coming);
    CPileObserver* o = new CPileObserver();
    // Taken after the pile was made, so only the operation's own change is measured.
    const int before = SectorCount(GOOD_STONE);
    EXPECT_EQ(c.op(*p, *o), c.result);
    EXPECT_EQ(p->Amount(), c.amountAfter);
    EXPECT_EQ(p->m_uAmountLeaving, c.leavingAfter);
    EXPECT_EQ(p->m_uAmountComing, c.comingAfter);
    EXPECT_EQ(SectorCount(GOOD_STONE) - before, c.accounted);
    // Sector 1 is player 1's only sector here, so both counters must move together.
    EXPECT_EQ(Statistic(GOOD_STONE), SectorCount(GOOD_STONE));
}

// Shared by two rows: room is 8 less lying and coming goods, so 4 + 2 leaves 2 of the 5 asked for,
// and 6 + 2 leaves none.
int Unforeseen5(CPile& p, CPileObserver&) { return p.IncreaseUnforeseen(5); }

// Each row gives amount, leaving and coming, then after the operation the result, the same three
// counts and the accounted change. With 5 lying and 2 reserved, using up 8 takes only the 3 free
// goods. IncreaseEx(4) with 2 coming adds just those 2, DecreaseEx(2) lowers amount and
// reservation together, and AdjustStatistic changes the accounting without touching the pile.
INSTANTIATE_TEST_SUITE_P(
    Table, PileCountTest,
    ::testing::Values(
        SCountCase{"UnforeseenFillsUpToComing", 4, 0, 2, Unforeseen5, 2, 6, 0, 2, 2},
        SCountCase{"UnforeseenKeepsRoomForComing", 6, 0, 2, Unforeseen5, 0, 6, 0, 2, 0},
        SCountCase{"UnforeseenOfNothing", 4, 0, 0, [](CPile& p, CPileObserver&) { return p.IncreaseUnforeseen(0); }, 0, 4, 0, 0, 0},
        SCountCase{"UsedUpTakesFreeGoodsOnly", 5, 2, 0,
                   [](CPile& p, CPileObserver&) { p.DecreaseUnforeseen(8); return 0; }, 0, 2, 2, 0, -3},
        SCountCase{"UsedUpWithoutFreeGoods", 2, 2, 0,
                   [](CPile& p, CPileObserver&) { p.DecreaseUnforeseen(1); return 0; }, 0, 2, 2, 0, 0},
        SCountCase{"CollectorTakesWhatLies", 2, 0, 0,
                   [](CPile& p, CPileObserver& o) {
                       // More may be reserved than lies there: 3 are asked of 2. Taking them is
                       // limited to the 2 present, yet the whole reservation ends and target slot
                       // 2 is cleared.
                       p.AttachAndIncAmountLeaving(o.m_uId, 3, static_cast<T_OBSERVER_TARGET>(2));
                       p.ChangeAmountAndDetach(o.m_uId);
                       return o.m_aTargets[2];
                   },
                   0, 0, 0, 0, -2},
        SCountCase{"DelivererOnAFullPile", 8, 0, 1,
                   [](CPile& p, CPileObserver& o) {
                       // Binding raises coming from 1 to 2. The pile already holds 8, so the
                       // delivery adds nothing and coming stays at 2.
                       p.AttachAndIncAmountComing(o.m_uId);
                       p.ChangeAmountAndDetach(o.m_uId);
                       return 0;
                   },
                   0, 8, 0, 2, 0},
        SCountCase{"DelivererBringsOne", 5, 0, 0,
                   [](CPile& p, CPileObserver& o) {
                       // The deliverer is first counted as coming, then its good moves over to the
                       // amount: 5 becomes 6, coming returns to 0 and target slot 1 is cleared.
                       p.AttachAndIncAmountComing(o.m_uId);
                       p.ChangeAmountAndDetach(o.m_uId);
                       return o.m_aTargets[1];
                   },
                   0, 6, 0, 0, 1},
        SCountCase{"CollectorGivesUp", 6, 1, 0,
                   [](CPile& p, CPileObserver& o) {
                       // Leaving goes from 1 to 5 and back to 1. The result is the signed entry
                       // given up, -4 for a collector, and no goods move.
                       p.AttachAndIncAmountLeaving(o.m_uId, 4, static_cast<T_OBSERVER_TARGET>(0));
                       return p.DetachEntity(o.m_uId);
                   },
                   -4, 6, 1, 0, 0},
        SCountCase{"DelivererGivesUp", 3, 0, 1,
                   [](CPile& p, CPileObserver& o) {
                       // A deliverer's entry is positive, so giving up returns 1 and only its own
                       // share of coming is removed.
                       p.AttachAndIncAmountComing(o.m_uId);
                       return p.DetachEntity(o.m_uId);
                   },
                   1, 3, 0, 1, 0},
        SCountCase{"UnboundGivesUpNothing", 3, 1, 1, [](CPile& p, CPileObserver& o) { return p.DetachEntity(o.m_uId); },
                   0, 3, 1, 1, 0},
        SCountCase{"ArrivalsUpToComing", 5, 0, 2,
                   [](CPile& p, CPileObserver&) { p.IncreaseEx(4); return 0; }, 0, 7, 0, 0, 2},
        SCountCase{"ReservedGoodsTaken", 5, 3, 0,
                   [](CPile& p, CPileObserver&) { p.DecreaseEx(2); return 0; }, 0, 3, 1, 0, -2},
        SCountCase{"AdjustedStatistic", 5, 0, 0,
                   [](CPile& p, CPileObserver&) { p.AdjustStatistic(-2, 0); return 0; }, 0, 5, 0, 0, -2}),
    [](const ::testing::TestParamInfo<SCountCase>& i) { return std::string(i.param.name); });

TEST_F(PileTest, ChangesWithoutASectorCountOnThePileOnly)
{
    CPile* p = Make(kIn, GOOD_STONE, 4, IPileRole::STORAGE, kOutY);
    ASSERT_NE(p, nullptr);
    // Limits on the pile work without a sector: 4 + 2 = 6, then 6 - 5 = 1, while sector and
    // statistic never hear of it.
    EXPECT_EQ(p->IncreaseUnforeseen(2), 2);
    p->DecreaseUnforeseen(5);
    EXPECT_EQ(p->Amount(), 1);
    EXPECT_EQ(SectorCount(GOOD_STONE), 0);
    EXPECT_EQ(Statistic(GOOD_STONE), 0);
}

TEST_F(PileTest, TheNinthObserverIsRefused)
{
    CPile* p = Make(kIn, GOOD_STONE, 0, IPileRole::STORAGE);
    ASSERT_NE(p, nullptr);
    // Eight is the length of the observer list. Starting from an empty pile, the eight deliverers
    // fit the room as well.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(p->AttachAndIncAmountComing((new CPileObserver())->m_uId));
    CPileObserver* ninth = new CPileObserver();
    // A refusal must change nothing on either side: no count on the pile and no target in the
    // observer, whether it wants to bring or to collect.
    EXPECT_FALSE(p->AttachAndIncAmountComing(ninth->m_uId));
    EXPECT_FALSE(p->AttachAndIncAmountLeaving(ninth->m_uId, 1, static_cast<T_OBSERVER_TARGET>(0)));
    EXPECT_EQ(p->Observers().Count(), 8);
    EXPECT_EQ(p->m_uAmountComing, 8);
    EXPECT_EQ(p->m_uAmountLeaving, 0);
    EXPECT_EQ(ninth->m_aTargets[0] | ninth->m_aTargets[1], 0);
}

TEST_F(PileTest, AGoodChangeToItsOwnNoneOrBeyondIsRefused)
{
    CPile* p = Make(kIn, GOOD_STONE, 3, IPileRole::ANYWHERE);
    ASSERT_NE(p, nullptr);
    // Its own good, none, the first number past the goods, and a negative one. Each returns 0 with
    // the count and the offer untouched.
    for (int good : {int(GOOD_STONE), 0, 38, -1}) {
        EXPECT_EQ(p->ExecuteChangeGoodTypeUnforseen(good), 0) << good;
        EXPECT_EQ(p->GetGoodType(), GOOD_STONE);
        EXPECT_EQ(SectorCount(GOOD_STONE), 3);
        EXPECT_EQ(Offered(GOOD_STONE), p->m_uId);
    }
}

TEST_F(PileTest, AGoodChangeMovesCountsAndOffer)
{
    CPile* p = Make(kIn, GOOD_STONE, 3, IPileRole::ANYWHERE);
    ASSERT_NE(p, nullptr);
    CPileObserver* o = new CPileObserver();
    p->AttachAndIncAmountLeaving(o->m_uId, 2, static_cast<T_OBSERVER_TARGET>(0));
    // The goods leave the accounts of stone and enter those of wine, 3 in each counter, and the
    // offer moves with them.
    EXPECT_EQ(p->ExecuteChangeGoodTypeUnforseen(GOOD_WINE), 1);
    EXPECT_EQ(p->GetGoodType(), GOOD_WINE);
    EXPECT_EQ(SectorCount(GOOD_STONE), 0);
    EXPECT_EQ(SectorCount(GOOD_WINE), 3);
    EXPECT_EQ(Statistic(GOOD_STONE), 0);
    EXPECT_EQ(Statistic(GOOD_WINE), 3);
    EXPECT_EQ(Offered(GOOD_STONE), 0);
    EXPECT_EQ(Offered(GOOD_WINE), p->m_uId);
    EXPECT_EQ(p->m_uAmountLeaving, 0);
    EXPECT_EQ(p->Observers().Count(), 0);
    ASSERT_EQ(o->m_vEvents.size(), 1u);
    // The released observer gets event 9 with the pile's id, which tells it which of its targets
    // is gone.
    EXPECT_EQ(o->m_vEvents[0], CEntityEvent(9, 0, p->m_uId, 0, 0));
    EXPECT_EQ(o->m_aTargets[0], 0);
}

TEST_F(PileTest, ADyingBuildingReleasesItsPile)
{
    CBuilding* b = Add(12, 12);
    ASSERT_NE(b, nullptr);
    CPile* p = Make(kIn, GOOD_LOG, 2, IPileRole::PRODUCTION);
    ASSERT_NE(p, nullptr);
    p->SetBuildingId(b->m_uId);
    EXPECT_EQ(p->m_uBuildingId, b->m_uId);
    EXPECT_TRUE(p->m_uFlags & CPile::kFlagBuilding);
    CPileObserver* carrier = new CPileObserver();
    CPileObserver* collector = new CPileObserver();
    p->AttachAndIncAmountComing(carrier->m_uId);
    p->AttachAndIncAmountLeaving(collector->m_uId, 1, static_cast<T_OBSERVER_TARGET>(0));
    // The building's end reaches the pile because SetBuildingId made it an observer. The pile then
    // releases its own observers in both directions, carriers coming and collectors leaving.
    b->Delete();
    for (CPileObserver* o : {carrier, collector}) {
        ASSERT_EQ(o->m_vEvents.size(), 1u);
        EXPECT_EQ(o->m_vEvents[0], CEntityEvent(9, 0, p->m_uId, 0, 0));
        // Both slots joined by a bitwise or are 0 only if each one is 0, whichever of them the
        // observer used.
        EXPECT_EQ(o->m_aTargets[0] | o->m_aTargets[1], 0);
    }
    EXPECT_EQ(p->m_uAmountComing, 0);
    EXPECT_EQ(p->m_uAmountLeaving, 0);
    EXPECT_EQ(p->m_uBuildingId, 0);
    // The flag and the building id go together; neither may outlive the building.
    EXPECT_FALSE(p->m_uFlags & CPile::kFlagBuilding);
    // SubjectDie made it a loose pile, which offers its goods again.
    EXPECT_EQ(p->m_uRoleId, IPileRole::ANYWHERE);
    EXPECT_EQ(Offered(GOOD_LOG), p->m_uId);
    EXPECT_EQ(SectorCount(GOOD_LOG), 2);
}

TEST_F(PileTest, DeleteWithdrawsTheOfferAndTheGoods)
{
    CPile* p = Make(kIn, GOOD_BREAD, 4, IPileRole::STORAGE);
    // A second pile of the same good shows that only the dead pile's offer goes: the sector then
    // names q.
    CPile* q = Make(kIn + 1, GOOD_BREAD, 2, IPileRole::STORAGE);
    ASSERT_TRUE(p && q);
    CPileObserver* o = new CPileObserver();
    p->AttachAndIncAmountComing(o->m_uId);
    const int id = p->m_uId;
    m_pMapObjects->Kill(id, 0);
    EXPECT_EQ(g_cWorld.PileId(kIn, 10), 0);
    EXPECT_EQ(Offered(GOOD_BREAD), q->m_uId);
    EXPECT_FALSE(p->IsOffered());
    // Three separate counters must agree on 6 - 4 = 2 after the deletion.
    EXPECT_EQ(m_pSector->NrOfGoods(GOOD_BREAD), 2);
    EXPECT_EQ(SectorCount(GOOD_BREAD), 2);
    EXPECT_EQ(Statistic(GOOD_BREAD), 2);
    ASSERT_EQ(o->m_vEvents.size(), 1u);
    EXPECT_EQ(o->m_vEvents[0].m_iType, 9);
    EXPECT_EQ(o->m_aTargets[1], 0);
}

TEST_F(PileTest, DeleteLetsItsBuildingGo)
{
    CBuilding* b = Add(12, 12);
    CPile* p = Make(kIn, GOOD_BREAD, 4, IPileRole::DELIVER);
    ASSERT_TRUE(b && p);
    p->SetBuildingId(b->m_uId);
    ASSERT_EQ(b->Observers().Ids().size(), 1u);
    m_pMapObjects->Kill(p->m_uId, 0);
    // The dying pile has to leave the building's observer list, or the building would later notify
    // a pile that is gone.
    EXPECT_TRUE(b->Observers().Ids().empty());
    // The building's later end finds no pile to turn loose and re-offer.
    b->Delete();
    // The role is still the old one, so the building's end did not reach the pile.
    EXPECT_EQ(p->m_uRoleId, IPileRole::DELIVER);
    EXPECT_EQ(Offered(GOOD_BREAD), 0);
}

TEST_F(PileTest, SectorChangesMoveTheCounts)
{
    CEcoSector* other = Sector(kSector + 1);  // player 2's
    CPile* p = Make(kIn, GOOD_FISH, 3, IPileRole::STORAGE);
    ASSERT_NE(p, nullptr);
    // Moves everything in one call: the count, the owner's statistic and the offer go from player
    // 1's sector to player 2's.
    p->NotifyChangeEcoSector(kSector, kSector + 1);
    EXPECT_EQ(SectorCount(GOOD_FISH), 0);
    EXPECT_EQ(other->GetNumberOfGoods(GOOD_FISH, STATISTIC_GOOD_PILE), 3);
    EXPECT_EQ(g_cStatistic.GetGood(2, GOOD_FISH), 3);
    EXPECT_EQ(other->GetGoodOffer(GOOD_FISH), p->m_uId);
    EXPECT_EQ(Offered(GOOD_FISH), 0);
    // SetFree and Occupied are the two halves of such a move, so leaving and re-entering the same
    // sector must bring the count back to exactly 3.
    p->SetFree(kSector + 1);
    EXPECT_EQ(other->GetNumberOfGoods(GOOD_FISH, STATISTIC_GOOD_PILE), 0);
    p->Occupied(kSector + 1);
    EXPECT_EQ(other->GetNumberOfGoods(GOOD_FISH, STATISTIC_GOOD_PILE), 3);
}

TEST_F(PileTest, QueriesAndDrawing)
{
    CPile* p = Make(kIn, GOOD_BOARD, 2, IPileRole::STORAGE);
    ASSERT_NE(p, nullptr);
    p->m_uAmountComing = 1;
    // With 2 goods lying and 1 coming the urgency works out at 44000.
    EXPECT_EQ(p->CalcUrgent(), 64000 - 4000 - 16000);
    EXPECT_TRUE(p->ForceAmountLeaving(0, 0));
    // Another good can leave only while some are unreserved: with 2 lying, 0 reserved allows it
    // and 2 reserved does not.
    p->m_uAmountLeaving = 2;
    EXPECT_FALSE(p->ForceAmountLeaving(0, 0));
    // A pile is a target, not a seeker, so it answers 0 here.
    EXPECT_EQ(p->GetObserverTarget(static_cast<T_OBSERVER_TARGET>(1)), 0);
    SGfxObjectInfo* info = p->GetGfxInfos();
    EXPECT_EQ(info->m_uObjectClass, 16);
    EXPECT_EQ(info->m_bVisible, 1);
    p->m_uFlags |= CPile::kFlagHidden;
    // Asked anew, since the drawing data is brought up to date by the call.
    EXPECT_EQ(p->GetGfxInfos()->m_bVisible, 0);
    p->m_iPatchX = 7;
    p->m_iPatchY = -3;
    SGfxPatchObject patch;
    p->GetPatchGfx(patch);
    EXPECT_EQ(patch.m_iOffsetX, 7);
    EXPECT_EQ(patch.m_iOffsetY, -3);
    // The entity's own amount changes leave a pile alone.
    EXPECT_EQ(p->Increase(3), 2);
    EXPECT_EQ(p->Decrease(3), 2);
    EXPECT_EQ(p->Amount(), 2);
    // An empty storage pile stays in the world but draws nothing: its object class is 0 and it is
    // not visible.
    CPile* empty = Make(kIn + 2, GOOD_BOARD, 0, IPileRole::STORAGE);
    ASSERT_NE(empty, nullptr);
    info = empty->GetGfxInfos();
    EXPECT_EQ(info->m_uObjectClass, 0);
    EXPECT_EQ(info->m_bVisible, 0);
}

TEST_F(PileTest, EventsReachTheRoleAndTheUpdateGoesOn)
{
    CBuilding* b = Add(12, 12);
    CPile* p = Make(kIn, GOOD_STONE, 0, IPileRole::SITE);
    ASSERT_TRUE(b && p);
    p->SetBuildingId(b->m_uId);
    // The event takes the full route here, from the building through its observer list into the
    // pile's queue. It has no effect until the update below.
    b->Notify(CEntityEvent(EntityEventType::kStop));
    p->LogicUpdate();
    EXPECT_TRUE(p->m_uFlags & CPile::kFlagGoOn);
    // The stop event reached the site role, which marks the pile offerable even with no goods on
    // it.
    EXPECT_EQ(p->m_uOfferable, 1);
    EXPECT_TRUE(p->QueuedEvents().empty());
}

} // namespace
