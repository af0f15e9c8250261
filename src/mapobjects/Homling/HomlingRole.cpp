/*
 * Supplies the behaviour unit roles share: taking over a task, walking, animating, saving, and
 * letting go of piles, building and destination. InitCommonTaskValues copies a task into role and
 * unit, and the update methods then work from that kind, delay and frame count. DefaultGo and
 * DefaultLogicUpdate begin a step on a logic tick and register the next call, while Update uses
 * the step up by the ticks elapsed in between. Failed walks and lost homes end in SetFree, which
 * may delete the role, so callers must not touch members after it reports that.
 */
#include <bit>
#include <cstdlib>

#include "Pathing/Walking.h"
#include "baselib/MemoryAllocator.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/IHomlingRole.h"
#include "logic/Logic.h"
#include "main/GameData.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "world/IFogging.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr uint8_t kReservedFlag = 0x20;  // flags layer: a destination taken
// A tile with any of these bits set is refused as a resting place; the mask includes the reserved
// bit 0x20.
constexpr uint8_t kRestBlockers = 0x77;
// Counts spiral offsets, that is single tiles, not rings.
constexpr int kWorkPlaceSearch = 500;
constexpr int kScreenWidth = 480, kScreenHeight = 320;
// Ticks for one step of a walking unit; the two shorter times below apply to carriers and donkeys
// alone.
constexpr int kStepTicks = 9;
constexpr int kRoadTicks = 7, kPathTicks = 8;

// The kinds whose frames run by the ticks elapsed.
bool IsWorkKind(int kind)
{
    switch (kind) {
    case CEntityTask::WORK_VIRTUAL:
    case CEntityTask::PRODUCE_VIRTUAL:
    case CEntityTask::RESOURCE_GATHERING:
    case CEntityTask::WORK:
    case CEntityTask::PLANT:
    case CEntityTask::WORK_ON_ENTITY:
    case CEntityTask::WORK_ON_ENTITY_VIRTUAL:
    case CEntityTask::RESOURCE_GATHERING_VIRTUAL:
    case CEntityTask::SEARCH:
        return true;
    default:
        return false;
    }
}

int Now()
{
    // Without game data the tick is 0, so Update sees no time pass for a unit whose last animation
    // tick is 0.
    return g_pGameData ? static_cast<int>(g_pGameData->m_uLogicTick) : 0;
}

void SaveFloat(IJ6Chunk& c, float v)
{
    // Storing the bit pattern brings the float back exactly, with no rounding.
    CPersistence::SAVE_UINT32(c, std::bit_cast<uint32_t>(v));
}

float LoadFloat(IJ6Chunk& c)
{
    return std::bit_cast<float>(CPersistence::LOAD_UINT32(c));
}

void PlayJobSound(CHomling& unit)
{
    if (!g_pEntityToDoListMgr)
        return;
    SJobSoundInfo info;
    g_pEntityToDoListMgr->GetJobSoundInfo(unit.m_uGfxJob, info);
    // The sound belongs to one frame of the animation and starts only when the unit shows that
    // frame.
    if (info.m_iSoundId <= 0 || unit.m_uFrame != info.m_uFrame)
        return;
    // The chance is drawn outside the game state: sounds never steer play.
    if (info.m_uProbability != 100 && info.m_uProbability < std::rand() % 100)
        return;
    // Without a fogging object every position counts as visible.
    if (!g_pSoundManager || (g_pFogging && !g_pFogging->IsPositionVisible(unit.X(), unit.Y())))
        return;
    int sx = 0, sy = 0;
    // The screen lookup is a function pointer that may be unset; the unit then stays silent, as it
    // does outside the screen area.
    auto screen = MapObjectServices().GetScreenOffsetsByMapIndices;
    if (!screen || !screen(unit.X(), unit.Y(), sx, sy) || sx < 0 || sx >= kScreenWidth || sy < 0 || sy >= kScreenHeight)
        return;
    g_pSoundManager->PlayEnvironmentSound(info.m_iSoundId, unit.X(), unit.Y(), false);
}

// frame := (frame + elapsed) mod count, at least 1; the step falls by
// elapsed x 256 / per.
void AdvanceStep(CHomling& unit, const IHomlingRole& role, int elapsed, int per)
{
    // A unit that makes no step holds frame 0, but its remaining distance is still reduced below.
    if (role.m_uWalkResult & WalkResult::kNoStep) {
        unit.m_uFrame = 0;
    } else {
        const int count = role.m_uFrameCount ? role.m_uFrameCount : 1;
        const int f = (unit.m_uFrame + elapsed) % count;
        // Frame 0 is the standing frame and is left out while walking: with 8 frames, frame 6 and
        // 2 ticks give 0, which becomes 1.
        unit.m_uFrame = static_cast<uint8_t>(f < 1 ? 1 : f);
    }
    // With per at 9, one tick takes 256 / 9 = 28 off the step, and nine ticks at once take 256. A
    // per below 1 counts as 1 to avoid dividing by zero.
    unit.DecDistance(static_cast<unsigned int>(elapsed * 256 / (per < 1 ? 1 : per)));
}

constexpr unsigned int kRolesPerRefill = 64;

// Never destroyed: a unit deleted at exit may still free its role.
MemoryAllocator& RolePool()
{
    static MemoryAllocator* const s_pPool =
        new MemoryAllocator(static_cast<unsigned int>(IHomlingRole::kPoolBlock), kRolesPerRefill);
    return *s_pPool;
}

} // namespace

void* IHomlingRole::operator new(std::size_t size)
{
    // Derived roles without an operator of their own allocate here too, so size is that of the
    // derived class.
    return RolePool().alloc(size);
}

void IHomlingRole::operator delete(void* p) noexcept
{
    RolePool().release_nothrow(p);
}

// Reads the fields in exactly the order StoreBase writes them. A field added to one must be added
// to the other, under a new record version, or all later values shift.
IHomlingRole::IHomlingRole(IJ6Chunk& c)
{
    const uint32_t version = LOAD_UINT32(c);
    // The version is checked before any field is read, so an unknown layout is never interpreted.
    if (version != 1 && version != kRecordVersion)
        throw CJ6InvalidMapException("homling role record version");
    m_uTaskKind = LOAD_UINT8(c);
    m_uWalkResult = LOAD_UINT8(c);
    m_uDelay = LOAD_UINT8(c);
    m_uFrameCount = LOAD_UINT8(c);
    m_uElapsed = LOAD_UINT16(c);
    m_uForward = LOAD_UINT8(c);
    m_uVariant = LOAD_UINT8(c);
    m_iTaskX = LOAD_INT16(c);
    m_iTaskY = LOAD_INT16(c);
    m_uSelfId = LOAD_UINT16(c);
    m_iDestination = LOAD_INT32(c);
    m_iStartPosition = LOAD_INT32(c);
    m_uBuilding = LOAD_UINT16(c);
    m_iTargetEntity = LOAD_INT16(c);
    m_fScreenOffsetX = LoadFloat(c);
    m_fScreenOffsetY = LoadFloat(c);
    // Version 1 records end before these two fields; reading them anyway would consume bytes that
    // belong to the next item in the chunk.
    if (version >= 2) {
        m_uSourcePile = LOAD_UINT16(c);
        m_uSpare = LOAD_UINT8(c);
    }
}

void IHomlingRole::StoreBase(IJ6Chunk& c)
{
    CPersistence::Store(c);
    SAVE_UINT32(c, kRecordVersion);
    SAVE_UINT8(c, m_uTaskKind);
    SAVE_UINT8(c, m_uWalkResult);
    SAVE_UINT8(c, m_uDelay);
    SAVE_UINT8(c, m_uFrameCount);
    SAVE_UINT16(c, m_uElapsed);
    SAVE_UINT8(c, m_uForward);
    SAVE_UINT8(c, m_uVariant);
    SAVE_INT16(c, m_iTaskX);
    SAVE_INT16(c, m_iTaskY);
    SAVE_UINT16(c, m_uSelfId);
    SAVE_INT32(c, m_iDestination);
    SAVE_INT32(c, m_iStartPosition);
    SAVE_UINT16(c, m_uBuilding);
    SAVE_INT16(c, m_iTargetEntity);
    SaveFloat(c, m_fScreenOffsetX);
    SaveFloat(c, m_fScreenOffsetY);
    SAVE_UINT16(c, m_uSourcePile);
    SAVE_UINT8(c, m_uSpare);
}

void IHomlingRole::Register(CHomling* unit, int delay)
{
    unit->RegisterForLogicUpdate(delay);
}

void IHomlingRole::InitCommonTaskValues(CHomling* unit, const CEntityTask& task)
{
    unit->m_uStepRemaining = 0;
    // In-place kinds draw the unit with a pixel offset; the flag is cleared for others so that it
    // does not linger from the task before.
    if (CEntityTask::IsInPlaceKind(task.m_uKind))
        unit->m_uFlags |= ENTITY_FLAG_PIXEL_OFFSET;
    else
        unit->m_uFlags &= ~ENTITY_FLAG_PIXEL_OFFSET;
    // The unsigned parameters are taken over as signed 16-bit values, so 65535 becomes -1.
    m_iTaskX = static_cast<int16_t>(task.m_uParam1);
    m_iTaskY = static_cast<int16_t>(task.m_uParam2);
    // A direction outside 0 to 5, such as the -1 of a go task, keeps the unit's present facing.
    if (task.m_iDirection >= 0 && task.m_iDirection < 6)
        unit->m_uDirection = static_cast<uint8_t>(task.m_iDirection);
    if (task.m_uVisible)
        unit->m_uFlags |= ENTITY_FLAG_VISIBLE;
    else
        unit->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
    // The trigger reaches the building's role before the kind, delay and frame count change, so
    // this role still holds the old task during that call.
    if (task.m_uTrigger != 0 && m_uBuilding != 0)
        if (CBuilding* b = CBuildingMgr::GetBuilding(m_uBuilding); b && b->Role())
            b->Role()->TakeJobTrigger(task.m_uTrigger);
    m_uWalkResult = kNoWalkResult;
    m_uTaskKind = task.m_uKind;
    m_uDelay = task.m_uDuration;
    m_uFrameCount = task.m_uFrameCount;
    // Zero means not given: target entity and variant then keep their values from earlier tasks.
    if (task.m_uParam3 != 0)
        m_iTargetEntity = static_cast<int16_t>(task.m_uParam3);
    if (task.m_uRoleParameter != 0)
        m_uVariant = task.m_uRoleParameter;
    unit->m_uFrame = 0;
    unit->m_uGfxJob = task.m_uGfxJob;
    m_uForward = task.m_uForward;
    // A backward animation starts on its last frame, so 8 frames begin at 7 and Update counts down
    // from there.
    if (m_uForward == 0 && m_uFrameCount > 0)
        unit->m_uFrame = static_cast<uint8_t>(m_uFrameCount - 1);
}

void IHomlingRole::DefaultGo(CHomling* unit)
{
    const int r = unit->Walk();
    // A negative result ends the call at once, with no member changed and no new update
    // registered.
    if (r < 0)
        return;
    m_uWalkResult = static_cast<uint8_t>(r);
    if (r & WalkResult::kArrived) {
        // Arrival is tested first, so a result carrying both bits counts as arrived.
        GetNextJob(unit);
    } else if (r & WalkResult::kFailed) {
        SetFree(unit, -1);
    } else if ((r & WalkResult::kDirectionMask) > 5) {
        // A direction above 5 is no step; the walk is tried again on the next tick.
        Register(unit, 1);
    } else {
        unit->m_uStepRemaining = IMovingEntity::kWholeStep;
        m_uDelay = kStepTicks;
        if (unit->m_uType == CHomling::kCarrier || unit->m_uType == CHomling::kDonkey) {
            const int index = HomlingWorld::IndexOf(unit->m_iPosition);
            // The low three bits give the surface: 0 takes 7 ticks, 1 takes 8, others keep 9. A
            // position off the map gives -1 and also keeps 9.
            const int cost = index >= 0 ? g_cWorld.WalkWearByte(index) & 7 : -1;
            if (cost == 0)
                m_uDelay = kRoadTicks;
            else if (cost == 1)
                m_uDelay = kPathTicks;
        }
        // The same delay is the divisor in Update, so the step shrinks over just the time until
        // the next logic call.
        Register(unit, m_uDelay);
    }
}

void IHomlingRole::DefaultLogicUpdate(CHomling* unit)
{
    if (m_uTaskKind != CEntityTask::WAIT) {
        LogicUpdateJob(unit);
        return;
    }
    unit->m_uStepRemaining = 0;
    m_uFrameCount = 1;
    int r = WalkResult::kNoStep;
    if (CWalking* w = unit->Walking()) {
        w->Init(-1, 0);
        // Even a waiting unit may be given a step by IdleWalk; the result is read much as in
        // DefaultGo.
        r = unit->WalkDir(w->IdleWalk(unit->m_iPosition, 0));
    }
    if (r < 0)
        return;
    m_uWalkResult = static_cast<uint8_t>(r);
    if ((r & WalkResult::kDirectionMask) > 5) {
        unit->m_uFrame = 0;
        // With no step to make, the unit looks again after a random 1 to 4 ticks, which keeps idle
        // units from all acting on the same tick.
        Register(unit, static_cast<int>(HomlingWorld::Random() & 3) + 1);
        return;
    }
    m_uFrameCount = unit->HasCurrentTask() ? unit->m_itCurrentTask->m_uFrameCount : 1;
    unit->m_uFrame = 0;
    unit->m_uStepRemaining = IMovingEntity::kWholeStep;
    // Matches the divisor Update uses for WAIT: 9 frames give 8 ticks, and 2 or fewer give 1.
    Register(unit, m_uFrameCount > 2 ? m_uFrameCount - 1 : 1);
}

void IHomlingRole::Update(CHomling* unit)
{
    const int now = Now();
    const int elapsed = now - unit->m_iLastAnimationTick;
    // A second call within one tick changes nothing, so frames follow logic time and not the
    // number of calls.
    if (elapsed == 0)
        return;
    unit->m_iLastAnimationTick = now;
    m_uElapsed = static_cast<uint16_t>(elapsed);
    if (IsWorkKind(m_uTaskKind)) {
        const int count = m_uFrameCount ? m_uFrameCount : 1;
        // The double modulo keeps the step within 0 to count - 1 even for negative elapsed time:
        // with 8 frames, -3 gives 5.
        const int step = (elapsed % count + count) % count;
        const int f = m_uForward ? unit->m_uFrame + step : unit->m_uFrame - step;
        // Wraps in both directions: with 8 frames, going back 3 from frame 1 gives -2, which
        // becomes 6.
        unit->m_uFrame = static_cast<uint8_t>((f % count + count) % count);
        PlayJobSound(*unit);
        const int kind = unit->SelectionKind();
        if (kind >= 2 && kind <= 5 && g_pLogic)
            g_pLogic->m_bRefreshPending = 1;
    } else if (m_uTaskKind == CEntityTask::WAIT) {
        AdvanceStep(*unit, *this, elapsed, m_uFrameCount > 1 ? m_uFrameCount - 1 : 1);
    } else if (m_uTaskKind == CEntityTask::GO) {
        AdvanceStep(*unit, *this, elapsed, m_uDelay);
    } else {
        // Kinds that are neither work, waiting nor walking are animated by the derived role.
        UpdateJob(unit);
    }
}

void IHomlingRole::NewDestination(CHomling* unit, int packedPos, int)
{
    m_iDestination = packedPos;
    // The start is taken from where the unit stands now, so this must be called before it moves
    // on.
    m_iStartPosition = unit->m_iPosition;
}

void IHomlingRole::NewDestination(CHomling* unit, int x, int y, int unused)
{
    NewDestination(unit, Y16X16::Pack(x, y), unused);
}

int IHomlingRole::HomlingWalk(CHomling* unit)
{
    return unit->Walk();
}

void IHomlingRole::DetachFromPile(CHomling* unit, T_OBSERVER_TARGET slot, bool take)
{
    // The building is no pile; DefaultSetFree releases it separately.
    if (slot == kBuildingSlot)
        return;
    const int id = GetObserverTarget(slot);
    if (id == 0)
        return;
    // The unused mark is not a pile id, so it is reset without a lookup.
    if (id != kUnusedPile)
        if (CPile* pile = CPileMgr::PileAt(id)) {
            // Taking changes the pile's amount along with the detach; otherwise only the
            // observation ends.
            if (take)
                pile->ChangeAmountAndDetach(unit->m_uId);
            else
                pile->Detach(unit->m_uId);
        }
    // Emptying the slot makes a second call for it return early.
    SetObserverTarget(slot, 0);
}

void IHomlingRole::MarkPileAsUnused(T_OBSERVER_TARGET slot)
{
    if (slot != kBuildingSlot)
        SetObserverTarget(slot, kUnusedPile);
}

// Lets go of the piles, then the building, then the destination, and last gives the unit a flee
// role or puts it on offer. Returns 1 when this role has been replaced and deleted, after which no
// member may be touched, and 0 when it lives on.
int IHomlingRole::DefaultSetFree(CHomling* unit, int)
{
    // Relies on the pile slots being numbered without gaps from the destination to the third
    // source.
    for (int slot = kDestinationPileSlot; slot <= kSourcePile3Slot; ++slot)
        DetachFromPile(unit, static_cast<T_OBSERVER_TARGET>(slot), false);
    if (m_uBuilding != 0) {
        const int building = m_uBuilding;
        if (IEntity* e = CMapObjectMgr::GetEntity(building)) {
            // The id may now belong to an entity of another kind; the building role is then left
            // out, but the unit is still detached.
            if (e->m_uKind == ENTITY_KIND_BUILDING)
                if (CBuilding* b = CBuildingMgr::GetBuilding(building); b && b->Role())
                    b->Role()->InhabitantFlee(unit->m_uId);
            e->Detach(unit->m_uId);
        }
        unit->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(kBuildingSlot), 0);
        m_uBuilding = 0;
    }
    if (m_iDestination != 0) {
        const int index = HomlingWorld::IndexOf(m_iDestination);
        // Clears only the reserved bit, so the tile can be chosen again: 0x25 becomes 0x05.
        if (index >= 0)
            g_cWorld.m_pFlags->m_pData[index] &= static_cast<uint8_t>(~kReservedFlag);
    }
    // Only units of selection kind 0 flee from land that is not their owner's or go on offer in
    // their own sector.
    if (unit->SelectionKind() == 0) {
        const int index = HomlingWorld::IndexOf(unit->m_iPosition);
        if (HomlingWorld::OwnerAt(index) != unit->OwnerPlayer()) {
            // No flee class linked: the unit stays as it is rather than
            // without a role.
            if (IHomlingRole* flee = CHomlingMgr::CreateFleeRole()) {
                unit->NewRole(flee);  // deletes this role
                return 1;
            }
        } else if (!(unit->m_uFlags & ENTITY_FLAG_OFFERED)) {
            if (CEcoSector* s = HomlingWorld::OwnSectorAt(index, unit->OwnerPlayer()))
                s->SetHomlingOffer(unit->m_uType, unit->m_uId);
        }
    }
    unit->TakeWaitList();
    return 0;
}

int IHomlingRole::DefaultESChanged(CHomling* unit)
{
    // A non-zero result can mean that this role is already deleted, so the method leaves without
    // reading a member.
    if (SetFree(unit, -1) != 0)
        return 0;
    // The unit is added to the count of the sector it now stands in, provided its owner holds that
    // sector.
    if (CEcoSector* s = HomlingWorld::OwnSectorAt(HomlingWorld::IndexOf(unit->m_iPosition), unit->OwnerPlayer()))
        s->ChangeNrOfHomling(unit->m_uType, +1);
    return 0;
}

bool IHomlingRole::DefaultCheckHome(CHomling* unit)
{
    // A building gone, or its id taken by another entity, or one that no
    // longer lists the unit is no home.
    const CBuilding* b = m_uBuilding ? CBuildingMgr::GetBuilding(m_uBuilding) : nullptr;
    if (b && b->m_uKind == ENTITY_KIND_BUILDING && b->IsAlive()) {
        for (uint16_t id : b->Observers().Ids())
            if (id == unit->m_uId)
                return true;
    }
    // SetFree may delete this role, so only the return follows.
    SetFree(unit, -1);
    return false;
}

bool IHomlingRole::DefaultSearchRestingPlace(CHomling* unit, int ring)
{
    // The lower bound is needed because the loop also uses ring - 1.
    if (ring < 1 || ring > CSpiralOffsets::kMaxRing)
        return false;
    const int sector = HomlingWorld::SectorIdAt(HomlingWorld::IndexOf(unit->m_iPosition));
    // Runs inward from the outer end, so tiles farther out are preferred; ring 3 covers rings 3
    // and 2.
    for (int i = CSpiralOffsets::Last(ring); i >= CSpiralOffsets::First(ring - 1); --i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = unit->X() + o.dx, y = unit->Y() + o.dy;
        const int index = HomlingWorld::Index(x, y);
        if (index < 0 || HomlingWorld::SectorIdAt(index) != sector || (HomlingWorld::FlagsAt(index) & kRestBlockers))
            continue;
        // The place found goes into m_iStartPosition, not into the destination, and stays
        // unchanged when nothing fits.
        m_iStartPosition = Y16X16::Pack(x, y);
        return true;
    }
    return false;
}

bool IHomlingRole::SearchPosition(CHomling* unit, int searchIndex)
{
    const SHomlingInfo* info = CHomlingMgr::Info(unit->Race(), unit->m_uType);
    if (!info)
        return false;
    const SSearchInfos& search = info->Search(static_cast<size_t>(searchIndex));
    const IBuildingRole::SearchRoutine routine = CSearchRoutines::GetSearchData(search.m_iKind).m_pRoutine;
    if (!routine)
        return false;
    for (int i = 0; i < kWorkPlaceSearch; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = unit->X() + o.dx, y = unit->Y() + o.dy;
        if (!HomlingWorld::IsOnMap(x, y))
            continue;
        const int r = routine(x, y, 0);
        // Zero means no match, a positive result is kept as the target entity, and a negative one
        // is a match without an entity.
        if (r == 0)
            continue;
        m_iTargetEntity = static_cast<int16_t>(r > 0 ? r : 0);
        // The destination is shifted from the match by the search's own offset: a match at (40,
        // 25) with offset (1, -1) gives (41, 24).
        m_iDestination = Y16X16::Pack(x + search.m_iDx, y + search.m_iDy);
        return true;
    }
    return false;
}

void IHomlingRole::DefaultNewDestinationEx(CHomling* unit, std::list<CEntityTask>& list, int x, int y, int mode)
{
    // Mode bit 4 appends to the list, but only while the unit is busy with this very list;
    // otherwise the list starts afresh.
    const bool queue = (mode & 4) && m_uTaskKind != CEntityTask::WAIT && unit->m_pToDoList == &list;
    if (queue) {
        // The closing wait is removed so that the new walk follows straight on; a new wait is
        // added at the end below.
        if (!list.empty() && list.back().m_uKind == CEntityTask::WAIT)
            list.pop_back();
    } else {
        list.clear();
    }
    const int job = g_pGfxManager ? g_pGfxManager->GetHomlingFirstJob(unit->Race(), unit->m_uType) : 0;
    const int frames = g_pGfxManager ? g_pGfxManager->GetHomlingJobFrameCount(unit->Race(), job, 0) : 0;
    CEntityTask go;
    go.m_uKind = CEntityTask::GO_TO_POS;
    go.m_uParam1 = static_cast<uint16_t>(x);
    go.m_uParam2 = static_cast<uint16_t>(y);
    go.m_uGfxJob = static_cast<uint16_t>(job);
    go.m_uFrameCount = static_cast<uint8_t>(frames);
    go.m_uDuration = 255;
    go.m_iDirection = -1;
    go.m_uVisible = 1;
    go.m_uForward = 1;
    CEntityTask wait = go;
    wait.m_uKind = CEntityTask::WAIT;
    // Mode bit 2 becomes the wait's first parameter: modes 2 and 6 give 1, mode 4 gives 0.
    wait.m_uParam1 = static_cast<uint16_t>((mode >> 1) & 1);
    wait.m_uParam2 = 0;
    list.push_back(go);
    list.push_back(wait);
    // Two entries mean the list holds just this walk and its wait, so the unit starts on it. A
    // longer list is already under way and keeps its current task, whose std::list iterator stays
    // valid when entries are appended.
    if (list.size() == 2) {
        unit->NewToDoList(&list, CHomling::kPrivateList);
    } else {
        unit->m_pToDoList = &list;
        unit->m_iJobListId = CHomling::kPrivateList;
    }
}
