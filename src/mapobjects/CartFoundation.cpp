// The foundation cart: crew and goods gathered, the founding test, founding
// a settlement, turning back into a normal cart, and the donkey that
// completes a new cart.
#include <algorithm>

#include "Pathing/Tiles.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/Cart.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kMsgCart = 1485;     // GUI_MSG_CART
constexpr int kWarnPlanks = 1644;  // GUI_WARN_CART_PLANKS
constexpr int kWarnStone = 1645;   // GUI_WARN_CART_STONE
constexpr int kWarnHammer = 1642;  // GUI_WARN_CART_HAMMER
constexpr int kPileLooseGoods = 3;
constexpr int kTransportDonkeys = 1;
constexpr int kDonkeySearchType = 60;

// The service table holds callables that may be unset, so each use in these methods tests its
// entry first. An unset query then counts as nothing found, and an unset action is skipped.
const SVehicleServices& S()
{
    return VehicleServices();
}

} // namespace

// Searches the foundation list for the good. CreateFoundationCart enters boards, stones and
// hammers once each, so the first match is the only one. Null means the good is not part of the
// foundation, which also holds for a cart whose list is empty; callers treat that as nothing to
// do. The pointer goes into the vector and must not be kept past a change to it.
CCart::CFoundationCardCargo* CCart::CargoOf(int good)
{
    for (CFoundationCardCargo& c : m_vFoundationCargo)
        if (c.m_iGood == good)
            return &c;
    return nullptr;
}

// Compares the stock of the cart's own sector with the configured amounts. Nothing is reserved, so
// a true answer can be outdated by the time of the order; CreateFoundationCart counts again for
// that reason.
bool CCart::HasEnoughGoodToCreateFoundationCart() const
{
    const int sector = OwnEcoSector();
    if (!sector || !S().NrOfGoods)
        return false;
    return S().NrOfGoods(sector, kGoodBoard) >= m_iAmountOfBoard.m_iValue &&
           S().NrOfGoods(sector, kGoodStone) >= m_iAmountOfStone.m_iValue &&
           S().NrOfGoods(sector, kGoodHammer) >= m_iAmountOfHammer.m_iValue;
}

// Returns 1 only if the cart was converted. All refusals come before the first member is changed,
// so a refused cart keeps its state.
int CCart::CreateFoundationCart()
{
    const int sector = OwnEcoSector();
    if (m_bFoundation || !m_bMayFound || !sector)
        return 0;
    // Each row holds good, amount needed and warning text. The loop stops at the first shortage,
    // so the row order decides the message: with both stone and hammers short, only the stone
    // warning appears.
    const int stock[3][3] = {{kGoodBoard, m_iAmountOfBoard.m_iValue, kWarnPlanks},
                             {kGoodStone, m_iAmountOfStone.m_iValue, kWarnStone},
                             {kGoodHammer, m_iAmountOfHammer.m_iValue, kWarnHammer}};
    for (const auto& s : stock) {
        const int have = S().NrOfGoods ? S().NrOfGoods(sector, s[0]) : 0;
        if (have < s[1]) {
            CTextMsgHandler::AddTextMsg(s[2], OwnerPlayer(), X(), Y(), false, true, {});
            return 0;
        }
    }
    m_uPioneersToOrder = static_cast<uint8_t>(m_iAmountOfPioneers.m_iValue);
    m_uCarriersToOrder = static_cast<uint8_t>(m_iAmountOfCarrier.m_iValue);
    // A cart converted a second time starts without crew.
    m_uPioneersAboard = 0;
    m_uCarriersAboard = 0;
    m_uGoodsArrived = 0;
    m_vRidingUnits.clear();
    m_bFoundation = 1;
    m_vFoundationCargo.clear();
    // The cargo entry starts with the amount needed and then the good, the reverse of the stock
    // row. Arrived and coming begin at 0.
    for (const auto& s : stock)
        m_vFoundationCargo.push_back({s[1], s[0], 0, 0});
    // CanWalk compares against this total, which is kept in one byte, so the three configured
    // amounts together must not exceed 255. A total of 260 would be stored as 4.
    m_uGoodsNeeded = static_cast<uint8_t>(stock[0][1] + stock[1][1] + stock[2][1]);
    m_uFlags |= ENTITY_FLAG_TARGET_BITS;
    if (MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(m_uId);
    // The conversion itself orders nobody and requests no goods. It only fills the counters and
    // the list that OnRequestHomlings and OnRequestCargo work from, then puts the cart into the
    // waiting job.
    RegisterForLogicUpdate(kConstructionDelay);
    m_iJobKind = JOB_WAIT;
    return 1;
}

int CCart::OnRequestHomlings()
{
    for (int i = 0; i < m_uPioneersToOrder; ++i) {
        const int id = S().OrderSpecialist ? S().OrderSpecialist(m_uId, kPioneer) : 0;
        if (id > 0) {
            // Entered as ordered but not yet aboard. EntityEnter accepts only ids found in this
            // list, so a unit that is not entered here cannot be counted as crew.
            m_vRidingUnits.push_back({1, 0, id, kPioneer});
            --m_uPioneersToOrder;
        }
    }
    if (m_uCarriersToOrder == 0)
        return 1;
    for (int i = 0; i < m_uCarriersToOrder; ++i) {
        const int sector = OwnEcoSector();
        if (!sector)
            return 0;
        const int u = S().GetNearestHomling ? S().GetNearestHomling(sector, kCarrier, X(), Y()) : 0;
        if (u <= 0)
            continue;
        if (S().GetHomlingOutOfOffer)
            S().GetHomlingOutOfOffer(sector, u);
        IEntity* e = CMapObjectMgr::GetEntity(u);
        if (!e || e->m_uKind != ENTITY_KIND_HOMLING)
            return 0;
        e->SetEvent(CEntityEvent(EntityEventType::kComeToVehicle, 0, m_uId));
        e->m_uFlags &= ~0x2200u;
        --m_uCarriersToOrder;
        m_vRidingUnits.push_back({1, 0, u, kCarrier});
    }
    // 1 means that the pass ran to its end, not that the crew is complete. Places for which nobody
    // was found stay in the to-order counters.
    return 1;
}

// Requests one good at a time for the gap between needed and coming: with 8 needed and 3 coming,
// five requests go out. The coming count is not raised here but in GoodIsComming, so a second call
// before the announcement asks for the same goods again.
void CCart::OnRequestCargo()
{
    const int sector = OwnEcoSector();
    if (!sector || !S().RequestGoodToVehicle)
        return;
    for (const CFoundationCardCargo& c : m_vFoundationCargo)
        for (int k = c.m_iComing; k < c.m_iNeeded; ++k)
            S().RequestGoodToVehicle(sector, m_uId, c.m_iGood);
}

void CCart::GoodIsComming(int good, int n)
{
    if (CFoundationCardCargo* c = CargoOf(good))
        c->m_iComing += n;
}

// An arrival leaves the coming count as it is. That count therefore includes goods already
// delivered, which keeps OnRequestCargo from ordering them a second time.
void CCart::GoodArrived(int good, int n)
{
    CFoundationCardCargo* c = CargoOf(good);
    if (!c)
        return;
    if (c->m_iArrived <= c->m_iNeeded) {
        c->m_iArrived += n;
        m_uGoodsArrived = static_cast<uint8_t>(m_uGoodsArrived + n);
    }
    UpdateCargoFlags();
    FillDialog(true);
}

// Lowering the coming count reopens the gap for OnRequestCargo. With 5 needed and 5 coming, a
// cancellation of 2 leaves 3, and the next call requests two more. The floor of 0 keeps a too
// large cancellation from causing more requests than are needed.
void CCart::SupplyCanceled(int good, int n)
{
    CFoundationCardCargo* c = CargoOf(good);
    if (!c)
        return;
    // Only an announced supply is withdrawn; what arrived stays counted.
    c->m_iComing = std::max(0, c->m_iComing - n);
    FillDialog(true);
}

void CCart::EntityEnter(int id)
{
    if (id == 0)
        return;
    bool listed = false;
    for (CHomlingStatus& h : m_vRidingUnits)
        if (h.m_iId == id) {
            h.m_bAboard = 1;
            listed = true;
        }
    if (!listed)
        return;
    // The role comes from the cart's own list, so the crew counters are right even if the entity
    // lookup below returns null.
    const bool pioneer = IsPioner(id);
    const bool carrier = IsCarrier(id);
    if (pioneer)
        ++m_uPioneersAboard;
    if (carrier)
        ++m_uCarriersAboard;
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (e) {
        if (MapObjectServices().WarMapRemoveEntity)
            MapObjectServices().WarMapRemoveEntity(*e);
        e->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        // The map cell is cleared only if it still holds this unit's id; otherwise another object
        // standing there would vanish from the map.
        if (e->m_iPosition > 0 && g_cWorld.IsOnMap(e->X(), e->Y()) &&
            g_cWorld.MapObjectId(e->WorldIdx()) == id)
            g_cWorld.SetMapObjectId(e->WorldIdx(), 0);
    }
    const int sector = OwnEcoSector();
    if (carrier && sector && e && S().ChangeNrOfHomling)
        S().ChangeNrOfHomling(sector, e->m_uType, -1);
    if (!sector)
        return;
    if (e && (e->m_uFlags & ENTITY_FLAG_SELECTED) && MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(id);
    m_cObservers.Detach(id);
    UpdateCargoFlags();
    FillDialog(true);
}

// Gives the place of a unit that will not come back to the to-order counters, so that the next
// OnRequestHomlings can fill it. A unit already aboard keeps its place, and an unknown id changes
// nothing.
void CCart::EntityOrderCanceled(int id)
{
    for (auto it = m_vRidingUnits.begin(); it != m_vRidingUnits.end(); ++it) {
        if (it->m_iId != id)
            continue;
        if (!it->m_uOrdered || it->m_bAboard)
            return;
        if (it->m_iType == kPioneer)
            ++m_uPioneersToOrder;
        if (it->m_iType == kCarrier)
            ++m_uCarriersToOrder;
        m_vRidingUnits.erase(it);
        // The erase has invalidated the iterator, so the loop must not go on.
        return;
    }
}

// Answers from the list of ordered units, so it is also true for a pioneer who is still on the
// way. IsCarrier works the same way.
bool CCart::IsPioner(int id) const
{
    for (const CHomlingStatus& h : m_vRidingUnits)
        if (h.m_iId == id && h.m_iType == kPioneer)
            return true;
    return false;
}

bool CCart::IsCarrier(int id) const
{
    for (const CHomlingStatus& h : m_vRidingUnits)
        if (h.m_iId == id && h.m_iType == kCarrier)
            return true;
    return false;
}

bool CCart::WeAreWaitFor(int id) const
{
    for (const CHomlingStatus& h : m_vRidingUnits)
        if (h.m_iId == id)
            return h.m_uOrdered && !h.m_bAboard;
    return false;
}

// A normal cart may always move. A foundation cart needs its pioneers and the goods total;
// carriers still missing do not hold it back. The pioneer number is read from the configuration at
// each call, while the goods total was fixed at the conversion.
bool CCart::CanWalk() const
{
    return !m_bFoundation ||
           (m_uPioneersAboard >= m_iAmountOfPioneers.m_iValue && m_uGoodsArrived >= m_uGoodsNeeded);
}

// Counts only what is really on the cart: trade goods in the slots, foundation goods that arrived
// and units aboard. Announced goods and units on their way do not count.
bool CCart::HasLoadedSomething() const
{
    for (const SSlot& s : m_aSlots)
        if (s.m_iAmount > 0)
            return true;
    for (const CFoundationCardCargo& c : m_vFoundationCargo)
        if (c.m_iArrived >= 1)
            return true;
    for (const CHomlingStatus& h : m_vRidingUnits)
        if (h.m_bAboard)
            return true;
    return false;
}

int CCart::FreeFoundingElements() const
{
    const unsigned short* ids = ITiling::m_pTileIds[0];
    if (!ids || !g_cWorld.IsOnMap(X(), Y()) || !g_pTiling)
        return 0;
    const unsigned own = ids[WorldIdx()];
    const int sector = CTiles::InUse(own) ? CTiles::m_cTiles[own].m_uSector : -1;
    int n = 0;
    // Rings 0 to 3 hold 1 + 6 + 12 + 18 = 37 elements. Those beyond the map edge are skipped and
    // so count as not free, which makes founding near the edge harder.
    for (int i = 0; i <= CSpiralOffsets::Last(3); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int x = X() + o.dx;
        const int y = Y() + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int index = g_cWorld.WorldIdx(x, y);
        const unsigned tile = ids[index];
        if (!CTiles::InUse(tile) || CTiles::m_cTiles[tile].m_uSector != sector)
            continue;
        // Owner 0 is unowned land. It counts along with the player's own, while land of another
        // player does not.
        const int owner = g_pTiling->TileOwner(tile);
        if (owner != OwnerPlayer() && owner != 0)
            continue;
        if ((g_cWorld.Flags(index) & 0x01) || g_cWorld.MapObjectId(index) != 0)
            continue;
        ++n;
    }
    return n;
}

// 28 of the 37 elements must be free, so at most 9 may be blocked, foreign, in another sector or
// off the map.
bool CCart::CanTakeLand() const
{
    return FreeFoundingElements() >= kFreeToFound;
}

// Walks the same area with the same sector and owner tests as FreeFoundingElements, but without
// the test for obstacles. Blocked elements are claimed too, so the player can gain more than the
// number counted as free. The minimum is not checked here; CreateSettlement does that beforehand.
void CCart::TakeLand()
{
    const unsigned short* ids = ITiling::m_pTileIds[0];
    if (!ids || !g_cWorld.IsOnMap(X(), Y()) || !g_pTiling)
        return;
    const unsigned own = ids[WorldIdx()];
    const int sector = CTiles::InUse(own) ? CTiles::m_cTiles[own].m_uSector : -1;
    for (int i = 0; i <= CSpiralOffsets::Last(3); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int x = X() + o.dx;
        const int y = Y() + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const unsigned tile = ids[g_cWorld.WorldIdx(x, y)];
        if (!CTiles::InUse(tile) || CTiles::m_cTiles[tile].m_uSector != sector)
            continue;
        const int owner = g_pTiling->TileOwner(tile);
        if (owner == OwnerPlayer() || owner == 0)
            g_pTiling->ChangeOwner(x, y, OwnerPlayer());
    }
}

int CCart::CreateSettlement()
{
    // The command is refused for a cart without its crew and goods, whoever
    // sends it.
    if (!m_bFoundation || !CanWalk() || !CanTakeLand())
        return 0;
    TakeLand();
    UnLoadHomling();
    UnLoadCargo();
    if (S().AddPile)
        S().AddPile(X(), Y(), kGoodBoard, m_iAmountOfRecycledBoard.m_iValue, kPileLooseGoods);
    m_uFlags &= ~ENTITY_FLAG_VISIBLE;
    // Comes last because the steps before it read the cart's position, direction, id and lists. No
    // member may be used after it.
    g_cVehicleMgr.DeleteVehicle(m_uId);
    return 1;
}

// Leaves only the recycled boards behind. Riders and gathered goods are not handled here; setting
// them down or removing them takes separate calls, which need the cart and so must come first.
int CCart::OnDestroyFoundationCart()
{
    if (S().AddPile)
        S().AddPile(X(), Y(), kGoodBoard, m_iAmountOfRecycledBoard.m_iValue, kPileLooseGoods);
    m_uFlags &= ~ENTITY_FLAG_VISIBLE;
    g_cVehicleMgr.DeleteVehicle(m_uId);
    return 1;
}

int CCart::UnloadPosition() const
{
    // For directions 0 to 5 the index runs from 8 to 13, inside ring 2 (7 to 18), so riders step
    // out two elements away from the cart's centre. Direction 4 gives 8 + 7 % 6 = 9. The result is
    // not tested against the map edge.
    const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[8 + (m_uDirection + 3) % 6];
    return Y16X16::Pack(X() + o.dx, Y() + o.dy);
}

// Units aboard are set down at the unload position. Those still on the way are told that the cart
// is gone, and carriers among them go back on offer in the sector, which undoes their removal in
// OnRequestHomlings. Without a sector there is no offer to return to, so they are deleted.
void CCart::UnLoadHomling()
{
    const int position = UnloadPosition();
    const int sector = OwnEcoSector();
    for (const CHomlingStatus& h : m_vRidingUnits) {
        IEntity* e = CMapObjectMgr::GetEntity(h.m_iId);
        if (h.m_bAboard) {
            if (e) {
                // The unit has to leave the vehicle before it can act on the move order, so the
                // events are sent in this order.
                e->SetEvent(CEntityEvent(EntityEventType::kLeaveVehicle, 0, m_uId, position));
                e->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, position));
            }
            continue;
        }
        if (e)
            e->SetEvent(CEntityEvent(EntityEventType::kGone, 0, m_uId));
        if (h.m_iType == kCarrier) {
            if (sector) {
                if (S().SetHomlingOffer)
                    S().SetHomlingOffer(sector, kCarrier, h.m_iId);
            } else if (S().DeleteHomling) {
                S().DeleteHomling(h.m_iId);
            }
        }
    }
    m_vRidingUnits.clear();
}

void CCart::KillAllLoadedHomlings()
{
    for (const CHomlingStatus& h : m_vRidingUnits)
        if (h.m_bAboard && S().DeleteHomling)
            S().DeleteHomling(h.m_iId);
    m_vRidingUnits.clear();
}

void CCart::UnLoadCargo()
{
    // Sets down what arrived in portions of at most 8: 20 boards become 8, 8 and 4. Goods merely
    // announced are not created.
    for (const CFoundationCardCargo& c : m_vFoundationCargo)
        for (int left = c.m_iArrived; left > 0; left -= kSlotCapacity)
            if (S().SearchSpaceForGoods)
                S().SearchSpaceForGoods(X(), Y(), c.m_iGood, std::min(left, static_cast<int>(kSlotCapacity)));
    // With the list empty, CargoOf finds nothing, so a late arrival or cancellation for the
    // foundation is ignored.
    m_vFoundationCargo.clear();
}

// Empties the cart but leaves it a foundation cart; CreateNormalCart also clears that state.
void CCart::OnUnload()
{
    UnLoadHomling();
    UnLoadCargo();
}

int CCart::CreateNormalCart()
{
    if (!m_bFoundation)
        return 0;
    for (const CHomlingStatus& h : m_vRidingUnits)
        if (h.m_uOrdered && !h.m_bAboard)
            if (IEntity* e = CMapObjectMgr::GetEntity(h.m_iId))
                e->SetEvent(CEntityEvent(EntityEventType::kGone, 0, m_uId));
    UnLoadHomling();
    UnLoadCargo();
    // The cart itself stays in play, unlike in CreateSettlement, and no recycled boards are laid
    // out. The flags are refreshed only after the lists and this state are cleared, so that they
    // match the emptied cart.
    m_bFoundation = 0;
    UpdateCargoFlags();
    return 1;
}

// Holds back the completion of the vehicle: the base class method runs only from DonkeyArrived.
void CCart::OnBuildReady()
{
    // Ordered once: the cart then waits for the donkey.
    if (!m_bWaitingForDonkey)
        return;
    const int donkey = S().GetNearestEntity ? S().GetNearestEntity(kTransportDonkeys, kDonkeySearchType, OwnerPlayer(), X(), Y()) : 0;
    if (donkey <= 0) {
        // The waiting flag is still set, so the next call searches for a donkey again.
        RegisterForLogicUpdate(kConstructionDelay);
        return;
    }
    m_bWaitingForDonkey = 0;
    const int p = GetFrontMeetingPointXY(ENTITY_KIND_HOMLING, donkey);
    if (S().ComeToBuildUpCart)
        S().ComeToBuildUpCart(donkey, p, m_uId);
    if (OwnerPlayer() == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddTextMsg(kMsgCart, OwnerPlayer(), X(), Y(), false, false, {});
}

// The donkey is used up. It is taken off the map, deselected, hidden and stopped before it is
// deleted. If it no longer exists, the cart is completed all the same.
void CCart::DonkeyArrived(int donkey)
{
    if (IEntity* d = CMapObjectMgr::GetEntity(donkey)) {
        d->RemoveFromMapObjectLayer();
        d->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        if ((d->m_uFlags & ENTITY_FLAG_SELECTED) && MapObjectServices().DeSelectEntity)
            MapObjectServices().DeSelectEntity(donkey);
        d->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
        if (IAnimatedEntity* a = dynamic_cast<IAnimatedEntity*>(d))
            a->UnRegisterFromLogicUpdate();
        if (S().DeleteHomling)
            S().DeleteHomling(donkey);
    }
    // The qualified call is needed: the cart's own override would return at once, as its waiting
    // flag is cleared when the donkey is ordered, and the cart would never be completed.
    CVehicle::OnBuildReady();
}
