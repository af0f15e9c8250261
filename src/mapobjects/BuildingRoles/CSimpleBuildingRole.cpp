/*
 * Runs buildings that need just one worker, with special work for the forester's and the healer's
 * hut. LogicUpdate is driven by m_uState: 1 orders the worker, 2 runs the production delay after
 * he has entered, 3 waits or works. Each step either registers the next update itself or leaves
 * the building to be woken by the worker, whose return through HomlingEnter starts the delay
 * again. The search routine and the info record are looked up anew after loading.
 */
#include "mapobjects/BuildingRoles/CSimpleBuildingRole.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IHomlingMgr.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

// Initialised with a constant, so it has its value before the installer below receives its
// address.
uint32_t CSimpleBuildingRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CSimpleBuildingRole", &CSimpleBuildingRole::New, &CSimpleBuildingRole::m_iClassID);

// Healer calls wounded units to the hut only when their role is in one of these two states.
constexpr uint8_t kStateCalled = 27;
constexpr uint8_t kStateWalking = 17;

// A position packs x into the low and y into the high 16 bits: 0x00050003 is x 3, y 5.
int HalfX(int pos)
{
    return pos & 0xFFFF;
}
int HalfY(int pos)
{
    // The unsigned cast keeps a y of 0x8000 or more from turning negative in the shift.
    return static_cast<int>(static_cast<uint32_t>(pos) >> 16);
}

} // namespace

// Reads in the order Store writes: base role, version, heal pause. The version is checked before
// anything that depends on it is read.
CSimpleBuildingRole::CSimpleBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("simple building of another version");
    m_uHealPause = LOAD_UINT8(c);
}

CPersistence* CSimpleBuildingRole::New(IJ6Chunk& c)
{
    return new CSimpleBuildingRole(c);
}

IBuildingRole* CSimpleBuildingRole::Create(int, int, bool)
{
    return new CSimpleBuildingRole();
}

void CSimpleBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uHealPause);
}

void CSimpleBuildingRole::TakeSearch(const CBuilding& b)
{
    // Cleared first, so the healer's hut, a missing record or a missing manager leaves no routine
    // from before.
    SetSearch(nullptr, 0, 0);
    if (b.m_uBuildingType == BUILDING_HEALERHUT || !m_pInfo || !g_pHomlingMgr)
        return;
    if (const SHomlingInfo* h = g_pHomlingMgr->HomlingInfo(b.Race(), m_pInfo->m_iWorkerType)) {
        // The forester plants with entry 1; entry 0 gives the routine here.
        const SSearchInfos& s = h->Search(b.m_uBuildingType == BUILDING_FORESTERHUT ? 1 : 0);
        // Only the routine comes from the search table; the offsets are those of the worker's own
        // record.
        SetSearch(CSearchRoutines::GetSearchData(s.m_iKind).m_pRoutine, s.m_iDx, s.m_iDy);
    }
}

void CSimpleBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_uHealPause = 0;
    // State 1 makes the first update order a worker.
    m_uState = 1;
    m_bSearchExhausted = 0;
    TakeSearch(*b);
    b->RegisterForLogicUpdate(2);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
}

void CSimpleBuildingRole::PostLoadInit(CBuilding* b)
{
    // Must come before TakeSearch, which reads the worker type from this record.
    m_pInfo = b->Info();
    TakeSearch(*b);
}

int CSimpleBuildingRole::HomlingEnter(CBuilding* b, int id)
{
    // The first to enter becomes the inhabitant; a later one is hidden like him but does not
    // replace him.
    if (!m_bWorkerInside) {
        m_uInhabitantId = static_cast<uint16_t>(id);
        m_bWorkerInside = 1;
    }
    if (IEntity* u = CMapObjectMgr::GetEntity(id)) {
        if (b->m_uBuildingType == BUILDING_HEALERHUT)
            u->m_uFlags |= ENTITY_FLAG_INSIDE_BUILDING;
        u->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_VISIBLE);
    }
    // With a delay the counter starts at 0 and the updates come in pause steps; without one the
    // building falls back to the slower retry and logs it.
    if (m_pInfo && m_pInfo->m_uProductionDelay != 0) {
        m_uWaitCounter = 0;
        b->RegisterForLogicUpdate(RoleWork::kPauseStep);
    } else {
        CTrace::Print("Simple building %u: its record has no production delay", static_cast<unsigned>(b->m_uId));
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
    }
    m_uState = 2;
    LockPiles(b, false);
    return 1;
}

void CSimpleBuildingRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case 2:
        RoleWork::Pause(*this, *b, m_pInfo ? m_pInfo->m_uProductionDelay : 0);
        return;
    case 1:
        // After a successful order no update is registered; HomlingEnter does that when the worker
        // arrives. A failed order is tried again.
        if (OrderInhabitant(b))
            m_uState = 3;
        else
            b->RegisterForLogicUpdate(kWorkerRetryDelay);
        return;
    case 3:
        break;
    default:
        return;
    }
    // Forester and Healer return true when they have arranged what happens next; false falls
    // through to the retry below.
    if (m_bWorkerInside && (b->m_uFlags & CBuilding::kFlagWorking)) {
        if (b->m_uBuildingType == BUILDING_FORESTERHUT && Forester(*b))
            return;
        if (b->m_uBuildingType == BUILDING_HEALERHUT && Healer(*b))
            return;
    }
    b->RegisterForLogicUpdate(kWorkerRetryDelay);
}

// Finds a planting place, reserves it and sends the worker out from the door. The found position
// is where he stands, so the tree's own place is that less the search offset: with (-1, -1),
// standing at (9, 9) means a tree at (10, 10).
bool CSimpleBuildingRole::Forester(CBuilding& b)
{
    if (!SearchInWorkingArea(&b, 1))
        return false;
    const int x = HalfX(m_iFoundPosition), y = HalfY(m_iFoundPosition);
    const SHomlingInfo* h = g_pHomlingMgr && m_pInfo ? g_pHomlingMgr->HomlingInfo(b.Race(), m_pInfo->m_iWorkerType) : nullptr;
    int type = 0;
    // The plant stands off the found place as the planting search says.
    const int ax = h ? h->Search(1).m_iDx : 0, ay = h ? h->Search(1).m_iDy : 0;
    if (g_pDecoObjMgr && h && g_cWorld.IsOnMap(x - ax, y - ay)) {
        const int i = g_cWorld.WorldIdx(x - ax, y - ay);
        type = g_pDecoObjMgr->GetObjectType(h->m_iDecoGroup, b.Race(), g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType);
    }
    // No tree type suits this ground, so another place is tried after a short pause; true keeps
    // LogicUpdate from registering the retry delay on top.
    if (type == 0) {
        b.RegisterForLogicUpdate(RoleWork::kPauseStep);
        return true;
    }
    // Reserved where it will stand, not where the worker stands to plant it
    // (the worker clears the same element when it is released).
    g_pDecoObjMgr->SetFlagsForObject(x - ax, y - ay, type);
    IEntity* u = CMapObjectMgr::GetEntity(m_uInhabitantId);
    // The cast further down relies on this kind check.
    if (!u || u->m_uKind != ENTITY_KIND_HOMLING)
        return false;
    // The worker starts from the door, and position and map layer are set together so that they
    // agree before he gets his order.
    u->m_iPosition = b.m_iDoorPos;
    if (g_cWorld.IsOnMap(HalfX(b.m_iDoorPos), HalfY(b.m_iDoorPos)))
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(HalfX(b.m_iDoorPos), HalfY(b.m_iDoorPos)), u->m_uId);
    u->m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_VISIBLE | ENTITY_FLAG_NOT_IN_LAYER);
    static_cast<IAnimatedEntity*>(u)->SetEvent(CEntityEvent(EntityEventType::kWorkAtPlace, 0, 0, type, m_iFoundPosition));
    return true;
}

// Counts units of allied players too. The owner byte holds the player in the high nibble and the
// race in the low one: 0x32 is player 3, race 2.
bool CSimpleBuildingRole::Wounded(const IEntity& u, int owner)
{
    if (u.m_uKind != ENTITY_KIND_HOMLING || (u.m_uFlags & ENTITY_FLAG_SELECTION_KIND) == 0 ||
        CAlliances::TeamOf(u.m_uOwner >> 4) != CAlliances::TeamOf(owner) || !g_pHomlingMgr)
        return false;
    const SHomlingInfo* h = g_pHomlingMgr->HomlingInfo(u.m_uOwner & 0x0F, u.m_uType);
    return h && u.Amount() < h->m_uMaxHealth;
}

// Treats a wounded unit standing at the ensign first; only without one does it look for the next
// patient in the working area and call him there.
bool CSimpleBuildingRole::Healer(CBuilding& b)
{
    const int ex = HalfX(b.m_iEnsignPos), ey = HalfY(b.m_iEnsignPos);
    if (g_cWorld.IsOnMap(ex, ey)) {
        const IEntity* u = CMapObjectMgr::GetEntity(g_cWorld.HomlingId(g_cWorld.WorldIdx(ex, ey)));
        IEntity* worker = CMapObjectMgr::GetEntity(m_uInhabitantId);
        if (u && Wounded(*u, b.Player()) && worker && worker->m_uKind == ENTITY_KIND_HOMLING) {
            // With the pause cleared, the next patient can be called as soon as this treatment is
            // over.
            m_uHealPause = 0;
            const int jobs = m_pInfo && !m_pInfo->m_vProducts.empty() ? m_pInfo->m_vProducts[0] : 0;
            static_cast<IAnimatedEntity*>(worker)->SetEvent(CEntityEvent(EntityEventType::kDoJobList, 0, 0, jobs, u->m_uId));
            return true;
        }
    }
    if (m_uHealPause != 0) {
        // Counts calls, not time, and blocks only the calling of patients; the ensign is still
        // checked on each call.
        --m_uHealPause;
        return false;
    }
    // Kept within 0 and the largest ring, so the cursor stays inside the spiral table.
    const int radius = m_pInfo ? std::min<int>(std::max(m_pInfo->m_iWorkingRadius, 0), CSpiralOffsets::kMaxRing) : 0;
    const int last = CSpiralOffsets::Last(radius);
    const int cx = HalfX(b.m_iWorkingAreaPos), cy = HalfY(b.m_iWorkingAreaPos);
    // A reference to the role's own cursor, so the search resumes where the last update stopped.
    // Each update looks at kHealSearch elements at most, which spreads a large area over several
    // updates.
    uint16_t& cursor = m_aSearchCursors[0].m_uNear;
    for (int k = 0; k < kHealSearch; ++k) {
        if (cursor >= last)
            cursor = 0;
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[cursor++];
        const int x = cx + o.dx, y = cy + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        IEntity* u = CMapObjectMgr::GetEntity(g_cWorld.HomlingId(g_cWorld.WorldIdx(x, y)));
        if (!u || !Wounded(*u, b.Player()))
            continue;
        IHomling* unit = HomlingOf(u);
        // A unit without a role counts as state 0, which matches neither state and leaves it
        // alone.
        const uint8_t state = unit && unit->Role() ? unit->Role()->State() : 0;
        if (state != kStateCalled && state != kStateWalking)
            continue;
        // Sends the patient to the ensign, where the check at the top of this method finds him on
        // a later call.
        static_cast<IAnimatedEntity*>(u)->SetEvent(
            CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, b.m_iEnsignPos, 0));
        m_uHealPause = kHealPause;
        b.RegisterForLogicUpdate(RoleWork::kPauseStep);
        return true;
    }
    // Wraps the cursor here as well, so it is left below the limit between updates.
    if (cursor >= last)
        cursor = 0;
    return false;
}

void CSimpleBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
}

void CSimpleBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    const int area = m_pInfo && m_pInfo->m_iWorkingRadius > 0 ? 1 : 0;
    if (b->m_uBuildingType == BUILDING_HEALERHUT) {
        CBuildingInfoEx& r = g_cBuildingInfo;
        // FillCommon works on a shared record, so the old value is kept and put back after it.
        const uint8_t productivity = r.m_uProductivity;
        RoleWork::FillCommon(r, *this, *b, kHealerKind);
        r.m_uWorkingArea = static_cast<uint8_t>(area);
        r.m_uProductivity = productivity;  // not the healer's to write
        RoleWork::SendRecord(r, refresh, false);
        return;
    }
    CResourceCollectorInfo& r = g_cResourceCollectorInfo;
    RoleWork::FillCommon(r, *this, *b, kCollectorKind);
    r.m_uWorkingArea = static_cast<uint8_t>(area);
    // The record is shared between buildings, so both fields are cleared rather than left with
    // another building's values.
    r.m_uGood = 0;
    r.m_uAmount = 0;
    RoleWork::SendRecord(r, refresh, false);
}
