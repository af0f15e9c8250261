/*
 * Carries the state and the update cycle common to vehicles, from building site to removal. Orders
 * arrive as events, ConvertEventIntoGoal and NewDestination turn them into to-do entries, and
 * GetNextJob steps through the list. LogicUpdate first catches up on elapsed time, then either
 * waits for building material or handles events and takes or continues a job. Drawing calls the
 * same Update, so turn, frame and distance follow the game tick whichever side asks first. Fixed
 * values come from the property table of race and type.
 */
#include "mapobjects/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BoxSelectionState.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleDirInfos.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/WarriorEntitySpiralWalk.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/ITiling.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

// One record for all vehicles: each drawing call overwrites what the last one left.
SGfxObjectInfo CVehicle::s_sGfxInfo;
// Shared by all vehicles too. It works as a return value within one LogicUpdate, which clears it
// before the events and reads it right after them.
bool CVehicle::m_bCallTakeJob = false;

namespace {

using W = SVehicleProperties;

constexpr int kFutureDamage = 2;
constexpr int kFutureVehicleFire = 6;
constexpr int kEffectThorsHammer = 23;
constexpr int kEffectDestroySmall = 63;
constexpr int kSoundAttackSmallBuilding = 91;
constexpr int kAIEventVehicleGone = 23;
constexpr uint32_t kReadyFlags = 0x2030100u;

// A player outside the slots counts as race 0. Only the low four bits are kept, as the race shares
// the owner byte with the player.
int RaceOfPlayer(int player)
{
    if (player < 0 || player >= CPlayerManager::kSlots)
        return 0;
    return CPlayerManager::m_cPlayerInfos[player].m_iRace & 0x0F;
}

// Text ids of the workshop messages (GUI_MSG_WARSHIP, _FERRY, _GOODSTRANSP,
// _CATAPULT, _THOR, _FIRESPIT).
constexpr int kMsgWarShip = 1441;
constexpr int kMsgFerry = 1477;
constexpr int kMsgGoodsTransport = 1465;
constexpr int kMsgCatapult = 1476;
constexpr int kMsgThor = 1442;
constexpr int kMsgFireSpit = 1470;

} // namespace

uint32_t CVehicle::Now() const
{
    return g_pGameData ? g_pGameData->m_uLogicTick : 0;
}

// The lower bound keeps the count usable as a divisor in Update, the upper one lets it fit the
// byte members that hold it.
int CVehicle::FrameCountOf(int job) const
{
    const SVehicleServices& s = VehicleServices();
    const int n = s.GetVehicleFrameCount ? s.GetVehicleFrameCount(Race(), job) : 1;
    return std::clamp(n, 1, 255);
}

CVehicle::CVehicle(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : IMovingEntity(id)
{
    const int race = RaceOfPlayer(player);
    m_uType = static_cast<uint8_t>(vehicleType);
    // Player in the high four bits, race in the low four: player 3 of race 2 gives 50.
    m_uOwner = static_cast<uint8_t>(player * 16 + race);
    m_pProperties = &IVehicleInfoMgr::Properties(race, vehicleType);
    m_uKind = static_cast<uint8_t>(Props()[W::kEntityKind]);
    // The random heading comes from the game data's generator; without game data it is 0.
    if (direction == -1)
        direction = static_cast<int>((g_pGameData ? g_pGameData->Random() : 0) % 6);
    m_uDirection = static_cast<uint8_t>(direction);
    m_iPosition = Y16X16::Pack(x, y);
    m_uMovingClassByte = 10;
    const SVehicleServices& s = VehicleServices();
    const int firstJob = s.GetVehicleFirstJob ? s.GetVehicleFirstJob(race, vehicleType) : 0;
    // A site gets its ready flags only in OnBuildReady; until then it asks for an update at the
    // construction delay to see whether the material is complete.
    if (underConstruction) {
        InitBuildingSite();
        RegisterForLogicUpdate(kConstructionDelay);
    } else {
        m_uFlags |= kReadyFlags | static_cast<uint32_t>(Props()[W::kReadyFlags]);
    }
    m_uStepRemaining = 0;
    // Health is eight bits wide, so larger hit points from the table are cut to 255.
    m_uAmount = static_cast<uint8_t>(std::clamp(Props()[W::kHitPoints], 0, 255));
    m_uGfxJob = static_cast<uint16_t>(firstJob);
    m_uFrameCount = static_cast<uint8_t>(FrameCountOf(firstJob));
    m_uFlags |= static_cast<uint32_t>(Props()[W::kSelectionKind]) & ENTITY_FLAG_SELECTION_KIND;
    SetWalking(CWalking::Create(static_cast<T_WALKING_TYPE>(Props()[W::kWalkingKind]), player));
    if (Walking())
        Walking()->Init(-1, 0);
    m_uTicksPerStep = static_cast<uint8_t>(Props()[W::kTicksPerStep]);
}

CVehicle::CVehicle(IJ6Chunk& chunk) : IMovingEntity(chunk)
{
    m_cObservers = CObserverList(chunk);
    // Older records are accepted: version 0 ends right after this number and version 1 lacks the
    // group flags at the end. Members not read keep their defaults.
    const uint32_t version = LOAD_UINT32(chunk);
    if (version > kRecordVersion)
        throw CJ6InvalidMapException("vehicle record version");
    m_pProperties = &IVehicleInfoMgr::Properties(Race(), m_uType);
    // The kind is the one the type gives: under another one the vehicle
    // would be listed and counted where no vehicle lookup finds it.
    if (m_uKind != Props()[W::kEntityKind])
        throw CJ6InvalidMapException("vehicle entity kind");
    if (version == 0)
        return;
    m_uLastWalkResult = LOAD_UINT8(chunk);
    m_uTurnSteps = LOAD_UINT8(chunk);
    m_uDrawDirection = LOAD_UINT8(chunk);
    m_iJobKind = LOAD_INT8(chunk);
    m_uFrameCounter = LOAD_UINT8(chunk);
    m_uFrameCount = LOAD_UINT8(chunk);
    m_uTicksPerStep = LOAD_UINT8(chunk);
    m_uAmmo = LOAD_UINT8(chunk);
    m_iTaskIndex = LOAD_INT8(chunk);
    m_iLoopStart = LOAD_INT8(chunk);
    m_iReadyTick = static_cast<int32_t>(LOAD_UINT32(chunk));
    m_bCallTakeJob = LOAD_UINT8(chunk) != 0;
    LoadConstruction(chunk);
    m_uStepRemaining = LOAD_UINT8(chunk);
    const uint32_t n = LOAD_UINT32(chunk);
    // 127 is the most a signed task index can reach. The second test refuses a count the remaining
    // bytes cannot hold before any record is read.
    if (n > 127 || n > chunk.BytesLeft() / 4)
        throw CJ6InvalidMapException("vehicle to-do count");
    for (uint32_t i = 0; i < n; ++i) {
        CEntityTask* t = nullptr;
        // NewAs hands over a heap object; the list keeps a copy and the original is deleted. Its
        // own error type is turned into the map error that the other checks here raise.
        try {
            t = CPersistence::NewAs<CEntityTask>(chunk);
        } catch (const CPersistence::Error&) {
            throw CJ6InvalidMapException("vehicle to-do record");
        }
        m_vToDo.push_back(*t);
        delete t;
    }
    // Task indices count from 1 and 0 means none, so with three entries the values 0 to 3 are all
    // valid.
    if (m_iTaskIndex < 0 || m_iLoopStart < 0 || m_iTaskIndex > static_cast<int>(n) ||
        m_iLoopStart > static_cast<int>(n))
        throw CJ6InvalidMapException("vehicle task index");
    if (version > 1)
        m_uGroupFlags = LOAD_UINT16(chunk);
}

CVehicle::~CVehicle() = default;

// Must write the same fields in the same order as LoadConstruction reads them; the record has no
// version of its own.
void CVehicle::StoreConstruction(IJ6Chunk& chunk) const
{
    SAVE_UINT8(chunk, m_uBoardsNeeded);
    SAVE_UINT8(chunk, m_uBoardsMissing);
    SAVE_UINT8(chunk, m_uIronBarsNeeded);
    SAVE_UINT8(chunk, m_uIronBarsMissing);
    SAVE_UINT16(chunk, m_uDelivered);
    SAVE_UINT16(chunk, m_uTotal);
    SAVE_INT16(chunk, m_iProgressStep);
    SAVE_UINT16(chunk, m_uConstructionA);
    SAVE_UINT16(chunk, m_uConstructionB);
    chunk.Save(&m_fProgressScratch, 4);
}

void CVehicle::LoadConstruction(IJ6Chunk& chunk)
{
    m_uBoardsNeeded = LOAD_UINT8(chunk);
    m_uBoardsMissing = LOAD_UINT8(chunk);
    m_uIronBarsNeeded = LOAD_UINT8(chunk);
    m_uIronBarsMissing = LOAD_UINT8(chunk);
    m_uDelivered = LOAD_UINT16(chunk);
    m_uTotal = LOAD_UINT16(chunk);
    m_iProgressStep = LOAD_INT16(chunk);
    m_uConstructionA = LOAD_UINT16(chunk);
    m_uConstructionB = LOAD_UINT16(chunk);
    chunk.Load(&m_fProgressScratch, 4);
}

void CVehicle::Store(IJ6Chunk& chunk)
{
    IMovingEntity::Store(chunk);
    m_cObservers.Store(chunk);
    SAVE_UINT32(chunk, kRecordVersion);
    SAVE_UINT8(chunk, m_uLastWalkResult);
    SAVE_UINT8(chunk, m_uTurnSteps);
    SAVE_UINT8(chunk, m_uDrawDirection);
    SAVE_INT8(chunk, m_iJobKind);
    SAVE_UINT8(chunk, m_uFrameCounter);
    SAVE_UINT8(chunk, m_uFrameCount);
    SAVE_UINT8(chunk, m_uTicksPerStep);
    SAVE_UINT8(chunk, m_uAmmo);
    SAVE_INT8(chunk, m_iTaskIndex);
    SAVE_INT8(chunk, m_iLoopStart);
    SAVE_UINT32(chunk, static_cast<uint32_t>(m_iReadyTick));
    SAVE_UINT8(chunk, m_bCallTakeJob ? 1 : 0);
    StoreConstruction(chunk);
    SAVE_UINT8(chunk, m_uStepRemaining);
    SAVE_UINT32(chunk, static_cast<uint32_t>(m_vToDo.size()));
    for (CEntityTask& t : m_vToDo)
        t.Store(chunk);
    SAVE_UINT16(chunk, m_uGroupFlags);
}

// The properties are a pointer into a table and are not saved, so they are looked up again from
// race and type.
void CVehicle::PostLoadInit()
{
    IMovingEntity::PostLoadInit();
    m_pProperties = &IVehicleInfoMgr::Properties(Race(), m_uType);
    AddToWarMap();
}

// A site stays out of the war map; OnBuildReady enters it once it is finished.
void CVehicle::AddToWarMap()
{
    if (m_uFlags & ENTITY_FLAG_READY)
        IMovingEntity::AddToWarMap();
}

void CVehicle::InitBuildingSite()
{
    m_uFlags &= ~ENTITY_FLAG_READY;
    m_uFlags |= ENTITY_FLAG_UNDER_CONSTRUCTION | ENTITY_FLAG_VISIBLE;
    m_uBoardsNeeded = m_uBoardsMissing = static_cast<uint8_t>(Props()[W::kBoards]);
    m_uIronBarsNeeded = m_uIronBarsMissing = static_cast<uint8_t>(Props()[W::kIronBars]);
    m_uDelivered = 0;
    m_uTotal = static_cast<uint16_t>(m_uBoardsNeeded + m_uIronBarsNeeded);
    m_uConstructionA = 1;
    m_uConstructionB = 0;
    // The step by which ConstructionValue falls per delivery: 3 boards and 2 iron bars give 65534
    // / 5 = 13106. The division by zero is avoided for a vehicle that needs no material.
    m_iProgressStep = static_cast<int16_t>(m_uTotal ? 0xFFFE / m_uTotal : 0xFFFF);
}

bool CVehicle::NeedForBuildingMaterial(int good) const
{
    if (good == kGoodBoard)
        return m_uBoardsMissing != 0;
    if (good == kGoodIronBar)
        return m_uIronBarsMissing != 0;
    return false;
}

// Expects NeedForBuildingMaterial to hold for the good, because the missing count is a byte and
// would wrap from 0 to 255. Other goods change nothing.
void CVehicle::AddBuildingMaterial(int good)
{
    if (good == kGoodBoard)
        --m_uBoardsMissing;
    else if (good == kGoodIronBar)
        --m_uIronBarsMissing;
    else
        return;
    ++m_uDelivered;
}

// The result is not linear in the deliveries: 2 of 5 give 100 - 3 / 0.07, so 57 percent. Nothing
// delivered gives 0, and a vehicle without material needs gives 100 through the divisor of 1.
int CVehicle::BuildingProgress()
{
    float s = static_cast<float>(m_uTotal + m_uDelivered) / 100.0f;
    if (s == 0.0f)
        s = 1.0f;
    m_fProgressScratch = s;
    const float r = 100.0f - static_cast<float>(m_uTotal - m_uDelivered) / s;
    return std::clamp(static_cast<int>(r), 0, 100);
}

uint16_t CVehicle::ConstructionValue() const
{
    // The step is stored signed, and a single delivery makes it 65534, kept as -2; the cast
    // restores it. With a step of 13106 the value falls from 65534 to 4 after five deliveries.
    return static_cast<uint16_t>(0xFFFE - m_uDelivered * static_cast<uint16_t>(m_iProgressStep));
}

void CVehicle::SetReadyToFireTick(unsigned tick)
{
    m_iReadyTick = static_cast<int32_t>(tick + static_cast<unsigned>(Props()[W::kReloadTicks]));
}

// The zero in the second parameter is the order flags: neither append nor patrol, so the order
// replaces the list. The third argument has no effect.
void CVehicle::MoveTo(int x, int y, int)
{
    SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(x, y)));
}

// The vehicle joins the building's observers.
void CVehicle::AttachToBuilding(int building)
{
    // The id may name another vehicle, which keeps its own observers; for other entities the
    // service does it. An id without an entity is ignored.
    if (CVehicle* v = dynamic_cast<CVehicle*>(CMapObjectMgr::GetEntity(building)))
        v->Attach(m_uId);
    else if (VehicleServices().BuildingAttach && CMapObjectMgr::GetEntity(building))
        VehicleServices().BuildingAttach(building, m_uId);
}

void CVehicle::Detach(int id)
{
    m_cObservers.Detach(id);
    NotifyDetach(id);
}

// Changes only the picture, not m_iJobKind. The frame restarts at 0 because the old one may lie
// beyond the new job's frame count.
void CVehicle::TakeJobPart(unsigned job)
{
    m_uGfxJob = static_cast<uint16_t>(job);
    m_uFrame = 0;
    m_uFrameCounter = 0;
    m_uFrameCount = static_cast<uint8_t>(FrameCountOf(static_cast<int>(job)));
}

void CVehicle::InitCommonTaskValues(const CEntityTask* task)
{
    // A negative direction in the task keeps the present heading. No task at all means idling,
    // visible and with the driving picture.
    if (task) {
        if (task->m_iDirection >= 0)
            m_uDirection = static_cast<uint8_t>(task->m_iDirection);
        if (task->m_uVisible)
            m_uFlags |= ENTITY_FLAG_VISIBLE;
        else
            m_uFlags &= ~ENTITY_FLAG_VISIBLE;
        m_iJobKind = static_cast<int8_t>(task->m_uKind);
        m_uGfxJob = task->m_uGfxJob;
        m_uFrame = 0;
        m_uFrameCounter = 0;
        m_uFrameCount = static_cast<uint8_t>(FrameCountOf(task->m_uGfxJob));
    } else {
        m_iJobKind = JOB_IDLE;
        m_uFlags |= ENTITY_FLAG_VISIBLE;
        TakeJobPart(static_cast<unsigned>(Props()[W::kDriveJob]));
    }
    m_uStepRemaining = 0;
    m_uTurnSteps = 0;
    // Bit 0x08 makes Update hold the frame and the distance until a walk step gives a new result.
    m_uLastWalkResult = 8;
}

// The index counts from 1, so entry 1 sits at place 0 of the list; index 0 gives null.
const CEntityTask* CVehicle::CurrentTask() const
{
    if (m_iTaskIndex >= 1 && m_iTaskIndex <= static_cast<int>(m_vToDo.size()))
        return &m_vToDo[static_cast<size_t>(m_iTaskIndex - 1)];
    return nullptr;
}

// Returns 1 when no task was running, which tells the caller to take a job at once. While one is
// running it returns 0 and the new entry waits its turn.
int CVehicle::NewDestination(int x, int y, int flags)
{
    const int drive = Props()[W::kDriveJob];
    // Coordinates pass through 16 bits, so the -1 of a patrol's first point is stored as 65535.
    auto entry = [&](int kind, int p1, int p2, int p3) {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(kind);
        t.m_uRoleParameter = 0;
        t.m_iDirection = -1;
        t.m_uDuration = 255;
        t.m_uFrameCount = static_cast<uint8_t>(FrameCountOf(drive));
        t.m_uTrigger = 0;
        t.m_uParam1 = static_cast<uint16_t>(p1);
        t.m_uParam2 = static_cast<uint16_t>(p2);
        t.m_uGfxJob = static_cast<uint16_t>(drive);
        t.m_uParam3 = static_cast<uint16_t>(p3);
        t.m_uParam4 = 0;
        t.m_uVisible = 1;
        t.m_uForward = 1;
        // The task index is a signed byte.
        if (m_vToDo.size() < 127)
            m_vToDo.push_back(t);
    };
    if (flags & ORDER_PATROL) {
        // The first patrol order puts a (-1, -1) point ahead of the real one and makes it the loop
        // start. From an empty list, a patrol to (40, 50) gives two entries and loop start 1.
        // Later patrol orders only add points, even without the append flag.
        if (m_iLoopStart == 0) {
            if (!(flags & ORDER_APPEND)) {
                m_vToDo.clear();
                m_iTaskIndex = 0;
            }
            entry(JOB_PATROL_POINT, -1, -1, 0);
            m_iLoopStart = static_cast<int8_t>(m_vToDo.size());
        }
        entry(JOB_PATROL_POINT, x, y, 0);
    } else {
        if (!(flags & ORDER_APPEND)) {
            m_vToDo.clear();
            m_iTaskIndex = 0;
            m_iLoopStart = 0;
        } else if (m_iLoopStart != 0) {
            // A running patrol has no end at which an appended order could begin, so the order is
            // refused.
            return 0;
        }
        if (flags & ORDER_VANISH) {
            entry(JOB_VANISH, 0, 0, 0);
        } else if (m_uKind == ENTITY_KIND_SHIP && (flags & ORDER_FIGHT)) {
            CWarriorEntitySpiralWalk walk;
            // The mask has bit player - 1 set: player 1 gives bit 0, and player 0 gives an empty
            // mask. The first entity found that is not the ship itself becomes the one to escort.
            walk.Init(x, y, 10, (1u << OwnerPlayer()) >> 1, 3072u);
            IEntity* e = nullptr;
            while (walk.NextEntity(e)) {
                if (e && e != this) {
                    entry(JOB_ESCORT, 0, 0, e->m_uId);
                    break;
                }
            }
        } else {
            entry((flags & ORDER_FIGHT) ? JOB_WALK : JOB_MOVE_ORDER, x, y, 0);
        }
    }
    if (m_iTaskIndex == 0) {
        // A ship's fight move with nobody to escort adds no entry: the
        // index stays within the list, or the record would not load.
        if (!m_vToDo.empty())
            m_iTaskIndex = 1;
        return 1;
    }
    return 0;
}

// At the end of the list the index goes back to the loop start: three entries with loop start 2
// run 1, 2, 3, 2, 3. Without a loop the list is cleared and index 0 leaves no current task.
void CVehicle::GetNextJob()
{
    if (m_iTaskIndex < static_cast<int>(m_vToDo.size())) {
        ++m_iTaskIndex;
    } else {
        m_iTaskIndex = m_iLoopStart;
        if (m_iLoopStart == 0)
            m_vToDo.clear();
    }
    TakeJob();
}

void CVehicle::LogicUpdate()
{
    // Has to come first: the resets below would discard the turn and step values that the elapsed
    // ticks still need.
    Update();
    // A site returns before the event handling, so orders are not acted upon until it is finished.
    if (m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION) {
        if (m_uDelivered < m_uTotal) {
            RegisterForLogicUpdate(kConstructionDelay);
            return;
        }
        CTrace::Print("Vehicle %u is complete done", static_cast<unsigned>(m_uId));
        OnBuildReady();
        return;
    }
    m_uTurnSteps = 0;
    m_uLastWalkResult = 8;
    m_uStepRemaining = 0;
    m_bCallTakeJob = false;
    ProcessAllEvents();
    // A fresh order takes its job in this update; the running job is continued only when no new
    // one starts.
    if (m_bCallTakeJob)
        TakeJob();
    else
        VehicleLogicUpdate();
}

void CVehicle::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (!event)
        return;
    int x = 0, y = 0;
    // A destination event carries x and y separately, a move order carries them packed in the
    // third parameter. Other events set no goal.
    if (event->m_iType == EntityEventType::kDestination) {
        x = event->m_iParam3;
        y = event->m_iParam4;
    } else if (event->m_iType == EntityEventType::kMoveOrder && event->m_iParam1 == EntityEventType::kOrderMove) {
        x = Y16X16::X(event->m_iParam3);
        y = Y16X16::Y(event->m_iParam3);
    } else {
        return;
    }
    // Only the low byte of the second parameter arrives as flags, and it is sign-extended.
    if (NewDestination(x, y, static_cast<int8_t>(event->m_iParam2)) == 1)
        m_bCallTakeJob = true;
}

bool CVehicle::IsUnEmployed()
{
    return (m_iJobKind == JOB_NONE || m_iJobKind == JOB_IDLE) && (m_uFlags & ENTITY_FLAG_READY);
}

void CVehicle::VehicleLogicUpdate()
{
    if (!Walking())
        return;
    if (m_iJobKind == JOB_WALK)
        WalkDirAndRegister(Walking()->Walk(m_iPosition), true);
    else if (m_iJobKind == JOB_IDLE)
        WalkDirAndRegister(Walking()->IdleWalk(m_iPosition, 0), false);
}

void CVehicle::WalkDirAndRegister(int walkResult, bool fromWalk)
{
    WalkDir(walkResult);
    // Any of the bits 0x70 ends the walk. GetNextJob then decides what follows, and no further
    // update is registered here.
    if (fromWalk && (m_uLastWalkResult & 0x70)) {
        GetNextJob();
        return;
    }
    m_iJobKind = m_iJobKind == JOB_IDLE ? JOB_IDLE : JOB_WALK;
    // Directions run from 0 to 5, so a larger value means no step was made and the vehicle tries
    // again on the next tick. Otherwise it returns when turn and step are over: 3 turn steps and 9
    // ticks per step make 12.
    if ((m_uLastWalkResult & 0x0F) > 5)
        RegisterForLogicUpdate(1);
    else
        RegisterForLogicUpdate(m_uTurnSteps + m_uTicksPerStep);
    const int drive = Props()[W::kDriveJob];
    if (m_uGfxJob != drive)
        TakeJobPart(static_cast<unsigned>(drive));
}

// Six walking directions are mapped onto sixteen drawn ones. The drawn direction takes its first
// step at once, and m_uTurnSteps holds what is left. Bit 0x80 of the drawn direction records that
// it counts upwards.
void CVehicle::InitTurn(int direction)
{
    const int old = m_uDirection % 6;
    direction %= 6;
    const int d = direction - old;
    if (d == 0) {
        m_uTurnSteps = 0;
        return;
    }
    m_uDirection = static_cast<uint8_t>(direction);
    const int p = g_sVehicleDirInfos[old];
    const int t = g_sVehicleDirInfos[direction];
    int a;
    // Picks the shorter side: from 5 to 0 the difference is -5 and the turn goes up, from 0 to 4
    // it goes down. For opposite directions the sign decides.
    if ((d >= 1 && d <= 3) || (d >= -5 && d <= -4)) {
        a = (p + 1) & 15;
        m_uDrawDirection = static_cast<uint8_t>(a | 0x80);
    } else {
        a = (p - 1) & 15;
        m_uDrawDirection = static_cast<uint8_t>(a);
    }
    int steps = std::abs(a - t);
    // The circle closes at 16, so drawn directions 15 and 2 are 3 steps apart and not 13.
    if (steps > 8)
        steps = 16 - steps;
    m_uTurnSteps = static_cast<uint8_t>(steps);
}

// Uses no more steps than the turn has left and returns the rest. Turning up by 2 from direction
// 15 ends at 1, with the mark for the side kept.
unsigned CVehicle::TurnVehicle(unsigned steps)
{
    const unsigned m = std::min<unsigned>(steps, m_uTurnSteps);
    m_uTurnSteps = static_cast<uint8_t>(m_uTurnSteps - m);
    const bool up = (m_uDrawDirection & 0x80) != 0;
    int dir = m_uDrawDirection & 15;
    dir = up ? (dir + static_cast<int>(m)) & 15 : (dir - static_cast<int>(m)) & 15;
    m_uDrawDirection = static_cast<uint8_t>(dir | (up ? 0x80 : 0));
    return steps - m;
}

void CVehicle::Update()
{
    const uint32_t now = Now();
    // The unsigned difference stays right when the tick counter wraps. Being called by both logic
    // and drawing, this has to do nothing the second time within a tick.
    uint32_t e = now - static_cast<uint32_t>(m_iLastAnimationTick);
    if (e == 0)
        return;
    m_iLastAnimationTick = static_cast<int32_t>(now);
    // Much more than a turn and a step changes nothing further.
    e = std::min<uint32_t>(e, 0xFFFF);
    // Turning uses up time before driving does: of 5 elapsed ticks with 2 turn steps left, 3
    // remain for frames and distance.
    const uint32_t m = std::min<uint32_t>(m_uTurnSteps, e);
    TurnVehicle(m);
    if (e == m)
        return;
    e -= m;
    const uint32_t frames = m_uFrameCount ? m_uFrameCount : 1;
    if (m_iJobKind == JOB_WALK || m_iJobKind == JOB_IDLE) {
        if (m_uLastWalkResult & 0x08)
            return;
        // The counter runs over twice the frame count and the frame is half of it, so each picture
        // stays for two ticks.
        if (m_uFlags & ENTITY_FLAG_SLOW_ANIMATION) {
            m_uFrameCounter = static_cast<uint8_t>((m_uFrameCounter + e) % (2 * frames));
            m_uFrame = static_cast<uint8_t>(m_uFrameCounter / 2);
        } else {
            m_uFrame = static_cast<uint8_t>((m_uFrame + e) % frames);
        }
        const uint32_t ticks = m_uTicksPerStep ? m_uTicksPerStep : 1;
        // A full step is 256 units: 3 ticks at 9 per step take off 85. The limit on e above also
        // keeps this product within 32 bits.
        DecDistance(e * 256 / ticks);
    } else if (m_iJobKind == JOB_FIRE) {
        m_uFrame = static_cast<uint8_t>((m_uFrame + e) % frames);
    }
}

void CVehicle::GetTurnGfxInfo()
{
    const SVehicleDirExInfo& r = g_sVehicleDirExInfos[m_uDrawDirection & 15];
    // Table value 0 stands for the plain driving picture; value 1 is the first turn job itself,
    // hence the - 1.
    const int job = r.m_iTurnJob ? Props()[W::kFirstTurnJob] + r.m_iTurnJob - 1 : Props()[W::kMoveJob];
    const int player = OwnerPlayer();
    const int color = player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iColor : 0;
    if (VehicleServices().GetVehicleGfxInfo)
        VehicleServices().GetVehicleGfxInfo(s_sGfxInfo, color, Race(), job, r.m_iSpriteDirection, r.m_iFrame);
    s_sGfxInfo.m_uJob = static_cast<uint32_t>(job);
    s_sGfxInfo.m_uFrame = static_cast<uint32_t>(r.m_iFrame);
    s_sGfxInfo.m_uDirection = static_cast<uint8_t>(r.m_iSpriteDirection);
    s_sGfxInfo.m_uSecondJob = 0;
    s_sGfxInfo.m_uSecondFrame = 0;
}

void CVehicle::AttackTarget(int target)
{
    IEntity* t = CMapObjectMgr::GetEntity(target);
    // A vanished target costs neither ammunition nor reload time.
    if (!t)
        return;
    const int dir = Grid::DirectionFast(t->X() - X(), t->Y() - Y());
    if (dir >= 0 && dir < 6)
        InitTurn(dir);
    // The shot waits until the turn is over: 4 turn steps and a fire delay of 10 make 14 ticks.
    // The reload time below counts from now, not from the shot.
    if (VehicleServices().AddFutureEvent)
        VehicleServices().AddFutureEvent(kFutureVehicleFire, m_uTurnSteps + Props()[W::kFireDelay], m_uId, target,
                                         t->m_iPosition);
    m_iReadyTick = static_cast<int32_t>(Now() + static_cast<uint32_t>(Props()[W::kReloadTicks]));
    DecreaseAmmo();
}

void CVehicle::FireMissile(int target, int targetPosition)
{
    const SVehicleServices& s = VehicleServices();
    int f = 0;
    // This one war machine strikes through an effect at the target position instead of a missile.
    // Either way f is the delay that the impact effect and the damage below add 1 to, so both fall
    // on the same tick.
    if (Race() == 1 && m_uType == VEHICLE_WARMACHINE) {
        f = s.AddEffect ? s.AddEffect(kEffectThorsHammer, 0, targetPosition, 1, 0, true) : 0;
    } else {
        f = s.AddMissile ? s.AddMissile(Props()[W::kMissileKind], m_iPosition, targetPosition, 1) : 0;
    }
    if (Props()[W::kImpactEffect] != 0 && s.AddEffect)
        s.AddEffect(Props()[W::kImpactEffect], Props()[W::kImpactSound], targetPosition, f + 1, 0, true);
    const int player = OwnerPlayer();
    int tileOwner = 0;
    // The ground under the shooter counts, not that under the target: its owner's team decides
    // which fight factor applies.
    if (g_pTiling && ITiling::m_pTileIds[0] && m_iPosition > 0)
        tileOwner = g_pTiling->TileOwner(ITiling::m_pTileIds[0][WorldIdx()]);
    const bool allied = CAlliances::TeamOf(player) == CAlliances::TeamOf(tileOwner);
    const int g = s.FightFactor ? s.FightFactor(player, allied) : 256;
    IEntity* t = CMapObjectMgr::GetEntity(target);
    // The impact is shown even when the target is gone, but damage needs a target that still
    // exists and is ready.
    if (t && (t->m_uFlags & ENTITY_FLAG_READY)) {
        // The factor is in 256ths and 256 leaves the damage unchanged; 127 is added to round. A
        // damage of 20 with factor 320 gives 6527 >> 8 = 25, and the result is never below 1.
        const int damage = std::max(1, (Props()[W::kMissileDamage] * g + 127) >> 8);
        if (s.AddFutureEvent)
            s.AddFutureEvent(kFutureDamage, f + 1, target, damage, player);
    }
}

int CVehicle::Decrease(int n)
{
    if (n < 1)
        return Amount();
    const int a = Props()[W::kArmour];
    // Armour is subtracted and the rest halved: 20 against armour 6 takes 7. A hit at or below the
    // armour still takes 1, so no armour makes a vehicle immune.
    const int hit = (n > a && n - a > 1) ? (n - a) / 2 : 1;
    // Read before the hit, because Delete sets m_iPosition to 0 and the explosion still needs the
    // place.
    const int position = m_iPosition;
    IMovingEntity::Decrease(hit);
    if (Amount() == 0 && VehicleServices().AddEffect)
        VehicleServices().AddEffect(kEffectDestroySmall, kSoundAttackSmallBuilding, position, 0, 0, true);
    return Amount();
}

void CVehicle::IncreaseAmmo(int n)
{
    if (n > 0)
        m_uAmmo = static_cast<uint8_t>(std::min(m_uAmmo + n, Props()[W::kMaxAmmo]));
}

void CVehicle::OnBuildReady()
{
    const int player = OwnerPlayer();
    const int type = m_uType;
    // The vehicle leaves the manager under its site flags and joins again under the ready ones, so
    // the flags have to change between the two calls.
    g_cVehicleMgr.DetachVehicle(player, type, m_uId);
    m_uFlags &= ~ENTITY_FLAG_UNDER_CONSTRUCTION;
    m_uFlags |= static_cast<uint32_t>(Props()[W::kReadyFlags]) | kReadyFlags;
    g_cVehicleMgr.AttachVehicle(player, type, m_uId);
    g_cVehicleMgr.CountBecameReady(player, type);
    if (MapObjectServices().WarMapAddEntity)
        MapObjectServices().WarMapAddEntity(*this);
    TakeJob();
    if (VehicleServices().AddProducedVehicle)
        VehicleServices().AddProducedVehicle(player, type, 1);
    // The rest is the message on completion, which only the local player gets.
    if (player != CPlayerManager::m_iLocalPlayer)
        return;
    int text = 0;
    switch (type) {
    case VEHICLE_WARSHIP: text = kMsgWarShip; break;
    case VEHICLE_FERRY: text = kMsgFerry; break;
    case VEHICLE_TRANSPORTSHIP: text = kMsgGoodsTransport; break;
    case VEHICLE_WARMACHINE: text = Race() == 0 ? kMsgCatapult : Race() == 1 ? kMsgThor : kMsgFireSpit; break;
    default:
        CTrace::Print("Workshopbuildingrole: Text message for this vehicle Race %u, Type %u not implemented",
                      static_cast<unsigned>(Race()), static_cast<unsigned>(type));
        return;
    }
    CTextMsgHandler::AddTextMsg(text, player, X(), Y(), false, false, {});
}

void CVehicle::Delete()
{
    // Both maps are left while m_iPosition is still valid; setting it to 0 afterwards keeps a
    // repeated call from removing the vehicle twice.
    if (MapObjectServices().WarMapRemoveEntity)
        MapObjectServices().WarMapRemoveEntity(*this);
    if (m_iPosition > 0) {
        RemoveVehicle(m_iPosition);
        m_iPosition = 0;
    }
    // The vehicle's id goes in the second parameter, where receivers such as the transport ship
    // look for the sender. It must be sent before the observer list is emptied.
    m_cObservers.NotifyAllObservers(CEntityEvent(EntityEventType::kGone, 0, m_uId, m_uClassByte));
    m_cObservers.DetachAllObservers();
    UnRegisterFromLogicUpdate();
    g_cVehicleMgr.CheckOutVehicle(m_uId);
    if (VehicleServices().PostAIEvent)
        VehicleServices().PostAIEvent(kAIEventVehicleGone, OwnerPlayer(), m_uId, 0);
}

int CVehicle::BuildingOfTypeInRange(int type, int range) const
{
    // Ring r has 6r elements, so a range of 2 ends at index 18 and one of 15 at index 720; index 0
    // is the vehicle's own place.
    const int last = 3 * range * (range + 1);
    for (int i = 0; i <= last; ++i) {
        const int x = X() + g_sSurroundingHexPoints8[i].dx;
        const int y = Y() + g_sSurroundingHexPoints8[i].dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        // The entity's own kind, read once: the world's building query asks
        // the same entry through the world's kind service first.
        const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y));
        const IEntity* b = id ? CMapObjectMgr::GetEntity(id) : nullptr;
        if (b && b->m_uKind == ENTITY_KIND_BUILDING && b->m_uType == type)
            return id;
    }
    return 0;
}

// Health already at or above the maximum is left alone, never lowered. With a maximum of 255, 250
// plus a rate of 10 ends at 255.
void CVehicle::RepairBy(int rate)
{
    const int maximum = std::min(Props()[SVehicleProperties::kHitPoints], 255);
    if (m_uAmount < maximum)
        m_uAmount = static_cast<uint8_t>(std::min(m_uAmount + rate, maximum));
}

void CVehicle::FillCommonGfxInfo(int job, int objectClass)
{
    SMapObjectServices& m = MapObjectServices();
    if (m.m_pBoxSelection && m.m_pBoxSelection->m_bActive)
        BoxSelection();
    // Brings turn and frame up to the current tick, since a vehicle may be drawn several times
    // between two logic updates.
    Update();
    const int player = OwnerPlayer();
    const int color = player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iColor : 0;
    SGfxObjectInfo& g = s_sGfxInfo;
    // While turn steps remain, the turn pictures replace the job the caller asked for.
    if (m_uTurnSteps) {
        GetTurnGfxInfo();
    } else {
        g.m_uJob = static_cast<uint32_t>(job);
        g.m_uFrame = m_uFrame;
        g.m_uSecondJob = 0;
        if (VehicleServices().GetVehicleGfxInfo)
            VehicleServices().GetVehicleGfxInfo(s_sGfxInfo, color, Race(), job, m_uDirection, m_uFrame);
    }
    g.m_uColor = static_cast<uint32_t>(color);
    g.m_uRace = Race();
    g.m_uObjectClass = static_cast<uint8_t>(objectClass);
    g.m_uDirection = m_uDirection;
    g.m_uStepRemaining = m_uStepRemaining;
    // The comparison fails when the other bit of the mask is set as well, so a vehicle with the
    // visible flag can still be hidden.
    g.m_bVisible = (m_uFlags & 0x80100u) == ENTITY_FLAG_VISIBLE;
}
