// The pile roles: offers, requests, space, arrivals at the building, the
// building's stop, start and death, good changes.
#include "PileTestSupport.h"
#include "mapobjects/EntityEventTypes.h"

namespace {

// Drives piles of the five role kinds through their life and checks what each role does to the
// sector's offers and requests, the pile's update booking and the building it serves. A pile is
// made in sector 1, bound to a building with SetBuildingId where the role needs one, and then sent
// events that wait in its queue until the next LogicUpdate hands them to the role. Results are
// read from the sector, from the counting building role and from the observers standing in for
// carriers.
class PileRoleTest : public PileTest {
protected:
    // A pile of kind bound to a new building.
    CPile* MakeBound(int good, int amount, int kind, CBuilding*& b)
    {
        b = Add(12, 12);
        CPile* p = Make(kIn, good, amount, kind);
        // Plain checks instead of gtest's fatal ones, which only work in functions returning void;
        // the caller asserts both pointers.
        if (b && p)
            p->SetBuildingId(b->m_uId);
        return p;
    }
    static bool Booked(const CPile* p) { return (p->m_uFlags & ENTITY_FLAG_BOOKED) != 0; }
    static void Send(CPile* p, int event)
    {
        // SetEvent only queues the event. The update that follows delivers it to the role, so a
        // test sees the effect at once without running the manager's slots.
        p->SetEvent(CEntityEvent(event));
        p->LogicUpdate();
    }
};

TEST_F(PileRoleTest, ALoosePileMadeEmptyOrEmptiedVanishes)
{
    // A loose pile without goods is deleted while it is being constructed, so Make finds nobody
    // under the id and the tile holds no pile id either.
    EXPECT_EQ(Make(kIn, GOOD_BOARD, 0, IPileRole::ANYWHERE), nullptr);
    EXPECT_EQ(g_cWorld.PileId(kIn, 10), 0);
    CPile* p = Make(kIn, GOOD_BOARD, 2, IPileRole::ANYWHERE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Offered(GOOD_BOARD), p->m_uId);
    EXPECT_EQ(p->m_iBookedSlot, Booked31());
    // Both goods are free, so the amount drops to 0 and the pile ends inside this call, taking its
    // offer and its count along.
    p->DecreaseUnforeseen(2);
    EXPECT_EQ(Alive(p->m_uId), nullptr);
    EXPECT_EQ(Offered(GOOD_BOARD), 0);
    EXPECT_EQ(SectorCount(GOOD_BOARD), 0);
}

TEST_F(PileRoleTest, AnInputPileRequestsOnlyWithRoomAndRebooks)
{
    struct SCase {
        int amount, coming;
        size_t requests;
    };
    // Lying and coming goods together must stay below 8 for a request: 5 + 2 = 7 asks once, 6 + 2
    // = 8 asks nothing, and an empty pile asks once.
    for (const SCase c : {SCase{5, 2, 1}, SCase{6, 2, 0}, SCase{0, 0, 1}}) {
        CBuilding* b = nullptr;
        CPile* p = MakeBound(GOOD_LOG, c.amount, IPileRole::DELIVER, b);
        ASSERT_TRUE(b && p);
        // The start event releases the deliverers: the count comes after.
        Send(p, EntityEventType::kStarted);
        p->m_uAmountComing = static_cast<uint8_t>(c.coming);
        // The start event may already have filed a request, so the list is cleared to count only
        // what the next update files.
        m_pSector->m_cRequests.Clear(GOOD_LOG);
        p->LogicUpdate();
        EXPECT_EQ(Requests(GOOD_LOG), c.requests) << c.amount << "+" << c.coming;
        if (c.requests) {
            // The request carries the id of the building, not that of the pile.
            EXPECT_EQ(m_pSector->m_cRequests.Of(GOOD_LOG).front(), b->m_uId);
        }
        // The pile books its next update 31 slots ahead in the ring of 32 even when it had no room
        // to ask for more.
        EXPECT_EQ(p->m_iBookedSlot, Booked31());
        // Pile, building and requests all go, because the next case builds on the same tiles and
        // counts the same good.
        m_pMapObjects->Kill(p->m_uId, 0);
        m_pMapObjects->Kill(b->m_uId, 0);
        m_pSector->m_cRequests.Clear(GOOD_LOG);
    }
}

TEST_F(PileRoleTest, AnInputPileAsksNothingBeforeTheStartEvent)
{
    CBuilding* b = nullptr;
    CPile* p = MakeBound(GOOD_LOG, 0, IPileRole::DELIVER, b);
    ASSERT_TRUE(b && p);
    // The offerable flag is already 1 after creation although the sector holds no offer from this
    // pile. The start event turns it to 0.
    EXPECT_EQ(p->m_uOfferable, 1);
    EXPECT_EQ(Offered(GOOD_LOG), 0);
    EXPECT_FALSE(Booked(p));
    // An update without an event neither requests nor books another, so the pile sleeps until the
    // building starts.
    p->LogicUpdate();
    EXPECT_EQ(Requests(GOOD_LOG), 0u);
    EXPECT_FALSE(Booked(p));
    Send(p, EntityEventType::kStarted);
    EXPECT_EQ(p->m_uOfferable, 0);
    EXPECT_EQ(Requests(GOOD_LOG), 1u);
}

TEST_F(PileRoleTest, AnInputPileWithoutASectorEndsItsCycle)
{
    CBuilding* b = Add(45, 12);
    // The pile lies at y 62, in the rows without a sector, while its building stands on the right
    // half.
    CPile* p = Make(kIn, GOOD_LOG, 0, IPileRole::DELIVER, kOutY);
    ASSERT_TRUE(b && p);
    p->SetBuildingId(b->m_uId);
    p->SetEvent(CEntityEvent(EntityEventType::kStarted));
    p->ProcessAllEvents();
    // The queued event booked an update of its own. Removing it leaves the flag to show only what
    // the next LogicUpdate books, which is nothing without a sector.
    m_pMapObjects->UnRegisterFromLogicUpdate(p->m_iBookedSlot, p->m_uId);
    p->LogicUpdate();
    EXPECT_FALSE(Booked(p));
}

TEST_F(PileRoleTest, ArrivalsAreToldToALivingBuildingOnly)
{
    for (int kind : {IPileRole::DELIVER, IPileRole::SITE}) {
        CBuilding* b = nullptr;
        CPile* p = MakeBound(GOOD_STONE, 1, kind, b);
        ASSERT_TRUE(b && p);
        EXPECT_EQ(p->IncreaseUnforeseen(2), 2);
        // Two goods arrived in one call, yet the building hears of the good once: it is told per
        // increase, not per piece.
        EXPECT_EQ(CountingRoleOf(b)->m_vArrived, std::vector<int>{GOOD_STONE}) << kind;
        EXPECT_EQ(Offered(GOOD_STONE), 0);
        // A building id that names no building any more.
        CPileObserver* stranger = new CPileObserver();
        // The field is set directly, which bypasses SetBuildingId. The id belongs to a live entity
        // that is no building, so the pile has to check the kind as well as the existence.
        p->m_uBuildingId = stranger->m_uId;
        EXPECT_EQ(p->IncreaseUnforeseen(1), 1);
        p->m_uBuildingId = 0;
        EXPECT_EQ(p->IncreaseUnforeseen(1), 1);
        // The goods count whether or not a building was told: 1 + 2 + 1 + 1 = 5.
        EXPECT_EQ(p->Amount(), 5);
        EXPECT_EQ(CountingRoleOf(b)->m_vArrived.size(), 1u);
        m_pMapObjects->Kill(p->m_uId, 0);
    }
}

TEST_F(PileRoleTest, OutputPilesAreOfferedFromCreationAndCountProducts)
{
    CPile* p = Make(kIn, GOOD_FLOUR, 0, IPileRole::PRODUCTION);
    ASSERT_NE(p, nullptr);
    // An output pile is offered while still empty, unlike a loose one, which would have vanished.
    EXPECT_EQ(Offered(GOOD_FLOUR), p->m_uId);
    EXPECT_EQ(p->m_iBookedSlot, Booked31());
    int d = 7;
    // The distance is changed through the reference. A production pile makes 7 into 3, so it
    // appears nearer than it is; the other kinds leave the 7 alone.
    p->Role()->ReassessDistance(p, d);
    EXPECT_EQ(d, 3);
    p->IncreaseUnforeseen(3);
    EXPECT_EQ(g_cStatistic.Value(1, StatIdx::kProducedGoods + GOOD_FLOUR), 3);
    // Reserving every good withdraws it, releasing one offers it again.
    CPileObserver* o = new CPileObserver();
    p->AttachAndIncAmountLeaving(o->m_uId, 3, static_cast<T_OBSERVER_TARGET>(0));
    EXPECT_EQ(Offered(GOOD_FLOUR), 0);
    // Detaching gives back the whole reservation of 3, so there are free goods to offer again.
    p->DetachEntity(o->m_uId);
    EXPECT_EQ(Offered(GOOD_FLOUR), p->m_uId);
}

TEST_F(PileRoleTest, OtherKindsKeepTheirDistance)
{
    for (int kind : {IPileRole::DELIVER, IPileRole::STORAGE, IPileRole::ANYWHERE, IPileRole::SITE}) {
        CPile* p = Make(kIn, GOOD_FLOUR, 1, kind);
        ASSERT_NE(p, nullptr);
        int d = 7;
        p->Role()->ReassessDistance(p, d);
        EXPECT_EQ(d, 7) << kind;
        EXPECT_EQ(p->m_uRoleId, kind);
        m_pMapObjects->Kill(p->m_uId, 0);
    }
}

TEST_F(PileRoleTest, ASitePileIsOfferedWhileStopped)
{
    CBuilding* b = nullptr;
    CPile* p = MakeBound(GOOD_BOARD, 3, IPileRole::SITE, b);
    ASSERT_TRUE(b && p);
    EXPECT_EQ(Offered(GOOD_BOARD), 0);
    CPileObserver* o = new CPileObserver();
    p->AttachAndIncAmountComing(o->m_uId);
    // Stopping turns the site pile into a source: its goods are offered, and the deliverer on the
    // way is released, with its target slot 1 cleared and one event sent.
    Send(p, EntityEventType::kStop);
    EXPECT_EQ(Offered(GOOD_BOARD), p->m_uId);
    EXPECT_EQ(p->m_uAmountComing, 0);
    EXPECT_EQ(o->m_aTargets[1], 0);
    ASSERT_EQ(o->m_vEvents.size(), 1u);
    // LogicUpdate is called by hand here, so bookings are not used up by the manager and must be
    // taken out before the next step.
    m_pMapObjects->UnRegisterFromLogicUpdate(p->m_iBookedSlot, p->m_uId);
    Send(p, EntityEventType::kStarted);
    EXPECT_EQ(Offered(GOOD_BOARD), 0);
    EXPECT_EQ(p->m_uOfferable, 0);
    // A site pile books no update on the start event (the event's own
    // booking went with its update).
    m_pMapObjects->UnRegisterFromLogicUpdate(p->m_iBookedSlot, p->m_uId);
    p->LogicUpdate();
    EXPECT_FALSE(Booked(p));
}

TEST_F(PileRoleTest, ALoosePileChangesGoodAndAnInputPileRefuses)
{
    CPile* loose = Make(kIn, GOOD_SHEEP, 2, IPileRole::ANYWHERE);
    CPile* input = Make(kIn + 1, GOOD_SHEEP, 2, IPileRole::DELIVER);
    ASSERT_TRUE(loose && input);
    CPileObserver* carrier = new CPileObserver();
    loose->AttachAndIncAmountLeaving(carrier->m_uId, 1, static_cast<T_OBSERVER_TARGET>(0));
    // The reservation made for a sheep cannot stand for a pig, so the carrier is released and told
    // before the pile is offered under its new good.
    EXPECT_EQ(loose->Role()->ChangeGoodTypeUnforseen(loose, GOOD_PIG), 1);
    EXPECT_EQ(loose->GetGoodType(), GOOD_PIG);
    EXPECT_EQ(carrier->m_aTargets[0], 0);
    EXPECT_EQ(carrier->m_vEvents.size(), 1u);
    EXPECT_EQ(Offered(GOOD_PIG), loose->m_uId);
    for (int kind : {IPileRole::PRODUCTION, IPileRole::DELIVER, IPileRole::STORAGE, IPileRole::SITE}) {
        // One pile passes through all four other kinds. As every refusal leaves the sheep in
        // place, each kind starts from the same state.
        input->ChangeRole(kind);
        EXPECT_EQ(input->Role()->ChangeGoodTypeUnforseen(input, GOOD_PIG), 0) << kind;
        EXPECT_EQ(input->GetGoodType(), GOOD_SHEEP);
    }
}

TEST_F(PileRoleTest, EveryBuildingPileBecomesLooseWhenItsBuildingDies)
{
    CBuilding* b = Add(12, 12);
    ASSERT_NE(b, nullptr);
    std::vector<int> ids;
    int x = kIn;
    // Each kind gets an empty pile and one with 2 goods, so even positions in ids are the empty
    // piles and odd ones the filled.
    for (int kind : {IPileRole::PRODUCTION, IPileRole::DELIVER, IPileRole::STORAGE, IPileRole::SITE})
        for (int amount : {0, 2}) {
            CPile* p = Make(x++, GOOD_AXE, amount, kind);
            ASSERT_NE(p, nullptr);
            p->SetBuildingId(b->m_uId);
            ids.push_back(p->m_uId);
        }
    b->Delete();
    int loose = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        CPile* p = Alive(ids[i]);
        // Turned loose by the building's death, an empty pile vanishes just like one created
        // empty. That is why ids are kept and looked up again.
        if (i % 2 == 0) {
            EXPECT_EQ(p, nullptr) << i;
            continue;
        }
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->m_uRoleId, IPileRole::ANYWHERE);
        EXPECT_TRUE(p->IsOffered());
        ++loose;
    }
    EXPECT_EQ(loose, 4);
    // Four surviving piles of 2 goods each make 8; the change of role neither loses nor doubles
    // any.
    EXPECT_EQ(m_pSector->NrOfGoods(GOOD_AXE), 8);
    EXPECT_TRUE(m_pSector->CheckInvariants());
}

TEST_F(PileRoleTest, ChangeRoleLetsTheBuildingGo)
{
    CBuilding* b = nullptr;
    CPile* p = MakeBound(GOOD_COAL, 2, IPileRole::DELIVER, b);
    ASSERT_TRUE(b && p);
    ASSERT_EQ(b->Observers().Ids().size(), 1u);
    // The link is cut on both sides: the pile forgets the building id and leaves the building's
    // observer list. The storage role then offers the goods at once.
    p->ChangeRole(IPileRole::STORAGE);
    EXPECT_EQ(p->m_uBuildingId, 0);
    EXPECT_TRUE(b->Observers().Ids().empty());
    EXPECT_EQ(p->m_uRoleId, IPileRole::STORAGE);
    EXPECT_EQ(Offered(GOOD_COAL), p->m_uId);
}

TEST_F(PileRoleTest, ALoosePileOffersInTheSectorThatTakesIt)
{
    CEcoSector* other = Sector(kSector + 1);  // player 2's
    CPile* p = Make(kIn, GOOD_ROD, 3, IPileRole::ANYWHERE);
    ASSERT_NE(p, nullptr);
    // Freeing the pile takes both its offer and its count out of the old sector; Occupied enters
    // both in the new one.
    p->SetFree(kSector);
    EXPECT_EQ(Offered(GOOD_ROD), 0);
    EXPECT_EQ(SectorCount(GOOD_ROD), 0);
    p->Occupied(kSector + 1);
    EXPECT_EQ(other->GetGoodOffer(GOOD_ROD), p->m_uId);
    EXPECT_EQ(other->GetNumberOfGoods(GOOD_ROD, STATISTIC_GOOD_PILE), 3);
}

} // namespace
