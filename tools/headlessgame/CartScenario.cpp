#include "headlessgame/CartScenario.h"

#include "headlessgame/ScenarioOrders.h"
#include "mapobjects/Cart.h"
#include "mapobjects/GroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "world/WorldManager.h"

CCartScenario::CCartScenario(int count, uint32_t seed) : m_uSeed(seed)
{
    const int side = static_cast<int>(g_cWorld.Width());
    int placed = 0;
    for (int y = 4; y < side - 4 && placed < count; y += 3)
        for (int x = 4; x < side - 4 && placed < count; x += 3) {
            const int player = 1 + placed % 2;
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_CART))
                continue;
            const int id = g_cVehicleMgr.AddVehicle(x, y, player, VEHICLE_CART, -1, false);
            if (id <= 0)
                continue;
            m_vIds.push_back(static_cast<uint16_t>(id));
            m_vStarts.push_back(CMapObjectMgr::GetEntity(id)->m_iPosition);
            if (placed % 4 == 0)
                s_cGroupMgr.AttachEntity(player, 1 + (placed / 4) % 10, id);
            ++placed;
        }
}

CCartScenario::CCartScenario(uint32_t seed) : m_uSeed(seed) {}

namespace {

std::vector<uint16_t> LiveCarts()
{
    return LiveEntities([](const IEntity& e) { return dynamic_cast<const CCart*>(&e) != nullptr; });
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
        n += !e || e->m_iPosition != m_vStarts[i];
    }
    return n;
}

void CCartScenario::Orders(uint32_t tick)
{
    if (tick % 25 != 0)
        return;
    const std::vector<uint16_t> carts = LiveCarts();
    if (carts.empty())
        return;
    CScenarioDraws draws(m_uSeed, tick);
    const auto Next = [&draws] { return draws.Next(); };
    const int side = static_cast<int>(g_cWorld.Width());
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
        const uint16_t id = carts[Next() % carts.size()];
        if (auto* cart = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(id))) {
            if (cart->m_bFoundation) {
                if (Next() % 2)
                    cart->CreateSettlement();
                else
                    m_iNormalAgain += cart->CreateNormalCart();
            } else {
                m_iFoundationCarts += cart->CreateFoundationCart();
            }
        }
        break;
    }
    }
}
