// The matching pass on real piles and buildings: which requester a sector
// serves, from which pile and with which carrier; storage room and carts.
#include <gtest/gtest.h>

#include "EconomyWorld.h"
#include "logic/BuildingSupplyPriority.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/Cart.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/building/IStorageBuildingRole.h"

// Each test sets up loose piles, requesters and idle carriers in one sector, queues requests, and
// then either runs a single InitTransport pass or calls the sector's transport methods directly.
// The outcome is read from the events the scripted carriers recorded, from the piles' leaving and
// coming counters, and from what is left in the request queues. Piles and carriers must be in
// place before the pass, because a pass empties the queues even when it sends nobody. Expected
// targets are pile ids, not building ids, so the tests look up the requester's pile for the good.
uint32_t CTestRole::s_uClassID = 0;

namespace {

class TransportMatchingTest : public EconomyWorld {
protected:
    void SetUp() override
    {
        // The base world comes first, then the land, then Build. The sector is looked up last, at
        // an element inside the owned area, and a null one stops the test before any body uses it.
        EconomyWorld::SetUp();
        Own(4, 4, 60, 60, 1);
        Build();
        m_pSector = SectorOf(30, 30);
        ASSERT_NE(m_pSector, nullptr);
    }
    // The events of kind 10 the carriers were sent, as (source, target).
    static std::vector<std::pair<int, int>> Carries(const std::vector<CScriptedHomling*>& carriers)
    {
        // The pairs come out in the order of the carriers passed in, then in the order each
        // received its events. Events of other kinds are dropped, so a carrier sent to a cart does
        // not show up here.
        std::vector<std::pair<int, int>> out;
        for (const CScriptedHomling* c : carriers)
            for (const CEntityEvent& e : c->m_vEvents)
                if (e.m_iType == EntityEventType::kCarryGood)
                    out.push_back({e.m_iParam3, e.m_iParam4});
        return out;
    }
    std::vector<CScriptedHomling*> Carriers(int n, int x = 30, int y = 40)
    {
        std::vector<CScriptedHomling*> out;
        // The carriers stand side by side along x: three of them with the defaults are at (30,40),
        // (31,40) and (32,40).
        for (int i = 0; i < n; ++i)
            out.push_back(Idle(EconomyTypes::kHomlingCarrier, x + i, y));
        return out;
    }
    // Shares of the good's consumers in ascending type order.
    std::vector<int> Consumers(int good)
    {
        // The returned count is used as the length of the list, so the good may have at most 16
        // consumer types here.
        SDistributionInfo list[16];
        const int n = m_pSector->m_cSupplyPriority.GetNumberOfSupplyBuildings(static_cast<PILE_TYPES>(good), list, 16);
        std::vector<int> types;
        for (int i = 0; i < n; ++i)
            types.push_back(list[i].m_iBuildingType);
        return types;
    }
    void Shares(int good, std::initializer_list<int> shares)
    {
        // Shares are dealt out by position in the order Consumers returns. Missing ones become 0
        // and surplus ones are ignored: {50, 50} for three types gives 50, 50, 0, and an empty
        // list sets every type to 0.
        std::vector<SDistributionInfo> list;
        std::vector<int> types = Consumers(good);
        auto s = shares.begin();
        for (int t : types)
            list.push_back({t, s != shares.end() ? *s++ : 0});
        m_pSector->m_cSupplyPriority.ChangePriority(static_cast<PILE_TYPES>(good), list.data(), static_cast<int>(list.size()));
    }
    // The cast is unchecked, so the building must carry a CRequesterRole, and the good should be
    // one it was created with.
    int PileOf(CBuilding* b, int good) { return static_cast<CRequesterRole*>(b->Role())->m_mPiles[good]; }

    // Set anew in SetUp and only borrowed; nothing in the fixture deletes it.
    CEcoSector* m_pSector = nullptr;
};

TEST_F(TransportMatchingTest, TheConsumerTypeFurthestBehindItsShareIsServedFirst)
{
    const std::vector<int> types = Consumers(GOOD_BREAD);
    ASSERT_GE(types.size(), 2u);
    const int a = types[0], b = types[1];
    Shares(GOOD_BREAD, {50, 50});
    // With equal shares only the past deliveries differ, 3 against 1. The type that is behind asks
    // second, so queue order alone would pick the wrong one.
    m_pSector->m_aDeliveries[a] = 3;
    m_pSector->m_aDeliveries[b] = 1;
    CBuilding* first = Requester(20, 20, a, {GOOD_BREAD});
    CBuilding* second = Requester(40, 20, b, {GOOD_BREAD});
    CPile* bread = Loose(30, 30, GOOD_BREAD, 4);
    const std::vector<CScriptedHomling*> c = Carriers(2);
    m_pSector->RequestGood(first->m_uId, GOOD_BREAD);
    m_pSector->RequestGood(second->m_uId, GOOD_BREAD);
    m_pSector->InitTransport();
    // (1 x 256 + 128) / 50 = 7 against (3 x 256 + 128) / 50 = 17.
    EXPECT_EQ(Carries(c), (std::vector<std::pair<int, int>>{{bread->m_uId, PileOf(second, GOOD_BREAD)}}));
    // The count of the served type rises as soon as the carrier is sent, not on arrival; the type
    // that lost keeps its 3.
    EXPECT_EQ(m_pSector->m_aDeliveries[b], 2);
    EXPECT_EQ(m_pSector->m_aDeliveries[a], 3);
    // The request that was not served is gone from the queue too, so a building still in need has
    // to ask again.
    EXPECT_EQ(Requests(*m_pSector, GOOD_BREAD), 0);
}

TEST_F(TransportMatchingTest, AShareOfZeroIsNeverChosenAndOnlyTradersAreServedWithoutShares)
{
    const std::vector<int> types = Consumers(GOOD_BREAD);
    ASSERT_GE(types.size(), 2u);
    CPile* bread = Loose(30, 30, GOOD_BREAD, 8);
    const std::vector<CScriptedHomling*> c = Carriers(3);
    // The asking building is always of the first consumer type, so the first share in each case is
    // its own and the second belongs to a competitor that has no request queued.
    struct {
        const char* what;
        std::vector<int> shares;
        bool served;
    } const cases[] = {{"its share 0, the other's 50", {0, 50}, false}, {"every share 0", {0, 0}, false},
                       {"its share 50", {50, 0}, true}};
    for (const auto& k : cases) {
        // Old events are cleared so that the count below covers this round alone.
        for (CScriptedHomling* u : c)
            u->m_vEvents.clear();
        std::vector<SDistributionInfo> list;
        for (size_t i = 0; i < types.size(); ++i)
            list.push_back({types[i], i < k.shares.size() ? k.shares[i] : 0});
        m_pSector->m_cSupplyPriority.ChangePriority(GOOD_BREAD, list.data(), static_cast<int>(list.size()));
        // The pointer difference is the index of the case, which puts the three requesters at y
        // 20, 23 and 26 rather than on one spot.
        CBuilding* asking = Requester(20, 20 + static_cast<int>(&k - cases) * 3, types[0], {GOOD_BREAD});
        m_pSector->RequestGood(asking->m_uId, GOOD_BREAD);
        m_pSector->InitTransport();
        EXPECT_EQ(Carries(c).size(), k.served ? 1u : 0u) << k.what;
        // A carrier that was sent has lost its offered flag. It is offered again so that every
        // round, and the port check after the loop, starts with all three carriers available.
        for (CScriptedHomling* u : c)
            if (!(u->m_uFlags & ENTITY_FLAG_OFFERED))
                m_pSector->SetHomlingOffer(EconomyTypes::kHomlingCarrier, u->m_uId);
    }
    // Every share 0: a port beside the consumer is served, the consumer not.
    Shares(GOOD_BREAD, {});
    for (CScriptedHomling* u : c)
        u->m_vEvents.clear();
    // Both buildings are ten elements from the bread in x and in y, and the consumer asks first.
    // Neither distance nor queue order can therefore explain why the port is chosen.
    CBuilding* consumer = Requester(20, 40, types[0], {GOOD_BREAD});
    CBuilding* port = Requester(40, 40, BUILDING_PORT, {GOOD_BREAD});
    m_pSector->RequestGood(consumer->m_uId, GOOD_BREAD);
    m_pSector->RequestGood(port->m_uId, GOOD_BREAD);
    m_pSector->InitTransport();
    EXPECT_EQ(Carries(c), (std::vector<std::pair<int, int>>{{bread->m_uId, PileOf(port, GOOD_BREAD)}}));
}

TEST_F(TransportMatchingTest, SitesScoreAlikeAtAnyDistanceAndTheFirstQueuedWins)
{
    // Boards have no consumer types: every requester is a candidate.
    ASSERT_TRUE(Consumers(GOOD_BOARD).empty());
    CPile* boards = Loose(30, 30, GOOD_BOARD, 8);
    const std::vector<CScriptedHomling*> c = Carriers(1);
    CBuilding* far = Requester(50, 50, 3, {GOOD_BOARD});
    CBuilding* near = Requester(31, 31, 4, {GOOD_BOARD});
    // The flag makes both requesters building sites. One is 20 elements away on each axis and the
    // other is 1, so a score that counted distance would pick the near one.
    for (CBuilding* b : {far, near})
        b->m_uFlags |= CBuilding::kFlagSite;
    // The order of these two calls decides the result: with equal scores the earlier request is
    // kept, and the single carrier goes to the far site.
    m_pSector->RequestGood(far->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(near->m_uId, GOOD_BOARD);
    m_pSector->InitTransport();
    EXPECT_EQ(Carries(c), (std::vector<std::pair<int, int>>{{boards->m_uId, PileOf(far, GOOD_BOARD)}}));
}

TEST_F(TransportMatchingTest, ARequesterIsNeverServedFromItsOwnPile)
{
    CPile* boards = Loose(30, 30, GOOD_BOARD, 8);
    const std::vector<CScriptedHomling*> c = Carriers(2);
    CBuilding* self = Requester(31, 30, 3, {GOOD_BOARD});
    // This makes the loose pile the requester's own. It is also the nearer of the two and first in
    // the queue, so only the own-pile rule can send the boards to the other building.
    static_cast<CRequesterRole*>(self->Role())->m_iNeedPile = boards->m_uId;
    CBuilding* other = Requester(45, 30, 4, {GOOD_BOARD});
    m_pSector->RequestGood(self->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(other->m_uId, GOOD_BOARD);
    m_pSector->InitTransport();
    EXPECT_EQ(Carries(c), (std::vector<std::pair<int, int>>{{boards->m_uId, PileOf(other, GOOD_BOARD)}}));
}

TEST_F(TransportMatchingTest, OneUnitPerGoodAndPassAndNoneWithoutACarrier)
{
    CPile* boards = Loose(30, 30, GOOD_BOARD, 8);
    CPile* stones = Loose(32, 30, GOOD_STONE, 8);
    CBuilding* a = Requester(20, 20, 3, {GOOD_BOARD, GOOD_STONE});
    CBuilding* b = Requester(40, 20, 4, {GOOD_BOARD});
    m_pSector->RequestGood(a->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(b->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(a->m_uId, GOOD_STONE);
    m_pSector->InitTransport();
    // No carrier: nobody is sent, nothing reserved, the queues are empty.
    EXPECT_EQ(boards->m_uAmountLeaving, 0);
    EXPECT_EQ(Requests(*m_pSector, GOOD_BOARD), 0);
    EXPECT_EQ(Requests(*m_pSector, GOOD_STONE), 0);
    // The requests are queued again because the pass without carriers used up the first ones.
    const std::vector<CScriptedHomling*> c = Carriers(4);
    m_pSector->RequestGood(a->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(b->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(a->m_uId, GOOD_STONE);
    m_pSector->InitTransport();
    const auto sent = Carries(c);
    // Four carriers and three requests still give two trips, one for each good: the second request
    // for boards gets nothing in this pass. The assertion also guards the indexing of both entries
    // below.
    ASSERT_EQ(sent.size(), 2u);
    // Trips are counted by source pile, so the test does not depend on which good is matched first
    // or which carrier takes it.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](auto s) { return s.first == boards->m_uId; }), 1);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](auto s) { return s.first == stones->m_uId; }), 1);
    EXPECT_EQ(boards->m_uAmountLeaving, 1);
    EXPECT_EQ(CPileMgr::PileAt(sent[0].second)->m_uAmountComing + CPileMgr::PileAt(sent[1].second)->m_uAmountComing, 2);
}

TEST_F(TransportMatchingTest, AStaleQueuedIdIsPassedOverAndThePassGoesOn)
{
    CPile* boards = Loose(30, 30, GOOD_BOARD, 8);
    Loose(32, 30, GOOD_STONE, 8);
    const std::vector<CScriptedHomling*> c = Carriers(2);
    CBuilding* a = Requester(20, 20, 3, {GOOD_BOARD, GOOD_STONE});
    // A pile's id and a free id stand before the building in the queue.
    m_pSector->RequestGood(boards->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(9999, GOOD_BOARD);
    m_pSector->RequestGood(a->m_uId, GOOD_BOARD);
    m_pSector->RequestGood(a->m_uId, GOOD_STONE);
    m_pSector->InitTransport();
    // One trip is the boards for the building queued behind the two stale ids, the other is the
    // stone, which shows that the next good is still handled.
    EXPECT_EQ(Carries(c).size(), 2u);
    EXPECT_EQ(Requests(*m_pSector, GOOD_BOARD), 0);
}

TEST_F(TransportMatchingTest, ARequesterOnItsOffersElementIsServed)
{
    // Distance 0 counts as 1.
    CBuilding* a = Requester(30, 30, 3, {GOOD_BOARD});
    CPile* boards = Loose(30, 30, GOOD_BOARD, 8);
    const std::vector<CScriptedHomling*> c = Carriers(1);
    m_pSector->RequestGood(a->m_uId, GOOD_BOARD);
    m_pSector->InitTransport();
    EXPECT_EQ(Carries(c), (std::vector<std::pair<int, int>>{{boards->m_uId, PileOf(a, GOOD_BOARD)}}));
}

TEST_F(TransportMatchingTest, TransportGoodNeedsTwoPilesAndTheNearestIdleCarrier)
{
    CPile* from = Loose(30, 30, GOOD_BOARD, 8);
    CPile* to = Loose(40, 30, GOOD_BOARD, 1);
    CScriptedHomling* far = Idle(EconomyTypes::kHomlingCarrier, 50, 30);
    CScriptedHomling* busy = Idle(EconomyTypes::kHomlingCarrier, 30, 31);
    // This carrier is only 1 element from the source and would win on distance, so the choice has
    // to look at the idle flag.
    busy->m_uFlags &= ~ENTITY_FLAG_IDLE;
    CScriptedHomling* near = Idle(EconomyTypes::kHomlingCarrier, 33, 30);
    CScriptedHomling* tie = Idle(EconomyTypes::kHomlingCarrier, 27, 30);
    // The same pile twice, no source and no target are each refused with 0, and no carrier may
    // have been sent by then.
    for (auto [f, t] : {std::pair{from->m_uId, from->m_uId}, {0, to->m_uId}, {from->m_uId, 0}})
        EXPECT_EQ(m_pSector->TransportGood(f, t), 0);
    EXPECT_EQ(Carries({far, busy, near, tie}).size(), 0u);
    EXPECT_EQ(m_pSector->TransportGood(from->m_uId, to->m_uId), 1);
    // Newest first in the idle list: of equal distances the one met first.
    EXPECT_EQ(Carries({tie}), (std::vector<std::pair<int, int>>{{from->m_uId, to->m_uId}}));
    EXPECT_FALSE(tie->m_uFlags & ENTITY_FLAG_OFFERED);
    EXPECT_EQ(from->m_uAmountLeaving, 1);
    EXPECT_EQ(to->m_uAmountComing, 1);
    // The first carrier is no longer on offer, so the other one at distance 3 goes next, ahead of
    // the one at distance 20.
    EXPECT_EQ(m_pSector->TransportGood(from->m_uId, to->m_uId), 1);
    EXPECT_EQ(Carries({near}).size(), 1u);
}

// A storage area's role: one free pile until it is bound to a good.
class CStoreRole : public CTestRole, public IStorageBuildingRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CStoreRole(); }
    // 0 means that no pile holds the good; the pile is reported only for the good it was bound to.
    int GetPileIdWithGood(int good) const override { return good == m_iGood ? m_iPile : 0; }
    int GetNextFreePile() override { return m_iGood ? 0 : m_iPile; }
    int ReserveFreePile(int good, int pile) override
    {
        // Counted before the check, so refused calls show up as well and the test can tell exactly
        // how often the sector asked.
        ++m_iReserved;
        if (pile != m_iPile)
            return 0;
        // Binding also ends the pile's time as a free one: from here on GetNextFreePile returns 0.
        m_iGood = good;
        return 1;
    }
    int m_iPile = 0;
    int m_iGood = 0;
    int m_iReserved = 0;
};

TEST_F(TransportMatchingTest, RoomAskedAtAFreeStoragePileBindsItOnce)
{
    // Role kinds are kept statically and outlast the test, so the previous entry is saved here and
    // put back at the end.
    const CBuildingMgr::SRoleKind saved = CBuildingMgr::SetRoleKind(3, {&CStoreRole::Create, &CTestRole::s_uClassID});
    // Every race's storage area is pointed at the replaced kind before the building is added,
    // since its role is created from this entry.
    for (auto& race : m_cTable.m_aInfos)
        race[BUILDING_STORAGEAREA].m_uRoleKind = 3;
    CBuilding* store = Add(40, 40, 1, BUILDING_STORAGEAREA);
    auto* role = dynamic_cast<CStoreRole*>(store->Role());
    ASSERT_NE(role, nullptr);
    role->m_iPile = g_cPileMgr.AddPile(41, 40, GOOD_NO_GOOD, 0, 2);
    m_pSector->RegisterGoodStorage(store->m_uId, GOOD_STONE);
    m_pSector->RegisterFreeStoragePile(store->m_uId, role->m_iPile);
    CPile* stones = Loose(30, 30, GOOD_STONE, 5);
    const std::vector<CScriptedHomling*> c = Carriers(2);
    // The first request finds no pile bound to stone, takes the free one and has the role reserve
    // it. The pile thereby moves from the sector's free list, where -1 now means not found, to its
    // list for stone.
    EXPECT_EQ(m_pSector->RequestSpace(stones->m_uId), 1);
    EXPECT_EQ(m_pSector->GetRegisteredFreeStoragePile(store->m_uId, role->m_iPile), -1);
    EXPECT_EQ(m_pSector->GetRegisteredGoodStoragePile(store->m_uId, role->m_iPile, GOOD_STONE), 0);
    EXPECT_EQ(role->m_iReserved, 1);
    // The second request finds the pile already bound to stone, so a carrier is sent without
    // another reservation and the count stays at 1.
    EXPECT_EQ(m_pSector->RequestSpace(stones->m_uId), 1);
    EXPECT_EQ(role->m_iReserved, 1);
    EXPECT_EQ(Carries(c), (std::vector<std::pair<int, int>>{{stones->m_uId, role->m_iPile}, {stones->m_uId, role->m_iPile}}));
    // Nothing to store it in: no room.
    EXPECT_EQ(m_pSector->GetNearestStoragePile(Loose(31, 31, GOOD_FISH, 2)->m_uId), 0);
    CBuildingMgr::SetRoleKind(3, saved);
}

TEST_F(TransportMatchingTest, AGoodForACartLeavesWithTheNearestIdleCarrier)
{
    CVehicleInfoMgr::SetDefaults();
    const int id = g_cVehicleMgr.AddVehicle(40, 40, 1, VEHICLE_CART, 0, false);
    auto* cart = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(id));
    ASSERT_NE(cart, nullptr);
    // Failure is -1 and success is the id of the carrier sent. The steps add one missing condition
    // at a time, first the pile, then the carrier.
    EXPECT_EQ(m_pSector->RequestGoodToVehicle(id, GOOD_BOARD), -1);  // no pile
    CPile* boards = Loose(30, 30, GOOD_BOARD, 8);
    EXPECT_EQ(m_pSector->RequestGoodToVehicle(id, GOOD_BOARD), -1);  // no carrier
    CScriptedHomling* carrier = Idle(EconomyTypes::kHomlingCarrier, 31, 30);
    EXPECT_EQ(m_pSector->RequestGoodToVehicle(id, GOOD_BOARD), carrier->m_uId);
    EXPECT_FALSE(carrier->m_uFlags & ENTITY_FLAG_OFFERED);
    EXPECT_EQ(m_pSector->GetHomlingOffer(EconomyTypes::kHomlingCarrier), 0);
    EXPECT_EQ(boards->m_uAmountLeaving, 1);
    ASSERT_EQ(carrier->m_vEvents.size(), 1u);
    // The carrier gets a fetch event instead of a carry event: the source is still a pile id, but
    // the target is the id of the cart itself.
    EXPECT_EQ(carrier->m_vEvents[0], CEntityEvent(EntityEventType::kFetchGoods, 0, 1, boards->m_uId, id));
    // The vehicle manager is global, so the cart is removed here to keep it out of later tests.
    g_cVehicleMgr.Clear();
}

} // namespace
