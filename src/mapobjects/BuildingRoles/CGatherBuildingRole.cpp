/*
 * Runs the huts and farms whose worker leaves the building, works a spot in the working area and
 * comes back. Init makes the pile, picks a search and asks for the first update; LogicUpdate then
 * lets CommonStates order a worker or sit out the pause, and in state 3 looks for a target and
 * sends the worker off. After that no update is requested here until HomlingEnter, so the worker's
 * return drives the next round. The farm shares the pile, state and sending code but has two
 * searches to try, and it locks its pile while the worker is out.
 */
#include "mapobjects/BuildingRoles/CGatherBuildingRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IHomlingMgr.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

// Both ids are constant-initialised, so they hold this value before the installers below run and
// cannot overwrite what those store.
uint32_t CGatherBuildingRole::m_iClassID = 0xFFFFFFFFu;
uint32_t CFarmBuildingRole::m_iFarmClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cGather("CGatherBuildingRole", &CGatherBuildingRole::New, &CGatherBuildingRole::m_iClassID);
CPersistentClassInstaller s_cFarm("CFarmBuildingRole", &CFarmBuildingRole::New, &CFarmBuildingRole::m_iFarmClassID);

// Null without a building record, homling manager or homling record, or when entry is neither 0
// nor 1; TakeSearchEntry turns null into an empty search.
const SSearchInfos* SearchEntry(const CBuilding& b, const SBuildingInfos* info, int entry)
{
    if (!info || !g_pHomlingMgr || entry < 0 || entry > 1)
        return nullptr;
    const SHomlingInfo* h = g_pHomlingMgr->HomlingInfo(b.Race(), info->m_iWorkerType);
    return h ? &h->Search(static_cast<size_t>(entry)) : nullptr;
}

} // namespace

CGatherBuildingRole::CGatherBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    // The base constructor has already read its own part, so the version comes next; the reads
    // must keep the order of the writes in Store.
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("gathering building of another version");
    m_uPileId = LOAD_UINT16(c);
}

CPersistence* CGatherBuildingRole::New(IJ6Chunk& c)
{
    return new CGatherBuildingRole(c);
}

IBuildingRole* CGatherBuildingRole::Create(int, int, bool)
{
    return new CGatherBuildingRole();
}

void CGatherBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT16(c, m_uPileId);
}

void CGatherBuildingRole::TakeSearchEntry(const CBuilding& b, int entry)
{
    const SSearchInfos* s = SearchEntry(b, m_pInfo, entry);
    if (!s) {
        SetSearch(nullptr, 0, 0);
        return;
    }
    SetSearch(CSearchRoutines::GetSearchData(s->m_iKind).m_pRoutine, s->m_iDx, s->m_iDy);
}

// Uses only the first pile of the building's record. Without a record, or with a pile count below
// 1, the id stays 0.
void CGatherBuildingRole::MakePile(CBuilding& b, bool extras)
{
    m_uPileId = 0;
    if (!m_pInfo || m_pInfo->m_iPileCount < 1)
        return;
    m_uPileId = static_cast<uint16_t>(RoleWork::AddBuildingPile(b, m_pInfo->m_aPiles[0], extras));
}

void CGatherBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_bSearchExhausted = 0;
    m_uState = 1;
    MakePile(*b, false);
    TakeSearchEntry(*b, 0);
    b->RegisterForLogicUpdate(2);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

// The record pointer and the search routine are not part of the stored form, so they are set again
// here. The pile came with the map and is checked, not made a second time.
void CGatherBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    RoleWork::CheckLoadedPiles(*b, {m_uPileId}, 1);
    TakeSearchEntry(*b, 0);
}

int CGatherBuildingRole::PileAmount() const
{
    const CPile* p = CPileMgr::PileAt(m_uPileId);
    return p ? p->Amount() : 0;
}

// True means the update is dealt with and the caller must return at once; only state 3 gives false
// and lets the caller look for work.
bool CGatherBuildingRole::CommonStates(CBuilding& b)
{
    if (b.m_uFlags & CBuilding::kFlagSelected)
        FillDialog(&b, true);
    switch (m_uState) {
    case 2:
        RoleWork::Pause(*this, b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        return true;
    case 1:
        // A successful order requests no further update, because HomlingEnter does so on arrival.
        // A failed one stays in state 1 and tries again after kWorkerRetryDelay.
        if (OrderInhabitant(&b))
            m_uState = 3;
        else
            b.RegisterForLogicUpdate(kWorkerRetryDelay);
        return true;
    case 3:
        return false;
    default:
        return true;
    }
}

// On success the target is left in m_uFoundTarget and m_iFoundPosition for LogicUpdate to pass on.
// The hunter's hut fills them itself from the animal scan; other huts leave that to
// SearchInWorkingArea.
bool CGatherBuildingRole::FindTarget(CBuilding& b)
{
    if (b.m_uBuildingType != BUILDING_HUNTERHUT)
        return SearchInWorkingArea(&b, 0) != 0;
    const int cx = b.m_iWorkingAreaPos & 0xFFFF;
    // Positions pack x into the low and y into the high 16 bits; shifting as unsigned keeps a set
    // top bit from being spread into y.
    const int cy = static_cast<int>(static_cast<uint32_t>(b.m_iWorkingAreaPos) >> 16);
    const int pos =
        CScanner::FindNearestAnimal(cx, cy, m_pInfo ? m_pInfo->m_iWorkingRadius : 0, true, b.EcoSectorId());
    if (pos < 0)
        return false;
    const int x = pos & 0xFFFF, y = pos >> 16;
    if (!g_cWorld.IsOnMap(x, y))
        return false;
    // The scan gives only a position, so the entity is fetched from the map there and must be a
    // living animal before its id is taken.
    const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)));
    if (!e || e->m_uKind != ENTITY_KIND_ANIMAL || !(e->m_uFlags & ENTITY_FLAG_ALIVE))
        return false;
    m_uFoundTarget = e->m_uId;
    m_iFoundPosition = pos;
    return true;
}

// Does nothing when the inhabitant is gone or is no homling. The flag is set before the event is
// given; huts send their worker with it cleared, farms with it set.
void CGatherBuildingRole::SendWorker(int type, int p3, int p4, bool shown)
{
    IEntity* u = CMapObjectMgr::GetEntity(m_uInhabitantId);
    if (!u || u->m_uKind != ENTITY_KIND_HOMLING)
        return;
    u->m_uFlags = shown ? u->m_uFlags | ENTITY_FLAG_VISIBLE : u->m_uFlags & ~static_cast<uint32_t>(ENTITY_FLAG_VISIBLE);
    static_cast<IAnimatedEntity*>(u)->SetEvent(CEntityEvent(type, 0, 0, p3, p4));
}

void CGatherBuildingRole::LogicUpdate(CBuilding* b)
{
    if (CommonStates(*b))
        return;
    // Cleared so that no target of an earlier round survives: an id still 0 after the search means
    // work at a place, not on an object.
    m_uFoundTarget = 0;
    m_iFoundPosition = 0;
    // FindTarget stands last because it searches and writes the target, which is wasted when the
    // worker is out, work is stopped or the pile holds 8.
    if (m_bWorkerInside && (b->m_uFlags & CBuilding::kFlagWorking) && PileAmount() < kFull && FindTarget(*b)) {
        const int x = m_iFoundPosition & 0xFFFF, y = m_iFoundPosition >> 16;
        if (g_cWorld.IsOnMap(x, y))
            g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] |= kWorkTarget;
        if (m_uFoundTarget)
            SendWorker(EntityEventType::kWorkOnObject, m_uFoundTarget, m_iFoundPosition, false);
        else
            SendWorker(EntityEventType::kWorkAtPlace, 0, m_iFoundPosition, false);
        return;
    }
    b->RegisterForLogicUpdate(kWorkerRetryDelay);
}

int CGatherBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    m_uInhabitantId = static_cast<uint16_t>(id);
    m_bWorkerInside = 1;
    if (IEntity* u = CMapObjectMgr::GetEntity(id))
        u->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_VISIBLE);
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        m_uState = 2;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        // Without a delay the state is not touched: it is still the 3 set when the worker was
        // ordered, so the next update searches straight away.
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    return 1;
}

void CGatherBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    const std::vector<uint16_t> pile{m_uPileId};
    RoleWork::PilePatches(info, {&pile});
}

// The caller supplies the amount because huts report everything in the pile and farms only its
// free goods. Negative amounts are shown as 0.
void CGatherBuildingRole::FillCollector(CBuilding& b, bool refresh, int amount)
{
    CResourceCollectorInfo& r = g_cResourceCollectorInfo;
    RoleWork::FillCommon(r, *this, b, kInfoKind);
    r.m_uWorkingArea = 1;
    r.m_uProductivity = 255;
    const CPile* p = CPileMgr::PileAt(m_uPileId);
    r.m_uGood = p ? p->m_uGood : 0;
    r.m_uAmount = static_cast<uint8_t>(amount < 0 ? 0 : amount);
    RoleWork::SendRecord(r, refresh, false);
}

void CGatherBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    FillCollector(*b, refresh, PileAmount());
}

CPersistence* CFarmBuildingRole::New(IJ6Chunk& c)
{
    return new CFarmBuildingRole(c);
}

IBuildingRole* CFarmBuildingRole::Create(int, int, bool)
{
    return new CFarmBuildingRole();
}

void CFarmBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_bSearchExhausted = 0;
    m_uState = 1;
    MakePile(*b, true);
    TakeSearchEntry(*b, 1);
    b->RegisterForLogicUpdate(2);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

// No search is chosen here, unlike in the hut, since the farm's LogicUpdate picks an entry before
// each search.
void CFarmBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    RoleWork::CheckLoadedPiles(*b, {m_uPileId}, 1);
}

void CFarmBuildingRole::LockPiles(CBuilding*, bool lock)
{
    RoleWork::LockPiles({m_uPileId}, lock);
}

// Harvesting comes first: entry 0 is tried while the pile holds fewer than 8, and entry 1,
// planting, follows when the pile is full or nothing is ripe. Both ways of sending the worker lock
// the pile and request no update; finding nothing retries later.
void CFarmBuildingRole::LogicUpdate(CBuilding* b)
{
    if (CommonStates(*b))
        return;
    if (!m_bWorkerInside || !(b->m_uFlags & CBuilding::kFlagWorking)) {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    }
    TakeSearchEntry(*b, 0);
    if (PileAmount() < kFull && SearchInWorkingArea(b, 0)) {
        SendWorker(EntityEventType::kWorkOnObject, m_uFoundTarget, m_iFoundPosition, true);
        LockPiles(b, true);
        return;
    }
    TakeSearchEntry(*b, 1);
    if (!SearchInWorkingArea(b, 1)) {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    }
    // Takes the search entry's offset back off to get the element the plant belongs to, while the
    // worker still walks to the found position. With an offset of (1, 2), a find at (105, 62)
    // plants at (104, 60).
    const int x = (m_iFoundPosition & 0xFFFF) - m_iSearchDX;
    const int y = (m_iFoundPosition >> 16) - m_iSearchDY;
    int type = 0;
    if (g_pDecoObjMgr && g_cWorld.IsOnMap(x, y)) {
        const SHomlingInfo* h = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(b->Race(), m_pInfo ? m_pInfo->m_iWorkerType : 0) : nullptr;
        const int landscape = g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType;
        type = g_pDecoObjMgr->GetObjectType(h ? h->m_iDecoGroup : 0, b->Race(), landscape);
        // The planting element is flagged before the worker sets out. If it lies off the map, this
        // is skipped and the worker is sent with type 0.
        g_pDecoObjMgr->SetFlagsForObject(x, y, type);
    }
    SendWorker(EntityEventType::kWorkAtPlace, type, m_iFoundPosition, true);
    LockPiles(b, true);
}

// An inhabitant already marked as inside keeps its id. The farm goes to state 2 even without a
// production delay, which it reports in the trace.
int CFarmBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    if (!m_bWorkerInside) {
        m_uInhabitantId = static_cast<uint16_t>(id);
        m_bWorkerInside = 1;
    }
    if (IEntity* u = CMapObjectMgr::GetEntity(id))
        u->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_VISIBLE);
    m_uWaitCounter = 0;
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        CTrace::Print("Farm %u: its record has no production delay", static_cast<unsigned>(b->m_uId));
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    m_uState = 2;
    // Undoes the lock LogicUpdate set when it sent the worker out.
    LockPiles(b, false);
    return 1;
}

void CFarmBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    const CPile* p = CPileMgr::PileAt(m_uPileId);
    FillCollector(*b, refresh, p ? p->FreeGoods() : 0);
}
