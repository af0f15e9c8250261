/*
 * Models a stack of one good on the map, together with the goods announced to it and those
 * reserved for pick-up. An entity reserves by attaching with a signed amount, and detaching gives
 * that amount back, which tells the pile which counter to settle. Changes to the stock are booked
 * through Account into the sector's and the statistics' totals. The pile owns its role, which
 * hears of the changes and decides about offers, requests and what happens when the pile runs
 * empty.
 */
#include "mapobjects/Pile/CPile.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "Pathing/Tiling.h"
#include "mapobjects/EntityEventTypes.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"
#include "main/IGfxManager.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/IPileRole.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/CBuilding.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

static_assert(sizeof(CPile) <= CPileMgr::kBlockSize, "a pile fits its pool block");

uint32_t CPile::m_iClassID = 0xFFFFFFFFu;
SGfxObjectInfo CPile::s_sGfxInfo;

namespace {

CPersistentClassInstaller s_cInstall("CPile", &CPile::New, &CPile::m_iClassID);

constexpr int kLastGood = GOOD_TYPE_COUNT - 1;
constexpr T_OBSERVER_TARGET kTargetDeliverer = static_cast<T_OBSERVER_TARGET>(1);

// An id below 1 means no sector and gives null, which the callers test.
CEcoSector* SectorObject(int id)
{
    return id > 0 ? g_cESMgr.GetEcoSector(id) : nullptr;
}

// The kind is tested before the cast because an id can belong to an entity of another class; that
// gives null just as a missing entity does.
CBuilding* BuildingOf(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == CBuilding::kKind ? static_cast<CBuilding*>(e) : nullptr;
}

} // namespace

// Piles live in the pile manager's pool, so allocation and release must both go there.
void* CPile::operator new(std::size_t size)
{
    return g_cPileMgr.alloc(size);
}

void CPile::operator delete(void* p) noexcept
{
    g_cPileMgr.release_nothrow(p);
}

CPersistence* CPile::New(IJ6Chunk& chunk)
{
    return new CPile(chunk);
}

CPile::CPile(int x, int y, int good, int amount, IPileRole* role, int id, int gfxVariant, int patchMode, int patchX,
             int patchY)
    : IAnimatedEntity(id), m_pRole(role)
{
    m_uGood = static_cast<uint8_t>(good);
    m_uAmount = static_cast<uint8_t>(amount);
    m_uPatchMode = static_cast<uint8_t>(patchMode);
    m_uGfxVariant = static_cast<uint8_t>(gfxVariant);
    m_iPatchX = static_cast<int16_t>(patchX);
    m_iPatchY = static_cast<int16_t>(patchY);
    m_uFlags = (m_uFlags | kFlagShown | kFlagCreated) & ~kFlagBooked;
    m_uKind = kKind;
    // x goes into the low and y into the high 16 bits: x 5 and y 2 give 0x20005.
    m_iPosition = (x & 0xFFFF) | y << 16;
    if (g_cWorld.HasLayers())
        g_cWorld.SetPileId(WorldIdx(), m_uId);
    if (amount != 0)
        Account(m_uGood, amount, 0);
    // Comes last because the role works on a finished pile and may have it deleted at once, as
    // CAnyWherePileRole does with an empty one.
    if (m_pRole)
        m_pRole->Init(this);
}

// Reads the fields in the order in which Store writes them. Loading neither accounts the goods nor
// calls the role's Init, so totals and offers are not touched here.
CPile::CPile(IJ6Chunk& c) : IAnimatedEntity(c)
{
    m_cObserverList.Load(c);
    if (LOAD_UINT32(c) != kRecordVersion)
        throw CJ6InvalidMapException("pile version");
    m_uGood = LOAD_UINT8(c);
    m_uAmount = LOAD_UINT8(c);
    m_uAmountLeaving = LOAD_UINT8(c);
    m_uAmountComing = LOAD_UINT8(c);
    m_uRoleId = LOAD_UINT8(c);
    m_uPatchMode = LOAD_UINT8(c);
    m_uGfxVariant = LOAD_UINT8(c);
    m_iPatchX = LOAD_INT16(c);
    m_iPatchY = LOAD_INT16(c);
    m_uBuildingId = LOAD_UINT16(c);
    m_uOfferable = LOAD_UINT8(c);
    // The counts index the sector's and the statistics' per-good tables.
    if (m_uGood > kLastGood || m_uAmount > kMaxAmount || m_uAmountLeaving > kMaxAmount ||
        m_uAmountComing > kMaxAmount)
        throw CJ6InvalidMapException("pile good or counts");
    // Every look-up of a pile by id goes by the kind: another would leave
    // the pile uncounted, or let it pass for an entity of another class.
    if (m_uKind != kKind)
        throw CJ6InvalidMapException("pile entity kind");
    // The role's own record follows the pile's fields, and the role id read above selects which
    // role to build.
    m_pRole = CPileMgr::LoadPileRole(c, m_uRoleId);
}

// Drops the observers without telling them; Delete is the way out that notifies them and takes the
// goods out of the totals.
CPile::~CPile()
{
    m_cObserverList.Clear();
    delete m_pRole;
    m_pRole = nullptr;
}

void CPile::Store(IJ6Chunk& c)
{
    IAnimatedEntity::Store(c);
    m_cObserverList.Store(c);
    SAVE_UINT32(c, kRecordVersion);
    SAVE_UINT8(c, m_uGood);
    SAVE_UINT8(c, m_uAmount);
    SAVE_UINT8(c, m_uAmountLeaving);
    SAVE_UINT8(c, m_uAmountComing);
    SAVE_UINT8(c, m_uRoleId);
    SAVE_UINT8(c, m_uPatchMode);
    SAVE_UINT8(c, m_uGfxVariant);
    SAVE_INT16(c, m_iPatchX);
    SAVE_INT16(c, m_iPatchY);
    SAVE_UINT16(c, m_uBuildingId);
    SAVE_UINT8(c, m_uOfferable);
    if (m_pRole)
        m_pRole->Store(c);
}

void CPile::Delete()
{
    if (g_cWorld.HasLayers())
        g_cWorld.SetPileId(WorldIdx(), 0);
    // The observers are told while the list still names them, and released only afterwards.
    TargetDied();
    m_cObserverList.DetachAllObservers();
    // Nor may the building keep the id of a deleted pile among its observers.
    if (m_uBuildingId != 0) {
        // The id is cleared before the building is asked to detach. SetObserverTarget then returns
        // early when called back with 0, and the role is not told of a dying building.
        const int building = m_uBuildingId;
        m_uBuildingId = 0;
        m_uFlags &= ~kFlagBuilding;
        if (CBuilding* b = BuildingOf(building))
            b->Detach(m_uId);
    }
    // A deleted pile must not stay linked in the offer list (its id comes
    // back for another entity), and its goods leave the sector's count.
    CancelCompleteOfferIfInOfferList(0);
    if (m_uAmount != 0)
        Account(m_uGood, -m_uAmount, 0);
    UnRegisterFromLogicUpdate();
    g_cPileMgr.CheckOutPile(m_uId);
}

// The info is one static object shared by all piles, so the result holds only until the next call
// for any pile. An empty pile gives a default info.
SGfxObjectInfo* CPile::GetGfxInfos()
{
    SGfxObjectInfo& info = s_sGfxInfo;
    info = SGfxObjectInfo();
    if (m_uAmount != 0) {
        if (g_pGfxManager)
            g_pGfxManager->GetPileGfxInfo(info, m_uGood, m_uAmount, m_uGfxVariant);
        info.m_uObjectClass = kKind;
        // Shown must be set and hidden clear; with both set the pile is invisible.
        info.m_bVisible = (m_uFlags & (kFlagShown | kFlagHidden)) == kFlagShown;
    }
    return &info;
}

void CPile::GetPatchGfx(SGfxPatchObject& patch) const
{
    if (m_uAmount != 0 && g_pGfxManager)
        g_pGfxManager->GetPatchPileGfxInfo(patch, m_uGood, m_uAmount, m_uGfxVariant);
    // Set after the graphics manager has filled the patch, so the pile's own offset stands, for an
    // empty pile too.
    patch.m_iOffsetX = m_iPatchX;
    patch.m_iOffsetY = m_iPatchY;
}

int CPile::Increase(int)
{
    return m_uAmount;
}

int CPile::Decrease(int)
{
    return m_uAmount;
}

int CPile::CalcUrgent() const
{
    // A good lying here weighs twice as much as one on its way. With 2 lying and 1 coming the
    // result is 64000 - 4000 - 16000 = 44000, so the emptier pile gets the higher value.
    return 64000 - 4000 * m_uAmountComing - 8000 * m_uAmount;
}

int CPile::TileSector() const
{
    return CTiles::EcoSectorIdAt(WorldIdx());
}

int CPile::TileOwner() const
{
    const unsigned short* ids = ITiling::m_pTileIds[0];
    const int index = WorldIdx();
    // A missing tile table or a position off the map gives 0, the same answer as a tile that is
    // not in use.
    if (!ids || index < 0 || index >= static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight))
        return 0;
    const unsigned int tile = ids[index];
    return CTiles::InUse(tile) ? CTiling::Owner(tile) : 0;
}

// A sector below 1 stands for the one the pile's tile lies in. Without a sector object neither the
// sector nor the statistics change. DecGood takes a positive count, so a delta of -3 is passed to
// it as 3.
void CPile::Account(int good, int delta, int sector) const
{
    CEcoSector* s = SectorObject(sector < 1 ? TileSector() : sector);
    if (!s || delta == 0)
        return;
    s->ChangeNumberOfGoodsPile(good, delta);
    if (delta > 0)
        g_cStatistic.AddGood(s->m_uPlayer, good, delta);
    else
        g_cStatistic.DecGood(s->m_uPlayer, good, -delta);
}

// Offers ---------------------------------------------------------------------

void CPile::Offer(int, int sector)
{
    // Here 0 means the tile's sector and a negative number does nothing, whereas Account reads
    // both as the tile's sector.
    if (sector < 0)
        return;
    if (CEcoSector* s = SectorObject(sector == 0 ? TileSector() : sector))
        s->SetGoodOffer(GetGoodType(), m_uId);
}

void CPile::CancelOffer(int, int sector)
{
    if (sector < 0)
        return;
    if (CEcoSector* s = SectorObject(sector == 0 ? TileSector() : sector))
        s->GetPileOutOfOffer(GetGoodType(), m_uId);
}

void CPile::CancelCompleteOfferIfInOfferList(int sector)
{
    if (IsOffered())
        CancelOffer(0, sector);
}

// Reservations ---------------------------------------------------------------

bool CPile::AttachAndIncAmountComing(int entity)
{
    // The 1 marks a delivery of one good. If the list refuses the entity the counter stays as it
    // was, so the two keep in step.
    if (!m_cObserverList.Attach(kTargetDeliverer, m_uId, entity, 1))
        return false;
    ++m_uAmountComing;
    if (m_pRole)
        m_pRole->IncAmountComing(this);
    return true;
}

bool CPile::AttachAndIncAmountLeaving(int entity, int n, T_OBSERVER_TARGET target)
{
    // The minus sign marks a pick-up: reserving 3 goods stores -3, which ChangeAmountAndDetach
    // later turns into DecreaseEx(3).
    if (!m_cObserverList.Attach(target, m_uId, entity, -n))
        return false;
    IncAmountLeaving(n);
    return true;
}

// Settles a reservation when the goods really change hands; DetachEntity, by contrast, cancels it
// and leaves the stock alone.
void CPile::ChangeAmountAndDetach(int entity)
{
    const int v = m_cObserverList.Detach(entity);
    if (v < 0) {
        DecreaseEx(-v);
        return;
    }
    if (v == 0)
        return;
    if (m_uAmount > kMaxAmount) {
        m_uAmount = kMaxAmount;
        return;
    }
    if (m_uAmount < kMaxAmount && m_uAmountComing != 0) {
        // The good moves from one counter to the other, so their sum stays the same: 2 coming and
        // 3 lying become 1 and 4.
        --m_uAmountComing;
        ++m_uAmount;
        Account(m_uGood, 1, 0);
        if (m_pRole)
            m_pRole->Increase(this, 1);
    }
}

void CPile::Detach(int entity)
{
    DetachEntity(entity);
}

// The sign tells which counter to lower: -3 frees three goods reserved for pick-up, while a
// positive value takes back one announced good. The value is returned so that the caller can tell
// the cases apart.
int CPile::DetachEntity(int entity)
{
    const int v = m_cObserverList.Detach(entity);
    if (v < 0)
        DecAmountLeaving(-v);
    else if (v > 0)
        DecAmountComing();
    return v;
}

// Counts one good at a time, so the role is called once for each and sees each intermediate
// number.
void CPile::IncAmountLeaving(int n)
{
    for (int i = 0; i < n; ++i) {
        ++m_uAmountLeaving;
        if (m_pRole)
            m_pRole->IncAmoutLeaving(this);
    }
}

void CPile::DecAmountLeaving(int n)
{
    // Limited to what is reserved, because the unsigned counter would wrap below 0: with 2
    // leaving, an n of 3 takes two steps.
    const int steps = std::min<int>(n, m_uAmountLeaving);
    for (int i = 0; i < steps; ++i) {
        --m_uAmountLeaving;
        if (m_pRole)
            m_pRole->DecAmountLeaving(this);
    }
}

void CPile::IncAmountComing()
{
    ++m_uAmountComing;
    if (m_pRole)
        m_pRole->IncAmountComing(this);
}

void CPile::DecAmountComing()
{
    // The counter may already have been reset with the observers; lowering an unsigned 0 would
    // give 255.
    if (m_uAmountComing == 0)
        return;
    --m_uAmountComing;
    if (m_pRole)
        m_pRole->DecAmountComing(this);
}

// Changes of goods -----------------------------------------------------------

void CPile::IncreaseEx(int n)
{
    if (m_uAmount > kMaxAmount)
        m_uAmount = kMaxAmount;
    // Takes in no more than was announced and no more than fits: an n of 4 with 3 coming and room
    // for 2 moves 2, and 1 stays announced.
    const int a = std::min({n, static_cast<int>(m_uAmountComing), kMaxAmount - m_uAmount});
    if (a < 1)
        return;
    m_uAmountComing = static_cast<uint8_t>(m_uAmountComing - a);
    m_uAmount = static_cast<uint8_t>(m_uAmount + a);
    Account(m_uGood, a, 0);
    if (m_pRole)
        m_pRole->Increase(this, a);
}

void CPile::DecreaseEx(int n)
{
    // Bounded by the reserved goods as well as by the stock: an n of 4 with 2 leaving and 5 lying
    // takes 2. The outer maximum turns a negative n into 0.
    const int d = std::max(0, std::min({static_cast<int>(m_uAmountLeaving), static_cast<int>(m_uAmount), n}));
    m_uAmountLeaving = static_cast<uint8_t>(m_uAmountLeaving - d);
    m_uAmount = static_cast<uint8_t>(m_uAmount - d);
    if (d != 0)
        Account(m_uGood, -d, 0);
    TellRoleOfDecrease();
}

// The role is told 1 however many goods went. Empty has to be the last step, because a role may
// delete the pile in it.
void CPile::TellRoleOfDecrease()
{
    if (m_pRole)
        m_pRole->Decrease(this, 1);
    if (m_uAmount == 0) {
        m_uAmountLeaving = 0;
        if (m_pRole)
            m_pRole->Empty(this);
    }
}

int CPile::IncreaseUnforeseen(int n)
{
    // Places for goods already on their way are kept free. If 3 places remain, an n of 5 adds 3,
    // and the returned 3 tells the caller how many were taken.
    const int room = kMaxAmount - m_uAmount - m_uAmountComing;
    if (n < 1 || room < 1)
        return 0;
    const int a = std::min(n, room);
    m_uAmount = static_cast<uint8_t>(m_uAmount + a);
    Account(m_uGood, a, 0);
    if (m_pRole)
        m_pRole->Increase(this, a);
    return a;
}

void CPile::DecreaseUnforeseen(int n)
{
    if (n < 1 || FreeGoods() <= 0)
        return;
    // These goods go without a reservation, so FreeGoods sets the limit and m_uAmountLeaving is
    // not drawn upon as it is in DecreaseEx.
    const int a = std::min(n, FreeGoods());
    m_uAmount = static_cast<uint8_t>(m_uAmount - a);
    Account(m_uGood, -a, 0);
    TellRoleOfDecrease();
}

int CPile::ExecuteChangeGoodTypeUnforseen(int good)
{
    // Returns 0 and leaves the pile as it was for a good outside the table or the one it already
    // holds; a completed change returns 1.
    if (good < 1 || good > kLastGood || good == m_uGood)
        return 0;
    // The reservations were made for the old good, so everyone is told and released and both
    // counters go back to 0.
    TargetDied();
    m_cObserverList.DetachAllObservers();
    if (m_uAmountComing != 0) {
        m_uAmountComing = 0;
        if (m_pRole)
            m_pRole->DecAmountComing(this);
    }
    if (m_uAmountLeaving != 0) {
        m_uAmountLeaving = 0;
        if (m_pRole)
            m_pRole->DecAmountLeaving(this);
    }
    // The offer and the totals must be cleared while the pile still holds the old good, and set up
    // again after the change. With 3 goods, the old one is booked with -3 and the new one with 3.
    if (IsOffered())
        CancelOffer(0, 0);
    if (m_uAmount != 0)
        Account(m_uGood, -m_uAmount, 0);
    m_uGood = static_cast<uint8_t>(good);
    if (m_uAmount != 0)
        Account(m_uGood, m_uAmount, 0);
    if (m_uOfferable)
        Offer(0, 0);
    return 1;
}

// Sector changes -------------------------------------------------------------

void CPile::SetFree(int sector)
{
    // The role can withdraw its offer in the sector being left before the goods are taken out of
    // that sector's totals.
    if (m_pRole)
        m_pRole->SetFree(this, sector);
    if (m_uAmount != 0)
        Account(m_uGood, -m_uAmount, sector);
}

void CPile::Occupied(int sector)
{
    // The good is converted for the race of the sector's player first, so that both the role's
    // offer and the totals below use the converted good.
    if (CEcoSector* s = SectorObject(sector < 1 ? TileSector() : sector))
        m_uGood = static_cast<uint8_t>(CPileMgr::ConvertGoodType(m_uGood, CEcoSector::RaceOfPlayer(s->m_uPlayer)));
    if (m_pRole)
        m_pRole->Occupied(this, sector);
    if (m_uAmount != 0)
        Account(m_uGood, m_uAmount, sector);
}

void CPile::NotifyChangeEcoSector(int oldSector, int newSector)
{
    if (m_uAmount != 0) {
        // Both sectors are named outright, because the tile can stand for only one of them. The
        // stock itself does not change.
        Account(m_uGood, -m_uAmount, oldSector);
        Account(m_uGood, m_uAmount, newSector);
    }
    if (m_pRole)
        m_pRole->NotifyChangeEcoSector(this, oldSector, newSector);
}

// Building and observers -----------------------------------------------------

void CPile::SetBuildingId(int building)
{
    // m_uBuildingId is not written here; SetObserverTarget records it for target 0.
    if (CBuilding* b = BuildingOf(building))
        b->Attach(m_uId);
}

void CPile::SetObserverTarget(T_OBSERVER_TARGET target, int id)
{
    if (target != 0)
        return;
    if (id >= 1) {
        m_uBuildingId = static_cast<uint16_t>(id);
        m_uFlags |= kFlagBuilding;
        return;
    }
    m_uFlags &= ~kFlagBuilding;
    // Without an id the pile itself has ended the tie, in Delete or ChangeRole, and nothing more
    // is to be done. Otherwise the building has let go, so the reservations are dropped and the
    // role is told.
    if (m_uBuildingId == 0)
        return;
    NotifyTargetDieAndDetachAllObservers();
    // The id is cleared before the role is called, so that a ChangeRole made from SubjectDie finds
    // no building to detach from.
    const int old = m_uBuildingId;
    m_uBuildingId = 0;
    if (m_pRole)
        m_pRole->SubjectDie(this, old);
}

int CPile::GetObserverTarget(T_OBSERVER_TARGET target) const
{
    return target == 0 ? m_uBuildingId : 0;
}

// Only tells the observers; they stay attached until DetachAllObservers is called.
void CPile::TargetDied()
{
    m_cObserverList.NotifyAllObservers(CEntityEvent(EntityEventType::kGone, 0, m_uId, 0, 0));
}

// Ends all reservations at once. The role is told once for each counter that was not 0, after it
// has been reset, and not once for each good.
void CPile::NotifyTargetDieAndDetachAllObservers()
{
    TargetDied();
    m_cObserverList.DetachAllObservers();
    if (m_uAmountComing != 0) {
        m_uAmountComing = 0;
        if (m_pRole)
            m_pRole->DecAmountComing(this);
    }
    if (m_uAmountLeaving != 0) {
        m_uAmountLeaving = 0;
        if (m_pRole)
            m_pRole->DecAmountLeaving(this);
    }
}

void CPile::Notify(const CEntityEvent& event)
{
    m_cObserverList.NotifyAllObservers(event);
}

void CPile::RequestSpaceIfPossible()
{
    CEcoSector* s = SectorObject(TileSector());
    if (s && FreeGoods() > 0)
        s->RequestSpace(m_uId);
}

// Corrects the totals only; the pile's own amount stays as it is.
void CPile::AdjustStatistic(int delta, int sector)
{
    if (delta != 0)
        Account(m_uGood, delta, sector);
}

void CPile::ChangeRole(int kind)
{
    if (m_uBuildingId != 0) {
        // The building's release clears our target slot; with the id gone
        // first that does not count as the building dying.
        const int building = m_uBuildingId;
        m_uBuildingId = 0;
        m_uFlags &= ~kFlagBuilding;
        if (CBuilding* b = BuildingOf(building))
            b->Detach(m_uId);
    }
    // The new role is made before the old one is deleted, so if none is made the pile keeps the
    // role it has.
    IPileRole* role = CPileMgr::CreatePileRole(kind);
    if (!role)
        return;
    delete m_pRole;
    m_pRole = role;
    // Nothing may follow this call that needs the pile, since Init may have it deleted.
    m_pRole->Init(this);
}

// Update and events ----------------------------------------------------------

void CPile::LogicUpdate()
{
    ProcessAllEvents();
    if (m_pRole)
        m_pRole->LogicUpdate(this);
}

// Hands a stop or start to the role, which switches its offer. Other events do no more than set
// the flag below, which is set in every case, even without a role.
void CPile::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (m_pRole && event) {
        if (event->m_iType == EntityEventType::kStop)
            m_pRole->SubjectStopped(this);
        else if (event->m_iType == EntityEventType::kStarted)
            m_pRole->SubjectStarted(this);
    }
    m_uFlags |= kFlagGoOn;
}
