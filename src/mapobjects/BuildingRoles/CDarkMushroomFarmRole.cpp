/*
 * Runs the mushroom farm as a small state machine driven by LogicUpdate. It orders a farmer, sends
 * him out to plant, and harvests ripe places around the working area with the help of attached
 * servants. Each harvest passes through an arriving and a storing animation before it raises the
 * fill stage. At full capacity the farmer goes to the dark temple and the cycle starts again.
 * Planting and harvesting each keep a cursor into the spiral of offsets, which is saved with the
 * role so that the search goes on where it stopped.
 */
#include "mapobjects/BuildingRoles/CDarkMushroomFarmRole.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IEffects.h"
#include "logic/IHomlingMgr.h"
#include "logic/Logic.h"
#include "logic/LogicTick.h"
#include "logic/PlayerGameData.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

uint32_t CDarkMushroomFarmRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CDarkMushroomFarmRole", &CDarkMushroomFarmRole::New,
                                     &CDarkMushroomFarmRole::m_iClassID);

constexpr int kHarvestEntry = 0;
constexpr int kPlantEntry = 1;
constexpr uint32_t kDrawAbove = 16383;
// The unit type that NotifyDetach counts as a servant.
constexpr int kServantType = 55;

// Positions are packed as x | y << 16, so x = 5, y = 3 is 196613. This takes the lower half and
// HalfY the upper one; the unsigned cast keeps the shift from carrying the sign down.
int HalfX(int32_t p)
{
    return static_cast<int>(static_cast<uint32_t>(p) & 0xFFFF);
}

int HalfY(int32_t p)
{
    return static_cast<int>(static_cast<uint32_t>(p) >> 16);
}

int Now()
{
    return static_cast<int>(LogicTick::Now());
}

// The search entry of the unit type, null without a routine.
const SSearchInfos* Entry(int race, int type, int entry)
{
    const SHomlingInfo* h = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(race, type) : nullptr;
    if (!h)
        return nullptr;
    const SSearchInfos& s = h->Search(static_cast<size_t>(entry));
    // Passes only kinds strictly between the two limits, so the callers can look the result up in
    // the search table.
    return s.m_iKind > SEARCH_NO_SEARCH && s.m_iKind < SEARCH_KINDS ? &s : nullptr;
}

// Draws until the upper 16 bits exceed 16383: this only moves the game's
// generator on, as every planting search does.
void AdvanceGenerator()
{
    // Without game data no number is drawn, so the loop below is not entered.
    if (!g_pGameData)
        return;
    while ((LogicTick::NextRandomState() >> 16) <= kDrawAbove) {
    }
}

// The index a cursor names; the cursor moves past it, and past the end of
// the area returns to 0 (wrapped then).
int Take(int32_t& cursor, int last, bool& wrapped)
{
    // A cursor outside the area starts over at 0. With last = 6, cursor 2 yields index 2 and moves
    // to 3, while cursor 6 yields 6, returns to 0 and reports the wrap.
    if (cursor < 0 || cursor > last)
        cursor = 0;
    const int index = cursor;
    wrapped = cursor >= last;
    cursor = wrapped ? 0 : cursor + 1;
    return index;
}

} // namespace

// Reads the fields in exactly the order in which Store writes them; a change to either needs the
// same change in the other and a new kVersion.
CDarkMushroomFarmRole::CDarkMushroomFarmRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("mushroom farm of another version");
    m_iHarvestCursor = LOAD_INT32(c);
    m_iPlantCursor = LOAD_INT32(c);
    m_iStage = LOAD_INT32(c);
    m_iServants = LOAD_INT32(c);
    m_iServantCallCounter = LOAD_INT32(c);
    m_iLastHarvestTick = LOAD_INT32(c);
    m_iHarvestEndTick = LOAD_INT32(c);
    // What the record cannot bound yet: the full spiral, a servant count
    // the entity table can hold, the call counter's cycle.
    if (m_iHarvestCursor < 0 || m_iHarvestCursor >= CSpiralOffsets::kOffsetCount || m_iPlantCursor < 0 ||
        m_iPlantCursor >= CSpiralOffsets::kOffsetCount)
        throw CJ6InvalidMapException("mushroom farm cursor out of range");
    // The stage has no upper limit here because the capacity is not known yet; PostLoadInit checks
    // it.
    if (m_iStage < 0 || m_iServants < 0 || m_iServants > CMapObjectMgr::kLastId || m_iServantCallCounter < 0 ||
        m_iServantCallCounter > kServantCalls)
        throw CJ6InvalidMapException("mushroom farm count out of range");
}

CPersistence* CDarkMushroomFarmRole::New(IJ6Chunk& c)
{
    return new CDarkMushroomFarmRole(c);
}

IBuildingRole* CDarkMushroomFarmRole::Create(int, int, bool)
{
    return new CDarkMushroomFarmRole();
}

void CDarkMushroomFarmRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_INT32(c, m_iHarvestCursor);
    SAVE_INT32(c, m_iPlantCursor);
    SAVE_INT32(c, m_iStage);
    SAVE_INT32(c, m_iServants);
    SAVE_INT32(c, m_iServantCallCounter);
    SAVE_INT32(c, m_iLastHarvestTick);
    SAVE_INT32(c, m_iHarvestEndTick);
}

// The capacity is the number of frames of the fill animation, so each stage has its own picture.
// The first matching slot decides. Without infos, graphics or such a slot it is 0.
int CDarkMushroomFarmRole::CapacityOf(const CBuilding& b, const SBuildingInfos* info)
{
    if (!info || !g_pGfxManager)
        return 0;
    for (const SJobAnim& slot : info->m_aJobAnims)
        if (slot.m_iAnimation != 0 && slot.m_uState == kFillAnim)
            return std::max(g_pGfxManager->GetBuildingJobFrameCount(b.Race(), slot.m_iAnimation), 0);
    return 0;
}

int CDarkMushroomFarmRole::LastAreaIndex() const
{
    // The radius is held within the rings the spiral table has, so the resulting index stays
    // inside the table. Without infos the radius is 0.
    const int radius = m_pInfo ? std::clamp<int>(m_pInfo->m_iWorkingRadius, 0, CSpiralOffsets::kMaxRing) : 0;
    return CSpiralOffsets::Last(radius);
}

void CDarkMushroomFarmRole::Init(CBuilding* b)
{
    // Comes first because CapacityOf below works with m_pInfo.
    InitCommon(b);
    m_uState = kNoFarmer;
    m_iCapacity = CapacityOf(*b, m_pInfo);
    m_iHarvestEndTick = 0;
    m_iHarvestCursor = m_iPlantCursor = m_iStage = m_iServants = m_iServantCallCounter = 0;
    m_iLastHarvestTick = 0;
    // Starts the state machine: the first update finds kNoFarmer and orders a farmer.
    b->RegisterForLogicUpdate(1);
}

void CDarkMushroomFarmRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    m_iCapacity = CapacityOf(*b, m_pInfo);
    // The working radius and the capacity come from the building, so the cursors and the stage can
    // be held to their real limits only here, after the constructor's wider checks.
    const int last = LastAreaIndex();
    if (m_iHarvestCursor > last || m_iPlantCursor > last)
        throw CJ6InvalidMapException("mushroom farm cursor outside its working area");
    if (m_iStage > m_iCapacity)
        throw CJ6InvalidMapException("mushroom farm stage above its capacity");
}

void CDarkMushroomFarmRole::CrushBuilding()
{
    const CBuilding* b = Building();
    // A death cause of 0 credits nobody; any other value names the player whose count of destroyed
    // farms goes up.
    if (!b || b->m_uDeathCause == 0)
        return;
    if (CPlayerGameData* d = CPlayerGameData::Of(b->m_uDeathCause))
        ++d->m_iMushroomFarmsDestroyed;
}

// The farmer is hidden and marked as inside. Until this mark is set, LogicUpdate neither plants
// nor empties a full farm.
int CDarkMushroomFarmRole::HomlingEnter(CBuilding* b, int id)
{
    m_uInhabitantId = static_cast<uint16_t>(id);
    m_bWorkerInside = 1;
    if (IEntity* u = CMapObjectMgr::GetEntity(id))
        u->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
    (void)b;
    return 0;
}

void CDarkMushroomFarmRole::AttachServant(CBuilding* b, int id)
{
    b->Attach(id);
    // Each servant gives HarvestMushroom one more place to try per call.
    ++m_iServants;
}

void CDarkMushroomFarmRole::DetachServant(CBuilding* b, int id)
{
    // The count falls through NotifyDetach.
    b->Detach(id);
}

void CDarkMushroomFarmRole::NotifyDetach(CBuilding*, int id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    // Other entities can detach too, so the type is checked before the count falls. It never goes
    // below 0.
    if (e && e->m_uKind == ENTITY_KIND_HOMLING && e->m_uType == kServantType && m_iServants > 0)
        --m_iServants;
}

void CDarkMushroomFarmRole::TellServantsToWork(CBuilding* b)
{
    // The counter runs from 0 to kServantCalls, the range the constructor accepts. The call that
    // would exceed it resets it and sends the event, so one call in kServantCalls + 1 reaches the
    // servants.
    if (++m_iServantCallCounter <= kServantCalls)
        return;
    m_iServantCallCounter = 0;
    b->Notify(CEntityEvent(EntityEventType::kServantsToWork, 0, 0, 0, 0));
}

// Restarts the animation from its first frame and returns its length for the next update. The
// state number indexes both the running states and the frames that are drawn.
int CDarkMushroomFarmRole::StartAnimation(CBuilding& b, int state)
{
    SJobAnimState& st = m_aAnimStates[state];
    st.m_uRunning = 1;
    st.m_uCounter = 0;
    st.m_uPauseBase = 0;
    st.m_uSubTick = 0;
    const int frames = g_pGfxManager ? g_pGfxManager->GetBuildingJobFrameCount(b.Race(), st.m_uAnimation) : 0;
    st.m_uFrameCount = static_cast<uint8_t>(frames);
    m_aAnimFrames[state].m_iAnimation = st.m_uAnimation;
    m_aAnimFrames[state].m_iFrame = 0;
    // Matches the 8 bits stored in m_uFrameCount, so 260 frames would count as 4. The result may
    // be 0, which is why the callers raise it to at least 1.
    return frames & 0xFF;
}

// Tests the next places of the working area and stops at the first hit. Returns 1 if a spore cloud
// is on its way, otherwise 0. The cursor keeps its position between calls, so the area is covered
// bit by bit.
int CDarkMushroomFarmRole::HarvestMushroom(CBuilding* b)
{
    const SSearchInfos* s = Entry(b->Race(), m_pInfo ? m_pInfo->m_iWorkerType : 0, kHarvestEntry);
    if (!s || !g_cWorld.HasLayers())
        return 0;
    const IBuildingRole::SearchRoutine routine = CSearchRoutines::GetSearchData(s->m_iKind).m_pRoutine;
    if (!routine)
        return 0;
    const int last = LastAreaIndex();
    const int cx = HalfX(b->m_iWorkingAreaPos), cy = HalfY(b->m_iWorkingAreaPos);
    // One place for the farm itself and one per servant: with 3 servants up to 4 places are
    // tested.
    for (int k = 0; k <= m_iServants; ++k) {
        bool wrapped = false;
        const int index = Take(m_iHarvestCursor, last, wrapped);
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(index)];
        const int x = cx + o.dx, y = cy + o.dy;
        if (g_cWorld.IsOnMap(x, y) && routine(x, y, 0) != 0) {
            const int cloud = g_pLogic && g_pLogic->Effects()
                                  ? g_pLogic->Effects()->AddSporeCloud(x | y << 16, b->m_iPosition, 0)
                                  : 0;
            // The cloud's duration decides when the harvest has arrived. Without effects it is 0
            // and the harvest is due at once.
            m_iHarvestEndTick = Now() + cloud;
            return 1;
        }
        // A call ends with the last place of the area, so it never tests the same place twice.
        if (wrapped)
            return 0;
    }
    return 0;
}

// Looks for a planting place and sends the farmer there. Returns 1 when one was found; otherwise
// he stays inside and a later update goes on from the cursor.
int CDarkMushroomFarmRole::PlantMushroom(CBuilding* b)
{
    // Only a unit is sent out: a stored id may name anything.
    IEntity* farmer = CMapObjectMgr::GetEntity(m_uInhabitantId);
    if (!farmer || farmer->m_uKind != ENTITY_KIND_HOMLING || !g_cWorld.HasLayers())
        return 0;
    const SSearchInfos* s = Entry(farmer->Race(), farmer->m_uType, kPlantEntry);
    const IBuildingRole::SearchRoutine routine = s ? CSearchRoutines::GetSearchData(s->m_iKind).m_pRoutine : nullptr;
    if (!routine)
        return 0;
    const int last = LastAreaIndex();
    const int cx = HalfX(b->m_iWorkingAreaPos), cy = HalfY(b->m_iWorkingAreaPos);
    // The land sector at the centre of the working area. Places in another sector are refused
    // below.
    const int sector = g_cWorld.IsOnMap(cx, cy) ? CTiles::LandSectorIdAt(g_cWorld.WorldIdx(cx, cy)) : 0;
    for (int k = 0; k < kPlantTries; ++k) {
        // Drawn before each try, including those that fail, because the generator is shared and
        // its later numbers depend on how often it was moved on.
        AdvanceGenerator();
        bool wrapped = false;
        const int index = Take(m_iPlantCursor, last, wrapped);
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(index)];
        const int x = cx + o.dx, y = cy + o.dy;
        // Two positions are involved: the farmer walks to (x, y), while the mushroom belongs at
        // (px, py), offset by the search entry. With x = 20 and m_iDx = 1 the routine tests 19.
        // Both must lie on the map.
        const int px = x - s->m_iDx, py = y - s->m_iDy;
        if (!g_cWorld.IsOnMap(x, y) || !g_cWorld.IsOnMap(px, py) ||
            CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) != sector || routine(px, py, 0) == 0) {
            if (wrapped)
                return 0;
            continue;
        }
        m_iFoundPosition = x | y << 16;
        const SHomlingInfo* h = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(farmer->Race(), farmer->m_uType) : nullptr;
        const int type = g_pDecoObjMgr && h ? g_pDecoObjMgr->GetObjectType(h->m_iDecoGroup, farmer->Race(),
                                                                            g_cWorld.LandscapeType(g_cWorld.WorldIdx(px, py)))
                                            : 0;
        // The flags go to the mushroom's own position, not to the one where the farmer stands.
        if (g_pDecoObjMgr && type)
            g_pDecoObjMgr->SetFlagsForObject(px, py, type);
        CTrace::Print("MushroomFarm %u - plants at x %d, y %d", static_cast<unsigned>(b->m_uId), x, y);
        // The farmer steps out at the door.
        if (auto* a = dynamic_cast<IAnimatedEntity*>(farmer)) {
            a->m_uFlags |= ENTITY_FLAG_VISIBLE;
            a->PlaceInMapObjectLayer(b->m_iDoorPos);
            a->SetEvent(CEntityEvent(EntityEventType::kWorkAtPlace, 0, 0, type, m_iFoundPosition));
        }
        // Keeps the farm from sending him out again until HomlingEnter reports him back.
        m_bWorkerInside = 0;
        return 1;
    }
    return 0;
}

void CDarkMushroomFarmRole::FarmFull(CBuilding& b)
{
    // Copied because the member is cleared below. The farmer is released first, then sent to the
    // temple, and the farm is left without one so that the next update orders a successor.
    const int farmer = m_uInhabitantId;
    if (IHomling* h = HomlingOf(CMapObjectMgr::GetEntity(farmer)))
        h->SetFree(-1);
    g_cDarkTribe.OrderHomlingToDarkTemple(farmer, true);
    m_uInhabitantId = 0;
    m_iStage = 0;
    m_uState = kNoFarmer;
    m_bWorkerInside = 0;
    b.RegisterForLogicUpdate(1);
}

// Each known state registers the next update itself, so a new state or an early return must do so
// too, or the farm stops running.
void CDarkMushroomFarmRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    switch (m_uState) {
    case kNoFarmer:
        // Until a farmer can be ordered, the farm asks again at the slower pace of kNoFarmerRetry.
        if (g_cDarkTribe.OrderMushroomFarmer(b->m_uId) > 0) {
            m_uState = kWorking;
            b->RegisterForLogicUpdate(1);
        } else {
            b->RegisterForLogicUpdate(kNoFarmerRetry);
        }
        return;
    case kWorking:
        TellServantsToWork(b);
        if (m_bWorkerInside) {
            // A full farm is emptied only while the farmer is inside, since he is the one sent to
            // the temple. If he is out planting, the farm waits for him and harvests nothing more.
            if (m_iStage == m_iCapacity) {
                FarmFull(*b);
                return;
            }
            PlantMushroom(b);
        }
        // The cheap tests come first: HarvestMushroom moves the cursor and may start a cloud, so
        // it must not run when the farm is full or the pause has not passed.
        if (m_iStage < m_iCapacity && Now() - m_iLastHarvestTick > kHarvestPause && HarvestMushroom(b)) {
            m_iLastHarvestTick = Now();
            m_uState = kHarvestArriving;
            b->RegisterForLogicUpdate(std::max(StartAnimation(*b, kHarvestAnim), 1));
            return;
        }
        b->RegisterForLogicUpdate(1);
        return;
    case kHarvestArriving:
        if (m_bWorkerInside)
            PlantMushroom(b);
        // The cloud is still on its way, so the farm waits for another run of the arrival
        // animation and tests again.
        if (m_iHarvestEndTick > Now()) {
            b->RegisterForLogicUpdate(std::max<int>(m_aAnimStates[kHarvestAnim].m_uFrameCount, 1));
            return;
        }
        TellServantsToWork(b);
        m_aAnimStates[kHarvestAnim].m_uRunning = 0;
        m_uState = kHarvestStored;
        b->RegisterForLogicUpdate(std::max(StartAnimation(*b, kStoreAnim) - 1, 1));
        return;
    case kHarvestStored:
        if (m_bWorkerInside)
            PlantMushroom(b);
        TellServantsToWork(b);
        m_aAnimStates[kStoreAnim].m_uRunning = 0;
        // The harvest counts only now, after the storing animation, so the fill picture does not
        // change before it has ended.
        ++m_iStage;
        m_uState = kWorking;
        b->RegisterForLogicUpdate(1);
        return;
    default:
        CTrace::Print("MushroomFarm %u - unknown state %d", static_cast<unsigned>(b->m_uId), m_uState);
        return;
    }
}

void CDarkMushroomFarmRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    // These three advance on every update, whatever the race.
    for (int s : {kHarvestAnim, kStoreAnim, kFillAnim})
        m_aAnimStates[s].m_uSubTick = 3;
    Update(b);
    SJobAnimState& fill = m_aAnimStates[kFillAnim];
    if (m_iStage > 0) {
        m_aAnimFrames[kFillAnim].m_iAnimation = fill.m_uAnimation;
        // Stage 1 shows frame 0 and stage 5 frame 4. As the capacity equals the frame count, a
        // full farm shows the last frame.
        m_aAnimFrames[kFillAnim].m_iFrame = m_iStage - 1;
    } else {
        // Animation 0 stands for an empty slot, as in CapacityOf, so an empty farm shows no
        // filling.
        m_aAnimFrames[kFillAnim].m_iAnimation = 0;
    }
    if (!g_pGfxManager)
        return;
    SBuildingFX fx;
    for (int i = 0; i < SBuildingFX::kSlots; ++i)
        fx.m_aSlots[i] = {m_aAnimFrames[i].m_iAnimation, m_aAnimFrames[i].m_iFrame};
    g_pGfxManager->GetBuildingGfxInfo(info, b->Race(), b->m_uBuildingType, 1, &fx);
}
