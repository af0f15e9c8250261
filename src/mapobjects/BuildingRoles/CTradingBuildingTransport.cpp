// The vehicle side of the trading buildings: reserving piles for the goods
// to send, ordering carts, donkeys and trade ships, loading, sending,
// arrivals, unloading, the incoming traders and their cancels.
#include <algorithm>

#include "Pathing/AStarTiling.h"
#include "Pathing/Waypoints.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/TransportMgr.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/BuildingRoles/ITradeDonkey.h"
#include "mapobjects/Cart.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/TransportShip.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

// Hands out a reference to one static pointer, so assigning through the result installs the donkey
// lookup for the whole program. Until that happens it is null and DonkeyOf finds no donkey at all.
TradeDonkeyLookup& TradeDonkeyOf()
{
    static TradeDonkeyLookup s_pLookup = nullptr;
    return s_pLookup;
}

namespace {

using Role = CTradingBuildingRole;

constexpr int kCartRouteFlags = 2;
constexpr int kHomlingKind = 1;
constexpr int kShipKind = 2;
constexpr int kWheeledKind = 4;
constexpr int kDonkeyType = 60;
constexpr int kCartType = 5;
constexpr int kTradeShipType = 3;

// Ids of 0 and below mean no vehicle. The cast yields null for an entity of another class as well,
// so callers need a single null test for both a stale id and a wrong kind.
CCart* CartOf(int id)
{
    return id > 0 ? dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(id)) : nullptr;
}

CTransportShip* ShipOf(int id)
{
    return id > 0 ? dynamic_cast<CTransportShip*>(CMapObjectMgr::GetEntity(id)) : nullptr;
}

// Donkeys are reached through the installed lookup instead of a cast. A missing lookup gives the
// same null as an unknown id, and the callers then treat the donkey as gone.
ITradeDonkey* DonkeyOf(int id)
{
    const TradeDonkeyLookup lookup = TradeDonkeyOf();
    return id > 0 && lookup ? lookup(id) : nullptr;
}

// Null goes through: no building, no role or a role of another class all end as null, which lets
// callers chain it directly onto GetBuilding.
Role* TradingRoleOf(const CBuilding* b)
{
    return b ? dynamic_cast<Role*>(b->Role()) : nullptr;
}

// One vehicle of any of the three kinds, as the loading and unloading see it.
struct SVehicle {
    CCart* cart = nullptr;
    CTransportShip* ship = nullptr;
    ITradeDonkey* donkey = nullptr;

    // Fills at most one of the three pointers. An unknown type or an id that no longer resolves
    // leaves all of them null, which operator bool reports as false.
    static SVehicle Of(int id, int type)
    {
        SVehicle v;
        if (type == Role::kCart)
            v.cart = CartOf(id);
        else if (type == Role::kShip)
            v.ship = ShipOf(id);
        else if (type == Role::kDonkey)
            v.donkey = DonkeyOf(id);
        return v;
    }
    explicit operator bool() const { return cart || ship || donkey; }
    bool Neutral() const
    {
        return cart ? cart->m_bNeutralTrader != 0 : ship ? ship->m_bNeutralTrader != 0 : donkey && donkey->IsNeutralTrader();
    }
    // Which half of an exchange trip the vehicle is on: 1 on the way out, 2 on the return. Carts
    // have no return leg here and report 1.
    int Leg() const { return ship ? ship->m_iTradeState : donkey ? donkey->TradeLeg() : 1; }
    // Returns the part that did not fit, so callers compute the loaded amount as n minus the
    // result. With no vehicle the full n comes back, meaning nothing was taken.
    int AddGood(int g, int n) { return cart ? cart->AddGood(g, n) : ship ? ship->AddGood(g, n) : donkey ? donkey->AddGood(g, n) : n; }
    int RemoveGood(int g, int n)
    {
        return cart ? cart->RemoveGood(g, n) : ship ? ship->RemoveGood(g, n) : donkey ? donkey->RemoveGood(g, n) : n;
    }
    int Amount(int g) const
    {
        return cart ? cart->GetGoodAmount(g) : ship ? ship->GetGoodAmount(g) : donkey ? donkey->GetGoodAmount(g) : 0;
    }
    // Ships and donkeys answer from their own HasLoadGood; a cart is judged by the amount it
    // carries.
    bool Has(int g) const { return ship ? ship->HasLoadGood(g) : donkey ? donkey->HasLoadGood(g) : Amount(g) > 0; }
    bool Space(int g) const
    {
        return cart ? cart->IsSpaceAvailable(g) : ship ? ship->IsSpaceAvailable(g) : donkey && donkey->IsSpaceAvailable(g);
    }
    // An empty SVehicle counts as full, so nothing more is offered to a vehicle that is not there.
    bool Full() const { return cart ? cart->IsFull() : ship ? ship->IsFull() : !donkey || donkey->IsFull(); }
};

// Goods of the good in the building's piles of one trade pile type.
int AmountOfType(const Role& role, int good, int type)
{
    int n = 0;
    for (int i = 0; i < role.PileCount(); ++i) {
        const int id = role.m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = role.TradeRoleOf(id);
        if (r && r->GetTradeRoleType() == type && CPileMgr::PileAt(id)->m_uGood == good)
            n += CPileMgr::PileAt(id)->Amount();
    }
    return n;
}

// Lets the cancel loops tell whether place i still holds the entry they just handled. The neutral
// mark is not compared, as vehicle and type already identify an entry.
bool SameEntry(const std::vector<Role::STradersEx>& list, size_t i, const Role::STradersEx& t)
{
    return i < list.size() && list[i].m_iVehicleId == t.m_iVehicleId && list[i].m_iTransportType == t.m_iTransportType;
}

// Counting starts at good 1. The unloading methods use a result of 0 as the sign that the vehicle
// may leave.
int TotalLoad(const SVehicle& v)
{
    int n = 0;
    for (int g = 1; g < Role::kGoods; ++g)
        n += v.Amount(g);
    return n;
}

bool RouteExists(int from, int to)
{
    CWaypoints route;
    return CAStarTiling::FindPath(from, to, route, kCartRouteFlags) >= 1;
}

// Goods that found no pile are dropped near a place, at most 8 at a time;
// what cannot be dropped stays on the vehicle.
void DropRest(SVehicle& v, int good, int rest, int place)
{
    // A place packs x into the low 16 bits and y into the high 16. For 0x00200010 this gives x =
    // 16 and y = 32. The cast to unsigned keeps the shift from dragging a sign bit into y.
    const int x = place & 0xFFFF, y = static_cast<int>(static_cast<uint32_t>(place) >> 16);
    while (rest > 0) {
        const int n = std::min(rest, CPile::kMaxAmount);
        const int placed = g_cPileMgr.SearchSpaceForGoods(x, y, good, n);
        // Fewer goods than asked for may be placed, so the loop counts by the result. A rest of 20
        // is tried as 8, 8 and 4. When nothing is placed the loop must stop, or it would never
        // end.
        if (placed <= 0)
            return;
        // The vehicle gives up just what really landed on the ground, which keeps goods from being
        // doubled or lost.
        v.RemoveGood(good, placed);
        rest -= placed;
    }
}

} // namespace

// Incoming traders -------------------------------------------------------------

int Role::RegisterIncomingTrader(int vehicle, int type, bool neutral)
{
    // One entry per vehicle and type: a repeated registration returns 0 and keeps the neutral mark
    // of the first. Unregister first if the mark has to change.
    for (const STradersEx& t : m_vIncomingTraders)
        if (t.m_iVehicleId == vehicle && t.m_iTransportType == type)
            return 0;
    m_vIncomingTraders.push_back({vehicle, type, static_cast<uint8_t>(neutral ? 1 : 0)});
    return 1;
}

// Returns 1 if an entry was removed and 0 if there was none, so calling it twice for the same
// vehicle does no harm.
int Role::UnregisterIncomingTrader(int vehicle, int type)
{
    for (size_t i = 0; i < m_vIncomingTraders.size(); ++i)
        if (m_vIncomingTraders[i].m_iVehicleId == vehicle && m_vIncomingTraders[i].m_iTransportType == type) {
            // The last entry fills the gap, so the order of the list is not kept. A loop that
            // removes while walking must look at the same index again.
            m_vIncomingTraders[i] = m_vIncomingTraders.back();
            m_vIncomingTraders.pop_back();
            return 1;
        }
    return 0;
}

// For a donkey the slot is emptied too. The unloading mark itself stays set; the next UnloadDonkey
// finds no donkey under id 0 and clears it.
void Role::VehicleArriveCancel(int vehicle, int type)
{
    UnregisterIncomingTrader(vehicle, type);
    if (type == kDonkey) {
        m_sDonkey.m_iLoadingId = 0;
        m_sDonkey.m_bLoading = 0;
        m_sDonkey.m_iUnloadingId = 0;
    }
}

// Tells whether a vehicle that suits this pair of buildings is already on its way here. The
// partner is the trading building for neutral trade and the trade target otherwise; if either
// building is missing the answer is no.
bool Role::IsVehicleRequested(CBuilding* b, bool neutral) const
{
    const CBuilding* d = CBuildingMgr::GetBuilding(neutral ? m_uTradingBuildingId : m_uTradeTargetId);
    if (!b || !d)
        return false;
    // Between two ports only ships count. With a market at either end carts and donkeys count. For
    // other pairs no entry matches and the result is false.
    const bool ports = b->m_uType == kPortType && d->m_uType == kPortType;
    const bool market = b->m_uType == kMarketType || d->m_uType == kMarketType;
    for (const STradersEx& t : m_vIncomingTraders) {
        if ((t.m_bNeutral != 0) != neutral)
            continue;
        if (ports && t.m_iTransportType == kShip)
            return true;
        if (!ports && market && (t.m_iTransportType == kCart || t.m_iTransportType == kDonkey))
            return true;
    }
    return false;
}

// The transport pass ---------------------------------------------------------------

void Role::TransportHandling(CBuilding* b)
{
    // A market trades without a worker; the other building types need theirs inside. Nothing below
    // runs for a building that is not working, so vehicles in its slots wait as well.
    if (!b || !(b->m_uFlags & CBuilding::kFlagWorking) || (b->m_uType != kMarketType && !m_bWorkerInside))
        return;
    for (int good = 0; good < kGoods; ++good) {
        if (m_auGoodState[good] == 0)
            continue;
        // Piles are reserved before anything is counted, so the sums below already include piles
        // that were turned to SEND or EXPORT in this pass.
        CheckTransport(b, good);
        CheckTradingTransport(b, good);
        // Without a trade target the piles are still prepared, but no vehicle is ordered from this
        // loop.
        CBuilding* target = CBuildingMgr::GetBuilding(m_uTradeTargetId);
        if (!target)
            continue;
        // s is what already lies in SEND and EXPORT piles; coming is what carriers are bringing to
        // SEND piles.
        int s = 0, coming = 0;
        for (int i = 0; i < PileCount(); ++i) {
            const int id = m_vPiles[static_cast<size_t>(i)];
            const CTradePileRole* r = TradeRoleOf(id);
            const CPile* p = CPileMgr::PileAt(id);
            if (!r || p->m_uGood != good)
                continue;
            if (r->GetTradeRoleType() == CTradePileRole::SEND || r->GetTradeRoleType() == CTradePileRole::EXPORT)
                s += p->Amount();
            if (r->GetTradeRoleType() == CTradePileRole::SEND)
                coming += p->m_uAmountComing;
        }
        // A vehicle is called ahead of the goods when an order is open and some of them are
        // already on the way.
        const bool waiting = (m_acSendCollect[good] != 0 || m_acTradeCollect[good] != 0) && coming > 0;
        // The request registers the vehicle, so for the next good of this loop IsVehicleRequested
        // is true and no second one is ordered.
        if ((s > 0 || waiting) && (target->m_uFlags & CBuilding::kFlagWorking) && !IsVehicleRequested(b, false))
            RequestVehicle(b, false);
    }
    // Loading comes before the finish test, so a vehicle that takes its last goods now can leave
    // in the same pass.
    LoadVehicle();
    if (IsLoadingFinished())
        SendVehicle();
    // The partnership is checked again on each pass, because the way between the buildings or
    // their matching goods can disappear while trade is running.
    if (m_uTradingBuildingId != 0 && (!CInternationalTrader::CanWalk(m_uBuildingId, m_uTradingBuildingId) ||
                                      !CInternationalTrader::CheckGoodMatch(m_uBuildingId, m_uTradingBuildingId)))
        DisableTrading();
    // Loading and unloading have separate marks in a slot, so one vehicle can be unloaded here
    // while another of the same type is being loaded.
    if (m_sShip.m_bUnloading)
        UnloadShip();
    if (m_sDonkey.m_bUnloading)
        UnloadDonkey();
    if (m_sCart.m_bUnloading)
        UnloadCart();
    CheckPiles();
}

// Makes sure enough pile room is set aside for the send order of one good. It tries stock piles
// first, then a higher expectation on piles already in use, and last a FREE pile. Returns 1 when
// something was arranged or the need is met from piles, and 0 when nothing is needed or possible.
int Role::CheckTransport(CBuilding*, int good)
{
    if (!ValidGood(good) || m_acSendCollect[good] == 0)
        return 0;
    int collect = m_acSendCollect[good];
    // need is the order less what SEND piles already expect or have coming. With an order of 10
    // and a pile expecting 3 with 2 on the way, 5 are left to arrange.
    int need = collect;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        const CPile* p = CPileMgr::PileAt(id);
        if (r && r->GetTradeRoleType() == CTradePileRole::SEND && p->m_uGood == good)
            need -= r->GetExpectedAmount() + p->m_uAmountComing;
    }
    if (need <= 0)
        return 0;
    const bool send = (m_auGoodState[good] & kMarkSend) != 0;
    const bool exported = (m_auGoodState[good] & kMarkExport) != 0;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || r->GetTradeRoleType() != CTradePileRole::STOCK || p->m_uGood != good || p->Amount() == 0)
            continue;
        // With both marks set both calls run, the one for EXPORT last.
        if (send)
            r->SetTradeRoleType(CTradePileRole::SEND);
        if (exported)
            r->SetTradeRoleType(CTradePileRole::EXPORT);
        // Stock in the pile covers the order at once. With an order and need of 10 and a pile of
        // 6, both fall to 4 and the order is stored back as 4. An unlimited order is never counted
        // down.
        const int k = std::min<int>(p->Amount(), need);
        if (collect != kUnlimited) {
            collect -= k;
            need -= k;
            m_acSendCollect[good] = static_cast<int8_t>(collect);
        }
        p->RegisterForLogicUpdate(1);
        // A send good gets one stock pile per call; a further one has to wait for a later pass.
        if (send)
            return 1;
    }
    if (need <= 0)
        return 1;
    // True while a SEND or EXPORT pile of this good exists. It is evaluated at the time of the
    // call, since the steps before may have retyped piles.
    auto holding = [&]() {
        for (int i = 0; i < PileCount(); ++i) {
            const int id = m_vPiles[static_cast<size_t>(i)];
            const CTradePileRole* r = TradeRoleOf(id);
            const CPile* p = CPileMgr::PileAt(id);
            if (r && p->m_uGood == good &&
                (r->GetTradeRoleType() == CTradePileRole::SEND || r->GetTradeRoleType() == CTradePileRole::EXPORT))
                return true;
        }
        return false;
    };
    // A send good uses one such pile at a time and stops here while it has one. Raising the
    // expected amounts below therefore concerns goods marked for export alone.
    if (send && holding())
        return 0;
    for (int i = 0; i < PileCount() && need > 0; ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || p->m_uGood != good ||
            (r->GetTradeRoleType() != CTradePileRole::SEND && r->GetTradeRoleType() != CTradePileRole::EXPORT))
            continue;
        // Room may come out negative, hence the clamp; otherwise the expected amount would shrink
        // and need would grow. With need 10 and room 6, the pile expects 6 more and 4 go on to the
        // next pile.
        const int n = std::min(std::max(r->Room(p), 0), need);
        r->SetExpectedAmount(r->GetExpectedAmount() + n);
        need -= n;
        p->RegisterForLogicUpdate(1);
    }
    if (need <= 0)
        return 1;
    if (send && holding())
        return 0;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || r->GetTradeRoleType() != CTradePileRole::FREE)
            continue;
        // A FREE pile is claimed only where its eco sector offers the good. Without an offer the
        // pile would be blocked, waiting for goods that nobody can bring.
        const CEcoSector* s = g_cESMgr.GetEcoSector(p->TileSector());
        if (!s || s->GetGoodOffer(good) == 0 || r->Room(p) <= 0)
            continue;
        // Marking the good on the still empty pile lets the next pass find it: the counting of
        // need and holding() both compare m_uGood.
        p->m_uGood = static_cast<uint8_t>(good);
        r->SetTradeRoleType(send ? CTradePileRole::SEND : CTradePileRole::EXPORT);
        // The pile promises no more than it has room for. Any need beyond that is handled by later
        // calls, as one FREE pile ends this one.
        r->SetExpectedAmount(r->GetExpectedAmount() + std::min(r->Room(p), need));
        p->RegisterForLogicUpdate(1);
        return 1;
    }
    return 0;
}

// The counterpart of CheckTransport for goods offered to a trading partner: it works from
// m_acTradeCollect and sets up EXPORT piles. Unlike the other it may claim several FREE piles in
// one call. Returns 1 if at least one was claimed.
int Role::CheckTradingTransport(CBuilding*, int good)
{
    if (!ValidGood(good) || m_acTradeCollect[good] == 0)
        return 0;
    int need = m_acTradeCollect[good];
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        const CPile* p = CPileMgr::PileAt(id);
        // Goods already expected by or coming to EXPORT piles are taken off, so repeated passes do
        // not reserve the same amount twice.
        if (r && r->GetTradeRoleType() == CTradePileRole::EXPORT && p->m_uGood == good)
            need -= r->GetExpectedAmount() + p->m_uAmountComing;
    }
    if (need <= 0)
        return 0;
    int taken = 0;
    for (int i = 0; i < PileCount() && need > 0; ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        // Besides being FREE, the pile must have no good assigned, or a good set earlier would be
        // overwritten.
        if (!r || r->GetTradeRoleType() != CTradePileRole::FREE || p->m_uGood != 0)
            continue;
        const CEcoSector* s = g_cESMgr.GetEcoSector(p->TileSector());
        if (!s || s->GetGoodOffer(good) == 0)
            continue;
        p->m_uGood = static_cast<uint8_t>(good);
        r->SetTradeRoleType(CTradePileRole::EXPORT);
        // With a need of 12 and room for 8 in each pile, the first pile expects 8 and the second
        // 4, which ends the loop.
        const int n = std::min(std::max(r->Room(p), 0), need);
        r->SetExpectedAmount(r->GetExpectedAmount() + n);
        p->RegisterForLogicUpdate(1);
        need -= n;
        taken = 1;
    }
    return taken;
}

// RequestVehicle uses the result in two ways: 0 means no vehicle is worth ordering, and for its
// own trade the size decides between donkey and cart.
int Role::CalcNrExportGoods(bool neutral) const
{
    const CBuilding* target = CBuildingMgr::GetBuilding(m_uTradeTargetId);
    const Role* t = TradingRoleOf(target);
    int sum = 0;
    for (int good = 1; good < kGoods; ++good) {
        int a = 0;
        if (neutral) {
            if (m_auGoodState[good] & kMarkExport)
                for (int i = 0; i < PileCount(); ++i) {
                    const int id = m_vPiles[static_cast<size_t>(i)];
                    const CTradePileRole* r = TradeRoleOf(id);
                    if (r && r->GetTradeRoleType() == CTradePileRole::EXPORT && CPileMgr::PileAt(id)->m_uGood == good)
                        a += CPileMgr::PileAt(id)->Amount();
                }
        } else {
            // For the building's own trade the open loading order counts, not the goods lying in
            // piles. The order goes down as goods are loaded.
            a = m_acSendLoad[good];
        }
        if (a <= 0)
            continue;
        if (!target) {
            sum += a;
            continue;
        }
        const uint8_t mark = neutral ? kMarkExport : kMarkSend;
        // With a target known, a good counts only if the target has room for it and it still
        // carries the mark for this kind of trade. A target without a trading role lets nothing
        // through.
        if (t && t->GetGoodSpaceAmount(good) > 0 && (m_auGoodState[good] & mark))
            sum += m_acSendLoad[good];
    }
    return sum;
}

// Picks the vehicle by the two buildings: a ship between ports, a cart or donkey if one end is a
// market, and nothing for other pairs. Returns 0 if there is nothing to send or no partner.
int Role::RequestVehicle(CBuilding* b, bool neutral)
{
    if (!b || CalcNrExportGoods(neutral) <= 0)
        return 0;
    CBuilding* d = nullptr;
    if (neutral) {
        d = CBuildingMgr::GetBuilding(m_uTradingBuildingId);
    } else {
        int loads = 0;
        for (int good = 0; good < kGoods; ++good)
            loads += m_acSendLoad[good];
        // A target is looked up only if at least one good is open for loading; otherwise d stays
        // null and the request ends below.
        if (loads >= 1)
            d = CBuildingMgr::GetBuilding(m_uTradeTargetId);
    }
    if (!d)
        return 0;
    if (b->m_uType == kPortType && d->m_uType == kPortType)
        return RequestTradeShip(b, d, neutral);
    if (b->m_uType != kMarketType && d->m_uType != kMarketType)
        return 0;
    // Neutral trade over land goes by donkey; carts are not asked.
    if (neutral)
        return RequestDonkey(b, d, true);
    const int n = CalcNrExportGoods(false);
    if (n == 0)
        return 0;
    // Small loads try the donkey first and large ones the cart: 16 goods ask for a donkey, 17 for
    // a cart. RequestDonkey also returns 1 when one is already listed or the nearest is busy, and
    // then no cart is ordered.
    if (n < 17) {
        if (RequestDonkey(b, d, false))
            return 1;
        return RequestCart(b, d, false);
    }
    if (RequestCart(b, d, false))
        return 1;
    // RequestCart also returns 0 when a cart is already coming. In that case a donkey must not be
    // sent in addition.
    for (const STradersEx& t : m_vIncomingTraders)
        if (t.m_iTransportType == kCart && !t.m_bNeutral)
            return 0;
    return RequestDonkey(b, d, false);
}

// Orders a cart to this building for loading. A cart standing on the ensign tile is preferred and
// starts at once; otherwise the nearest one of the same player is sent here.
int Role::RequestCart(CBuilding* b, CBuilding* d, bool neutral)
{
    for (const STradersEx& t : m_vIncomingTraders)
        if (t.m_iTransportType == kCart && (t.m_bNeutral != 0) == neutral)
            return 0;
    // The slot holds one loading cart. A second would overwrite its id on arrival.
    if (m_sCart.m_bLoading)
        return 0;
    const int ensign = b->m_iEnsignPos;
    const int ex = ensign & 0xFFFF, ey = static_cast<int>(static_cast<uint32_t>(ensign) >> 16);
    // The map is asked only if its layers exist and the ensign lies on it, since the index is
    // computed straight from the coordinates.
    CCart* cart = g_cWorld.HasLayers() && g_cWorld.IsOnMap(ex, ey) ? CartOf(g_cWorld.MapObjectId(g_cWorld.WorldIdx(ex, ey))) : nullptr;
    const bool atBuilding = cart != nullptr;
    if (!cart)
        cart = dynamic_cast<CCart*>(CTransportMgr::GetNearestEntity(kWheeledKind, kCartType, b->Player(), ex, ey));
    // A cart that already has a job belongs to another order and is left alone.
    if (!cart || cart->GetJobType() != JOB_NONE)
        return 0;
    if (!RouteExists(cart->m_iPosition, ensign) && !RouteExists(ensign, d->m_iEnsignPos))
        return 0;
    // Registration has to come before VehicleArrived further down, which removes the entry again.
    // The other way round, a cart already here would stay listed as coming and block the next
    // request.
    RegisterIncomingTrader(cart->m_uId, kCart, neutral);
    cart->SetDepartBuildingID(b->m_uId);
    cart->SetTargetBuildingID(d->m_uId);
    // VehicleArrived decides by the job, so it must be JOB_TO_LOAD before the cart is reported as
    // arrived.
    cart->SetJobType(JOB_TO_LOAD);
    if (atBuilding) {
        cart->SetGoToSource(false);
        VehicleArrived(cart->m_uId, kCart);
    } else {
        // The present position is kept as home before the move order takes the cart away from it.
        cart->m_iHomePosition = cart->m_iPosition;
        cart->SetGoToSource(true);
        cart->SetGoToTarget(false);
        cart->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, 13, 0, ensign, 0));
    }
    cart->SetNeutralTraderStatus(neutral);
    return 1;
}

// Works like RequestCart, but a donkey already listed or the nearest one being busy returns 1, not
// 0. RequestVehicle then looks for no other vehicle. 0 means that no donkey was found.
int Role::RequestDonkey(CBuilding* b, CBuilding* d, bool neutral)
{
    for (const STradersEx& t : m_vIncomingTraders)
        if (t.m_iTransportType == kDonkey && (t.m_bNeutral != 0) == neutral)
            return 1;
    const int ensign = b->m_iEnsignPos;
    const int ex = ensign & 0xFFFF, ey = static_cast<int>(static_cast<uint32_t>(ensign) >> 16);
    // Id 0 serves for a missing map or a place outside it; DonkeyOf turns that into null and the
    // search for the nearest donkey takes over.
    int id = g_cWorld.HasLayers() && g_cWorld.IsOnMap(ex, ey) ? g_cWorld.MapObjectId(g_cWorld.WorldIdx(ex, ey)) : 0;
    ITradeDonkey* donkey = DonkeyOf(id);
    if (!donkey) {
        IEntity* e = CTransportMgr::GetNearestEntity(kHomlingKind, kDonkeyType, b->Player(), ex, ey);
        id = e ? e->m_uId : 0;
        donkey = DonkeyOf(id);
    }
    if (!donkey)
        return 0;
    if (donkey->GetJobType() != JOB_NONE)
        return 1;
    donkey->SetDepartBuildingID(b->m_uId);
    donkey->SetTargetBuildingID(d->m_uId);
    donkey->SetJobType(JOB_TO_LOAD);
    donkey->SetHomePlace();
    RegisterIncomingTrader(id, kDonkey, neutral);
    // The donkey is started by an event that carries this building's id, not by a move order to
    // the ensign place as the cart is.
    if (IEntity* e = CMapObjectMgr::GetEntity(id))
        e->SetEvent(CEntityEvent(EntityEventType::kCarryGood, 0, 0, 0, b->m_uId));
    donkey->SetNeutralTraderStatus(neutral);
    return 1;
}

// Finds the ship lying at the building's working area. The war map comes first, then the slots,
// with the unloading ship before the loading one. Returns 0 if there is none.
int Role::GetShipIDInHarbour() const
{
    const CBuilding* b = Building();
    if (!b || !CWarMap::m_iInitialized)
        return 0;
    const int place = b->m_iWorkingAreaPos;
    // Tile coordinates are divided by 16 to get the war map cell: x = 100 falls into column 6.
    const int sx = (place & 0xFFFF) >> 4, sy = static_cast<int>(static_cast<uint32_t>(place) >> 16) >> 4;
    int id = 0;
    if (sx >= 0 && sx < CWarMap::kColumns && sy >= -1 && sy < CWarMap::kRows - 1)
        id = CWarMap::List(sx, sy, CWarMap::kVehicles).head;
    // Just the head of the cell's vehicle list is examined. If that is not a ship of types 1 to 3,
    // the slots decide.
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    if (e && e->m_uKind == kShipKind && e->m_uType >= 1 && e->m_uType <= kTradeShipType)
        return id;
    if (m_sShip.m_iUnloadingId)
        return m_sShip.m_iUnloadingId;
    return m_sShip.m_iLoadingId;
}

// Orders a trade ship to this port. A 1 also stands for a building that is no port and for a
// neutral request the partner already has open; 0 means a ship is already listed or none is free.
int Role::RequestTradeShip(CBuilding* b, CBuilding* d, bool neutral)
{
    if (b->m_uType != kPortType)
        return 1;
    // If the partner port has a ship request of its own running, that is enough, and the two ports
    // do not both order a ship for one exchange.
    if (neutral)
        if (const Role* r = TradingRoleOf(d); r && r->m_iShipRequests > 0)
            return 1;
    for (const STradersEx& t : m_vIncomingTraders)
        if (t.m_iTransportType == kShip && (t.m_bNeutral != 0) == neutral)
            return 0;
    CTransportShip* ship = nullptr;
    // GetShipIDInHarbour may name a ship of another type, so the type is tested here before the
    // ship is used.
    if (const int harbour = GetShipIDInHarbour(); harbour && ShipOf(harbour) && ShipOf(harbour)->m_uType == kTradeShipType)
        ship = ShipOf(harbour);
    else {
        const int place = b->m_iWorkingAreaPos;
        ship = dynamic_cast<CTransportShip*>(CTransportMgr::GetNearestEntity(
            kShipKind, kTradeShipType, b->Player(), place & 0xFFFF, static_cast<int>(static_cast<uint32_t>(place) >> 16)));
    }
    if (!ship || ship->GetJobType() != JOB_NONE)
        return 0;
    ship->SetDepartHarbourID(b->m_uId);
    ship->SetTargetHarbourID(d->m_uId);
    ship->SetJobType(JOB_TO_LOAD);
    RegisterIncomingTrader(ship->m_uId, kShip, neutral);
    ship->m_iHomePosition = ship->m_iPosition;
    ship->SetGoToSource(true);
    ship->SetGoToTarget(false);
    // The ship is sent to the working area place and not to the ensign, where carts are told to
    // go.
    ship->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, 13, 0, b->m_iWorkingAreaPos, 0));
    ship->SetNeutralTraderStatus(neutral);
    // Counts open ship orders. VehicleArrived takes one off when a neutral ship comes to load on
    // its second leg, and UnloadShip takes one off when a ship is done and goes home.
    ++m_iShipRequests;
    return 1;
}

// Arrivals ---------------------------------------------------------------------------

void Role::VehicleArrived(int vehicle, int type)
{
    // From here on the vehicle is tracked by its slot and no longer by the list of those still
    // coming. Its job then decides: JOB_DELIVER fills the unloading half and JOB_TO_LOAD the
    // loading half.
    UnregisterIncomingTrader(vehicle, type);
    if (type == kShip) {
        CTransportShip* ship = ShipOf(vehicle);
        if (!ship)
            return;
        if (ship->GetJobType() == JOB_DELIVER) {
            m_sShip.m_iUnloadingId = vehicle;
            m_sShip.m_bUnloading = 1;
            // The job changes along with the slot, so a second arrival report for the same ship
            // matches neither branch and does nothing.
            ship->SetJobType(JOB_UNLOADING);
        } else if (ship->GetJobType() == JOB_TO_LOAD) {
            m_sShip.m_iLoadingId = vehicle;
            m_sShip.m_bLoading = 1;
            ship->SetJobType(JOB_LOADING);
            // Trade state 2 is the return leg of an exchange; the order that began it is then
            // settled. The test keeps the counter from going below zero.
            if (ship->m_bNeutralTrader && ship->m_iTradeState == 2 && m_iShipRequests > 0)
                --m_iShipRequests;
        }
    } else if (type == kDonkey) {
        ITradeDonkey* donkey = DonkeyOf(vehicle);
        const CBuilding* b = Building();
        if (!donkey || !b)
            return;
        if (donkey->GetJobType() == JOB_DELIVER) {
            m_sDonkey.m_iUnloadingId = vehicle;
            m_sDonkey.m_bUnloading = 1;
            donkey->SetJobType(JOB_UNLOADING);
        } else if (donkey->GetJobType() == JOB_TO_LOAD && g_cWorld.HasLayers() &&
                   g_cWorld.MapObjectId(b->EnsignWorldIdx()) == vehicle) {
            // A donkey gets here only if it stands on the ensign tile. LoadVehicle and SendVehicle
            // look for it on that tile and would not find it elsewhere.
            m_sDonkey.m_iLoadingId = vehicle;
            m_sDonkey.m_bLoading = 1;
            donkey->SetJobType(JOB_LOADING);
        }
    } else if (type == kCart) {
        CCart* cart = CartOf(vehicle);
        if (!cart)
            return;
        if (cart->GetJobType() == JOB_TO_LOAD) {
            m_sCart.m_iLoadingId = vehicle;
            m_sCart.m_bLoading = 1;
            cart->SetJobType(JOB_LOADING);
        } else if (cart->GetJobType() == JOB_DELIVER) {
            m_sCart.m_iUnloadingId = vehicle;
            m_sCart.m_bUnloading = 1;
            cart->SetJobType(JOB_UNLOADING);
        }
    }
}

// Loading ------------------------------------------------------------------------------

void Role::LoadVehicle()
{
    const CBuilding* b = Building();
    if (!b || (!m_uTradeTargetId && !m_uTradingBuildingId))
        return;
    // One kind of vehicle is served per pass. A cart in the loading slot goes first, then whatever
    // stands on the ensign tile, and a ship last.
    if (m_sCart.m_bLoading) {
        LoadCart();
        return;
    }
    const int standing = g_cWorld.HasLayers() ? g_cWorld.MapObjectId(b->EnsignWorldIdx()) : 0;
    if (CartOf(standing)) {
        LoadCart();
        return;
    }
    if (DonkeyOf(standing)) {
        LoadDonkey();
        return;
    }
    // The trade target is preferred and the trading building stands in when there is none. A port
    // on either side is enough for a ship.
    const CBuilding* d = CBuildingMgr::GetBuilding(m_uTradeTargetId ? m_uTradeTargetId : m_uTradingBuildingId);
    const CBuilding* p = CBuildingMgr::GetBuilding(m_uTradingBuildingId);
    if (b->m_uType == kPortType && ((d && d->m_uType == kPortType) || (p && p->m_uType == kPortType)))
        LoadShip();
}

// Follows the same order as LoadVehicle, so the vehicle just served is the one sent. It trusts its
// caller to have checked IsLoadingFinished.
void Role::SendVehicle()
{
    const CBuilding* b = Building();
    if (!b)
        return;
    if (m_sCart.m_bLoading) {
        SendCart();
        return;
    }
    const int standing = g_cWorld.HasLayers() ? g_cWorld.MapObjectId(b->EnsignWorldIdx()) : 0;
    if (CartOf(standing)) {
        SendCart();
        return;
    }
    // The loading mark is tested as well: a donkey that is merely unloading on the tile is not
    // sent off and does not keep a ship waiting.
    if (DonkeyOf(standing) && m_sDonkey.m_bLoading) {
        SendDonkey();
        return;
    }
    if (m_sShip.m_bLoading)
        SendShip();
}

// Moves goods from one pile per call, so a cart fills up over several passes and the target's room
// is asked again before each.
void Role::LoadCart()
{
    CCart* cart = m_sCart.m_bLoading ? CartOf(m_sCart.m_iLoadingId) : nullptr;
    const Role* target = TradingRoleOf(CBuildingMgr::GetBuilding(m_uTradeTargetId));
    if (!cart)
        return;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || r->GetTradeRoleType() != CTradePileRole::SEND || !ValidGood(p->m_uGood))
            continue;
        const int g = p->m_uGood;
        // The state must be exactly the send mark: a good that is also marked for export is not
        // put on a cart.
        if (m_auGoodState[g] != kMarkSend || m_acSendLoad[g] <= 0 || p->FreeGoods() <= 0)
            continue;
        // If no target role is found, its room is not considered and the cart's own space decides
        // alone.
        if ((target && target->GetGoodSpaceAmount(g) <= 0) || !cart->IsSpaceAvailable(g))
            continue;
        const int n = std::min<int>(m_acSendLoad[g], p->FreeGoods());
        // AddGood returns what did not fit. With an order of 20 and 8 free goods, n is 8; if the
        // cart returns 3, then 5 were taken, the pile loses 5 and the order drops to 15.
        const int taken = n - cart->AddGood(g, n);
        if (taken > 0)
            p->DecreaseUnforeseen(taken);
        if (m_acSendLoad[g] != kUnlimited)
            m_acSendLoad[g] = static_cast<int8_t>(m_acSendLoad[g] - taken);
        return;
    }
}

void Role::LoadDonkey()
{
    if (m_sDonkey.m_bLoading)
        UnloadDonkeyOrShipGoods(m_sDonkey.m_iLoadingId, kDonkey);
}

void Role::LoadShip()
{
    if (m_sShip.m_bLoading)
        UnloadDonkeyOrShipGoods(m_sShip.m_iLoadingId, kShip);
}

// Loads a donkey or a ship pile by pile (the name is the loader's: it
// unloads the piles onto the vehicle).
void Role::UnloadDonkeyOrShipGoods(int vehicle, int type)
{
    SVehicle v = SVehicle::Of(vehicle, type);
    if (!v)
        return;
    // Neutral trade works on the trade orders and the trading building; the building's own trade
    // works on the send orders and the trade target. The choice holds for all piles of this call.
    const bool neutral = v.Neutral();
    const int leg = v.Leg();
    CBuilding* d = CBuildingMgr::GetBuilding(neutral ? m_uTradingBuildingId : m_uTradeTargetId);
    Role* dr = TradingRoleOf(d);
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || !ValidGood(p->m_uGood))
            continue;
        const int g = p->m_uGood;
        const int counter = neutral ? m_acTradeLoad[g] : m_acSendLoad[g];
        // Both partner building and role must exist here, unlike for a cart, because the exchange
        // below calls the partner's role.
        if (counter <= 0 || p->FreeGoods() <= 0 || !d || !dr || dr->GetGoodSpaceAmount(g) <= 0)
            continue;
        const int type3 = r->GetTradeRoleType();
        if (neutral) {
            // On the first leg goods leave from EXPORT piles. On the second they come from the
            // EXPORT_RESERVED piles that were set aside when the first leg was loaded.
            if (!((type3 == CTradePileRole::EXPORT && leg == 1) || (type3 == CTradePileRole::EXPORT_RESERVED && leg == 2)))
                continue;
            if (!CInternationalTrader::CheckGoodMatch(m_uBuildingId, d->m_uId, g))
                continue;
            // A good is started only when its EXPORT or its reserved piles hold exactly
            // kMaxTradingGoodAmount. A good that already belongs to the load may be topped up with
            // less.
            const bool sixteen = (m_auGoodState[g] & kMarkExport) &&
                                 (AmountOfType(*this, g, CTradePileRole::EXPORT) == kMaxTradingGoodAmount ||
                                  AmountOfType(*this, g, CTradePileRole::EXPORT_RESERVED) == kMaxTradingGoodAmount);
            if (!sixteen && !v.Has(g))
                continue;
        } else if (type3 != CTradePileRole::SEND) {
            continue;
        }
        if (!v.Space(g) || (v.ship && v.ship->IsFull()))
            continue;
        // A reserved pile gives its reserved amount, others the smaller of order and free goods.
        // With an order of 10 and 8 free, e is 8; if the partner exports 20 and 16 are aboard, an
        // EXPORT pile then gives only 4.
        int e = type3 == CTradePileRole::EXPORT_RESERVED ? r->GetReserveAmount() : std::min(counter, p->FreeGoods());
        // No more leaves than the partner holds to send back, over the
        // whole load, not pile by pile.
        if (type3 == CTradePileRole::EXPORT)
            e = std::min(e, std::max(0, dr->GetTotalExportedGoodAmount(d) - TotalLoad(v)));
        // The reserved amount was fixed earlier and may exceed what the pile has free now, so the
        // limit is applied once more for all cases.
        e = std::min(e, p->FreeGoods());
        if (e <= 0)
            continue;
        const int taken = e - v.AddGood(g, e);
        if (taken <= 0)
            continue;
        p->DecreaseUnforeseen(taken);
        // What the building's own ship leaves in the pile becomes export goods. IsLoadingFinished
        // counts SEND piles only and so does not hold the ship back for this rest.
        if (v.ship && !neutral && p->Amount() > 0)
            r->SetTradeRoleType(CTradePileRole::EXPORT);
        if (!neutral) {
            if (m_acSendLoad[g] != kUnlimited)
                m_acSendLoad[g] = static_cast<int8_t>(m_acSendLoad[g] - taken);
            continue;
        }
        m_acTradeLoad[g] = static_cast<int8_t>(m_acTradeLoad[g] - taken);
        // Loading the first leg fixes the exchange on both sides: the partner sets aside as many
        // goods for the way back, and both buildings claim piles for what they will receive. On
        // the return leg this is already done.
        if (leg == 1) {
            dr->ReserveExportPile(m_uBuildingId, g, taken);
            dr->ReserveImportPile(taken);
            ReserveImportPile(taken);
        }
        // A reserved pile that was not emptied goes back to EXPORT, so its rest is open to the
        // next exchange.
        if (CTradePileRole* again = TradeRoleOf(id);
            again && again->GetTradeRoleType() == CTradePileRole::EXPORT_RESERVED && CPileMgr::PileAt(id)->Amount() > 0)
            again->SetTradeRoleType(CTradePileRole::EXPORT);
    }
}

// Sets aside goods for the return leg, pile by pile, until n is covered. The good given does not
// narrow the choice: the exchange pays with whatever the EXPORT piles hold. If they hold too
// little, less is reserved.
void Role::ReserveExportPile(int, int good, int n)
{
    for (int i = 0; i < PileCount() && n > 0; ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || r->GetTradeRoleType() != CTradePileRole::EXPORT || p->Amount() == 0)
            continue;
        (void)good;
        r->SetTradeRoleType(CTradePileRole::EXPORT_RESERVED);
        // ReservesGood reports how much it could take from this pile, and the remainder is carried
        // on to the next one.
        n -= r->ReservesGood(n, p->m_uGood, p);
    }
}

// Claims FREE piles for n incoming goods and counts each as a full pile. With 8 to a pile, 12
// goods take two: n goes from 12 to 4 to -4. If the FREE piles run out, the rest gets no pile and
// nothing is reported.
void Role::ReserveImportPile(int n)
{
    for (int i = 0; i < PileCount() && n > 0; ++i) {
        CTradePileRole* r = TradeRoleOf(m_vPiles[static_cast<size_t>(i)]);
        if (!r || r->GetTradeRoleType() != CTradePileRole::FREE)
            continue;
        r->SetTradeRoleType(CTradePileRole::IMPORT);
        n -= CPile::kMaxAmount;
    }
}

// Tells whether the loading vehicle should leave: when it is full, or when no SEND pile has or
// expects anything it could still take. Returns false if no vehicle is loading.
bool Role::IsLoadingFinished()
{
    SVehicle v;
    if (m_sShip.m_bLoading)
        v = SVehicle::Of(m_sShip.m_iLoadingId, kShip);
    else if (m_sDonkey.m_bLoading)
        v = SVehicle::Of(m_sDonkey.m_iLoadingId, kDonkey);
    else if (m_sCart.m_bLoading) {
        v = SVehicle::Of(m_sCart.m_iLoadingId, kCart);
        if (!v) {
            // The cart is gone, so its slot is emptied. RequestCart refuses while the loading mark
            // is set, and no new cart could be ordered otherwise.
            m_sCart = SVehicleSlot();
            return false;
        }
    }
    if (!v)
        return false;
    if (v.Full())
        return true;
    const CBuilding* d = CBuildingMgr::GetBuilding(v.Neutral() ? m_uTradingBuildingId : m_uTradeTargetId);
    const Role* dr = TradingRoleOf(d);
    // Without piles nothing can be added any more, so waiting would have no end.
    if (PileCount() == 0)
        return true;
    int sum = 0;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        const CPile* p = CPileMgr::PileAt(id);
        if (!r || r->GetTradeRoleType() != CTradePileRole::SEND || !ValidGood(p->m_uGood))
            continue;
        const int g = p->m_uGood;
        // Goods that could not be loaded anyway are skipped: no mark, no open order, no space
        // aboard or no room at the partner. Counting them would hold the vehicle here for nothing.
        if (m_auGoodState[g] == 0 || m_acSendLoad[g] <= 0 || !v.Space(g) || (dr && dr->GetGoodSpaceAmount(g) <= 0))
            continue;
        sum += p->Amount() + p->m_uAmountComing;
        // Expected goods count only while the sector still offers the good. With 0 lying, 3 coming
        // and 5 expected, the sum is 8 with an offer and 3 without; once those 3 are loaded and no
        // more are coming, the vehicle leaves.
        if (const CEcoSector* s = g_cESMgr.GetEcoSector(p->TileSector()); s && s->GetGoodOffer(g) != 0)
            sum += r->GetExpectedAmount();
    }
    return sum == 0;
}

// Sending ------------------------------------------------------------------------------

void Role::SendShip()
{
    CTransportShip* ship = ShipOf(m_sShip.m_iLoadingId);
    const int loading = m_sShip.m_iLoadingId;
    // The slot is freed first, so it is also clear when the ship no longer exists or has no
    // destination.
    m_sShip.m_iLoadingId = 0;
    m_sShip.m_bLoading = 0;
    if (!ship) {
        (void)loading;
        return;
    }
    CBuilding* d = CBuildingMgr::GetBuilding(ship->m_bNeutralTrader ? m_uTradingBuildingId : m_uTradeTargetId);
    if (!d)
        return;
    // The destination learns of the ship before it sails. Its VehicleArrived takes the entry off
    // again.
    if (Role* dr = TradingRoleOf(d))
        dr->RegisterIncomingTrader(ship->m_uId, kShip, ship->m_bNeutralTrader != 0);
    // JOB_DELIVER is what makes the arrival at the other building start the unloading and not a
    // loading.
    ship->SetJobType(JOB_DELIVER);
    ship->SetHomeID(m_uBuildingId);
    ship->MoveToTarget();
}

void Role::SendDonkey()
{
    ITradeDonkey* donkey = DonkeyOf(m_sDonkey.m_iLoadingId);
    // The id is copied before the slot is cleared, as it is still needed to register the donkey at
    // its destination.
    const int id = m_sDonkey.m_iLoadingId;
    m_sDonkey.m_iLoadingId = 0;
    m_sDonkey.m_bLoading = 0;
    if (!donkey)
        return;
    const int d = donkey->IsNeutralTrader() ? m_uTradingBuildingId : m_uTradeTargetId;
    if (Role* dr = TradingRoleOf(CBuildingMgr::GetBuilding(d)))
        dr->RegisterIncomingTrader(id, kDonkey, donkey->IsNeutralTrader());
    donkey->SetTargetBuildingID(d);
    donkey->SetDepartBuildingID(m_uBuildingId);
    donkey->SetJobType(JOB_DELIVER);
    donkey->NextStep();
}

void Role::SendCart()
{
    CCart* cart = CartOf(m_sCart.m_iLoadingId);
    // Only the loading half is reset. The unloading half is carried over, because another cart may
    // be unloading here at the same time.
    m_sCart = SVehicleSlot{0, 0, m_sCart.m_bUnloading, m_sCart.m_iUnloadingId};
    CBuilding* target = CBuildingMgr::GetBuilding(m_uTradeTargetId);
    if (!cart)
        return;
    // The way is checked again from where the cart stands now, since it may have been cut since
    // the cart was ordered.
    if (target && RouteExists(cart->m_iPosition, target->m_iEnsignPos)) {
        if (Role* tr = TradingRoleOf(target))
            tr->RegisterIncomingTrader(cart->m_uId, kCart, cart->m_bNeutralTrader != 0);
        cart->SetTargetBuildingID(target->m_uId);
        cart->SetJobType(JOB_DELIVER);
        cart->MoveToTarget();
        // Wakes the building soon after the departure, so that its next pass can prepare another
        // load.
        if (CBuilding* b = Building())
            b->RegisterForLogicUpdate(1);
        return;
    }
    // No way there: what this building has no room for is put down at the
    // target, and the cart goes home.
    if (target) {
        SVehicle v{cart, nullptr, nullptr};
        for (int g = 1; g < kGoods; ++g) {
            const int n = cart->GetGoodAmount(g);
            if (n > 0 && GetGoodSpaceAmount(g) <= 0)
                DropRest(v, g, n, target->m_iEnsignPos);
        }
    }
    // Goods that were not put down stay aboard on the way home.
    cart->TryToGoHome();
}

// Ends a loading early. If the target is a site or a ready building the vehicle leaves with what
// it has; otherwise it is released and the slot freed. One slot is handled per call, in the order
// ship, cart, donkey.
void Role::CancelLoadingVehicle()
{
    const CBuilding* target = CBuildingMgr::GetBuilding(m_uTradeTargetId);
    const bool usable = target && (target->m_uFlags & (CBuilding::kFlagSite | CBuilding::kFlagReady));
    if (m_sShip.m_bLoading) {
        if (usable) {
            SendShip();
        } else {
            if (CTransportShip* ship = ShipOf(m_sShip.m_iLoadingId))
                ship->TryToGoHome();
            m_sShip.m_iLoadingId = 0;
            m_sShip.m_bLoading = 0;
        }
    } else if (m_sCart.m_bLoading) {
        if (usable) {
            SendCart();
        } else {
            if (CCart* cart = CartOf(m_sCart.m_iLoadingId))
                cart->TryToGoHome();
            m_sCart.m_iLoadingId = 0;
            m_sCart.m_bLoading = 0;
        }
    } else if (m_sDonkey.m_bLoading) {
        if (usable) {
            SendDonkey();
        } else {
            if (ITradeDonkey* donkey = DonkeyOf(m_sDonkey.m_iLoadingId))
                donkey->SetFree();
            m_sDonkey.m_iLoadingId = 0;
            m_sDonkey.m_bLoading = 0;
        }
    }
}

// Unloading ----------------------------------------------------------------------------

void Role::UnloadShip()
{
    CBuilding* b = Building();
    CTransportShip* ship = ShipOf(m_sShip.m_iUnloadingId);
    // A ship that has vanished must release the slot, or its unloading mark would stay set
    // forever.
    if (!b || !ship) {
        m_sShip.m_iUnloadingId = 0;
        m_sShip.m_bUnloading = 0;
        return;
    }
    const bool neutral = ship->m_bNeutralTrader != 0;
    // A neutral ship of another player has come to exchange goods and will load for its way back.
    // Any other ship simply goes home after unloading.
    const bool foreign = neutral && ship->OwnerPlayer() != b->Player();
    SVehicle v{nullptr, ship, nullptr};
    bool left = false;
    for (int g = 1; g < kGoods; ++g)
        if (const int n = ship->GetGoodAmount(g); n > 0) {
            // AddGood of the building returns what found no pile. With 20 aboard and a rest of 6,
            // the ship gives up 14.
            const int rest = AddGood(g, n, neutral);
            ship->RemoveGood(g, n - rest);
            left = left || rest > 0;
        }
    if (left) {
        // Goods are dropped on the ground only if the building has no room for them. A good with
        // room left stays aboard and is tried again in the next pass.
        for (int g = 1; g < kGoods; ++g)
            if (const int n = ship->GetGoodAmount(g); n > 0 && GetGoodSpaceAmount(g) <= 0)
                DropRest(v, g, n, b->m_iEnsignPos);
        // The slot keeps the ship while anything is left aboard, so the next TransportHandling
        // continues the unloading.
        if (TotalLoad(v) > 0)
            return;
        ship->SetJobType(JOB_NONE);
        m_sShip.m_iUnloadingId = 0;
        m_sShip.m_bUnloading = 0;
        if (foreign) {
            // Starts a whole pass from inside one. The unloading mark was cleared just before, so
            // that pass does not enter UnloadShip again for this ship.
            TransportHandling(b);
            return;
        }
        UnregisterIncomingTrader(ship->m_uId, kShip);
        ship->TryToGoHome();
        return;
    }
    const int id = ship->m_uId;
    m_sShip.m_iUnloadingId = 0;
    m_sShip.m_bUnloading = 0;
    if (foreign) {
        // The old entry has to go first, because StartLoadIntTraderShip registers the ship anew
        // and a duplicate would be refused.
        UnregisterIncomingTrader(id, kShip);
        // StartLoadIntTraderShip turns the ship around only if it has no job, so the job is
        // cleared before the call.
        ship->SetJobType(JOB_NONE);
        StartLoadIntTraderShip(id);
        return;
    }
    CancelIncomingChargeTraders();
    ship->SetJobType(JOB_NONE);
    if (m_iShipRequests > 0)
        --m_iShipRequests;
    ship->TryToGoHome();
}

// Follows the steps of UnloadShip for a donkey. The return load starts only while a trading
// building is still set; without one the foreign donkey is sent home empty.
void Role::UnloadDonkey()
{
    CBuilding* b = Building();
    ITradeDonkey* donkey = DonkeyOf(m_sDonkey.m_iUnloadingId);
    const int id = m_sDonkey.m_iUnloadingId;
    if (!b || !donkey) {
        m_sDonkey.m_iUnloadingId = 0;
        m_sDonkey.m_bUnloading = 0;
        return;
    }
    // The owner and the position come from the entity, as the donkey interface is used here for
    // its load and job alone.
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    const bool neutral = donkey->IsNeutralTrader();
    const bool foreign = neutral && e && e->OwnerPlayer() != b->Player();
    SVehicle v{nullptr, nullptr, donkey};
    bool left = false;
    for (int g = 1; g < kGoods; ++g)
        if (const int n = donkey->GetGoodAmount(g); n > 0) {
            const int rest = AddGood(g, n, neutral);
            donkey->RemoveGood(g, n - rest);
            left = left || rest > 0;
        }
    if (left) {
        for (int g = 1; g < kGoods; ++g)
            if (const int n = donkey->GetGoodAmount(g); n > 0 && GetGoodSpaceAmount(g) <= 0)
                DropRest(v, g, n, e ? e->m_iPosition : b->m_iEnsignPos);
        // With goods still aboard the donkey stays in the unloading slot and the next pass tries
        // again.
        if (TotalLoad(v) > 0)
            return;
        donkey->SetJobType(JOB_NONE);
        donkey->NextStep();
        m_sDonkey.m_iUnloadingId = 0;
        m_sDonkey.m_bUnloading = 0;
        if (foreign)
            TransportHandling(b);
        else
            donkey->TryToGoHome();
        return;
    }
    m_sDonkey.m_iUnloadingId = 0;
    m_sDonkey.m_bUnloading = 0;
    // As with the ship, the job must be cleared before StartLoadIntTraderDonkey, which does
    // nothing more than fill the slot for a donkey that has one.
    donkey->SetJobType(JOB_NONE);
    donkey->NextStep();
    if (foreign && m_uTradingBuildingId != 0)
        StartLoadIntTraderDonkey(id);
    else
        donkey->TryToGoHome();
}

// Simpler than the other two, as a cart has no return leg: it puts its goods into piles, drops
// what has no room and goes home. While goods remain aboard it keeps the slot for the next pass.
void Role::UnloadCart()
{
    CBuilding* b = Building();
    CCart* cart = CartOf(m_sCart.m_iUnloadingId);
    if (!b || !cart) {
        m_sCart.m_iUnloadingId = 0;
        m_sCart.m_bUnloading = 0;
        return;
    }
    cart->ClearNeutralTraderStatus();
    SVehicle v{cart, nullptr, nullptr};
    for (int g = 1; g < kGoods; ++g)
        if (const int n = cart->GetGoodAmount(g); n > 0) {
            const int rest = AddGood(g, n, false);
            cart->RemoveGood(g, n - rest);
            if (rest > 0 && GetGoodSpaceAmount(g) <= 0)
                DropRest(v, g, rest, b->m_iEnsignPos);
        }
    if (TotalLoad(v) > 0)
        return;
    cart->SetJobType(JOB_NONE);
    m_sCart.m_iUnloadingId = 0;
    m_sCart.m_bUnloading = 0;
    cart->TryToGoHome();
}

// Turns a foreign ship around for the second half of an exchange. It takes the loading slot
// directly, without an arrival, because the ship is already lying here.
void Role::StartLoadIntTraderShip(int id)
{
    CTransportShip* ship = ShipOf(id);
    if (!ship)
        return;
    m_sShip.m_iLoadingId = id;
    m_sShip.m_bLoading = 1;
    if (ship->GetJobType() != JOB_NONE)
        return;
    // The old departure harbour is read before the next line overwrites it. A ship that came from
    // 12 to 30 ends with target 12 and departure 30.
    ship->SetTargetHarbourID(ship->GetDepartHarbourID());
    ship->SetDepartHarbourID(m_uBuildingId);
    ship->SetJobType(JOB_TO_LOAD);
    RegisterIncomingTrader(id, kShip, ship->m_bNeutralTrader != 0);
    ship->SetNeutralTraderStatus(true);
}

// The same turn for a donkey, which in addition gets the event with this building's id that
// RequestDonkey also uses.
void Role::StartLoadIntTraderDonkey(int id)
{
    ITradeDonkey* donkey = DonkeyOf(id);
    if (!donkey)
        return;
    m_sDonkey.m_iLoadingId = id;
    m_sDonkey.m_bLoading = 1;
    if (donkey->GetJobType() != JOB_NONE)
        return;
    donkey->SetTargetBuildingID(donkey->GetDepartBuildingID());
    donkey->SetDepartBuildingID(m_uBuildingId);
    donkey->SetJobType(JOB_TO_LOAD);
    RegisterIncomingTrader(id, kDonkey, donkey->IsNeutralTrader());
    if (IEntity* e = CMapObjectMgr::GetEntity(id))
        e->SetEvent(CEntityEvent(EntityEventType::kCarryGood, 0, 0, 0, m_uBuildingId));
    donkey->SetNeutralTraderStatus(true);
}

// Cancels --------------------------------------------------------------------------------

void Role::CancelIncomingChargeTraders()
{
    // i moves on only if the entry at its place is still the same one, since removals shift the
    // last entry forward.
    for (size_t i = 0; i < m_vIncomingTraders.size();) {
        // A copy is needed: the calls below can change the list, and a reference would then show
        // another entry or none.
        const STradersEx t = m_vIncomingTraders[i];
        bool removed = false;
        if (t.m_iTransportType == kDonkey) {
            ITradeDonkey* donkey = DonkeyOf(t.m_iVehicleId);
            if (donkey && donkey->GetJobType() == JOB_TO_LOAD) {
                // Told that both ends are gone, the donkey gives up its order to load.
                donkey->DepartBuildingDestroyed();
                donkey->TargetBuildingDestroyed();
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kDonkey) != 0;
            }
            // A neutral donkey is taken off the list whatever its job and is sent back to its own
            // trading building with a delivery job.
            if (donkey && t.m_bNeutral) {
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kDonkey) != 0 || removed;
                donkey->SetJobType(JOB_DELIVER);
                donkey->GoToHomeTradingBuilding();
            }
        } else if (t.m_iTransportType == kCart) {
            if (CCart* cart = CartOf(t.m_iVehicleId); cart && cart->GetJobType() == JOB_TO_LOAD) {
                cart->DepartBuildingDestroyed();
                cart->TargetBuildingDestroyed();
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kCart) != 0 || removed;
            }
        } else if (t.m_iTransportType == kShip) {
            CTransportShip* ship = ShipOf(t.m_iVehicleId);
            if (ship && ship->GetJobType() == JOB_TO_LOAD) {
                ship->DepartHarbourDestroyed();
                ship->TargetHarbourDestroyed();
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kShip) != 0 || removed;
            }
            // The entry of a neutral ship goes even if the ship was not on its way to load or no
            // longer exists.
            if (t.m_bNeutral)
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kShip) != 0 || removed;
        }
        // A removal (here or by the vehicle) moved another entry into this
        // place: look at it again.
        (void)removed;
        if (SameEntry(m_vIncomingTraders, i, t))
            ++i;
    }
}

// Turns away vehicles that are bringing goods to this building. They are told about the lost
// target alone, as the building they came from is unaffected.
void Role::CancelIncomingDeliverTraders()
{
    for (size_t i = 0; i < m_vIncomingTraders.size();) {
        const STradersEx t = m_vIncomingTraders[i];
        bool removed = false;
        if (t.m_iTransportType == kDonkey) {
            if (ITradeDonkey* donkey = DonkeyOf(t.m_iVehicleId); donkey && donkey->GetJobType() == JOB_DELIVER) {
                donkey->TargetBuildingDestroyed();
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kDonkey) != 0;
            }
        } else if (t.m_iTransportType == kCart) {
            CCart* cart = CartOf(t.m_iVehicleId);
            if (cart && cart->GetJobType() == JOB_DELIVER) {
                cart->TargetBuildingDestroyed();
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kCart) != 0 || removed;
            } else if (!cart) {
                // The entry of a cart that no longer exists is cleaned up along the way.
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kCart) != 0;
            }
        } else if (t.m_iTransportType == kShip) {
            if (CTransportShip* ship = ShipOf(t.m_iVehicleId); ship && ship->GetJobType() == JOB_DELIVER) {
                ship->TargetHarbourDestroyed();
                removed = UnregisterIncomingTrader(t.m_iVehicleId, kShip) != 0 || removed;
            }
        }
        (void)removed;
        if (SameEntry(m_vIncomingTraders, i, t))
            ++i;
    }
}

// Points vehicles that are yet to load here to another target. Neutral donkeys and ships keep
// theirs, since they belong to the exchange with the trading building. Vehicles arriving with a
// delivery are not touched either.
void Role::SetNewTraderTarget(int target)
{
    for (size_t i = 0; i < m_vIncomingTraders.size();) {
        const STradersEx t = m_vIncomingTraders[i];
        if (t.m_iTransportType == kDonkey) {
            if (ITradeDonkey* donkey = DonkeyOf(t.m_iVehicleId); donkey && !t.m_bNeutral && donkey->GetJobType() == JOB_TO_LOAD)
                donkey->SetTargetBuildingID(target);
        } else if (t.m_iTransportType == kShip) {
            if (CTransportShip* ship = ShipOf(t.m_iVehicleId); ship && !t.m_bNeutral && ship->GetJobType() == JOB_TO_LOAD)
                ship->SetTargetHarbourID(target);
        } else if (t.m_iTransportType == kCart) {
            CCart* cart = CartOf(t.m_iVehicleId);
            if (!cart) {
                UnregisterIncomingTrader(t.m_iVehicleId, kCart);
                // i stays where it is, because the removal moved the last entry into this place.
                continue;
            }
            if (cart->GetJobType() == JOB_TO_LOAD)
                cart->SetTargetBuildingID(target);
        }
        ++i;
    }
    // A vehicle already loading has left the list and is reached through its slot. The first one
    // found in the order ship, cart, donkey is changed.
    if (CTransportShip* ship = m_sShip.m_bLoading ? ShipOf(m_sShip.m_iLoadingId) : nullptr)
        ship->SetTargetHarbourID(target);
    else if (CCart* cart = m_sCart.m_bLoading ? CartOf(m_sCart.m_iLoadingId) : nullptr)
        cart->SetTargetBuildingID(target);
    else if (ITradeDonkey* donkey = m_sDonkey.m_bLoading ? DonkeyOf(m_sDonkey.m_iLoadingId) : nullptr)
        donkey->SetTargetBuildingID(target);
}
