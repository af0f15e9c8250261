// The sector at the view centre and the three records the manager fills:
// transport priority, good distribution and goods statistic. Records cross
// the GUI notice as their handle in the record table.
#include "Pathing/Tiles.h"
#include "baselib/EventTypes.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/InfoRecords.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "mapobjects/VehicleServices.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

constexpr int kKindGoodsStatistic = 32;
constexpr int kKindTransportPriority = 33;
constexpr int kKindGoodDistribution = 34;

// Without a GUI hook the notice is dropped; the record stays filled all the same.
void Send(uint32_t type, const CInfoExchange& record)
{
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(static_cast<int>(type), &record);
}

CEcoSector* SectorAtCentre()
{
    return g_cESMgr.GetEcoSector(g_cESMgr.GetLocalPlayerEcoSectorIdAtCenter());
}

} // namespace

// Tests the elements along the spiral from the view centre outward and returns at the first one in
// a sector of the local player. Sectors of other players are passed over, so a foreign sector
// under the centre does not hide an own one nearby.
int CEcoSectorMgr::GetLocalPlayerEcoSectorIdAtCenter() const
{
    if (!g_pGame || !g_cWorld.HasLayers())
        return 0;
    int x = -1, y = -1;
    g_pGame->GetCenterWorldCoordinate(x, y);
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    const int local = CPlayerManager::m_iLocalPlayer;
    for (int i = 0; i <= kCentreLastOffset; ++i) {
        const auto& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ex = x + o.dx, ey = y + o.dy;
        // The spiral can leave the map at an edge and come back, so an offset outside is skipped
        // and does not end the search.
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        const int id = CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(ex, ey));
        const CEcoSector* s = id ? GetEcoSector(id) : nullptr;
        if (s && s->m_uPlayer == local)
            return id;
    }
    return 0;
}

void CEcoSectorMgr::ChangeTransportPrio(int good, int delta, int id)
{
    CEcoSector* s = GetEcoSector(id);
    if (!s)
        return;
    s->ChangeTransportPrio(good, delta);
    Send(EventType::kRefreshContextMenu, g_cTransportpriorityInfo);
}

void CEcoSectorMgr::FillTransportPrio(CInfoExchange* record, bool refresh, bool)
{
    // A null record or one of another kind gives null here, and then nothing is filled or sent.
    auto* r = dynamic_cast<CTransportpriorityInfo*>(record);
    if (!r)
        return;
    r->m_iInfoKind = kKindTransportPriority;
    const CEcoSector* s = SectorAtCentre();
    if (s)
        s->FillTransportPrio(r);
    // Without a sector the notice still goes out, with the record marked not valid and its
    // priorities left unfilled.
    r->m_bValid = s ? 1 : 0;
    Send(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, *r);
}

void CEcoSectorMgr::FillGoodDistribution(CInfoExchange* record, bool refresh, int)
{
    auto* r = dynamic_cast<CGoodDistributionInfo*>(record);
    if (!r)
        return;
    r->m_iInfoKind = kKindGoodDistribution;
    r->m_iRace = CEcoSector::RaceOfPlayer(CPlayerManager::m_iLocalPlayer);
    const int id = g_cESMgr.GetLocalPlayerEcoSectorIdAtCenter();
    const CEcoSector* s = g_cESMgr.GetEcoSector(id);
    // Stands for no sector, so that moving the view off all own land counts as a change and sends
    // the emptied record once.
    int shown = -1;
    if (s) {
        s->FillGoodDistribution(r);
        shown = id;
    } else {
        r->m_iCount = 0;
    }
    // The record is refilled on each call, but the notice goes out only when the sector differs
    // from the last one shown. With sector 5 shown, a further fill for 5 is silent; one for 6 or
    // for none is sent.
    if (shown == r->m_iShownSector)
        return;
    r->m_iShownSector = shown;
    Send(refresh ? EventType::kRefreshSideBar : EventType::kOpenSideBar, *r);
}

void CEcoSectorMgr::FillGoodAmount(CInfoExchange* record, bool refresh, int)
{
    auto* r = dynamic_cast<CGoodsStatisticInfo*>(record);
    if (!r)
        return;
    // In the local view the amounts come from the sector at the centre, and are all 0 without one.
    // Otherwise they are the player's totals from the statistic.
    const bool local = g_pLogic && g_pLogic->m_bLocalView;
    r->m_bLocalView = local ? 1 : 0;
    const int id = g_cESMgr.GetLocalPlayerEcoSectorIdAtCenter();
    const CEcoSector* s = g_cESMgr.GetEcoSector(id);
    r->m_iSector = s ? id : 0;
    const int player = CPlayerManager::m_iLocalPlayer;
    for (int i = 0; i < CGoodsStatisticInfo::kGoods; ++i) {
        // Goods are numbered from 1, so entry 0 holds good 1.
        const int good = i + 1;
        int amount = 0;
        if (!local)
            amount = g_cStatistic.GetGood(player, good);
        else if (s)
            amount = s->GetNumberOfGoods(good, STATISTIC_GOOD_ALL);
        r->m_aGoods[i] = {good, amount};
    }
    r->m_iInfoKind = kKindGoodsStatistic;
    Send(refresh ? EventType::kRefreshSideBar : EventType::kOpenSideBar, *r);
}
