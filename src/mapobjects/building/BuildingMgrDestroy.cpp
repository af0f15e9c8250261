// The manager's ways of taking a building from its owner: destruction of
// the building that covers an element, and the move to a new owner.
#include <algorithm>
#include <vector>

#include "logic/Statistic.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSpiralEntries = 9900;
constexpr int kWaterGroundBelow = 9;
constexpr int kRaceDark = 3;

bool Covers(const CBuilding& b, const SBuildingInfos& info, int x, int y)
{
    const std::vector<uint32_t>& rows = info.m_vBuildingRows;
    const int r = y - b.Y() + info.m_iAnchorY;
    if (r < 0 || r >= static_cast<int>(rows.size()))
        return false;
    const int bit = b.X() - info.m_iAnchorX + 31 - x;
    return bit >= 0 && bit < 32 && (rows[static_cast<size_t>(r)] >> bit & 1u);
}

// The building entered at the element in the map-object layer, or a site
// entered in the pile layer.
CBuilding* BuildingOnElement(int idx)
{
    if (CBuilding* b = CBuildingMgr::GetBuilding(g_cWorld.MapObjectId(idx)))
        return b;
    return CBuildingMgr::GetBuilding(g_cWorld.RawPileId(idx));
}

} // namespace

void CBuildingMgr::DestroyBuilding(int x, int y, int mode)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)) < kWaterGroundBelow)
        return;
    for (int i = 0; i < kSpiralEntries; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ex = x + o.dx;
        const int ey = y + o.dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        CBuilding* b = BuildingOnElement(g_cWorld.WorldIdx(ex, ey));
        const SBuildingInfos* info = b ? b->Info() : nullptr;
        if (!info)
            continue;
        // The element just left of a port's or shipyard's first row is its
        // landing: nothing there is destroyed.
        if (info->m_bWaterRows && x == b->X() - (info->m_iAnchorX + 1) && y == b->Y() - info->m_iAnchorY)
            return;
        if (!Covers(*b, *info, x, y))
            continue;
        const bool dark = b->Race() == kRaceDark;
        const bool destroy = mode == -1 || (mode == 0 && !dark) || (mode > 0 && dark);
        if (destroy)
            b->DestroyBuilding(std::max(mode, 0));
        return;
    }
}

void CBuildingMgr::ChangeOwnerIdOfBuilding(int id, int player)
{
    CBuilding* b = GetBuilding(id);
    const int old = b ? b->Player() : -1;
    if (!b || old == player || !InTable(player, b->m_uType))
        return;
    const int type = b->m_uType;
    ChangeNumberOfBuildings(old, type, FINISHED, -1);
    // The cursor must not follow the building into the other list.
    if (InTable(old, type) && m_aIterator[old][type] == id) {
        GetNextBuilding(old, type);
        if (m_aIterator[old][type] == id)
            m_aIterator[old][type] = 0;
    }
    DetachBuilding(old, type, id);
    g_cStatistic.DecBuilding(old, type, 1);
    b->m_uOwner = static_cast<uint8_t>(player << 4 | (b->m_uOwner & 0x0F));
    AttachBuilding(player, type, id);
    ChangeNumberOfBuildings(player, type, FINISHED, 1);
    g_cStatistic.AddBuilding(player, type, 1);
}
