/*
 * Runs the two businesses of a trading building: sending goods to a chosen trade target, and
 * importing or exporting goods with a partner building. LogicUpdate is the clock: after a pause it
 * lets the international trader act and then handles the transports. Orders are held per good as a
 * collect count (still to be brought here) and a load count (still to be taken away), with marks
 * in m_auGoodState, while each pile's trade role type says which business it serves. Changing
 * target, partner or marks must keep counts, marks and pile types in step.
 */
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/IFogging.h"

uint32_t CTradingBuildingRole::m_iClassID = 0xFFFFFFFFu;
int32_t CTradingBuildingRole::m_iLastX = 0;
int32_t CTradingBuildingRole::m_iLastY = 0;

namespace {

CPersistentClassInstaller s_cInstall("CTradingBuildingRole", &CTradingBuildingRole::New,
                                     &CTradingBuildingRole::m_iClassID);

constexpr int kPileLimit = 16;  // the dialog's room

// Writes a leading 1, the length and then the raw bytes; LoadBytes reads the same layout.
void StoreBytes(IJ6Chunk& c, const void* bytes)
{
    CPersistence::SAVE_UINT32(c, 1);
    CPersistence::SAVE_UINT32(c, static_cast<uint32_t>(CTradingBuildingRole::kGoods));
    c.Save(bytes, CTradingBuildingRole::kGoods);
}

// Any stored length: what is beyond the array is skipped, what is missing 0.
void LoadBytes(IJ6Chunk& c, void* bytes)
{
    CPersistence::LOAD_UINT32(c);
    const uint32_t k = CPersistence::LOAD_UINT32(c);
    // Checked before anything is copied or skipped, so a false length cannot drive the loop below.
    if (k > c.BytesLeft())
        throw CJ6InvalidMapException("trading building: an array longer than the stored bytes");
    auto* out = static_cast<uint8_t*>(bytes);
    std::fill(out, out + CTradingBuildingRole::kGoods, uint8_t{0});
    const uint32_t n = std::min<uint32_t>(k, CTradingBuildingRole::kGoods);
    c.Load(out, n);
    // The surplus has to be read past, or the next field would start inside this array.
    for (uint32_t i = n; i < k; ++i)
        CPersistence::LOAD_UINT8(c);
}

// The two flags lie between the two ids; LoadSlot depends on this order.
void StoreSlot(IJ6Chunk& c, const CTradingBuildingRole::SVehicleSlot& s)
{
    CPersistence::SAVE_INT32(c, s.m_iLoadingId);
    CPersistence::SAVE_UINT8(c, s.m_bLoading);
    CPersistence::SAVE_UINT8(c, s.m_bUnloading);
    CPersistence::SAVE_INT32(c, s.m_iUnloadingId);
}

// Entity ids are kept in 16 bits, so 0 to 65535 are accepted; 0 means no vehicle here.
int32_t LoadVehicleId(IJ6Chunk& c)
{
    const int32_t id = CPersistence::LOAD_INT32(c);
    if (id < 0 || id > 0xFFFF)
        throw CJ6InvalidMapException("trading building: a vehicle id outside the entity table");
    return id;
}

void LoadSlot(IJ6Chunk& c, CTradingBuildingRole::SVehicleSlot& s)
{
    s.m_iLoadingId = LoadVehicleId(c);
    s.m_bLoading = CPersistence::LOAD_UINT8(c) != 0;
    s.m_bUnloading = CPersistence::LOAD_UINT8(c) != 0;
    s.m_iUnloadingId = LoadVehicleId(c);
}

} // namespace

// Both constructors make the trader, so Init, PostLoadInit and LogicUpdate can use it without a
// test.
CTradingBuildingRole::CTradingBuildingRole() : m_pInternationalTrader(std::make_unique<CInternationalTrader>()) {}

CTradingBuildingRole::~CTradingBuildingRole() = default;

CTradingBuildingRole::CTradingBuildingRole(IJ6Chunk& c)
    : IBuildingRole(c), m_pInternationalTrader(std::make_unique<CInternationalTrader>())
{
    const uint32_t version = LOAD_UINT32(c);
    // Older versions are still read: fields added later are loaded only from the version that
    // brought them and otherwise keep their initial values. Store writes the newest form.
    if (version < 1 || version > kVersion)
        throw CJ6InvalidMapException("trading building of another version");
    m_uTradeTargetId = LOAD_UINT16(c);
    LoadBytes(c, m_acSendCollect);
    LoadBytes(c, m_acSendLoad);
    c.Load(m_abOwnerIsPlayerOne, 8);
    LoadBytes(c, m_auGoodState);
    RoleWork::LoadIds(c, m_vPiles, kPileLimit);
    m_iReserved = LOAD_INT32(c);
    LoadSlot(c, m_sShip);
    LoadSlot(c, m_sDonkey);
    LoadSlot(c, m_sCart);
    const uint32_t traders = LOAD_UINT32(c);
    // An entry is two 32-bit values, 8 bytes, and from version 3 on one more byte for the neutral
    // flag.
    const uint32_t entryBytes = version >= 3 ? 9 : 8;
    // Divides instead of multiplying, so a huge count cannot overflow. With 100 bytes left and 9
    // per entry at most 11 traders are accepted.
    if (traders > c.BytesLeft() / entryBytes)
        throw CJ6InvalidMapException("trading building: more traders than stored bytes");
    for (uint32_t i = 0; i < traders; ++i) {
        STradersEx t;
        t.m_iVehicleId = LoadVehicleId(c);
        t.m_iTransportType = LOAD_INT32(c);
        if (t.m_iTransportType < kShip || t.m_iTransportType > kCart)
            throw CJ6InvalidMapException("trading building: an unknown transport type");
        t.m_bNeutral = version >= 3 ? (LOAD_UINT8(c) != 0) : 0;
        m_vIncomingTraders.push_back(t);
    }
    if (version >= 2)
        m_uTradingBuildingId = LOAD_UINT16(c);
    if (version >= 3) {
        LoadBytes(c, m_acTradeCollect);
        LoadBytes(c, m_acTradeLoad);
    }
    if (version >= 4) {
        m_iShipRequests = LOAD_INT32(c);
        if (m_iShipRequests < 0)
            throw CJ6InvalidMapException("trading building: a negative ship request count");
    }
}

CPersistence* CTradingBuildingRole::New(IJ6Chunk& c)
{
    return new CTradingBuildingRole(c);
}

IBuildingRole* CTradingBuildingRole::Create(int, int, bool)
{
    return new CTradingBuildingRole();
}

// Writes the fields in the order the loading constructor expects. New fields belong at the end,
// with a higher kVersion and a matching version test there.
void CTradingBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT16(c, m_uTradeTargetId);
    StoreBytes(c, m_acSendCollect);
    StoreBytes(c, m_acSendLoad);
    c.Save(m_abOwnerIsPlayerOne, 8);
    StoreBytes(c, m_auGoodState);
    RoleWork::StoreIds(c, m_vPiles);
    SAVE_INT32(c, m_iReserved);
    StoreSlot(c, m_sShip);
    StoreSlot(c, m_sDonkey);
    StoreSlot(c, m_sCart);
    SAVE_UINT32(c, static_cast<uint32_t>(m_vIncomingTraders.size()));
    for (const STradersEx& t : m_vIncomingTraders) {
        SAVE_INT32(c, t.m_iVehicleId);
        SAVE_INT32(c, t.m_iTransportType);
        SAVE_UINT8(c, t.m_bNeutral);
    }
    SAVE_UINT16(c, m_uTradingBuildingId);
    StoreBytes(c, m_acTradeCollect);
    StoreBytes(c, m_acTradeLoad);
    SAVE_INT32(c, m_iShipRequests);
}

// Piles --------------------------------------------------------------------

CTradePileRole* CTradingBuildingRole::TradeRoleOf(int pile) const
{
    // As a role is only found through an existing pile, a result other than null lets callers use
    // PileAt(pile) without testing it.
    const CPile* p = pile ? CPileMgr::PileAt(pile) : nullptr;
    return p && p->Role() ? p->Role()->TradeRole() : nullptr;
}

// The smaller of record and list, so that loops over it stay inside m_vPiles. Without a building
// record it is 0 and the pile loops do nothing.
int CTradingBuildingRole::PileCount() const
{
    const int record = m_pInfo ? m_pInfo->m_iPileCount : 0;
    return std::min<int>(record, static_cast<int>(m_vPiles.size()));
}

bool CTradingBuildingRole::IsPort() const
{
    const CBuilding* b = Building();
    return b && b->m_uType == kPortType;
}

// Clears orders, marks and partners before making the piles, then books the first update and
// reports the building to the trader.
void CTradingBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    std::fill(std::begin(m_acSendCollect), std::end(m_acSendCollect), int8_t{0});
    std::fill(std::begin(m_acSendLoad), std::end(m_acSendLoad), int8_t{0});
    std::fill(std::begin(m_auGoodState), std::end(m_auGoodState), uint8_t{0});
    std::fill(std::begin(m_acTradeCollect), std::end(m_acTradeCollect), int8_t{0});
    std::fill(std::begin(m_acTradeLoad), std::end(m_acTradeLoad), int8_t{0});
    m_uTradeTargetId = 0;
    m_uTradingBuildingId = 0;
    std::fill(std::begin(m_abOwnerIsPlayerOne), std::end(m_abOwnerIsPlayerOne),
              static_cast<uint8_t>(b->Player() == 1 ? 1 : 0));
    m_vPiles.clear();
    if (m_pInfo)
        for (int i = 0; i < m_pInfo->m_iPileCount && i < kPileLimit; ++i) {
            const SPileInfo& d = m_pInfo->m_aPiles[i];
            const int id = g_cPileMgr.AddPile(b->X() + d.m_iDX, b->Y() + d.m_iDY, 0, 0, d.m_uRoleKind, d.m_uGfxVariant,
                                              d.m_uPatchMode, d.m_iPatchX, d.m_iPatchY);
            if (CPile* p = CPileMgr::PileAt(id)) {
                p->SetBuildingId(b->m_uId);
                if (d.m_uPatchMode == 1)
                    p->m_uFlags &= ~RoleWork::kUnitShown;
            }
            // Appended even when no pile was found for the id, so that the list keeps the order
            // and count of the record.
            m_vPiles.push_back(static_cast<uint16_t>(id));
        }
    // Packs the place for the vehicles with x in the low and y in the high 16 bits. A building at
    // (100, 50) with offsets 3 and -2 gives 103 | 48 << 16.
    if (m_pInfo)
        b->m_iWorkingAreaPos = (b->X() + m_pInfo->m_iVehicleDX) | (b->Y() + m_pInfo->m_iVehicleDY) << 16;
    WorkingAreaChanged();
    m_uState = 1;
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    b->RegisterForLogicUpdate(kUpdatePeriod);
    m_pInternationalTrader->AddBuilding(b);
}

void CTradingBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    // The same limit as in Init, or a building that was stored correctly would be refused.
    const int count = m_pInfo ? std::min<int>(m_pInfo->m_iPileCount, kPileLimit) : 0;
    if (static_cast<int>(m_vPiles.size()) != count)
        throw CJ6InvalidMapException("trading building: piles unlike its record");
    for (uint16_t id : m_vPiles) {
        const CPile* p = CPileMgr::PileAt(id);
        // An id of 0 passes as an empty pile place; any other has to be a trade pile of this very
        // building.
        if (id != 0 && (!p || p->m_uBuildingId != b->m_uId || !TradeRoleOf(id)))
            throw CJ6InvalidMapException("trading building: a pile that is no trade pile of it");
    }
    m_pInternationalTrader->AddBuilding(b);
}

// Brings the route display in line with the selection, moves the state on and, in a working
// building, trades. The cases 1 and 2 leave the switch by break and so reach the trading step too;
// only the waiting branch of case 3 returns before it.
void CTradingBuildingRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected) {
        FillDialog(b, true);
        if (!m_bRouteShown) {
            ShowTradeRoute();
            m_bRouteShown = 1;
        }
    } else if (m_bRouteShown) {
        HideTradeRoute();
    }
    switch (m_uState) {
    case 1:
        // A type without a worker skips the order and is ready at once.
        if (!m_pInfo || m_pInfo->m_iWorkerType == 0) {
            m_uWaitCounter = 0;
            m_uState = 3;
        } else if (OrderInhabitant(b)) {
            m_uState = 3;
            m_uWaitCounter = 0;
        }
        b->RegisterForLogicUpdate(kUpdatePeriod);
        break;
    case 2:
        m_uWaitCounter = 0;
        m_uState = 3;
        b->RegisterForLogicUpdate(kUpdatePeriod);
        break;
    case 3:
        // The comparison includes the delay itself. With a delay of 2 the counter passes 0, 1 and
        // 2 in three waiting updates, and the fourth trades and starts again at 0.
        if (m_uWaitCounter <= (m_pInfo ? m_pInfo->m_uProductionDelay : 0)) {
            ++m_uWaitCounter;
            b->RegisterForLogicUpdate(kUpdatePeriod);
            return;
        }
        m_uWaitCounter = 0;
        b->RegisterForLogicUpdate(kUpdatePeriod);
        break;
    default:
        break;
    }
    if (b->m_uFlags & CBuilding::kFlagWorking) {
        // The trader goes first, so the transports that follow already work with the orders it has
        // made.
        m_pInternationalTrader->Trade(b);
        TransportHandling(b);
    }
}

// Books no update of its own: LogicUpdate keeps booking itself in each of its states.
int CTradingBuildingRole::HomlingEnter(CBuilding*, int id)
{
    m_uInhabitantId = static_cast<uint16_t>(id);
    m_bWorkerInside = 1;
    return 1;
}

// Takes a delivered good off the open collect orders.
void CTradingBuildingRole::GoodArrive(int good)
{
    if (!ValidGood(good))
        return;
    // kUnlimited is a marker and not a count, so it is never counted down; the test for 0 keeps
    // the count from going negative.
    if ((m_auGoodState[good] & kMarkSend) && m_acSendCollect[good] != kUnlimited && m_acSendCollect[good] != 0)
        --m_acSendCollect[good];
    if (m_auGoodState[good] & kMarkExport)
        --m_acTradeCollect[good];
}

// Finds the pile that is waiting for a delivery of the good: it has to hold the good in the form
// used by the owner's race and still expect some. Gives 0 when no pile does.
int CTradingBuildingRole::GetPileIdWithGood(int good) const
{
    const CBuilding* b = Building();
    if (!b || good < 0 || good >= kGoods)
        return 0;
    const int own = CPileMgr::ConvertGoodType(good, b->Race());
    for (int i = 0; i < PileCount(); ++i) {
        const CTradePileRole* r = TradeRoleOf(m_vPiles[static_cast<size_t>(i)]);
        if (r && CPileMgr::PileAt(m_vPiles[static_cast<size_t>(i)])->m_uGood == own && r->GetExpectedAmount() > 0)
            return m_vPiles[static_cast<size_t>(i)];
    }
    return 0;
}

void CTradingBuildingRole::Switch()
{
    IBuildingRole::Switch();
    CBuilding* b = Building();
    if (!b)
        return;
    // Read after the base call, so it sees the new state. Vehicles on their way are called off
    // only when the building stops working.
    if (!(b->m_uFlags & CBuilding::kFlagWorking)) {
        CancelIncomingChargeTraders();
        CancelIncomingDeliverTraders();
    }
    if (CEcoSector* s = g_cESMgr.GetEcoSector(b->EcoSectorId()))
        s->CleanUpBuildingNeed(m_uBuildingId);
}

void CTradingBuildingRole::CrushBuilding()
{
    DisableTrading();
    // Repeated here because DisableTrading returns at once when there is no partner; traders and a
    // vehicle of a building with only a trade target have to be called off as well.
    CancelIncomingChargeTraders();
    CancelIncomingDeliverTraders();
    CancelLoadingVehicle();
    CBuilding* b = Building();
    CInternationalTrader::RemoveBuilding(b);
    if (CBuilding* partner = CBuildingMgr::GetBuilding(m_uTradingBuildingId))
        if (auto* r = dynamic_cast<CTradingBuildingRole*>(partner->Role()); r && r->m_uTradingBuildingId == m_uBuildingId)
            r->m_uTradingBuildingId = 0;
    m_uTradeTargetId = 0;
    if (b)
        if (CEcoSector* s = g_cESMgr.GetEcoSector(b->EcoSectorId()))
            s->CleanUpBuildingNeed(m_uBuildingId);
}

// Hears that the trade target is gone, which it is told because SetTradeTarget attached this
// building to it. The second parameter of the event has to be the id of the target; other events
// only book an update.
void CTradingBuildingRole::ConvertEventIntoGoal(CBuilding* b, CEntityEvent* e)
{
    if (e && e->m_iType == EntityEventType::kGone && m_uTradeTargetId != 0 && e->m_iParam2 == m_uTradeTargetId) {
        m_uTradeTargetId = 0;
        CancelIncomingChargeTraders();
        DisableTrading();
    }
    b->RegisterForLogicUpdate(kUpdatePeriod);
}

// Shows or hides the route at once instead of at the next update. It shares m_bRouteShown with
// LogicUpdate, so the route is not drawn twice.
void CTradingBuildingRole::NotifySelected()
{
    const CBuilding* b = Building();
    if (!b)
        return;
    const bool selected = (b->m_uFlags & CBuilding::kFlagSelected) != 0;
    if (selected && !m_bRouteShown) {
        ShowTradeRoute();
        m_bRouteShown = 1;
    } else if (!selected && m_bRouteShown) {
        HideTradeRoute();
    }
}

// Target and partner -------------------------------------------------------

bool CTradingBuildingRole::IsPossibleTradeTarget(int target) const
{
    const CBuilding* own = Building();
    const CBuilding* t = CBuildingMgr::GetBuilding(target);
    if (!own || !t || !(own->m_uFlags & CBuilding::kFlagReady) || !(t->m_uFlags & CBuilding::kFlagReady))
        return false;
    // With fogging on, both buildings have to stand in visible places.
    if (g_pFogging && (!g_pFogging->IsPositionVisible(own->X(), own->Y()) || !g_pFogging->IsPositionVisible(t->X(), t->Y())))
        return false;
    // Two ports are joined by water, so they need not lie in the same sector.
    if (t->m_uType == kPortType && own->m_uType == kPortType)
        return true;
    if (t->m_uType != kPortType && t->m_uType != kMarketType)
        return false;
    const int s = CInternationalTrader::TileSector(own->m_iEnsignPos);
    // By land both flags have to lie in the same sector; 0 means no sector, so two flags without
    // one do not match.
    return s != 0 && s == CInternationalTrader::TileSector(t->m_iEnsignPos);
}

void CTradingBuildingRole::SetTradeTarget(int target)
{
    // The old target is left first, or its later end would still be reported to this building.
    if (CBuilding* old = CBuildingMgr::GetBuilding(m_uTradeTargetId))
        old->DetachObserverOnly(m_uBuildingId);
    // Choosing the building itself is the way to clear the target.
    if (target == m_uBuildingId) {
        m_uTradeTargetId = 0;
        CancelIncomingChargeTraders();
        SetNewTraderTarget(0);
        return;
    }
    CBuilding* t = CBuildingMgr::GetBuilding(target);
    // An id without a building clears the target instead of being kept.
    m_uTradeTargetId = t ? static_cast<uint16_t>(target) : 0;
    SetNewTraderTarget(m_uTradeTargetId);
    if (t)
        t->Attach(m_uBuildingId);
    const CBuilding* b = Building();
    if (b && (b->m_uFlags & CBuilding::kFlagSelected)) {
        // The old lines have to be removed before the new route is drawn, and as HideTradeRoute
        // clears the flag it is set again.
        HideTradeRoute();
        ShowTradeRoute();
        m_bRouteShown = 1;
    }
}

// The first partner stays: further ids are ignored until DisableTrading has set the id back to 0.
void CTradingBuildingRole::SetTradingBuildingID(int id)
{
    if (m_uTradingBuildingId != 0)
        return;
    m_uTradingBuildingId = static_cast<uint16_t>(id);
    const CBuilding* b = Building();
    if (b && (b->m_uFlags & CBuilding::kFlagSelected)) {
        HideTradeRoute();
        ShowTradeRoute();
        m_bRouteShown = 1;
    }
}

// Orders and marks -----------------------------------------------------------

void CTradingBuildingRole::ClearExpectedAmounts()
{
    // Goes over all piles, not only those of the good whose order has ended.
    for (int i = 0; i < PileCount(); ++i)
        if (CTradePileRole* r = TradeRoleOf(m_vPiles[static_cast<size_t>(i)]); r && r->GetExpectedAmount() > 0)
            r->SetExpectedAmount(0);
}

// Changes the send order of a good: 0 ends it, kUnlimited or more makes it endless, other positive
// amounts add to it and negative ones take away. Collect and load are changed together but may
// differ, since goods already brought here have left collect and not load.
void CTradingBuildingRole::TransportGood(int good, int amount)
{
    const CBuilding* b = Building();
    if (!ValidGood(good) || !b)
        return;
    const bool off = !(b->m_uFlags & CBuilding::kFlagWorking);
    int8_t& collect = m_acSendCollect[good];
    int8_t& load = m_acSendLoad[good];
    if (amount == 0) {
        collect = load = 0;
        m_auGoodState[good] &= static_cast<uint8_t>(~kMarkSend);
        if (off)
            ClearExpectedAmounts();
    } else if (amount >= kUnlimited) {
        m_auGoodState[good] |= kMarkSend;
        collect = load = kUnlimited;
    } else if (amount > 0) {
        m_auGoodState[good] |= kMarkSend;
        // A sum beyond kUnlimited becomes endless, which also keeps it within the 8-bit count.
        if (collect + amount > kUnlimited) {
            collect = load = kUnlimited;
        } else {
            collect = static_cast<int8_t>(collect + amount);
            load = static_cast<int8_t>(std::min(load + amount, kUnlimited));
        }
    } else {
        // Collect decides whether the order ends. With collect 3 and load 5, -2 gives 1 and 3; -3
        // gives 0 and 2 with the mark kept; -4 clears both and the mark.
        if (collect + amount < 0) {
            collect = load = 0;
            m_auGoodState[good] &= static_cast<uint8_t>(~kMarkSend);
        } else {
            collect = static_cast<int8_t>(collect + amount);
            load = static_cast<int8_t>(std::max(load + amount, 0));
        }
        if (off && load == 0)
            ClearExpectedAmounts();
    }
}

// Each call moves the good one step on: no trade, import, export and back to no trade. The new
// status is also passed to the international trader.
void CTradingBuildingRole::TradeGood(int good)
{
    const CBuilding* b = Building();
    if (!ValidGood(good) || !b)
        return;
    const uint8_t old = m_auGoodState[good];
    const uint8_t oldBits = old & kTradeBits;
    uint8_t bits = 0;
    if (oldBits == kMarkExport) {
        m_auGoodState[good] = 0;
    } else if (oldBits == kMarkImport) {
        bits = kMarkExport;
        // Keeps the low two bits and replaces the trade mark, so import and export are not set
        // together.
        m_auGoodState[good] = static_cast<uint8_t>((old & 3) | kMarkExport);
    } else {
        bits = kMarkImport;
        m_auGoodState[good] = static_cast<uint8_t>((old & 3) | kMarkImport);
    }
    CInternationalTrader::SetGoodStatus(b->Player(), b, good, bits);
    if (oldBits == kMarkImport || oldBits == kMarkExport)
        ClearTradingPiles(good, oldBits);
}

// Only leaving export needs work on the piles. Export piles of the good become stock with the
// goods left on them, and the open trade orders are dropped.
void CTradingBuildingRole::ClearTradingPiles(int good, int oldBits)
{
    if (oldBits != kMarkExport)
        return;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || r->GetTradeRoleType() != CTradePileRole::EXPORT || p->m_uGood != good)
            continue;
        // Observers are released while the pile is still an export pile, before its type changes.
        p->NotifyTargetDieAndDetachAllObservers();
        r->SetTradeRoleType(CTradePileRole::STOCK);
        r->SetExpectedAmount(0);
    }
    m_acTradeLoad[good] = 0;
    m_acTradeCollect[good] = 0;
}

void CTradingBuildingRole::TradeWith(int player)
{
    const CBuilding* b = Building();
    // Toggles the status, whereas ChangeTradeStatus sets a given one. Player numbers start at 1.
    if (b && player >= 1 && player <= CPlayerManager::m_iNumberOfPlayer)
        CInternationalTrader::SwitchPlayerTradeStatus(b->Player(), player);
}

void CTradingBuildingRole::ChangeTradeStatus(int player, bool on)
{
    CBuilding* b = Building();
    if (!b || player < 1 || player > CPlayerManager::m_iNumberOfPlayer)
        return;
    CInternationalTrader::SetPlayerTradeStatus(b->Player(), player, on);
    // Only when no player is left to trade with does the present partnership end.
    if (!CInternationalTrader::TradeWithSomeone(b->Player()))
        DisableTrading();
    b->RegisterForLogicUpdate(1);
}

// Fills the export order of a good up to kMaxTradingGoodAmount, counting what is already ordered
// for loading and what lies on its export piles.
void CTradingBuildingRole::RequestTradingGood(int good)
{
    if (!ValidGood(good))
        return;
    int s = m_acTradeLoad[good];
    // Export piles are counted only for a good that already carries the export mark.
    if (m_auGoodState[good] & kMarkExport)
        for (int i = 0; i < PileCount(); ++i) {
            const int id = m_vPiles[static_cast<size_t>(i)];
            const CTradePileRole* r = TradeRoleOf(id);
            if (r && r->GetTradeRoleType() == CTradePileRole::EXPORT && CPileMgr::PileAt(id)->m_uGood == good)
                s += CPileMgr::PileAt(id)->Amount();
        }
    // Enough is ordered or lying here, so neither counts nor mark are changed.
    if (s > kMaxTradingGoodAmount - 1)
        return;
    m_acTradeCollect[good] = static_cast<int8_t>(kMaxTradingGoodAmount - s);
    m_auGoodState[good] |= kMarkExport;
    // Raises the load order by the missing part. With a maximum of M, 2 to load and 3 on export
    // piles, s is 5: collect becomes M - 5 and load M - 3, which with the 3 lying here makes M.
    m_acTradeLoad[good] = static_cast<int8_t>(m_acTradeLoad[good] + kMaxTradingGoodAmount - s);
}

// Ends the partnership: vehicles are called off, the partner is forgotten and the trading piles go
// back to the building's own use. Without a partner it does nothing.
void CTradingBuildingRole::DisableTrading()
{
    if (m_uTradingBuildingId == 0)
        return;
    CancelLoadingVehicle();
    CancelIncomingChargeTraders();
    CancelIncomingDeliverTraders();
    m_uTradingBuildingId = 0;
    // Drawn again rather than just hidden, as the route to the trade target may still have to be
    // shown.
    if (m_bRouteShown) {
        HideTradeRoute();
        ShowTradeRoute();
        m_bRouteShown = 1;
    }
    const CBuilding* b = Building();
    if (b)
        if (CEcoSector* s = g_cESMgr.GetEcoSector(b->EcoSectorId()))
            s->CleanUpBuildingNeed(m_uBuildingId);
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r)
            continue;
        // Kept from before the change, as the type is replaced below.
        const int type = r->GetTradeRoleType();
        if (type == CTradePileRole::EXPORT)
            p->NotifyTargetDieAndDetachAllObservers();
        if (type != CTradePileRole::EXPORT && type != CTradePileRole::EXPORT_RESERVED && type != CTradePileRole::IMPORT)
            continue;
        // A pile with goods goes over to sending and an empty one becomes free. If no load order
        // exists for the good, CheckPiles later turns the sending pile into stock.
        r->SetTradeRoleType(p->Amount() > 0 ? CTradePileRole::SEND : CTradePileRole::FREE);
        m_iShipRequests = 0;
        if (ValidGood(p->m_uGood)) {
            m_acTradeLoad[p->m_uGood] = 0;
            m_acTradeCollect[p->m_uGood] = 0;
            // Takes away the trade marks only, so a send order for the same good lives on.
            m_auGoodState[p->m_uGood] &= static_cast<uint8_t>(~kTradeBits);
        }
    }
}

// Corrects pile types that no longer fit their contents: empty stock becomes free, a free pile
// with goods becomes stock, and a sending pile without a load order becomes stock.
void CTradingBuildingRole::CheckPiles()
{
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r)
            continue;
        const int type = r->GetTradeRoleType();
        if (type == CTradePileRole::STOCK && p->Amount() == 0) {
            r->SetTradeRoleType(CTradePileRole::FREE);
            // The good is cleared with the type, so that a free pile is not taken for one of its
            // former good.
            p->m_uGood = 0;
            p->RegisterForLogicUpdate(1);
        } else if (type == CTradePileRole::FREE && p->Amount() > 0) {
            // While there is a partner, a free pile with goods keeps its type.
            if (m_uTradingBuildingId == 0)
                r->SetTradeRoleType(CTradePileRole::STOCK);
        } else if (type == CTradePileRole::SEND && p->Amount() > 0 && ValidGood(p->m_uGood) &&
                   m_acSendLoad[p->m_uGood] == 0) {
            r->SetTradeRoleType(CTradePileRole::STOCK);
            p->RegisterForLogicUpdate(1);
        }
    }
}

// Puts delivered goods on a pile and returns what did not fit. One call fills one pile at most, so
// a caller with a rest has to call again; a negative amount gives 0.
int CTradingBuildingRole::AddGood(int good, int amount, bool neutral)
{
    const CBuilding* b = Building();
    if (!b || amount <= 0)
        return std::max(amount, 0);
    good = CPileMgr::ConvertGoodType(good, b->Race());
    if (!ValidGood(good))
        return amount;
    // Goods that are not neutral first join a pile of the same kind with room. With 8 goods and
    // room for 3 the call returns 5, even if another pile could take more.
    if (!neutral)
        for (int i = 0; i < PileCount(); ++i) {
            const int id = m_vPiles[static_cast<size_t>(i)];
            CTradePileRole* r = TradeRoleOf(id);
            CPile* p = CPileMgr::PileAt(id);
            if (!r || p->m_uGood != good)
                continue;
            const int n = std::min(r->Room(p), amount);
            if (n <= 0)
                continue;
            for (int k = 0; k < n; ++k)
                p->IncreaseUnforeseen(1);
            p->RegisterForLogicUpdate(1);
            return amount - n;
        }
    // A new pile takes one full pile at most: of 12 goods 8 are placed and 4 returned.
    const int n = std::min(amount, CPile::kMaxAmount);
    if (n == 0)
        return amount;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        CTradePileRole* r = TradeRoleOf(id);
        CPile* p = CPileMgr::PileAt(id);
        if (!r || p->Amount() != 0 || r->Room(p) < n)
            continue;
        const int type = r->GetTradeRoleType();
        // Neutral goods may use empty import and send piles, and free ones only while there is no
        // partner; other goods may only open a free pile.
        const bool fits = neutral ? (type == CTradePileRole::IMPORT || type == CTradePileRole::SEND ||
                                     (type == CTradePileRole::FREE && m_uTradingBuildingId == 0))
                                  : type == CTradePileRole::FREE;
        if (!fits)
            continue;
        // The good is set before the amount grows, so the goods are counted under the right kind.
        p->m_uGood = static_cast<uint8_t>(good);
        r->SetTradeRoleType(CTradePileRole::STOCK);
        p->IncreaseUnforeseen(n);
        p->RegisterForLogicUpdate(1);
        return amount - n;
    }
    return amount;
}

void CTradingBuildingRole::ExecuteUnforseenGoodTypeChange(int pile, int oldGood, int)
{
    CTradePileRole* r = TradeRoleOf(pile);
    if (!r || !ValidGood(oldGood) || r->GetExpectedAmount() <= 0)
        return;
    // What the pile still expected of the old good goes back to the collect order, so that it is
    // ordered again. The sum is held at 127, the most an 8-bit count can take: 120 + 10 gives 127.
    m_acSendCollect[oldGood] = static_cast<int8_t>(std::min(m_acSendCollect[oldGood] + r->GetExpectedAmount(), 127));
    r->SetExpectedAmount(0);
}

// Pile queries -----------------------------------------------------------------

int CTradingBuildingRole::GetCurrentAmount(int good) const
{
    if (good < 0 || good >= kGoods)
        return 0;
    int n = 0;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        const CPile* p = CPileMgr::PileAt(id);
        // Only piles meant for leaving count; stock, free and import piles are left out.
        if (r && p->m_uGood == good &&
            (r->GetTradeRoleType() == CTradePileRole::SEND || r->GetTradeRoleType() == CTradePileRole::EXPORT))
            n += p->Amount();
    }
    return n;
}

int CTradingBuildingRole::GetNumberOfFreePiles() const
{
    int n = 0;
    for (int i = 0; i < PileCount(); ++i)
        if (const CTradePileRole* r = TradeRoleOf(m_vPiles[static_cast<size_t>(i)]); r && r->GetTradeRoleType() == CTradePileRole::FREE)
            ++n;
    return n;
}

// Counts piles and not goods: two send piles with 1 and 8 of the good give 2, and an empty one is
// not counted.
int CTradingBuildingRole::GetNrDeliveryPilesOfGood(int good) const
{
    if (good < 0 || good >= kGoods)
        return 0;
    int n = 0;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        const CPile* p = CPileMgr::PileAt(id);
        if (r && p->m_uGood == good && p->Amount() > 0 &&
            (r->GetTradeRoleType() == CTradePileRole::SEND || r->GetTradeRoleType() == CTradePileRole::EXPORT))
            ++n;
    }
    return n;
}

// Adds the room on piles of the good and a full pile for each free one: room for 3 and one free
// pile give 3 + 8 = 11.
int CTradingBuildingRole::GetGoodSpaceAmount(int good) const
{
    const CBuilding* b = Building();
    if (!b || good < 0 || good >= kGoods)
        return 0;
    good = CPileMgr::ConvertGoodType(good, b->Race());
    int n = 0;
    for (int i = 0; i < PileCount(); ++i) {
        const int id = m_vPiles[static_cast<size_t>(i)];
        const CTradePileRole* r = TradeRoleOf(id);
        const CPile* p = CPileMgr::PileAt(id);
        if (!r)
            continue;
        if (p->m_uGood == good)
            n += std::max(r->Room(p), 0);
        if (r->GetTradeRoleType() == CTradePileRole::FREE || r->GetTradeRoleType() == CTradePileRole::IMPORT)
            n += CPile::kMaxAmount;
    }
    return n;
}

// The list of export goods comes from the given building, the piles from this one. All piles of a
// listed good count, whatever their role type.
int CTradingBuildingRole::GetTotalExportedGoodAmount(const CBuilding* building) const
{
    int n = 0;
    for (const CInternationalTrader::TGoodInfo& e : CInternationalTrader::GetExportGoodList(building))
        for (int i = 0; i < PileCount(); ++i)
            if (const CPile* p = CPileMgr::PileAt(m_vPiles[static_cast<size_t>(i)]); p && p->m_uGood == e.m_iGood)
                n += p->Amount();
    return n;
}
