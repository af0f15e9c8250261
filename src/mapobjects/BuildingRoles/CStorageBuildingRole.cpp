/*
 * Keeps the sector's lists of storage piles and storable goods in step with the area's own piles
 * and marks. Init and PostLoadInit enter everything through RegisterPilesAndStorageAtEcosector;
 * after that, switching, marking, emptying a pile or changing sector withdraws old entries and
 * makes new ones. The trade role type of a pile decides which list it belongs to, and
 * m_aStoreGoods decides which goods are announced. A building without a sector is allowed: the
 * registration steps are then skipped.
 */
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/building/CBuilding.h"

uint32_t CStorageBuildingRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CStorageBuildingRole", &CStorageBuildingRole::New,
                                     &CStorageBuildingRole::m_iClassID);

constexpr int kDialogKind = 6;
constexpr int kSideBarKind = 15;

// The role types whose piles are registered under their good. A pile that is neither FREE nor one
// of these has no entry in the sector's lists, so the registering methods pass it over.
bool BoundToGood(int type)
{
    return type == CTradePileRole::SEND || type == CTradePileRole::STOCK;
}

} // namespace

CStorageBuildingRole::CStorageBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("storage area of another version");
    m_iReserved = LOAD_INT32(c);
    LOAD_UINT32(c);
    const uint32_t marks = LOAD_UINT32(c);
    // Each mark takes one byte, so a larger count cannot be genuine; the test also bounds the loop
    // below.
    if (marks > c.BytesLeft())
        throw CJ6InvalidMapException("storage area: more marks than stored bytes");
    for (uint32_t i = 0; i < marks; ++i) {
        const uint8_t m = LOAD_UINT8(c);
        if (m > 1)
            throw CJ6InvalidMapException("storage area: a mark other than 0 or 1");
        // Surplus marks are still read and checked, but not kept, so that the pile ids after them
        // are read from the right place. With 40 stored marks and 38 goods the last two are
        // dropped; with fewer than 38 the rest stay 0.
        if (i < static_cast<uint32_t>(kGoods))
            m_aStoreGoods[i] = m;
    }
    RoleWork::LoadIds(c, m_vPiles, SBuildingInfosFixed::kMaxPiles);
}

CPersistence* CStorageBuildingRole::New(IJ6Chunk& c)
{
    return new CStorageBuildingRole(c);
}

IBuildingRole* CStorageBuildingRole::Create(int, int, bool)
{
    return new CStorageBuildingRole();
}

void CStorageBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_INT32(c, m_iReserved);
    SAVE_UINT32(c, 1);
    SAVE_UINT32(c, static_cast<uint32_t>(kGoods));
    for (uint8_t m : m_aStoreGoods)
        SAVE_UINT8(c, m);
    RoleWork::StoreIds(c, m_vPiles);
}

// Null when the building is not found or the manager has no sector for it; callers have to test
// the result.
CEcoSector* CStorageBuildingRole::Sector() const
{
    const CBuilding* b = Building();
    return b ? g_cESMgr.GetEcoSector(b->EcoSectorId()) : nullptr;
}

// For pile ids that come from outside: an id that is not in m_vPiles gives null, so the role never
// changes a pile of another building through it.
CTradePileRole* CStorageBuildingRole::TradeRoleOf(int pile) const
{
    return HasPile(pile) ? OwnTradeRole(pile) : nullptr;
}

// A result other than null also proves that PileAt(pile) finds a pile. Callers rely on this and
// use the pile without a test of their own after checking the role.
CTradePileRole* CStorageBuildingRole::OwnTradeRole(int pile)
{
    const CPile* p = pile != 0 ? CPileMgr::PileAt(pile) : nullptr;
    return p && p->Role() ? p->Role()->TradeRole() : nullptr;
}

bool CStorageBuildingRole::TakesOneMore(const CPile& p, int good)
{
    // Goods already on their way take up room too. With 5 lying there the room is 3, so 2 coming
    // still pass and 3 coming do not.
    return p.m_uGood == good && p.Amount() <= CPile::kMaxAmount - 1 && p.m_uAmountComing < CPile::kMaxAmount - p.Amount();
}

bool CStorageBuildingRole::HasPile(int pile) const
{
    // m_vPiles may hold 0 for a pile place without a pile, as PostLoadInit accepts it; 0 must not
    // count as a pile of the area.
    if (pile == 0)
        return false;
    for (uint16_t id : m_vPiles)
        if (id == pile)
            return true;
    return false;
}

void CStorageBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    std::fill(std::begin(m_aStoreGoods), std::end(m_aStoreGoods), uint8_t{0});
    m_vPiles.clear();
    // The id is appended whatever it is, so index i in m_vPiles stays pile i of the building
    // record and the size matches the count that PostLoadInit expects.
    if (m_pInfo)
        for (int i = 0; i < m_pInfo->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i)
            m_vPiles.push_back(static_cast<uint16_t>(RoleWork::AddBuildingPile(*b, m_pInfo->m_aPiles[i], true)));
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    // Comes after the piles are made, as it walks m_vPiles. The marks have just been cleared, so a
    // new area announces piles but no goods yet.
    RegisterPilesAndStorageAtEcosector(b->EcoSectorId());
    b->RegisterForLogicUpdate(kUpdatePeriod);
}

void CStorageBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    // Must use the same limit as Init, or an area with more recorded piles than kMaxPiles would be
    // refused on loading.
    const int count = m_pInfo ? std::min<int>(m_pInfo->m_iPileCount, SBuildingInfosFixed::kMaxPiles) : 0;
    if (static_cast<int>(m_vPiles.size()) != count)
        throw CJ6InvalidMapException("storage area: piles unlike its record");
    for (uint16_t id : m_vPiles) {
        const CPile* p = CPileMgr::PileAt(id);
        if (id != 0 && (!p || p->m_uBuildingId != b->m_uId || !OwnTradeRole(id)))
            throw CJ6InvalidMapException("storage area: a pile that is no trade pile of it");
    }
    RegisterPilesAndStorageAtEcosector(b->EcoSectorId());
}

void CStorageBuildingRole::RegisterPilesAndStorageAtEcosector(int sector)
{
    CEcoSector* s = sector > 0 ? g_cESMgr.GetEcoSector(sector) : nullptr;
    if (!s)
        return;
    for (uint16_t id : m_vPiles) {
        const CTradePileRole* r = OwnTradeRole(id);
        if (!r)
            continue;
        // Free piles are listed without a good, bound ones under the good they hold.
        if (r->GetTradeRoleType() == CTradePileRole::FREE)
            s->RegisterFreeStoragePile(m_uBuildingId, id);
        else if (BoundToGood(r->GetTradeRoleType()))
            s->RegisterGoodStoragePile(m_uBuildingId, id, CPileMgr::PileAt(id)->GetGoodType());
    }
    // Good 0 means no good and is left out, here and in the other loops that register goods.
    for (int good = 1; good < kGoods; ++good)
        if (m_aStoreGoods[good])
            s->RegisterGoodStorage(m_uBuildingId, good);
}

void CStorageBuildingRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    // Each update books the next one; Init starts the chain, and without this line the dialog of a
    // selected area would stop refreshing.
    b->RegisterForLogicUpdate(kUpdatePeriod);
}

void CStorageBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    RoleWork::PilePatches(info, {&m_vPiles});
}

// Withdraws or renews the announced goods when the building is switched. The marks themselves are
// kept, so switching on again announces the same goods as before.
void CStorageBuildingRole::Switch()
{
    IBuildingRole::Switch();
    const CBuilding* b = Building();
    CEcoSector* s = Sector();
    if (!b || !s)
        return;
    s->CleanUpBuildingNeed(m_uBuildingId);
    // Read after the base call, so the loop follows the state which that call leaves behind.
    const bool on = (b->m_uFlags & CBuilding::kFlagWorking) != 0;
    for (int good = 1; good < kGoods; ++good) {
        if (!m_aStoreGoods[good])
            continue;
        if (on)
            s->RegisterGoodStorage(m_uBuildingId, good);
        else
            s->UnregisterGoodStorage(m_uBuildingId, good);
    }
}

// Withdraws all goods, marked or not, so the result does not depend on the marks. Pile entries are
// not touched here; UnregisterPile removes them one by one.
void CStorageBuildingRole::CrushBuilding()
{
    if (CEcoSector* s = Sector())
        for (int good = 1; good < kGoods; ++good)
            s->UnregisterGoodStorage(m_uBuildingId, good);
}

int CStorageBuildingRole::GetPileIdWithGood(int good) const
{
    if (good < 0 || good >= kGoods)
        return 0;
    for (uint16_t id : m_vPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && TakesOneMore(*p, good))
            return id;
    return 0;
}

// Takes the first free pile in the order of the record; 0 when none is free.
int CStorageBuildingRole::GetNextFreePile()
{
    for (uint16_t id : m_vPiles)
        if (const CTradePileRole* r = OwnTradeRole(id); r && r->GetTradeRoleType() == CTradePileRole::FREE)
            return id;
    return 0;
}

int CStorageBuildingRole::GetStoragePileForGood(int good)
{
    // The first pile of the good wins wherever it stands; the first free
    // pile is kept in case there is none.
    const bool storable = good >= 0 && good < kGoods;
    int firstFree = 0;
    for (uint16_t id : m_vPiles) {
        const CPile* p = CPileMgr::PileAt(id);
        if (!p)
            continue;
        if (storable && TakesOneMore(*p, good))
            return id;
        if (firstFree == 0)
            if (const CTradePileRole* r = OwnTradeRole(id); r && r->GetTradeRoleType() == CTradePileRole::FREE)
                firstFree = id;
    }
    return firstFree;
}

// Binds a pile by setting its good and then its role type. It does not test whether the pile is
// free, so the caller has to choose it, as ReserveNextFreePile does, and it leaves the sector's
// lists as they are.
int CStorageBuildingRole::ReserveFreePile(int good, int pile)
{
    CTradePileRole* r = TradeRoleOf(pile);
    if (!r || !IsStoreGood(good))
        return 0;
    CPileMgr::PileAt(pile)->m_uGood = static_cast<uint8_t>(good);
    r->SetTradeRoleType(CTradePileRole::STOCK);
    return 1;
}

// A free pile offers its whole height, a bound one what is neither filled nor on its way. One free
// pile plus a pile of the good with 3 lying and 2 coming gives 8 + (8 - 2 - 3) = 11.
int CStorageBuildingRole::GetSpaceAmount(int good) const
{
    int space = 0;
    for (uint16_t id : m_vPiles) {
        const CTradePileRole* r = OwnTradeRole(id);
        if (!r)
            continue;
        const CPile* p = CPileMgr::PileAt(id);
        if (r->GetTradeRoleType() == CTradePileRole::FREE)
            space += CPile::kMaxAmount;
        else if (BoundToGood(r->GetTradeRoleType()) && p->m_uGood == good)
            space += CPile::kMaxAmount - p->m_uAmountComing - p->Amount();
    }
    return space;
}

void CStorageBuildingRole::SwitchGood(int good, int on)
{
    if (!IsStoreGood(good))
        return;
    CBuilding* b = Building();
    CEcoSector* s = Sector();
    if (on) {
        // A building that is switched off only gets the mark; Switch announces the good once it
        // works again.
        if (s && b && (b->m_uFlags & CBuilding::kFlagWorking))
            s->RegisterGoodStorage(m_uBuildingId, good);
    } else {
        if (s)
            s->UnregisterGoodStorage(m_uBuildingId, good);
        // Observers of these piles are told that their target is gone before the empty piles are
        // given back, so none of them keeps heading for a pile that is about to lose its good.
        for (uint16_t id : m_vPiles)
            if (CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
                p->NotifyTargetDieAndDetachAllObservers();
        // The empty ones go back to the free piles; the others keep the good.
        for (uint16_t id : m_vPiles)
            if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good && p->Amount() == 0)
                CheckEmptyPile(id);
    }
    // Set whether or not a sector was found, so the wish of the player survives until the next
    // registration.
    m_aStoreGoods[good] = on ? 1 : 0;
    if (b && b->Player() == CPlayerManager::m_iLocalPlayer && (b->m_uFlags & CBuilding::kFlagSelected))
        FillStorageSideBar(&g_cStorageSideBarInfo, true);
}

// Does nothing for a foreign pile or one that still holds goods.
void CStorageBuildingRole::CheckEmptyPile(int pile)
{
    CTradePileRole* r = TradeRoleOf(pile);
    CPile* p = CPileMgr::PileAt(pile);
    // The role is tested first: only when it is there is p known to be valid.
    if (!r || p->Amount() != 0)
        return;
    if (CEcoSector* s = Sector()) {
        // The entry is listed under the good, so it is withdrawn while the pile is still bound to
        // it and before Release gives the pile up.
        s->UnregisterGoodStoragePile(m_uBuildingId, pile, p->GetGoodType());
        s->RegisterFreeStoragePile(m_uBuildingId, pile);
    }
    r->SetExpectedAmount(0);
    r->Release(p);
}

// The type at the time of the call chooses the list, so this has to run before the pile's role
// type or good is changed.
void CStorageBuildingRole::UnregisterPile(int pile)
{
    const CTradePileRole* r = TradeRoleOf(pile);
    CEcoSector* s = Sector();
    if (!r || !s)
        return;
    if (r->GetTradeRoleType() == CTradePileRole::FREE)
        s->UnregisterFreeStoragePile(m_uBuildingId, pile);
    else if (BoundToGood(r->GetTradeRoleType()))
        s->UnregisterGoodStoragePile(m_uBuildingId, pile, CPileMgr::PileAt(pile)->GetGoodType());
}

void CStorageBuildingRole::ExecuteUnforseenGoodTypeChange(int pile, int oldGood, int newGood)
{
    CEcoSector* s = Sector();
    // An old good of 0 means that there is no entry under a good to replace.
    if (!s || oldGood == 0)
        return;
    s->UnregisterGoodStoragePile(m_uBuildingId, pile, oldGood);
    // A new good that the area does not take leaves the pile without an entry.
    if (IsStoreGood(newGood) && m_aStoreGoods[newGood])
        s->RegisterGoodStoragePile(m_uBuildingId, pile, newGood);
}

// Moves the entry of one pile. Either sector may be null: with no old one the pile is only
// registered, with no new one only withdrawn.
void CStorageBuildingRole::MovePileRegistration(int pile, CEcoSector* from, CEcoSector* to) const
{
    const CTradePileRole* r = TradeRoleOf(pile);
    if (!r)
        return;
    const int good = CPileMgr::PileAt(pile)->GetGoodType();
    if (r->GetTradeRoleType() == CTradePileRole::FREE) {
        if (from)
            from->UnregisterFreeStoragePile(m_uBuildingId, pile);
        if (to)
            to->RegisterFreeStoragePile(m_uBuildingId, pile);
    } else if (BoundToGood(r->GetTradeRoleType())) {
        if (from)
            from->UnregisterGoodStoragePile(m_uBuildingId, pile, good);
        if (to)
            to->RegisterGoodStoragePile(m_uBuildingId, pile, good);
    }
}

void CStorageBuildingRole::MoveStoreGoods(CEcoSector* from, CEcoSector* to) const
{
    for (int good = 1; good < kGoods; ++good) {
        if (!m_aStoreGoods[good])
            continue;
        if (from)
            from->UnregisterGoodStorage(m_uBuildingId, good);
        if (to)
            to->RegisterGoodStorage(m_uBuildingId, good);
    }
}

void CStorageBuildingRole::NotifyChangeEcoSector(int pile, int oldSector, int newSector)
{
    if (oldSector == newSector)
        return;
    // Sector ids of 0 or below mean no sector. A change from 0 to 5 gives a null from, so the
    // entries are only made in sector 5.
    CEcoSector* from = oldSector > 0 ? g_cESMgr.GetEcoSector(oldSector) : nullptr;
    CEcoSector* to = newSector > 0 ? g_cESMgr.GetEcoSector(newSector) : nullptr;
    MovePileRegistration(pile, from, to);
    MoveStoreGoods(from, to);
}

void CStorageBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    CStorageInfo& r = g_cStorageInfo;
    r.Clear();
    RoleWork::FillCommon(r, *this, *b, kDialogKind);
    // Written after FillCommon so that these zeros stand: a storage area has no worker to show.
    r.m_uWorkerPresent = 0;
    r.m_iWorkerType = 0;
    for (size_t i = 0; i < m_vPiles.size() && i < static_cast<size_t>(CStorageInfo::kPiles); ++i) {
        const CTradePileRole* t = OwnTradeRole(m_vPiles[i]);
        // Free piles keep the empty entry from Clear, so position i in the dialog stays pile i of
        // the area.
        if (t && t->GetTradeRoleType() != CTradePileRole::FREE) {
            const CPile* p = CPileMgr::PileAt(m_vPiles[i]);
            r.m_aPiles[i] = {p->m_uGood, p->m_uAmount};
        }
    }
    RoleWork::SendRecord(r, refresh, false);
}

void CStorageBuildingRole::FillStorageSideBar(CStorageSideBarInfo* r, bool refresh)
{
    r->m_iInfoKind = kSideBarKind;
    // Good 0 is included so that the index in the record equals the number of the good.
    for (int good = 0; good < kGoods; ++good)
        r->m_aGoods[good] = {static_cast<uint8_t>(good), m_aStoreGoods[good]};
    RoleWork::SendRecord(*r, refresh, true);
}

int CStorageBuildingRole::NrSelectedStores() const
{
    int n = 0;
    for (uint8_t m : m_aStoreGoods)
        n += m != 0;
    return n;
}

// Counts every pile with a trade role other than FREE, even if nothing lies on it yet.
int CStorageBuildingRole::NrUsedPiles() const
{
    int n = 0;
    for (uint16_t id : m_vPiles)
        if (const CTradePileRole* r = OwnTradeRole(id); r && r->GetTradeRoleType() != CTradePileRole::FREE)
            ++n;
    return n;
}

int CStorageBuildingRole::GetReservedPile(int good) const
{
    for (uint16_t id : m_vPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good && p->Amount() == 0)
            return id;
    return 0;
}

int CStorageBuildingRole::ReserveNextFreePile(int good)
{
    const int pile = GetNextFreePile();
    // A good that cannot be stored makes ReserveFreePile refuse, which leaves the free pile
    // unchanged and gives 0.
    return pile && ReserveFreePile(good, pile) ? pile : 0;
}

int CStorageBuildingRole::GetNextGoodToCheck(int good) const
{
    const int from = IsStoreGood(good) ? good : 0;
    // The arithmetic wraps within 1 to 37. After 37 the first step gives (37 - 1 + 1) % 37 + 1 =
    // 1; after 5 it gives 6. A good outside the range starts from 0, so its first step gives 1.
    for (int step = 1; step <= kGoods - 1; ++step) {
        const int g = (from - 1 + step) % (kGoods - 1) + 1;
        if (g != good && m_aStoreGoods[g])
            return g;
    }
    return good;
}
