// The handlers that only turn a GUI message into a logic command for the
// selection's first entity (or each selected entity, or the eco sector at
// the view centre); nothing is executed here.
#include <algorithm>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Fsm.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "main/IGfxEngine.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

// A result of 0 means no sector, and the senders below then send nothing. It is also the answer
// without a homling manager.
int CentreSector()
{
    return g_pHomlingMgr ? g_pHomlingMgr->GetUserESInMiddleOfTheScreen() : 0;
}
constexpr int kHomlingCarrier = 1;
// Stands in for a packed position, so it has to be recognised before the value is split into x and
// y; it would otherwise read as 65535, 65535.
constexpr uint32_t kStandGround = 0xFFFFFFFFu;

} // namespace

// First() yields 0 when there is no entity to act on, and the message is then dropped. The other
// senders built on First() follow the same rule.
int CInputProcessor::SwitchBuilding(void*)
{
    if (const int first = First())
        SendCommand(EventType::kCmdSwitchBuilding, static_cast<uint32_t>(first), 0);
    return 0;
}

int CInputProcessor::PrioBuildingSite(void*)
{
    if (const int first = First())
        SendCommand(EventType::kCmdPrioBuildingSite, static_cast<uint32_t>(first), 0);
    return 0;
}

int CInputProcessor::FillTower(void* data)
{
    if (const int first = First())
        SendCommand(EventType::kCmdFillTower, static_cast<uint32_t>(first), Q(data));
    return 0;
}

int CInputProcessor::EmptyTower(void* data)
{
    return SendPacked(EventType::kCmdEmptyTower, data);
}

int CInputProcessor::TransportGoods(void* data)
{
    return SendPacked(EventType::kCmdTransportGoods, data);
}

int CInputProcessor::TradeWith(void* data)
{
    return SendPacked(EventType::kCmdTradeWith, data);
}

// Forwards the P value of the message, where FillTower forwards Q. The two are not interchangeable
// between these handlers.
int CInputProcessor::TradeGoods(void* data)
{
    if (const int first = First())
        SendCommand(EventType::kCmdTradeGoods, static_cast<uint32_t>(first), P(data));
    return 0;
}

int CInputProcessor::SetTradePlayerStatus(void* data)
{
    return SendPacked(EventType::kCmdSetTradePlayerStatus, data);
}

// Sends for each selected entity, not just the first, as do the two war machine handlers below.
int CInputProcessor::VehicleUnload(void*)
{
    SendPerSelected(EventType::kCmdVehicleUnload);
    return 0;
}

int CInputProcessor::CatapultLoad(void*)
{
    SendPerSelected(EventType::kCmdCatapultLoad);
    return 0;
}

int CInputProcessor::DestroyWarMachine(void*)
{
    SendPerSelected(EventType::kCmdDestroyWarMachine);
    return 0;
}

int CInputProcessor::DestroyBuildupVehicle(void*)
{
    if (const int first = First())
        SendCommand(EventType::kCmdDestroyBuildupVehicle, static_cast<uint32_t>(first), 0);
    return 0;
}

int CInputProcessor::Morph2FoundationCart(void*)
{
    if (const int first = First())
        SendCommand(EventType::kCmdMorph2FoundationCart, static_cast<uint32_t>(first), 0);
    return 0;
}

int CInputProcessor::CreateSettlement(void*)
{
    if (const int first = First())
        SendCommand(EventType::kCmdCreateSettlement, static_cast<uint32_t>(first), 0);
    return 0;
}

int CInputProcessor::Morph2Cart(void*)
{
    if (const int first = First())
        SendCommand(EventType::kCmdMorph2Cart, static_cast<uint32_t>(first), 0);
    return 0;
}

// Packs the sector into the high 16 bits and the P value into the low ones: sector 3 with P = 5
// gives 0x00030005. The mask keeps a larger P from running into the sector.
int CInputProcessor::UnitReservation(void* data)
{
    if (const int sector = CentreSector())
        SendCommand(EventType::kCmdUnitReservation, static_cast<uint32_t>(sector) << 16 | (P(data) & 0xFFFF), Q(data));
    return 0;
}

int CInputProcessor::SpecialistProduction(void* data)
{
    if (const int sector = CentreSector())
        SendCommand(EventType::kCmdSpecialistProduction, static_cast<uint32_t>(sector) << 16 | (P(data) & 0xFFFF),
                    Q(data));
    return 0;
}

// The layout differs from the two sector commands above: P and Q share the first parameter, and
// the sector travels alone in the second.
int CInputProcessor::TransportPrioChanged(void* data)
{
    if (const int sector = CentreSector())
        SendCommand(EventType::kCmdTransportPrioChanged, P(data) << 16 | (Q(data) & 0xFFFF),
                    static_cast<uint32_t>(sector));
    return 0;
}

int CInputProcessor::UrgentProduction(void* data)
{
    return SendPacked(EventType::kCmdUrgentProduction, data);
}

int CInputProcessor::WeaponPercent(void* data)
{
    if (const int first = First())
        SendCommand(EventType::kCmdWeaponPercent, static_cast<uint32_t>(first), P(data));
    return 0;
}

int CInputProcessor::WeaponAutoproduction(void* data)
{
    if (const int first = First())
        SendCommand(EventType::kCmdWeaponAutoproduction, static_cast<uint32_t>(first), Q(data));
    return 0;
}

int CInputProcessor::VehicleProduction(void* data)
{
    return SendPacked(EventType::kCmdVehicleProduction, data);
}

int CInputProcessor::StorageGoodSwitch(void* data)
{
    return SendPacked(EventType::kCmdStorageGoodSwitch, data);
}

int CInputProcessor::UnitProduction(void* data)
{
    return SendPacked(EventType::kCmdUnitProduction, data);
}

// Checks target and selection, translates the message's flag bits into a movement mode, then sends
// one command for the whole selection and places the destination marker. Each refused case returns
// before anything is sent.
int CInputProcessor::SendTo(void* data)
{
    const uint32_t target = Q(data);
    // An empty target is ignored, which also means that element (0, 0) cannot be chosen as a
    // destination.
    if (target == 0)
        return 0;
    if (target != kStandGround &&
        !g_cWorld.IsOnMap(static_cast<int>(target & 0xFFFF), static_cast<int>(target >> 16)))
        return 0;
    const uint32_t bits = P(data);
    // Stand ground is mode 8 alone, whatever the flags say. Otherwise bit 4 becomes 2, bit 8
    // becomes 1 and bit 16 becomes 4, so flags of 12 give mode 3.
    int mode = target == kStandGround ? 8 : 0;
    if (target != kStandGround) {
        mode |= (bits & 4) ? 2 : 0;
        mode |= (bits & 8) ? 1 : 0;
        mode |= (bits & 16) ? 4 : 0;
    }
    if (m_vSelection.empty())
        return 0;
    const IEntity* first = CMapObjectMgr::GetEntity(m_vSelection.front());
    // The first entity decides: if it is gone, is a building or may only be selected alone, the
    // selection is not one that can be sent, and Clear() is called instead.
    if (!first || (first->m_uKind & ENTITY_KIND_BUILDING) || (first->m_uFlags & ENTITY_FLAG_SELECT_ALONE)) {
        Clear();
        return 0;
    }
    // The empty selection was ruled out above, which matters because all_of is true for an empty
    // range. A selection made up of carriers alone is not sent; one other unit, or an id without
    // an entity, lets the command through.
    const bool carriersOnly = std::all_of(m_vSelection.begin(), m_vSelection.end(), [](uint16_t id) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        return e && (e->m_uKind & ENTITY_KIND_HOMLING) && e->m_uType == kHomlingCarrier;
    });
    if (carriersOnly)
        return 0;
    SendWithSelection(EventType::kCmdSendTo, target, static_cast<uint32_t>(mode));
    // Stand ground has no destination: the marker is hidden.
    if (g_pGfxEngine)
        g_pGfxEngine->SetDestinationMarkerPosition(
            target == kStandGround ? -1 : g_cWorld.WorldIdx(static_cast<int>(target & 0xFFFF), static_cast<int>(target >> 16)));
    return 0;
}

// Works on a copy, so the caller's message keeps its own target. Going through SendTo applies the
// same selection checks as for a normal move.
int CInputProcessor::StandGround(void* data)
{
    CEvn_Logic message = data ? *static_cast<const CEvn_Logic*>(data) : CEvn_Logic();
    message.m_uiLParam = kStandGround;
    return SendTo(&message);
}

// Clears the fill function together with its record and parameter, so that none of them outlives
// the others.
int CInputProcessor::CloseSideBar(void*)
{
    if (g_pLogic) {
        g_pLogic->m_pfnSideBarFill = nullptr;
        g_pLogic->m_pSideBarRecord = nullptr;
        g_pLogic->m_iSideBarParam = 0;
    }
    return 0;
}

// The member here is the leading value; the logic object gets a copy and is asked to refresh.
int CInputProcessor::SwitchLocalGlobal(void*)
{
    m_bLocalView = !m_bLocalView;
    if (g_pLogic) {
        g_pLogic->m_bLocalView = m_bLocalView ? 1 : 0;
        g_pLogic->m_bRefreshPending = 1;
    }
    return 0;
}

// Only stores the choice; no command is sent at this point.
int CInputProcessor::ChooseSpellDest(void* data)
{
    m_iChosenSpell = static_cast<int>(P(data));
    return 0;
}

// Switches to mode 9 until the second position is chosen; CancelChooseSecondPatrolPos goes back to
// mode 1. Both request a refresh so the display follows the mode.
int CInputProcessor::ChooseSecondPatrolPos(void*)
{
    m_uInputMode = 9;
    if (g_pLogic)
        g_pLogic->m_bRefreshPending = 1;
    return 0;
}

int CInputProcessor::CancelChooseSecondPatrolPos(void*)
{
    m_uInputMode = 1;
    if (g_pLogic)
        g_pLogic->m_bRefreshPending = 1;
    return 0;
}

// The menu wrote the new shares of a good's consumers into the record; each
// consumer's change goes as a command, so every player's copy applies it at
// the same tick. Shares not adding up to 100 are evened out one unit at a
// time over the consumers that keep a share; with none, nothing changes.
int CInputProcessor::GoodDeliveringChanged(void*)
{
    // Runs in two phases: first all shares are checked and turned into differences from the
    // sector's current ones, then the commands are sent. A bad value thus stops everything before
    // the first command.
    const int sector = CentreSector();
    CEcoSector* s = g_cESMgr.GetEcoSector(sector);
    const CGoodDistributionInfo& wanted = g_cGoodDistributionInfo;
    const int n = wanted.m_iCount;
    // The count is checked against kConsumers because it bounds the loops over the fixed arrays
    // below.
    if (!s || wanted.m_iGood < 1 || wanted.m_iGood > 37 || n < 1 || n > CGoodDistributionInfo::kConsumers)
        return 0;
    CGoodDistributionInfo current;
    current.m_iGood = wanted.m_iGood;
    s->FillGoodDistribution(&current);
    int change[CGoodDistributionInfo::kConsumers] = {};
    int sum = 0;
    bool anyShare = false;
    for (int i = 0; i < n; ++i) {
        const CGoodDistributionInfo::SConsumer& w = wanted.m_aConsumers[i];
        if (w.m_iShare < 0 || w.m_iShare > 100)
            return 0;
        // Consumers are matched by building type, not by index, as the two records need not list
        // them in the same order. A type not found counts as a current share of 0.
        int now = 0;
        for (int j = 0; j < current.m_iCount && j < CGoodDistributionInfo::kConsumers; ++j)
            if (current.m_aConsumers[j].m_iBuildingType == w.m_iBuildingType)
                now = current.m_aConsumers[j].m_iShare;
        change[i] = w.m_iShare - now;
        sum += w.m_iShare;
        anyShare |= w.m_iShare != 0;
    }
    // Needed for the loop below to end: with all shares at 0 it would skip every consumer and the
    // sum would never reach 100.
    if (!anyShare)
        return 0;
    // Goes round the consumers until the sum is 100. Shares of 50, 30 and 0 add up to 80, so the
    // first two take turns and gain 10 each, ending at 60 and 40, while the third stays at 0. Only
    // the differences are altered, not the menu's record.
    for (int i = 0; sum != 100; i = (i + 1) % n) {
        if (wanted.m_aConsumers[i].m_iShare == 0)
            continue;
        const int step = sum < 100 ? 1 : -1;
        change[i] += step;
        sum += step;
    }
    // One command goes out per consumer, even for a difference of 0. The difference travels as a
    // signed byte: sector 2 with -5 gives 0x000200FB. The uint8_t cast stops the sign bits from
    // overwriting the sector.
    for (int i = 0; i < n; ++i)
        SendCommand(EventType::kCmdSupplyShareChange,
                    static_cast<uint32_t>(wanted.m_iGood) << 16 | (wanted.m_aConsumers[i].m_iBuildingType & 0xFFFF),
                    static_cast<uint32_t>(sector) << 16 | static_cast<uint8_t>(static_cast<int8_t>(change[i])));
    return 0;
}
