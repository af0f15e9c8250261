// What the player sees of a trading building: its routes in the icon layer
// while it is selected, its dialog, its two side bars and its picture.
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldManager.h"

namespace {

constexpr int kPortRouteFlags = 0x100;  // water

// Map positions are packed into one int, x in the low 16 bits and y in the high ones: 0x00140032
// is x 50, y 20.
int X(int packed)
{
    return packed & 0xFFFF;
}

int Y(int packed)
{
    // Shifted as unsigned, so a y with its top bit set does not come out negative.
    return static_cast<int>(static_cast<uint32_t>(packed) >> 16);
}

} // namespace

// Draws from the previous point to this one and remembers it. FindPath takes a plain function, so
// the last point lives in static members that ShowRouteTo must set first.
void CTradingBuildingRole::PathCallback(int x, int y)
{
    g_cWorld.TraceLine(m_iLastX, m_iLastY, x, y);
    m_iLastX = x;
    m_iLastY = y;
}

void CTradingBuildingRole::ShowRouteTo(const CBuilding& own, const CBuilding& other)
{
    // The water route needs a port at both ends; a port paired with any other building is joined
    // by land, from flag to flag.
    const bool ports = own.m_uType == kPortType && other.m_uType == kPortType;
    const int from = ports ? own.m_iWorkingAreaPos : own.m_iEnsignPos;
    const int to = ports ? other.m_iWorkingAreaPos : other.m_iEnsignPos;
    m_iLastX = X(from);
    m_iLastY = Y(from);
    g_cWorld.TraceLine(m_iLastX, m_iLastY, own.X(), own.Y());
    FindPath(from, to, &PathCallback, ports ? kPortRouteFlags : 0);
    // Starts at the last point the callback left. Had FindPath reported none, this would be the
    // route's starting point.
    g_cWorld.TraceLine(m_iLastX, m_iLastY, other.X(), other.Y());
}

// Draws up to two routes, to the trade target and to the trading partner. It does not set
// m_bRouteShown; callers do that after it.
void CTradingBuildingRole::ShowTradeRoute()
{
    const CBuilding* own = Building();
    if (!own)
        return;
    if (const CBuilding* t = CBuildingMgr::GetBuilding(m_uTradeTargetId))
        ShowRouteTo(*own, *t);
    if (const CBuilding* p = CBuildingMgr::GetBuilding(m_uTradingBuildingId))
        ShowRouteTo(*own, *p);
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(true);
}

void CTradingBuildingRole::HideTradeRoute()
{
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(false);
    // Every node goes back to the pool and the counts start again.
    if (g_cWorld.m_pIcons)
        g_cWorld.m_pIcons->Construct();
    // Callers that redraw hide first and show again, so they have to set the flag back to 1
    // afterwards.
    m_bRouteShown = 0;
}

void CTradingBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    CPortInfo& r = g_cPortInfo;
    r.Clear();
    RoleWork::FillCommon(r, *this, *b, kDialogKind);
    r.m_uBuildingType = b->m_uType == kPortType || b->m_uType == kMarketType ? b->m_uType : 0;
    const bool port = b->m_uType == kPortType;
    // The worker is shown for ports only; other trading buildings report none.
    r.m_uWorkerPresent = port ? m_bWorkerInside : 0;
    r.m_iWorkerType = static_cast<int8_t>(port && m_bWorkerInside && m_pInfo ? m_pInfo->m_iWorkerType : 0);
    for (size_t i = 0; i < m_vPiles.size() && i < static_cast<size_t>(CPortInfo::kPiles); ++i)
        if (const CPile* p = CPileMgr::PileAt(m_vPiles[i]))
            r.m_aPiles[i] = {p->m_uGood, p->m_uAmount};
    RoleWork::SendRecord(r, refresh, false);
}

void CTradingBuildingRole::FillGoodsOutSideBar(CPortGoodsOutBarInfo* r, bool refresh)
{
    r->m_iInfoKind = kGoodsOutBarKind;
    // Shows what is still to be loaded, not what is still to be collected; goods without the send
    // mark show 0.
    for (int g = 0; g < kGoods; ++g)
        r->m_aGoods[g] = (m_auGoodState[g] & kMarkSend) ? static_cast<uint8_t>(m_acSendLoad[g]) : 0;
    RoleWork::SendRecord(*r, refresh, true);
}

void CTradingBuildingRole::FillTradeSideBar(CPortGoodsTradeBarInfo* r, bool refresh)
{
    const CBuilding* b = Building();
    if (!m_pInternationalTrader || !b)
        return;
    r->m_iInfoKind = kTradeBarKind;
    for (int p = 0; p < CPortGoodsTradeBarInfo::kPlayers; ++p)
        r->m_aPlayers[p] = p >= 1 && p <= CPlayerManager::m_iNumberOfPlayer
                               ? static_cast<uint8_t>(CInternationalTrader::GetPlayerTradeStatus(b->Player(), p))
                               : 0;
    for (int g = 0; g < kGoods; ++g)
        r->m_aGoods[g] = static_cast<uint8_t>(CInternationalTrader::GetGoodStatus(b->Player(), b, g));
    RoleWork::SendRecord(*r, refresh, true);
}

void CTradingBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    RoleWork::PilePatches(info, {&m_vPiles});
}
