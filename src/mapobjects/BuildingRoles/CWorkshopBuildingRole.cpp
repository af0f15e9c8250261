/*
 * Builds vehicles to order in shipyards and vehicle halls. TakeOrder keeps a counter per vehicle
 * type; LogicUpdate picks the next type in turn, places an unfinished vehicle at the building's
 * exit and then sends the worker to it with one material job at a time. HomlingEnter restarts the
 * cycle on each return and lets go of a finished vehicle. The vehicle in hand is known by id and
 * unique id, and Vehicle() checks both before handing it out. No new vehicle is begun while
 * m_uVehicle is set.
 */
#include "mapobjects/BuildingRoles/CWorkshopBuildingRole.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IAIMain.h"
#include "logic/InfoRecords.h"
#include "logic/Logic.h"
#include "logic/EffectTypes.h"
#include "logic/IEffects.h"
#include "main/PlayerManager.h"
#include "main/SoundIds.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleProperties.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WaterFlags.h"
#include "world/WorldManager.h"

uint32_t CWorkshopBuildingRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cWorkshop("CWorkshopBuildingRole", &CWorkshopBuildingRole::New,
                                      &CWorkshopBuildingRole::m_iClassID);

struct SProduction {
    int m_iType, m_iSlot;
};
// Maps a type to its slot and ends at slot -1. g_vVehicleProduct is the reverse, and
// HaveSpecialOrder relies on the slot being the type minus 1, so all of them must change together.
constexpr SProduction g_vProductionMap[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, -1}};
constexpr int g_vVehicleProduct[CWorkshopBuildingRole::kSlots] = {1, 2, 3, 4, 5};
// Types offered in the side bar, in display order; 0 leaves an entry empty.
constexpr int g_vProductVehicleHall[CAddVehicleBarInfo::kEntries] = {4, 5, 0};
constexpr int g_vProductShipyard[CAddVehicleBarInfo::kEntries] = {1, 2, 3};

constexpr int kAINoOrdersLeft = 7;
// For a 16-bit value, being at least 0xC000 means that the top two bits are both set.
constexpr unsigned kShipExitWater = 0xC000;
constexpr unsigned short kShipExitBit = 0x1000;

} // namespace

CWorkshopBuildingRole::CWorkshopBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("workshop of another version");
    m_uNextSlot = LOAD_UINT8(c);
    m_uVehicleType = LOAD_UINT8(c);
    m_uVehicle = LOAD_UINT16(c);
    m_iReserved = static_cast<int32_t>(LOAD_UINT32(c));
    RoleWork::LoadIds(c, m_vPiles, SBuildingInfosFixed::kMaxPiles);
    // The slot count is stored along with the orders, so a chunk with another count is refused
    // instead of being read out of step.
    if (LOAD_UINT32(c) != kSlots)
        throw CJ6InvalidMapException("workshop with another number of orders");
    for (uint8_t& o : m_aOrders) {
        o = LOAD_UINT8(c);
        if (o > kEndless)
            throw CJ6InvalidMapException("workshop order out of range");
    }
    if (m_uNextSlot >= kSlots)
        throw CJ6InvalidMapException("workshop order slot out of range");
}

CPersistence* CWorkshopBuildingRole::New(IJ6Chunk& c)
{
    return new CWorkshopBuildingRole(c);
}

IBuildingRole* CWorkshopBuildingRole::Create(int, int, bool)
{
    return new CWorkshopBuildingRole();
}

// The vehicle's unique id and the building id are not written here. Vehicle() picks up the first
// at its first successful lookup after loading, and PostLoadInit sets the second.
void CWorkshopBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uNextSlot);
    SAVE_UINT8(c, m_uVehicleType);
    SAVE_UINT16(c, m_uVehicle);
    SAVE_UINT32(c, static_cast<uint32_t>(m_iReserved));
    RoleWork::StoreIds(c, m_vPiles);
    SAVE_UINT32(c, static_cast<uint32_t>(kSlots));
    for (uint8_t o : m_aOrders)
        SAVE_UINT8(c, o);
}

// Forgets the vehicle without deleting it from the map, unlike CrushVehicle.
void CWorkshopBuildingRole::Clear()
{
    m_uVehicle = 0;
    m_uVehicleUniqueId = 0;
    m_vPiles.clear();
    std::fill(std::begin(m_aOrders), std::end(m_aOrders), uint8_t{0});
    m_uVehicleType = 0;
    m_uNextSlot = 0;
    m_iReserved = 0;
}

void CWorkshopBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    Clear();
    // CancelCurrentProduction and FillAddVehicleSideBar are given no building and find it through
    // this id.
    m_uBuilding = static_cast<uint16_t>(b->m_uId);
    m_uState = 1;
    // One entry per definition, 0 for a pile that could not be made: the
    // stored form is checked against the record.
    if (m_pInfo)
        for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i)
            m_vPiles.push_back(static_cast<uint16_t>(RoleWork::AddBuildingPile(*b, m_pInfo->m_aPiles[i], true)));
    b->RegisterForLogicUpdate(2);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    int x = 0, y = 0;
    GetPositionForNewVehicle(b, x, y);
    // Packs the exit into one value, x in the low 16 bits and y above them: x 5 and y 3 give
    // 0x00030005. The mask keeps a negative x from overwriting the y half.
    b->m_iWorkingAreaPos = (x & 0xFFFF) | (y << 16);
    WorkingAreaChanged();
    RoleWork::MarkEnsign(*b, m_pInfo);
}

void CWorkshopBuildingRole::PostLoadInit(CBuilding* b)
{
    if (!b)
        return;
    m_pInfo = b->Info();
    m_uBuilding = static_cast<uint16_t>(b->m_uId);
    const int piles = m_pInfo ? std::min<int>(m_pInfo->m_iPileCount, SBuildingInfosFixed::kMaxPiles) : 0;
    // As many as the record names, each its own (0 where Init made none).
    RoleWork::CheckLoadedPiles(*b, m_vPiles, piles);
    // Only a shipyard whose record has water rows goes on, and only if the water layer and the map
    // layers exist.
    if (!m_pInfo || !m_pInfo->m_bWaterRows || !CBuildingMgr::IsShipyardEx(b->m_uBuildingType) ||
        !CWaterFlags::m_pWaterFlagsLayer || !g_cWorld.HasLayers())
        return;
    int x = 0, y = 0;
    GetPositionForNewVehicle(b, x, y);
    if (!g_cWorld.IsOnMap(x, y))
        return;
    unsigned short& w = CWaterFlags::m_pWaterFlagsLayer[g_cWorld.WorldIdx(x, y)];
    // As an example, 0xC005 becomes 0xD005, while 0x8005 is left alone. Setting the bit a second
    // time changes nothing.
    if (w >= kShipExitWater)
        w |= kShipExitBit;
}

int CWorkshopBuildingRole::SlotOf(int type)
{
    for (const SProduction& p : g_vProductionMap) {
        if (p.m_iSlot < 0)
            break;
        if (p.m_iType == type)
            return p.m_iSlot;
    }
    return -1;
}

// The values 0 and kEndless replace the counter; anything else is added to it and clamped. An
// order of 2 with -1 becomes 1, and with -5 it becomes 0 instead of wrapping round. Unknown types
// are ignored.
void CWorkshopBuildingRole::TakeOrder(int type, int value)
{
    const int slot = SlotOf(type);
    if (slot < 0)
        return;
    uint8_t& o = m_aOrders[slot];
    if (value == 0 || value == kEndless)
        o = static_cast<uint8_t>(value);
    else
        o = static_cast<uint8_t>(std::clamp(o + value, 0, kEndless));
}

// Searches in a circle from m_uNextSlot and, despite its name, changes state: it sets the vehicle
// type and moves the start past the slot it found. With the start at 1 and orders only in slots 0
// and 2, it picks type 3 and sets the start to 3; the next call wraps round to type 1. The counter
// itself is not touched.
bool CWorkshopBuildingRole::HaveProductionOrder()
{
    for (int k = 0; k < kSlots; ++k) {
        const int s = (m_uNextSlot % kSlots + k) % kSlots;
        if (m_aOrders[s] != 0) {
            m_uVehicleType = static_cast<uint8_t>(g_vVehicleProduct[s]);
            m_uNextSlot = static_cast<uint8_t>((s + 1) % kSlots);
            return true;
        }
    }
    m_uVehicleType = 0;
    return false;
}

// Unlike HaveProductionOrder this changes nothing, so asking does not disturb the turn.
bool CWorkshopBuildingRole::HaveStillOrders() const
{
    return std::any_of(std::begin(m_aOrders), std::end(m_aOrders), [](uint8_t o) { return o != 0; });
}

bool CWorkshopBuildingRole::HaveSpecialOrder(int type) const
{
    return type >= 1 && type <= kSlots && m_aOrders[type - 1] != 0;
}

// Wants free goods on every pile, which is stricter than SendMaterial, where one suitable pile is
// enough.
bool CWorkshopBuildingRole::HaveMaterial(CBuilding*) const
{
    for (uint16_t id : m_vPiles) {
        const CPile* p = CPileMgr::PileAt(id);
        if (!p || p->FreeGoods() <= 0)
            return false;
    }
    return true;
}

// Without a record the offsets are 0 and the exit is the building's own position.
void CWorkshopBuildingRole::GetPositionForNewVehicle(const CBuilding* b, int& x, int& y) const
{
    x = b->X() + (m_pInfo ? m_pInfo->m_iVehicleDX : 0);
    y = b->Y() + (m_pInfo ? m_pInfo->m_iVehicleDY : 0);
}

// Vehicle halls and other types not listed get 2. The result goes straight to AddVehicle,
// including the -1 of shipyards B and E.
int CWorkshopBuildingRole::GetDirectionForNewVehicle(const CBuilding* b)
{
    switch (b->m_uBuildingType) {
    case BUILDING_SHIPYARDA: return 4;
    case BUILDING_SHIPYARDB:
    case BUILDING_SHIPYARDE: return -1;
    case BUILDING_SHIPYARDC: return 5;
    case BUILDING_SHIPYARDD: return 1;
    case BUILDING_SHIPYARDG: return 0;
    case BUILDING_SHIPYARDH: return 3;
    default: return 2;
    }
}

bool CWorkshopBuildingRole::IsSpaceForVehicleAvailable(CBuilding* b, int type) const
{
    if (type < 1 || type > kSlots)
        return false;
    int x = 0, y = 0;
    GetPositionForNewVehicle(b, x, y);
    return g_cVehicleMgr.IsPositionFreeForVehicle(x, y, type);
}

// Returns null when there is no vehicle or the id now belongs to something else. It does not clear
// m_uVehicle in that case; LogicUpdate does so on a later pass.
CVehicle* CWorkshopBuildingRole::Vehicle()
{
    if (!m_uVehicle)
        return nullptr;
    IEntity* e = CMapObjectMgr::GetEntity(m_uVehicle);
    // A vehicle that died (its id may be taken again) is no longer ours.
    if (!e || (e->m_uKind != 4 && e->m_uKind != 2))
        return nullptr;
    // A unique id of 0 means not known yet, as after loading, so the entity found now is taken as
    // ours and later calls are measured against it.
    if (m_uVehicleUniqueId == 0)
        m_uVehicleUniqueId = e->m_uUniqueId;
    else if (e->m_uUniqueId != m_uVehicleUniqueId)
        return nullptr;
    return static_cast<CVehicle*>(e);
}

// The effect is added first because it needs the position of the vehicle, which is then deleted.
// The reference is cleared even if Vehicle() found nothing, and then nothing is deleted.
void CWorkshopBuildingRole::CrushVehicle()
{
    if (CVehicle* v = Vehicle()) {
        if (g_pLogic && g_pLogic->Effects())
            g_pLogic->Effects()->AddEffect(EFFECT_CRUSHSMALL, SOUND_AMB_CRUSHSMALLHOUSE, v->X(), v->Y(), 0, 0, false);
        g_cVehicleMgr.DeleteVehicle(m_uVehicle);
    }
    m_uVehicle = 0;
    m_uVehicleUniqueId = 0;
}

// The order counter was lowered when the vehicle was placed and is not raised again here. The
// early update lets the workshop go on with its next order.
int CWorkshopBuildingRole::CancelCurrentProduction()
{
    if (!m_uVehicle)
        return 0;
    CrushVehicle();
    if (CBuilding* b = CBuildingMgr::GetBuilding(m_uBuilding))
        b->RegisterForLogicUpdate(1);
    return 0;
}

void CWorkshopBuildingRole::CrushBuilding()
{
    CrushVehicle();
}

// Takes the first good, in record order, that the vehicle still needs and a pile can supply. The
// index of the pile definition also selects the job list, so the two must be in the same order in
// the record. False means that no job was sent.
bool CWorkshopBuildingRole::SendMaterial(CBuilding& b)
{
    CVehicle* v = Vehicle();
    if (!v || !m_pInfo)
        return false;
    for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i) {
        const int good = m_pInfo->m_aPiles[i].m_uGood;
        if (!v->NeedForBuildingMaterial(good))
            continue;
        const CPile* p = CPileMgr::PileAt(static_cast<uint16_t>(GetPileIdWithGood(good)));
        if (!p || p->FreeGoods() <= 0)
            continue;
        RoleWork::SendJob(*this, m_pInfo, m_uVehicle, i);
        LockPiles(&b, true);
        return true;
    }
    return false;
}

void CWorkshopBuildingRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case 1:
        // Once the worker is on the way, HomlingEnter registers the next update; only a failed
        // request is repeated from here.
        if (OrderInhabitant(b))
            m_uState = 3;
        else
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    case 2:
        RoleWork::Pause(*this, *b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        return;
    case 3: break;
    default: return;
    }
    if (m_bWorkerInside && (b->m_uFlags & CBuilding::kFlagWorking)) {
        if (m_uVehicle) {
            // With a job sent, the worker's return continues the cycle, so no update is
            // registered.
            if (SendMaterial(*b))
                return;
            const CVehicle* v = Vehicle();
            // Nothing could be sent, which has two causes. If the vehicle is gone or finished it
            // is released, and a later pass can begin another; if it only lacks material it is
            // kept and tried again after the delay.
            if (!v || !(v->m_uFlags & kVehicleUnderConstruction)) {
                m_uVehicle = 0;
                m_uVehicleUniqueId = 0;
            }
        } else if (HaveProductionOrder() && IsSpaceForVehicleAvailable(b, m_uVehicleType)) {
            // HaveProductionOrder has already moved on to the following slot, so if this type had
            // found no space the next pass would try another waiting order first.
            int x = 0, y = 0;
            GetPositionForNewVehicle(b, x, y);
            const int id =
                g_cVehicleMgr.AddVehicle(x, y, b->Player(), m_uVehicleType, GetDirectionForNewVehicle(b), true);
            m_uVehicle = static_cast<uint16_t>(id);
            const IEntity* placed = CMapObjectMgr::GetEntity(id);
            m_uVehicleUniqueId = id && placed ? placed->m_uUniqueId : 0;
            // An id of 0 means that no vehicle was placed; the order is then kept for a later
            // attempt. Material is first sent on the next update.
            if (id)
                TakeOrder(m_uVehicleType, -1);
        }
    }
    b->RegisterForLogicUpdate(kWorkerRetryDelay);
}

int CWorkshopBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    RoleWork::TakeWorkerIn(*this, *b, id, true);
    // The load just delivered may have completed the vehicle. Releasing it here lets the next
    // update start a new one at once.
    if (const CVehicle* v = Vehicle(); v && !(v->m_uFlags & kVehicleUnderConstruction)) {
        m_uVehicle = 0;
        m_uVehicleUniqueId = 0;
        m_uVehicleType = 0;
    }
    // Posted at each entry that finds all counters at 0, not just when the last order runs out.
    if (!HaveStillOrders())
        AIMain::PostAIEvent(kAINoOrdersLeft, b->Player(), b->m_uId, 0);
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    // Ends the lock that SendMaterial set when the worker left.
    LockPiles(b, false);
    return 1;
}

int CWorkshopBuildingRole::GetPileIdWithGood(int good) const
{
    for (uint16_t id : m_vPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
            return id;
    return 0;
}

// Goods on their way count as already there, so deliveries are not called for twice for the same
// room. The result is 0 if no pile of this good has room.
int CWorkshopBuildingRole::GetPileIdWithNeedForGood(int good) const
{
    for (uint16_t id : m_vPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good && p->Amount() + p->m_uAmountComing <= kPileRoom)
            return id;
    return 0;
}

void CWorkshopBuildingRole::LockPiles(CBuilding*, bool lock)
{
    RoleWork::LockPiles(m_vPiles, lock);
}

void CWorkshopBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    RoleWork::PilePatches(info, {&m_vPiles});
}

void CWorkshopBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    CVehicleProductionInfo& r = g_cVehicleProductionInfo;
    // The record is a shared global, so whatever another workshop left in it is removed first.
    r.Clear();
    RoleWork::FillCommon(r, *this, *b, 9);
    RoleWork::FillSlots(r.m_aPiles, CVehicleProductionInfo::kPiles, m_vPiles, true);
    // Progress and type are filled in only for a vehicle that still exists; otherwise they stay as
    // Clear left them.
    if (CVehicle* v = Vehicle()) {
        r.m_iProgress = v->BuildingProgress();
        r.m_iVehicleType = m_uVehicleType;
    }
    RoleWork::SendRecord(r, refresh, false);
}

// The order counts come from this workshop, but the costs depend on the local player's race. If
// the building is not found, the shipyard list is used.
void CWorkshopBuildingRole::FillAddVehicleSideBar(CAddVehicleBarInfo* r, bool refresh) const
{
    const CBuilding* b = CBuildingMgr::GetBuilding(m_uBuilding);
    r->Clear();
    r->m_iInfoKind = 17;
    const int* types = b && b->m_uBuildingType == BUILDING_VEHICLEHALL ? g_vProductVehicleHall : g_vProductShipyard;
    // The costs are those of the player who looks at the bar.
    const int local = CPlayerManager::m_iLocalPlayer;
    // A local player outside the table gives race -1, which leaves the costs at zero further down.
    const int race = local >= 0 && local < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[local].m_iRace : -1;
    for (int i = 0; i < CAddVehicleBarInfo::kEntries; ++i) {
        CAddVehicleBarInfo::SEntry& e = r->m_aEntries[i];
        e = {};
        const int type = types[i];
        if (type == 0)
            continue;
        e.m_uType = static_cast<uint8_t>(type);
        // The types in both side bar tables also appear in g_vProductionMap, so SlotOf gives a
        // valid index here. A new type must be added there too.
        e.m_uOrders = m_aOrders[SlotOf(type)];
        if (race >= 0 && race < IVehicleInfoMgr::kRaces) {
            const SVehicleProperties& p = IVehicleInfoMgr::m_sVehicleProperties[race][type];
            e.m_uBoards = static_cast<uint8_t>(p[SVehicleProperties::kBoards]);
            e.m_uIronBars = static_cast<uint8_t>(p[SVehicleProperties::kIronBars]);
        }
    }
    RoleWork::SendRecord(*r, refresh, true);
}
