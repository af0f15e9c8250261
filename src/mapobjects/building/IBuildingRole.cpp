/*
 * Carries the state and default behaviour that building roles share, from set-up through worker
 * handling to saving. A role keeps its building's id rather than a pointer and resolves it on use,
 * so a building that is gone shows up as null. InitCommon fills the id and the info record that
 * the other methods lean on. The worker id steers the staffing: a new worker is ordered only while
 * it is 0, and a worker who flees or is put back on the map resets it. The loading constructor and
 * Store walk the same fields in the same order and must change together.
 */
#include "mapobjects/building/IBuildingRole.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/IPileMgr.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IStorageBuildingRole.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

// Shared by all roles, so the owner flags advance one frame per tick and not one per building
// drawn.
int32_t IBuildingRole::m_iLastMiniFlagUpdateTick = 0;

namespace {

constexpr uint32_t kHomlingInside = 0x80000 | 0x8000;
constexpr uint32_t kHomlingShown = 0x100;
constexpr int kMaxGoodsPerDrop = 8;

} // namespace

IBuildingRole::IBuildingRole(IJ6Chunk& c)
{
    // Reading starts at the version, so the class id must already be consumed. Only an equal
    // version is accepted, and the check comes before any field is read.
    if (LOAD_UINT32(c) != kRecordVersion)
        throw CJ6InvalidMapException("building role version");
    m_uState = LOAD_UINT8(c);
    m_uWaitCounter = LOAD_UINT8(c);
    m_uBuildingId = LOAD_UINT16(c);
    m_uInhabitantId = LOAD_UINT16(c);
    m_iUpdateDelta = LOAD_INT16(c);
    m_uFoundTarget = LOAD_UINT16(c);
    m_iFoundPosition = LOAD_INT32(c);
    for (SSearchCursor& s : m_aSearchCursors) {
        s.m_uNear = LOAD_UINT16(c);
        s.m_uFar = LOAD_UINT16(c);
    }
    m_bSearchExhausted = LOAD_UINT8(c);
    m_bWorkerInside = LOAD_UINT8(c);
    m_uEffect = LOAD_UINT8(c);
    m_uEffectLength = LOAD_UINT8(c);
    m_uEffectCounter = LOAD_UINT8(c);
    m_uEffectFrame = LOAD_UINT8(c);
    m_iEffectX = LOAD_INT16(c);
    m_iEffectY = LOAD_INT16(c);
    m_uEffectFlags = LOAD_UINT8(c);
    m_uEffectMainLength = LOAD_UINT8(c);
    m_iEffectSound = LOAD_INT32(c);
    m_uEffectSoundChance = LOAD_UINT8(c);
    m_uEffectSoundFrame = LOAD_UINT8(c);
    for (SAnimFrame& f : m_aAnimFrames) {
        f.m_iAnimation = LOAD_INT32(c);
        f.m_iFrame = LOAD_INT32(c);
    }
    // The stored order differs from the struct: running is first in memory but seventh in the
    // record, so the states cannot be copied as a block.
    for (SJobAnimState& s : m_aAnimStates) {
        s.m_uCounter = LOAD_UINT8(c);
        s.m_uMode = LOAD_UINT8(c);
        s.m_uPauseBase = LOAD_UINT8(c);
        s.m_uAnimation = LOAD_UINT8(c);
        s.m_uFrameCount = LOAD_UINT8(c);
        s.m_uSubTick = LOAD_UINT8(c);
        s.m_uRunning = LOAD_UINT8(c);
        s.m_iSound = LOAD_INT32(c);
        s.m_uSoundChance = LOAD_UINT8(c);
        s.m_uSoundFrame = LOAD_UINT8(c);
    }
    // Pointers are not stored. The info record, the search routine and its offsets are unset after
    // loading and have to be supplied again before they are used.
    m_pInfo = nullptr;
    m_iLastMiniFlagUpdateTick = 0;
}

void IBuildingRole::Store(IJ6Chunk& c)
{
    CPersistence::Store(c);
    // Any change to the order or width of the fields below needs a new version number, or older
    // records would be misread without an error.
    SAVE_UINT32(c, kRecordVersion);
    SAVE_UINT8(c, m_uState);
    SAVE_UINT8(c, m_uWaitCounter);
    SAVE_UINT16(c, m_uBuildingId);
    SAVE_UINT16(c, m_uInhabitantId);
    SAVE_INT16(c, m_iUpdateDelta);
    SAVE_UINT16(c, m_uFoundTarget);
    SAVE_INT32(c, m_iFoundPosition);
    for (const SSearchCursor& s : m_aSearchCursors) {
        SAVE_UINT16(c, s.m_uNear);
        SAVE_UINT16(c, s.m_uFar);
    }
    SAVE_UINT8(c, m_bSearchExhausted);
    SAVE_UINT8(c, m_bWorkerInside);
    SAVE_UINT8(c, m_uEffect);
    SAVE_UINT8(c, m_uEffectLength);
    SAVE_UINT8(c, m_uEffectCounter);
    SAVE_UINT8(c, m_uEffectFrame);
    SAVE_INT16(c, m_iEffectX);
    SAVE_INT16(c, m_iEffectY);
    SAVE_UINT8(c, m_uEffectFlags);
    SAVE_UINT8(c, m_uEffectMainLength);
    SAVE_INT32(c, m_iEffectSound);
    SAVE_UINT8(c, m_uEffectSoundChance);
    SAVE_UINT8(c, m_uEffectSoundFrame);
    for (const SAnimFrame& f : m_aAnimFrames) {
        SAVE_INT32(c, f.m_iAnimation);
        SAVE_INT32(c, f.m_iFrame);
    }
    for (const SJobAnimState& s : m_aAnimStates) {
        SAVE_UINT8(c, s.m_uCounter);
        SAVE_UINT8(c, s.m_uMode);
        SAVE_UINT8(c, s.m_uPauseBase);
        SAVE_UINT8(c, s.m_uAnimation);
        SAVE_UINT8(c, s.m_uFrameCount);
        SAVE_UINT8(c, s.m_uSubTick);
        SAVE_UINT8(c, s.m_uRunning);
        SAVE_INT32(c, s.m_iSound);
        SAVE_UINT8(c, s.m_uSoundChance);
        SAVE_UINT8(c, s.m_uSoundFrame);
    }
}

CBuilding* IBuildingRole::Building() const
{
    IEntity* e = CMapObjectMgr::GetEntity(m_uBuildingId);
    // The kind is checked because the cast is unchecked: an id that resolves to some other entity
    // must give null.
    return e && e->m_uKind == CBuilding::kKind ? static_cast<CBuilding*>(e) : nullptr;
}

// Resets worker, pause and search, but leaves m_uState to the role's own Init.
void IBuildingRole::InitCommon(CBuilding* b)
{
    m_uWaitCounter = 0;
    m_uInhabitantId = 0;
    b->m_uFlags = (b->m_uFlags | CBuilding::kFlagReady) & ~CBuilding::kFlagSite;
    m_aSearchCursors[0] = m_aSearchCursors[1] = SSearchCursor();
    m_bSearchExhausted = 0;
    m_bWorkerInside = 0;
    if (g_cWorld.HasLayers())
        g_cWorld.SetMapObjectId(b->X() + b->Y() * static_cast<int>(g_cWorld.Width()), b->m_uId);
    m_uBuildingId = b->m_uId;
    m_pInfo = b->Info();
    if (m_pInfo)
        b->Increase(m_pInfo->m_uHitPoints);
    // Needs the id and info record set above: without the id the race falls back to 0, without the
    // record no animation is set up.
    InitHousePatches();
}

int IBuildingRole::HomlingEnter(CBuilding* b, int)
{
    LockPiles(b, false);
    return 1;
}

// Only forgets the worker and wakes the building for a new logic update; the worker himself is not
// touched, unlike in RemoveInhabitant. A cancelled order also ends here by default.
void IBuildingRole::InhabitantFlee(int)
{
    m_uState = 1;
    m_uWaitCounter = 0;
    m_uInhabitantId = 0;
    m_bWorkerInside = 0;
    if (CBuilding* b = Building())
        b->RegisterForLogicUpdate(1);
}

IStorageBuildingRole* IBuildingRole::StorageRole()
{
    return dynamic_cast<IStorageBuildingRole*>(this);
}

int IBuildingRole::GetStoragePileForGood(int good)
{
    if (const int pile = GetPileIdWithGood(good))
        return pile;
    IStorageBuildingRole* storage = StorageRole();
    return storage ? storage->GetNextFreePile() : 0;
}

int IBuildingRole::Decrease(int damage)
{
    if (damage <= 0)
        return 0;
    // Damage 25 costs 10 points. Damage 6 gives 0 and damage 3 gives -1, and both are raised to 1,
    // so any positive damage hurts.
    return std::max(1, (damage - 5) / 2);
}

int IBuildingRole::OrderInhabitant(CBuilding* b)
{
    if (m_uInhabitantId)
        return 1;
    CEcoSector* sector = g_cESMgr.GetEcoSector(b->EcoSectorId());
    // No retry is registered on this path, unlike when the sector merely has no worker to give.
    if (!sector)
        return 0;
    const int worker = sector->OrderWorker(b->m_uId, m_pInfo ? m_pInfo->m_iWorkerType : 0);
    if (worker == 0) {
        b->RegisterForLogicUpdate(kWorkerRetryDelay);
        return 0;
    }
    // The worker id is not written here; a return of 1 means he was ordered, not that he has
    // arrived.
    return 1;
}

void IBuildingRole::RemoveInhabitant(CBuilding* b)
{
    if (!m_uInhabitantId)
        return;
    IEntity* worker = CMapObjectMgr::GetEntity(m_uInhabitantId);
    // Only a worker at the building's own position is placed anew; one who is out on the map stays
    // where he is.
    if (worker && worker->m_iPosition == b->m_iPosition) {
        int place = -1;
        if (g_pHomlingMgr) {
            // The packed position of a free element of the sector; -1 when none.
            auto freeIn = [](int x, int y, int sector) {
                // Packs x into the low and y into the high 16 bits: x 5, y 2 gives 131077. A
                // negative result marks failure.
                return g_pHomlingMgr->SearchFreePositionInEcoSector(x, y, sector) ? (x & 0xFFFF) | (y << 16) : -1;
            };
            const int doorSector = CTiles::EcoSectorIdAt(b->DoorWorldIdx());
            const CEcoSector* s = g_cESMgr.GetEcoSector(doorSector);
            // The upper four bits of the owner byte are the player. The door's sector is used only
            // if it belongs to him; otherwise the building's own sector is searched.
            if (s && s->m_uPlayer == (worker->m_uOwner >> 4))
                place = freeIn(b->m_iDoorPos & 0xFFFF, b->m_iDoorPos >> 16, doorSector);
            if (place < 0) {
                const int own = CTiles::EcoSectorIdAt(b->X() + b->Y() * static_cast<int>(g_cWorld.Width()));
                place = freeIn(b->X(), b->Y(), own);
            }
        }
        // With no free element found, or no homling manager, the door position itself is the last
        // resort.
        worker->PlaceInMapObjectLayer(place >= 0 ? place : b->m_iDoorPos);
    }
    // Makes a second call return at the top, so the worker is not placed twice.
    m_uInhabitantId = 0;
    if (worker)
        worker->m_uFlags = (worker->m_uFlags & ~kHomlingInside) | kHomlingShown;
}

void IBuildingRole::ReturnBuildingMaterial(CBuilding* b)
{
    if (!m_pInfo || !g_pPileMgr)
        return;
    const int goods[3] = {GOOD_BOARD, GOOD_STONE, GOOD_GOLDBAR};
    const int costs[3] = {m_pInfo->m_iBoardCost, m_pInfo->m_iStoneCost, m_pInfo->m_iGoldCost};
    // Halves round down, so a cost of 1 returns nothing. A cost of 20 returns 10, dropped as 8 and
    // then 2.
    for (int i = 0; i < 3; ++i)
        for (int left = costs[i] / 2; left > 0; left -= kMaxGoodsPerDrop)
            g_pPileMgr->SearchSpaceForGoods(b->X(), b->Y(), goods[i], std::min(left, kMaxGoodsPerDrop));
}

void IBuildingRole::Switch()
{
    CBuilding* b = Building();
    if (!b)
        return;
    int event = EntityEventType::kStop;
    if (!(b->m_uFlags & CBuilding::kFlagWorking)) {
        b->m_uFlags |= CBuilding::kFlagWorking;
        event = EntityEventType::kStarted;
    } else {
        b->m_uFlags &= ~CBuilding::kFlagWorking;
    }
    // Sent after the flag has changed, so observers already see the new state.
    b->Notify(CEntityEvent(event, 0, b->m_uId, 0, 0));
}

void IBuildingRole::WorkingAreaChanged()
{
    // Restarts the search from the beginning, since the old cursors refer to the old area. The
    // last found target is kept.
    m_aSearchCursors[0] = m_aSearchCursors[1] = SSearchCursor();
    m_bSearchExhausted = 0;
}

void IBuildingRole::PostLoadSetWaterFlags(CBuilding* b)
{
    // A dying building must not close its water again.
    if ((b->m_uFlags & CBuilding::kFlagDying) || !m_pInfo || !m_pInfo->m_bWaterRows || !g_pTiling)
        return;
    const int rows = static_cast<int>(m_pInfo->m_vWaterRows.size());
    for (int r = 0; r < rows; ++r)
        for (int bit = 0; bit < 32; ++bit)
            if (m_pInfo->m_vWaterRows[r] >> bit & 1u) {
                // Same mapping as for the other footprint rows: bit 31 is the leftmost column.
                const int x = b->X() - m_pInfo->m_iAnchorX + 31 - bit;
                const int y = b->Y() - m_pInfo->m_iAnchorY + r;
                if (x >= 0 && y >= 0 && x < static_cast<int>(g_cWorld.Width()) &&
                    y < static_cast<int>(g_cWorld.Height()))
                    g_pTiling->SetBlockedWater(x, y);
            }
}

void IBuildingRole::DetachWithoutNotify(CBuilding* b, int id)
{
    b->DetachObserverOnly(id);
}

void IBuildingRole::SetSearch(SearchRoutine routine, int dx, int dy)
{
    m_pfnSearch = routine;
    m_iSearchDX = dx;
    m_iSearchDY = dy;
}
