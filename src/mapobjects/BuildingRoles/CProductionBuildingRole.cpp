/*
 * Lets a smith make one product per job. LogicUpdate orders the worker, and once he is inside
 * checks room, material and, last, HaveProductionOrder, which picks the product from the sector's
 * orders or through AutomaticWeapon. A job locks the piles, and HomlingEnter unlocks them on the
 * worker's return and books the next update. Output piles, products and the sector's order lists
 * share one slot index, so the order in which Init adds them must be kept.
 */
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/LogicTick.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/SpiralOffsets.h"

uint32_t CProductionBuildingRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CProductionBuildingRole", &CProductionBuildingRole::New,
                                     &CProductionBuildingRole::m_iClassID);

// Automatic production draws its shares for the first three slots; a fourth product is the
// fallback in AutomaticWeapon.
constexpr int kAutomaticSlots = 3;

} // namespace

CProductionBuildingRole::CProductionBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("production building of another version");
    m_uCurrentProduct = LOAD_UINT8(c);
    m_uLastOrderSlot = LOAD_UINT8(c);
    RoleWork::LoadIds(c, m_vOutputPiles, SBuildingInfosFixed::kMaxPiles);
    RoleWork::LoadIds(c, m_vInputPiles, SBuildingInfosFixed::kMaxPiles);
    const uint32_t products = LOAD_UINT32(c);
    // Products and output piles are indexed by the same slot, so their counts must agree. The test
    // comes before the resize, so a wrong count from the file does not size the vector.
    if (products != m_vOutputPiles.size() || m_vOutputPiles.size() + m_vInputPiles.size() > SBuildingInfosFixed::kMaxPiles)
        throw CJ6InvalidMapException("production building: products unlike its output piles");
    m_vProducts.resize(products);
    for (uint8_t& g : m_vProducts)
        g = LOAD_UINT8(c);
}

CPersistence* CProductionBuildingRole::New(IJ6Chunk& c)
{
    return new CProductionBuildingRole(c);
}

IBuildingRole* CProductionBuildingRole::Create(int, int, bool)
{
    return new CProductionBuildingRole();
}

void CProductionBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uCurrentProduct);
    SAVE_UINT8(c, m_uLastOrderSlot);
    RoleWork::StoreIds(c, m_vOutputPiles);
    RoleWork::StoreIds(c, m_vInputPiles);
    SAVE_UINT32(c, static_cast<uint32_t>(m_vProducts.size()));
    for (uint8_t g : m_vProducts)
        SAVE_UINT8(c, g);
}

void CProductionBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uState = 1;
    m_vOutputPiles.clear();
    m_vInputPiles.clear();
    m_vProducts.clear();
    if (m_pInfo) {
        const int ex = b->X() + m_pInfo->m_iEnsignDX, ey = b->Y() + m_pInfo->m_iEnsignDY;
        for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i) {
            const SPileInfo& d = m_pInfo->m_aPiles[i];
            if (d.m_uRoleKind == 0) {
                // Output piles ignore their own offsets and are laid out along the spiral around
                // the ensign position. The number of piles so far is the index, so the first takes
                // entry 0 and the second entry 1.
                const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[m_vOutputPiles.size()];
                const int id = g_cPileMgr.AddPile(ex + o.dx, ey + o.dy, d.m_uGood, 0, 0);
                if (CPile* p = CPileMgr::PileAt(id))
                    p->SetBuildingId(b->m_uId);
                // The id is stored even if no pile is found under it, which keeps this list as
                // long as m_vProducts.
                m_vOutputPiles.push_back(static_cast<uint16_t>(id));
                m_vProducts.push_back(d.m_uGood);
            } else if (d.m_uRoleKind == 1) {
                // Input piles, unlike the output piles, stand at the offset given in their
                // definition, relative to the building.
                const int id = g_cPileMgr.AddPile(b->X() + d.m_iDX, b->Y() + d.m_iDY, d.m_uGood, 0, 1);
                if (CPile* p = CPileMgr::PileAt(id))
                    p->SetBuildingId(b->m_uId);
                m_vInputPiles.push_back(static_cast<uint16_t>(id));
            }
        }
    }
    m_uCurrentProduct = 0;
    m_uLastOrderSlot = 0;
    b->RegisterForLogicUpdate(kFirstUpdate);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

// The info record has to be set first, since the expected pile counts are taken from its
// definitions.
void CProductionBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    RoleWork::CheckLoadedPiles(*b, m_vOutputPiles, RoleWork::PileDefinitions(m_pInfo, 0));
    RoleWork::CheckLoadedPiles(*b, m_vInputPiles, RoleWork::PileDefinitions(m_pInfo, 1));
}

// A pile that no longer exists counts as empty. For an input that stops production; for an output
// it adds nothing to the stock.
int CProductionBuildingRole::AmountOf(int pile)
{
    const CPile* p = CPileMgr::PileAt(pile);
    return p ? p->Amount() : 0;
}

CEcoSector* CProductionBuildingRole::Sector() const
{
    const CBuilding* b = Building();
    return b ? g_cESMgr.GetEcoSector(b->EcoSectorId()) : nullptr;
}

void CProductionBuildingRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case 2:
        RoleWork::Pause(*this, *b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        break;
    case 1:
        // No update is booked on success, as HomlingEnter books one when the worker arrives.
        if (OrderInhabitant(b))
            m_uState = 3;
        else
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        break;
    case 3:
        // HaveProductionOrder must stay last in this chain: it counts an order down, so calling it
        // before the other tests have passed would lose orders without a job.
        if (m_bWorkerInside && (b->m_uFlags & CBuilding::kFlagWorking) && HaveFreeSlotForProduct(b) && HaveMaterial(b) &&
            HaveProductionOrder()) {
            RoleWork::SendJob(*this, m_pInfo);
            // The lock lasts until HomlingEnter. No update is booked here, so the role rests until
            // the worker is back.
            LockPiles(b, true);
        } else {
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        }
        break;
    default:
        break;
    }
}

int CProductionBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    RoleWork::TakeWorkerIn(*this, *b, id, true);
    // With a production delay the role goes through the pause state; without one it stays in state
    // 3 and looks for the next job after the retry delay.
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(kPauseStep);
    } else {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    LockPiles(b, false);
    return 1;
}

// The limit applies to the sum, not to each pile: 5 goods of one product and 3 of another already
// stop the smith.
bool CProductionBuildingRole::HaveFreeSlotForProduct(CBuilding*) const
{
    int sum = 0;
    for (uint16_t id : m_vOutputPiles)
        sum += AmountOf(id);
    return sum < kFull;
}

// Needs at least one good on each input pile; a building without input piles passes.
bool CProductionBuildingRole::HaveMaterial(CBuilding*) const
{
    for (uint16_t id : m_vInputPiles)
        if (AmountOf(id) < 1)
            return false;
    return true;
}

// Searches round robin so that one product with many orders does not hold back the rest. With four
// products and last slot 1 it looks at 2, 3, 0 and then 1, so the last slot can repeat when no
// other has an order. Slots beyond the end of the order list count as having none, and without
// products the loop is skipped, so there is no division by zero.
int CProductionBuildingRole::NextOrderedSlot(std::span<const uint8_t> orders) const
{
    const int n = static_cast<int>(m_vProducts.size());
    for (int k = 1; k <= n; ++k) {
        const int slot = (m_uLastOrderSlot + k) % n;
        if (static_cast<size_t>(slot) < orders.size() && orders[static_cast<size_t>(slot)] != 0)
            return slot;
    }
    return -1;
}

// Despite the question in its name this changes state: on success it sets the current product, and
// for a listed order it also takes one off the count and remembers the slot.
bool CProductionBuildingRole::HaveProductionOrder()
{
    const CBuilding* b = Building();
    CEcoSector* s = Sector();
    if (!b || !s)
        return false;
    const bool tools = b->m_uBuildingType == BUILDING_TOOLSMITH;
    if (!tools && b->m_uBuildingType != BUILDING_WEAPONSMITH)
        return false;
    CEcoSector::SmithList& orders = tools ? s->m_vToolOrders : s->m_vWeaponOrders;
    const int slot = m_vProducts.empty() ? -1 : NextOrderedSlot(orders);
    if (slot >= 0) {
        m_uCurrentProduct = m_vProducts[static_cast<size_t>(slot)];
        uint8_t& count = orders[static_cast<size_t>(slot)];
        // A count of kEndless is a standing order and is not reduced.
        if (count != kEndless)
            --count;
        m_uLastOrderSlot = static_cast<uint8_t>(slot);
        return true;
    }
    // Listed orders come first; the automatic shares are tried for weapons alone, and leave the
    // order counts and the last slot untouched.
    return !tools && AutomaticWeapon(*s);
}

bool CProductionBuildingRole::AutomaticWeapon(CEcoSector& s)
{
    if (s.m_uWeaponAutoProduction != kEndless)
        return false;
    // The draw from 0 to 99 is reduced by one share after another until it turns negative. With
    // shares 50, 30 and 20 a draw of 60 goes to 10, then to -20, and picks slot 1. If that slot's
    // pile is full, the value stays negative and the next slot with room is taken.
    int r = static_cast<int>((LogicTick::NextRandomState() >> 16) % 100);
    const int n = static_cast<int>(m_vProducts.size());
    for (int slot = 0; slot < kAutomaticSlots && slot < n; ++slot) {
        r -= s.WeaponPercentage(slot);
        if (r < 0 && AmountOf(m_vOutputPiles[static_cast<size_t>(slot)]) < kFull) {
            m_uCurrentProduct = m_vProducts[static_cast<size_t>(slot)];
            return true;
        }
    }
    // Reached when no share matched, for instance when the shares add up to less than 100. With
    // four products the last one is made, otherwise the product chosen before is repeated.
    if (n == 4)
        m_uCurrentProduct = m_vProducts[3];
    // No slot and no product left from before: a job would make nothing.
    return m_uCurrentProduct != 0;
}

// Returns the id of the input pile for this good, or 0 if the smith does not use it; the amount
// already lying there is not considered.
int CProductionBuildingRole::GetBuildingNeed(int good) const
{
    for (uint16_t id : m_vInputPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
            return id;
    return 0;
}

int CProductionBuildingRole::GetPileIdWithGood(int good) const
{
    // Input piles win over output piles if both hold the same good.
    if (const int id = GetBuildingNeed(good))
        return id;
    for (uint16_t id : m_vOutputPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
            return id;
    return 0;
}

void CProductionBuildingRole::LockPiles(CBuilding*, bool lock)
{
    RoleWork::LockPiles(m_vOutputPiles, lock);
    RoleWork::LockPiles(m_vInputPiles, lock);
}

void CProductionBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    RoleWork::PilePatches(info, {&m_vOutputPiles, &m_vInputPiles});
}

void CProductionBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    CResourceUpgradeInfo& r = RoleWork::BeginUpgradeDialog(*this, *b, kInfoKind);
    r.m_uProductivity = 0;
    RoleWork::FillSlots(r.m_aInputs, CResourceUpgradeInfo::kInputs, m_vInputPiles, false);
    RoleWork::FillSlots(r.m_aOutputs, CResourceUpgradeInfo::kOutputs, m_vOutputPiles, false);
    RoleWork::SendRecord(r, refresh, false);
}

void CProductionBuildingRole::FillToolSideBar(CAddToolSideBarInfo* r, bool refresh)
{
    r->Clear();
    r->m_iInfoKind = kToolBarKind;
    const CEcoSector* s = Sector();
    for (size_t i = 0; i < m_vProducts.size() && i < CAddToolSideBarInfo::kSlots; ++i) {
        r->m_aSlots[i].m_uGood = m_vProducts[i];
        r->m_aSlots[i].m_iAmount = AmountOf(m_vOutputPiles[i]);
        // Without a sector, or with an order list shorter than the products, the slot shows zero
        // orders.
        r->m_aSlots[i].m_iOrders = s && i < s->m_vToolOrders.size() ? s->m_vToolOrders[i] : 0;
    }
    RoleWork::SendRecord(*r, refresh, true);
}

void CProductionBuildingRole::FillWeaponSideBar(CWeaponSideBarInfo* r, bool refresh)
{
    r->Clear();
    r->m_iInfoKind = kWeaponBarKind;
    const CEcoSector* s = Sector();
    // Uses the same test as AutomaticWeapon, so the bar shows automatic production as on exactly
    // when that method would draw.
    r->m_bAutoProduction = s && s->m_uWeaponAutoProduction == kEndless ? 1 : 0;
    for (size_t i = 0; i < m_vProducts.size() && i < CWeaponSideBarInfo::kSlots; ++i) {
        r->m_aSlots[i].m_uGood = m_vProducts[i];
        r->m_aSlots[i].m_iAmount = AmountOf(m_vOutputPiles[i]);
        r->m_aSlots[i].m_iOrders = s && i < s->m_vWeaponOrders.size() ? s->m_vWeaponOrders[i] : 0;
        r->m_aSlots[i].m_uShare = static_cast<uint8_t>(s ? s->WeaponPercentage(static_cast<int>(i)) : 0);
    }
    RoleWork::SendRecord(*r, refresh, true);
}
