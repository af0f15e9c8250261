// The sector's side of the goods traffic: requests queued by buildings, the
// matching pass of tick phase 15, carriers sent from pile to pile, room
// asked for in storage buildings, and goods loaded into carts.
#include <algorithm>
#include <cstdint>
#include <span>

#include "baselib/Trace.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EconomyEntities.h"
#include "logic/GoodTransportPriority.h"
#include "logic/IBuildingMgr.h"
#include "logic/IPileMgr.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Vehicle.h"
#include "world/Grid.h"

using EconomyEntities::Animated;
using EconomyEntities::OfKind;

namespace {

// Bounds the array on the stack; requesters beyond it are lost for this pass, as the queue is
// emptied all the same.
constexpr int kMaxCandidates = 100;
// The fixed score of a construction site equals urgency 1 at distance 1. A finished building with
// urgency 20 at distance 10 scores 131072 and goes first; with urgency 5 at that distance it
// scores 32768 and waits.
constexpr uint32_t kSiteScore = 0x10000;
// More consumers than any good has; the supply priority writes at most this many.
constexpr int kMaxConsumers = 80;

struct SCandidate {
    IAnimatedEntity* building;
    // The offered pile nearest to the building, 0 when there is none.
    int source;
    // 0 means that the building cannot be served in this pass.
    uint32_t score;
};

int Distance(const IEntity& a, const IEntity& b)
{
    return Grid::Distance(a.X() - b.X(), a.Y() - b.Y());
}

bool Working(const IEntity& b)
{
    return (b.m_uFlags & ENTITY_FLAG_WORKING) != 0;
}

bool IsTrader(int type)
{
    return type == BUILDING_PORT || type == BUILDING_MARKETPLACE;
}

int PileOf(const IBuildingMgr* m, int building, int good)
{
    return m ? m->GetPileIdWithGood(building, good) : 0;
}

int NeedPileOf(const IBuildingMgr* m, int building, int good)
{
    return m ? m->GetPileIdWithNeedForGood(building, good) : 0;
}

} // namespace

void CEcoSector::RequestGood(int requester, int good)
{
    // The queue holds 16-bit ids, so a larger one would be cut to that of another entity; 0 stands
    // for no entity.
    if (good < 0 || good >= kGoods || requester <= 0 || requester > 0xFFFF)
        return;
    m_cRequests.Push(good, static_cast<uint16_t>(requester));
}

void CEcoSector::CleanUpBuildingNeed(int building)
{
    const size_t taken = m_cRequests.Remove(static_cast<uint16_t>(building));
    for (size_t n = 0; n < taken; ++n)
        QWSupportTracePrintF(0, "CleanUpBuildingNeed  erase building %u", static_cast<unsigned int>(building));
}

// Goes through the goods by rank and starts at most one transport for each. For a good it picks
// the consumer type furthest behind its share, scores that type's requesters by urgency and
// distance, and sends a carrier to the best.
void CEcoSector::InitTransport()
{
    // Turns the table from good to rank into one from rank to good, where 0 marks an unused rank.
    // A good ranked outside 1 to kGoods - 1 is not served, and its queue stays.
    int goodOfRank[kGoods] = {};
    for (int g = 1; g < kGoods; ++g) {
        const int r = m_cTransportPriority.GetRank(g);
        if (r >= 1 && r < kGoods)
            goodOfRank[r] = g;
    }
    const IBuildingMgr* buildings = g_pBuildingMgr;
    SDistributionInfo consumers[kMaxConsumers];
    SCandidate candidates[kMaxCandidates];
    // Each transport uses up a carrier, so when few are idle the goods of the first ranks get
    // them.
    for (int rank = 1; rank < kGoods; ++rank) {
        const int g = goodOfRank[rank];
        if (g == 0 || m_cRequests.Empty(g))
            continue;
        const std::span<const uint16_t> queue = m_cRequests.Of(g);
        // A queued id that is no longer a building is passed over; the
        // queue is emptied below, so it goes with the others.
        auto requester = [](uint16_t id) { return OfKind(id, EconomyEntities::kBuilding); };
        const int n = m_cSupplyPriority.GetNumberOfSupplyBuildings(static_cast<PILE_TYPES>(g), consumers, kMaxConsumers);
        int chosen = -1;
        uint32_t bestRatio = 0xFFFFFFFFu;
        for (int i = 0; i < n; ++i) {
            const int type = consumers[i].m_iBuildingType;
            const int share = consumers[i].m_iShare;
            if (share <= 0)
                continue;
            const uint32_t delivered = type >= 0 && type < kDeliveryTypes ? m_aDeliveries[type] : 0;
            // Deliveries per share in fixed point; the lowest wins, and a tie keeps the earlier
            // entry. 3 deliveries at share 50 give 896 / 50 = 17, ahead of 1 at share 10 with 384
            // / 10 = 38. The added half delivery orders types that have received nothing by share:
            // 2 against 12.
            const uint32_t ratio = (delivered * 256u + 128u) / static_cast<uint32_t>(share);
            if (ratio >= bestRatio)
                continue;
            // A type is chosen only if a working building of it asks now; otherwise its low ratio
            // would block the others.
            const bool asks = std::any_of(queue.begin(), queue.end(), [&](uint16_t id) {
                const IAnimatedEntity* b = requester(id);
                return b && b->m_uType == type && Working(*b);
            });
            if (asks) {
                chosen = type;
                bestRatio = ratio;
            }
        }
        int count = 0;
        for (uint16_t id : queue) {
            if (count == kMaxCandidates)
                break;
            IAnimatedEntity* b = requester(id);
            if (!b)
                continue;
            // A good without consumer entries serves whoever asks, construction sites included.
            // Otherwise ports and marketplaces may compete beside the chosen type, even when no
            // type was chosen.
            const bool take = n == 0 ? true : Working(*b) && (b->m_uType == chosen || IsTrader(b->m_uType));
            if (take)
                candidates[count++] = {b, 0, 0};
        }
        // Requests last for one pass: losers and those without a source must ask again. The
        // queue's span is not to be used after this.
        m_cRequests.Clear(g);
        if (count == 0)
            continue;
        const int offers = m_aOfferHead[g];
        for (int i = 0; i < count; ++i) {
            SCandidate& c = candidates[i];
            const int target = PileOf(buildings, c.building->m_uId, g);
            c.source = target && g_pPileMgr ? g_pPileMgr->GetNearestPile(offers, c.building->X(), c.building->Y()) : 0;
            // The score stays 0, which cannot win, since the search below starts at 0 and asks for
            // more.
            if (!target || !c.source)
                continue;
            if (c.building->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION) {
                c.score = kSiteScore;
                continue;
            }
            const IAnimatedEntity* source = Animated(c.source);
            // At least 1, so that a pile at the building's own position does not divide by zero.
            const int64_t d = source ? std::max(Distance(*c.building, *source), 1) : 1;
            // Computed in 64 bits, as the product may exceed 32: urgency 3 at distance 12 gives
            // 196608 / 12 = 16384. The next line clamps the result to what the score field holds.
            const int64_t score = static_cast<int64_t>(g_pPileMgr->CalcUrgent(target)) * 65536 / d;
            c.score = score > 0 ? static_cast<uint32_t>(std::min<int64_t>(score, 0xFFFFFFFFll)) : 0u;
        }
        const SCandidate* winner = nullptr;
        uint32_t best = 0;
        for (int i = 0; i < count; ++i) {
            const SCandidate& c = candidates[i];
            // A building whose own needing pile is the nearest source is passed over, since the
            // good would be carried onto the pile it came from. Equal scores leave the earlier
            // request in front.
            if (c.score > best && NeedPileOf(buildings, c.building->m_uId, g) != c.source) {
                winner = &c;
                best = c.score;
            }
        }
        if (!winner)
            continue;
        const int dest = NeedPileOf(buildings, winner->building->m_uId, g);
        // A transport that could not start is not counted, so the type keeps its place for the
        // next pass.
        if (dest && TransportGood(winner->source, dest) && chosen >= 0 && chosen < kDeliveryTypes)
            ++m_aDeliveries[chosen];
    }
}

int CEcoSector::TransportGood(int fromPile, int toPile)
{
    if (fromPile == toPile || fromPile == 0 || toPile == 0 || !g_pPileMgr)
        return 0;
    const IAnimatedEntity* source = Animated(fromPile);
    if (!source || !Animated(toPile))
        return 0;
    // The order lets a failure be undone: the carrier is bound to the source, then to the target,
    // and leaves the offer when both have accepted. If the target refuses, releasing the source
    // restores the earlier state.
    const int carrier = ReserveCarrierAt(*source);
    if (carrier == 0)
        return 0;
    if (!g_pPileMgr->AttachAndIncAmountComing(toPile, carrier)) {
        g_pPileMgr->DetachEntity(fromPile, carrier);
        return 0;
    }
    GetHomlingOutOfOffer(carrier);
    Animated(carrier)->SetEvent(CEntityEvent(EntityEventType::kCarryGood, 0, 0, fromPile, toPile));
    return 1;
}

// The carrier nearest to the pile is bound to it but stays on offer, so the caller must take it
// off once the job is certain. Needs a pile manager, which callers have checked or used before.
int CEcoSector::ReserveCarrierAt(const IAnimatedEntity& pile)
{
    const int carrier = GetNearestHomling(EconomyTypes::kHomlingCarrier, pile.X(), pile.Y());
    // A pile that refuses another bound entity gets no carrier.
    if (carrier == 0 || !g_pPileMgr->AttachAndIncAmountLeaving(pile.m_uId, carrier, 1, kLeavingTarget))
        return 0;
    return carrier;
}

int CEcoSector::GetNearestStoragePile(int pileId)
{
    const IAnimatedEntity* pile = Animated(pileId);
    if (!pile || m_vGoodStorages.empty() || !g_pBuildingMgr)
        return 0;
    const int good = pile->GetGoodType();
    int kept = 0;
    int keptBuilding = 0;
    // Also the limit of the search: a pile at this distance or beyond is not taken.
    int bestDistance = 0xFFFF;
    for (const SECO_STORAGE_GOOD_REG& r : m_vGoodStorages) {
        if (r.m_iGood != good)
            continue;
        const int candidate = g_pBuildingMgr->GetStoragePileForGood(r.m_iBuilding, good);
        const IAnimatedEntity* c = Animated(candidate);
        if (!c)
            continue;
        const int d = Distance(*pile, *c);
        if (d < bestDistance) {
            bestDistance = d;
            kept = candidate;
            keptBuilding = r.m_iBuilding;
        }
    }
    // More than a query: if the pile was still registered as free, it is now tied to this good and
    // reserved in its building, so that no other good claims it. A pile already in use for the
    // good is returned as it is.
    if (kept && UnregisterFreeStoragePile(keptBuilding, kept)) {
        RegisterGoodStoragePile(keptBuilding, kept, good);
        g_pBuildingMgr->ReserveFreePile(keptBuilding, good, kept);
    }
    return kept;
}

// Answers 1 when a carrier is on its way, and 0 when the pile is gone, no storage has room or no
// carrier could be bound.
int CEcoSector::RequestSpace(int pileId)
{
    if (!Animated(pileId))
        return 0;
    const int target = GetNearestStoragePile(pileId);
    return target ? TransportGood(pileId, target) : 0;
}

// Answers the carrier's id, or -1 on failure, unlike the 0 of the other transport calls. The
// checks come before the cart is touched, so a failed call leaves it unchanged.
int CEcoSector::RequestGoodToVehicle(int vehicle, int good)
{
    CVehicle* cart = dynamic_cast<CVehicle*>(Animated(vehicle));
    if (!cart || good < 0 || good >= kGoods || !g_pPileMgr)
        return -1;
    // The source is the pile nearest to the cart, and the carrier then the one nearest to that
    // pile.
    const int source = g_pPileMgr->GetNearestPile(m_aOfferHead[good], cart->X(), cart->Y());
    const IAnimatedEntity* pile = source > 0 ? Animated(source) : nullptr;
    if (!pile)
        return -1;
    const int carrier = ReserveCarrierAt(*pile);
    if (carrier == 0)
        return -1;
    GetHomlingOutOfOffer(carrier);
    // Binds the carrier to the cart before the event sends it off to the pile.
    cart->Attach(carrier);
    Animated(carrier)->SetEvent(CEntityEvent(EntityEventType::kFetchGoods, 0, 1, source, vehicle));
    return carrier;
}
