// Opening the context menu of the selection and the side bars: a record is
// filled once and its fill function registered with the logic, which calls
// it again on every refresh tick; and the destinations chosen by a tap
// (trade target, second patrol point, spell target).
#include <algorithm>
#include <cstdlib>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Fsm.h"
#include "baselib/IEventEngine.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IGroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleMgr.h"
#include "world/SpiralOffsets.h"
#include "world/TSparseMap.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

// Opens the menu for the current selection and turns later taps into commands. Opening runs a fill
// function once on its record and then stores function, record and view flag or parameter in the
// logic, so dialogs and side bars each have one slot there and a new one displaces the old.
// RequestDialog chooses the menu from the first selected entity, while the Init methods open a
// fixed record. The destination methods decode a tapped map position, look for a fitting building
// or priest and send the command.
constexpr int kDonkey = 60;
constexpr int kPriest = 45;
constexpr int kTradeRing = 5;
constexpr uint32_t kMoveInstead = 16;
constexpr int kFindHomlingKind = 38;

// The people units' menus and side bars through their manager.
template <void (IHomlingMgr::*Fill)(CInfoExchange*, bool, bool)>
void HomlingDialog(CInfoExchange* r, bool refresh, bool local)
{
    // The member function is a template argument, so each menu gets a plain function of its own
    // whose address fits the dialog slot. Without a manager the record stays as it was.
    if (g_pHomlingMgr)
        (g_pHomlingMgr->*Fill)(r, refresh, local);
}
template <void (IHomlingMgr::*Fill)(CInfoExchange*, bool, int)>
void HomlingBar(CInfoExchange* r, bool refresh, int parameter)
{
    if (g_pHomlingMgr)
        (g_pHomlingMgr->*Fill)(r, refresh, parameter);
}
void FillVehicleGroupMenu(CInfoExchange*, bool refresh, bool local)
{
    g_cVehicleMgr.FillVehicleGroupMenu(refresh, local);
}
void FillBuildingMenu(CInfoExchange* r, bool refresh, bool local)
{
    if (g_pBuildingMgr)
        g_pBuildingMgr->FillBuildingAmount(r, refresh, local);
}
void FillEconomyGameMenu(CInfoExchange* r, bool refresh, bool local)
{
    g_cStatistic.FillEconomyGameMenu(r, refresh, local);
}
// A building's side bar, named by the GUI id that opens it.
template <int Bar>
void BuildingBar(CInfoExchange* r, bool refresh, int building)
{
    // The id is part of the function itself, because the slot stores only a record and one
    // parameter and has no room for the bar's number.
    if (g_pBuildingMgr)
        g_pBuildingMgr->FillSideBar(Bar, r, refresh, building);
}

struct SBuildingBar {
    uint32_t m_uId;
    CLogic::SideBarFill m_pfnFill;
    CInfoExchange* m_pRecord;
};

// The id in the first column is matched against the message and the template argument goes to
// FillSideBar, so both must agree in a row. Bar 462 has no row: InitEyeCatcherSideBar opens it
// without a selected building.
const SBuildingBar kBuildingBars[] = {
    {463, &BuildingBar<463>, &g_cVehicleSideBarInfo},   {461, &BuildingBar<461>, &g_cStorageSideBarInfo},
    {460, &BuildingBar<460>, &g_cPortTradeBarInfo},     {459, &BuildingBar<459>, &g_cPortGoodsOutBarInfo},
    {457, &BuildingBar<457>, &g_cWeaponSideBarInfo},    {456, &BuildingBar<456>, &g_cAddToolSideBarInfo},
    {455, &BuildingBar<455>, &g_cAddSoldierSideBarInfo},
};

void ClearDialogSlot()
{
    if (g_pLogic) {
        g_pLogic->m_pfnDialogFill = nullptr;
        g_pLogic->m_pDialogRecord = nullptr;
    }
}

uint32_t MessageId(const void* data)
{
    // A missing message yields 0, an id that no row of kBuildingBars has.
    return data ? static_cast<const CEvn_Logic*>(data)->m_uiType : 0;
}

// The hex distance of two elements.
int HexDistance(int dx, int dy)
{
    // Steps with opposite signs share no diagonal and add up, while equal signs let one diagonal
    // step cover both axes. So (3, -2) is 5 apart, but (3, 2) only 3.
    if ((dx < 0) != (dy < 0))
        return std::abs(dx) + std::abs(dy);
    return std::max(std::abs(dx), std::abs(dy));
}

} // namespace

namespace {

// Fills once, then registers: the record's menu refreshes from then on.
void OpenDialog(CLogic::DialogFill fill, CInfoExchange* record, bool local)
{
    fill(record, false, local);
    if (g_pLogic) {
        // Function, record and view flag belong together: a refresh with a fill from one menu and
        // the record of another would write into the wrong type.
        g_pLogic->m_pfnDialogFill = fill;
        g_pLogic->m_pDialogRecord = record;
        g_pLogic->m_bLocalView = local ? 1 : 0;
    }
}

void OpenSideBar(CLogic::SideBarFill fill, CInfoExchange* record, int parameter, bool refresh = false)
{
    // Side bars have their own slot, so opening one leaves the registered dialog alone. The
    // parameter is stored too, since later ticks must pass the same value as this first fill.
    fill(record, refresh, parameter);
    if (g_pLogic) {
        g_pLogic->m_pfnSideBarFill = fill;
        g_pLogic->m_pSideBarRecord = record;
        g_pLogic->m_iSideBarParam = parameter;
    }
}

} // namespace

void CInputProcessor::RequestDialog()
{
    // With nothing selected this returns before closing anything, so callers that empty the
    // selection must close the menus themselves.
    if (m_vSelection.empty())
        return;
    SendGui(EventType::kCloseSideBar);
    // Cleared before the entity is examined, because several branches below register nothing and
    // would otherwise leave the previous menu refreshing.
    ClearDialogSlot();
    IEntity* e = CMapObjectMgr::GetEntity(m_vSelection.front());
    if (!e)
        return;
    const int type = e->m_uType;
    if (e->m_uKind & ENTITY_KIND_HOMLING) {
        const int kind = static_cast<int>(e->m_uFlags & ENTITY_FLAG_SELECTION_KIND);
        // A donkey's own dialog comes from its role and is registered nowhere.
        if (type == kDonkey) {
            if (IHomling* h = HomlingOf(e); h && h->Role())
                h->Role()->FillDialog(false);
            return;
        }
        // Kinds 7 and 0 share the specialists' menu; every other kind gets the soldiers' menu.
        // Only the first selected unit decides.
        if (kind == 7 || kind == 0)
            OpenDialog(&HomlingDialog<&IHomlingMgr::FillSpecialistMenu>, &g_cSpecialistsInfo, m_bLocalView);
        else
            OpenDialog(&HomlingDialog<&IHomlingMgr::FillSoldierMenu>, &g_cSoldierInfo, m_bLocalView);
        return;
    }
    auto* vehicle = dynamic_cast<CVehicle*>(e);
    if (e->m_uKind & ENTITY_KIND_SHIP) {
        // Type 1 takes the group menu even for a single ship, type 2 only when more than one
        // entity is selected. One ship of type 2, or any number led by type 3, shows the first
        // ship's own dialog.
        if ((type == 2 && m_vSelection.size() > 1) || type == 1)
            OpenDialog(&FillVehicleGroupMenu, &g_cVehicleInfo, m_bLocalView);
        else if ((type == 2 || type == 3) && vehicle)
            vehicle->FillDialog(false);
        return;
    }
    if (e->m_uKind & ENTITY_KIND_WHEELER) {
        if (type == 4)
            OpenDialog(&FillVehicleGroupMenu, &g_cVehicleInfo, m_bLocalView);
        else if (type == 5 && vehicle)
            vehicle->FillDialog(false);
        return;
    }
    // The building manager fills its dialog by id, so nothing goes into the logic's slot here.
    if ((e->m_uKind & ENTITY_KIND_BUILDING) && g_pEvnEngine && g_pBuildingMgr)
        g_pBuildingMgr->FillDialog(e->m_uId, false);
}

int CInputProcessor::GotoVehicleGroupMenu(void*)
{
    SendGui(EventType::kCloseSideBar);
    ClearDialogSlot();
    OpenDialog(&FillVehicleGroupMenu, &g_cVehicleInfo, m_bLocalView);
    return 0;
}

int CInputProcessor::BuildingAmount(void* data)
{
    // The cast also rejects a handle that belongs to another record type; in that case the view
    // flag is left unchanged.
    auto* record = dynamic_cast<SBuildingMenu*>(InfoRecords::ByHandle(static_cast<int>(Q(data))));
    if (!record)
        return 0;
    // Both copies of the flag are reset before the fill runs, and dialogs opened later with
    // m_bLocalView start from this value as well.
    m_bLocalView = false;
    if (g_pLogic)
        g_pLogic->m_bLocalView = 0;
    OpenDialog(&FillBuildingMenu, record, false);
    return 0;
}

int CInputProcessor::InitTransportPrio(void*)
{
    OpenDialog(&CEcoSectorMgr::FillTransportPrio, &g_cTransportpriorityInfo, m_bLocalView);
    return 0;
}

int CInputProcessor::InitEconomyGameMenu(void*)
{
    // The view is fixed to local here, whatever m_bLocalView holds; the processor's own flag is
    // not changed.
    OpenDialog(&FillEconomyGameMenu, &g_cEconomyGameInfo, true);
    return 0;
}

int CInputProcessor::InitMagicSideBar(void*)
{
    // -1 stands for no chosen spell. SelectSpellDest tests for it and treats taps as ordinary
    // orders until a spell is picked.
    m_iChosenSpell = -1;
    // The spell list occupies the dialog slot in place of the selection's menu, which is why
    // CloseMagicBar only has to request the dialog again.
    OpenDialog(&IGroupMgr::FillMagicContext, &g_cMagicSpellSideBarInfo, m_bLocalView);
    return 0;
}

int CInputProcessor::CloseMagicBar(void*)
{
    RequestDialog();
    return 0;
}

int CInputProcessor::InitExtraMenu(void* data)
{
    // Only the value 1 turns the extra information on; anything else turns it off. The flag is set
    // before the fill.
    if (g_pLogic)
        g_pLogic->m_bExtraInfo = P(data) == 1 ? 1 : 0;
    g_cStatistic.FillExtraInfo();
    return 0;
}

int CInputProcessor::InitHomlingSearch(void*)
{
    g_cFindHomlingInfo.m_iInfoKind = kFindHomlingKind;
    SendGui(EventType::kOpenSideBar, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cFindHomlingInfo)));
    return 0;
}

int CInputProcessor::InitBuildingSideBar(void* data)
{
    const int first = First();
    if (!first)
        return 0;
    // The first selected id is stored as the bar's parameter, so refreshes stay with this building
    // even if the selection changes. An id without a row opens nothing.
    for (const SBuildingBar& bar : kBuildingBars)
        if (bar.m_uId == MessageId(data))
            OpenSideBar(bar.m_pfnFill, bar.m_pRecord, first);
    return 0;
}

int CInputProcessor::InitGroupSideBar(void*)
{
    OpenSideBar(&IGroupMgr::FillGroupSideBar, &g_cGroupSideBarInfo, 0);
    return 0;
}

int CInputProcessor::InitEyeCatcherSideBar(void*)
{
    ClearMarks();
    OpenSideBar(&BuildingBar<462>, &g_cEyeCatcherBarInfo, 0);
    return 0;
}

int CInputProcessor::InitGoodDistribution(void* data)
{
    // The good travels in the record, not in the parameter, so it must be set before the fill. A
    // nonzero second value makes even this first fill count as a refresh.
    g_cGoodDistributionInfo.m_iGood = static_cast<int32_t>(P(data));
    OpenSideBar(&CEcoSectorMgr::FillGoodDistribution, &g_cGoodDistributionInfo, 0, Q(data) != 0);
    return 0;
}

int CInputProcessor::InitGoodAmount(void*)
{
    m_bLocalView = false;
    if (g_pLogic)
        g_pLogic->m_bLocalView = 0;
    OpenSideBar(&CEcoSectorMgr::FillGoodAmount, &g_cGoodsStatisticInfo, 0);
    return 0;
}

int CInputProcessor::InitHomlingProduction(void*)
{
    OpenSideBar(&HomlingBar<&IHomlingMgr::FillSpecialistProduction>, &g_cHomlingProductionInfo, 0);
    return 0;
}

int CInputProcessor::InitFreeCarrier(void*)
{
    OpenSideBar(&HomlingBar<&IHomlingMgr::FillFreeCarrier>, &g_cFreeCarrierInfo, 0);
    return 0;
}

int CInputProcessor::InitHomlingAmount(void*)
{
    m_bLocalView = false;
    if (g_pLogic)
        g_pLogic->m_bLocalView = 0;
    OpenSideBar(&HomlingBar<&IHomlingMgr::FillHomlingAmount>, &g_cHomlingStatisticInfo, 0);
    return 0;
}

int CInputProcessor::ChooseTradeDest(void* data)
{
    m_uInputMode = 7;
    // Kept for the choice in progress. GetObjectsShift reads this field only in modes 4 to 6, so
    // mode 7 causes no shift.
    m_iPlacementType = static_cast<int32_t>(Q(data));
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(true);
    return 0;
}

int CInputProcessor::SelectTradeDest(void* data)
{
    const int source = First();
    if (!source || !g_pBuildingMgr)
        return 0;
    const uint32_t q = Q(data);
    // The position is packed with x in the low and y in the high 16 bits: 0x00200010 means x 16, y
    // 32.
    const int x = static_cast<int>(q & 0xFFFF), y = static_cast<int>(q >> 16);
    const auto& offsets = CSpiralOffsets::m_sOffsets;
    // The tap need not hit the target exactly: the spiral runs outwards and the first building
    // accepted as a trade target wins.
    for (int i = 0; i <= CSpiralOffsets::Last(kTradeRing); ++i) {
        const int ex = x + offsets[i].dx, ey = y + offsets[i].dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        const IEntity* t = CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(g_cWorld.WorldIdx(ex, ey)));
        if (!t || !(t->m_uKind & ENTITY_KIND_BUILDING) || !g_pBuildingMgr->IsPossibleTradeTarget(source, t->m_uId))
            continue;
        SendCommand(EventType::kCmdSelectTradeDest, static_cast<uint32_t>(source), t->m_uId);
        g_pBuildingMgr->NotifySelected(source);
        // The mode is left only after a command was sent. A tap that finds no target falls through
        // to the end and the choice stays open.
        DefaultAndBack();
        return 0;
    }
    return 0;
}

int CInputProcessor::SelectSecondPatrolPos(void* data)
{
    // A copy is changed, so the caller's message keeps its own value; without data a default
    // message is sent.
    CEvn_Logic message = data ? *static_cast<const CEvn_Logic*>(data) : CEvn_Logic();
    message.m_uiWParam = 8;
    SendTo(&message);
    if (g_pLogic)
        g_pLogic->m_bRefreshPending = 1;
    DefaultAndBack();
    return 0;
}

int CInputProcessor::SelectSpellDest(void* data)
{
    // With this bit set, or without a chosen spell, the tap goes on as a normal order for the
    // selection.
    if ((P(data) & kMoveInstead) || m_iChosenSpell == -1)
        return SendTo(data);
    const uint32_t q = Q(data);
    const int x = static_cast<int>(q & 0xFFFF), y = static_cast<int>(q >> 16);
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    int priest = 0;
    int best = 0;
    for (uint16_t id : m_vSelection) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || !(e->m_uKind & ENTITY_KIND_HOMLING) || e->m_uType != kPriest)
            continue;
        const int d = HexDistance(x - e->X(), y - e->Y());
        // The first priest is taken at any distance, later ones only if strictly nearer, so on a
        // tie the one earlier in the selection casts.
        if (!priest || d < best) {
            priest = id;
            best = d;
        }
    }
    if (priest)
        SendCommand(EventType::kCmdSelectSpellDest,
                    static_cast<uint32_t>(priest) << 16 | (static_cast<uint32_t>(m_iChosenSpell) & 0xFFFF), q);
    return 0;
}
