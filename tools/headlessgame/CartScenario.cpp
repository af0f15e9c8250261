/*
 * Places carts through the vehicle manager, then gives orders to whichever carts are live. The
 * constructor with a count records ids and start positions in two parallel lists, which Moved
 * compares with the present; the constructor with only a seed leaves them empty, so Moved then
 * returns 0. Orders needs neither list, because it searches the running game on each call. Over
 * several orders one cart can become a foundation cart and later either found a settlement or turn
 * normal again, and the results add up in the three counters.
 */
#include "headlessgame/CartScenario.h"

#include "Pathing/Tiles.h"
#include "headlessgame/ScenarioOrders.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/Cart.h"
#include "mapobjects/GroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CCartScenario::CCartScenario(int count, uint32_t seed) : m_uSeed(seed)
{
    const int side = static_cast<int>(g_cWorld.Width());
    int placed = 0;
    for (int y = 4; y < side - 4 && placed < count; y += 3)
        for (int x = 4; x < side - 4 && placed < count; x += 3) {
            // placed advances only after a success, so the players keep alternating however many
            // fields between them are blocked.
            const int player = 1 + placed % 2;
            const int id = Place(x, y, player);
            if (id <= 0)
                continue;
            // Carts 0, 4, 8 and so on go into groups 1, 2, 3, wrapping after ten: cart 36 joins
            // group 10 and cart 40 group 1 again.
            if (placed % 4 == 0)
                s_cGroupMgr.AttachEntity(player, 1 + (placed / 4) % 10, id);
            ++placed;
        }
    // These extra carts come after the grid has taken its places, and they join no group.
    for (int player = 1; player <= 2; ++player)
        PlaceOnOwnLand(player, 3);
}

int CCartScenario::Place(int x, int y, int player)
{
    if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_CART))
        return 0;
    const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_CART, -1, false);
    // Id and position are appended together, so the same index in both lists means the same cart.
    if (id > 0) {
        m_vIds.push_back(static_cast<uint16_t>(id));
        m_vStarts.push_back(CMapObjectMgr::GetEntity(id)->m_iPosition);
    }
    return id;
}

void CCartScenario::PlaceOnOwnLand(int player, int count)
{
    const int side = static_cast<int>(g_cWorld.Width());
    // Far enough apart that neither stands on the other's founding land.
    for (int y = 4; y < side - 4 && count > 0; y += 8)
        for (int x = 4; x < side - 4 && count > 0; x += 8) {
            // The owner test comes first and stops the condition, so Place never puts a cart on
            // land the player does not own.
            if (g_cWorld.OwnerId(g_cWorld.WorldIdx(x, y)) != player || Place(x, y, player) <= 0)
                continue;
            // The cart counts as placed even when its field has no economic sector and no goods
            // are dropped for it.
            --count;
            // The goods a foundation cart needs, dropped as loose piles that
            // offer them to the economy's sector, off the cart's founding land.
            const int sector = CTiles::EcoSectorIdAtPosition(Y16X16::Pack(x, y));
            if (sector == 0 || !g_cESMgr.GetEcoSector(sector))
                continue;
            const int good[3][2] = {{CCart::kGoodBoard, CCart::m_iAmountOfBoard.m_iValue},
                                    {CCart::kGoodStone, CCart::m_iAmountOfStone.m_iValue},
                                    {CCart::kGoodHammer, CCart::m_iAmountOfHammer.m_iValue}};
            for (const auto& g : good)
                g_cPileMgr.SearchSpaceForGoods(x + 4, y + 4, g[0], g[1]);
        }
}

CCartScenario::CCartScenario(uint32_t seed) : m_uSeed(seed) {}

namespace {

std::vector<uint16_t> LiveCarts()
{
    return LiveEntities([](const IEntity& e) { return dynamic_cast<const CCart*>(&e) != nullptr; });
}

std::vector<uint16_t> FoundingCarts()
{
    return LiveEntities([](const IEntity& e) {
        const auto* c = dynamic_cast<const CCart*>(&e);
        // A founded cart stays listed, unseen, until it is gone.
        return c && (c->m_uFlags & ENTITY_FLAG_VISIBLE) && (c->m_bFoundation || c->m_bMayFound);
    });
}

// The crew and the goods a foundation cart waits for, as people units would
// bring them.
void BringCrewAndGoods(CCart& cart)
{
    cart.m_uPioneersAboard = static_cast<uint8_t>(CCart::m_iAmountOfPioneers.m_iValue);
    // Only the shortfall is handed over: an entry needing 5 with 2 arrived gets 3, and a filled
    // entry gets nothing.
    for (const CCart::CFoundationCardCargo c : cart.m_vFoundationCargo)
        if (c.m_iArrived < c.m_iNeeded)
            cart.GoodArrived(c.m_iGood, c.m_iNeeded - c.m_iArrived);
}

} // namespace

int CCartScenario::Carts() const
{
    return static_cast<int>(LiveCarts().size());
}

int CCartScenario::Moved() const
{
    int n = 0;
    for (size_t i = 0; i < m_vStarts.size(); ++i) {
        const IEntity* e = CMapObjectMgr::GetEntity(m_vIds[i]);
        // The null test comes first, so a cart that is gone adds 1 without its position being
        // read.
        n += !e || e->m_iPosition != m_vStarts[i];
    }
    return n;
}

void CCartScenario::Orders(uint32_t tick)
{
    if (tick % 25 != 0)
        return;
    const std::vector<uint16_t> carts = LiveCarts();
    // Without this return the modulo by carts.size() further down would divide by zero.
    if (carts.empty())
        return;
    CScenarioDraws draws(m_uSeed, tick);
    const auto Next = [&draws] { return draws.Next(); };
    const int side = static_cast<int>(g_cWorld.Width());
    // Position, player and group are drawn even if the chosen order ignores them. The kind of
    // order is therefore the fifth draw, and a draw added before it would change the whole
    // sequence of orders for a seed.
    const int x = 4 + static_cast<int>(Next() % static_cast<uint32_t>(side - 8));
    const int y = 4 + static_cast<int>(Next() % static_cast<uint32_t>(side - 8));
    const int player = 1 + static_cast<int>(Next() % 2);
    const int group = 1 + static_cast<int>(Next() % 10);
    switch (Next() % 5) {
    case 0:
    case 1:
        s_cGroupMgr.SendGroupCommand(s_cGroupMgr.GetGroupSize(player, group),
                                     s_cGroupMgr.GetGroupEntityIds(player, group), x, y, 0);
        break;
    case 2: {
        const uint16_t id = carts[Next() % carts.size()];
        s_cGroupMgr.SendGroupCommand(1, &id, x, y, 0);
        break;
    }
    default: {
        const std::vector<uint16_t> founding = FoundingCarts();
        // Falls back to all live carts when none can found, so the list drawn from is never empty.
        const std::vector<uint16_t>& from = founding.empty() ? carts : founding;
        const uint16_t id = from[Next() % from.size()];
        if (auto* cart = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(id))) {
            if (cart->m_bFoundation) {
                // An odd draw founds a settlement, an even one undoes the foundation cart. Crew
                // and goods have to be aboard before CreateSettlement is called.
                if (Next() % 2) {
                    BringCrewAndGoods(*cart);
                    m_iSettlements += cart->CreateSettlement();
                } else {
                    m_iNormalAgain += cart->CreateNormalCart();
                }
            } else {
                m_iFoundationCarts += cart->CreateFoundationCart();
            }
        }
        break;
    }
    }
}
