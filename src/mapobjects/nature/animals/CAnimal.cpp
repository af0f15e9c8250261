/*
 * Runs an animal as a state machine over its job list, in which job 0 waits, 2 walks and 4 dies.
 * LogicUpdate handles events, then steps where the walking object points or leaves the choice to
 * LogicUpdateSpec. Taking a job copies its task into the members, and booking brings the next
 * update, so a path that books nothing leaves the animal without one. Drawing runs beside this:
 * GetGfxInfos calls Update, which moves the frame on by the ticks passed.
 */
#include "mapobjects/nature/animals/CAnimal.h"

#include <cstdlib>
#include <iterator>

#include "baselib/QWException.h"
#include "logic/LogicTick.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/nature/animals/AnimalData.h"
#include "mapobjects/nature/animals/AnimalWorld.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "Pathing/Walking.h"
#include "world/IFogging.h"
#include "world/WorldFlags.h"

namespace {

// Shared by all animals, so a pointer from GetGfxInfos holds its values only until the next call
// on any of them.
SGfxObjectInfo s_sGfxInfo;

} // namespace

// Sets up the members only: the animal is not yet entered on the map, and its job list is empty.
CAnimal::CAnimal(int x, int y, int type, int id) : IMovingEntity(id)
{
    m_uKind = ENTITY_KIND_ANIMAL;
    m_uType = static_cast<uint8_t>(type);
    m_iPosition = (x & 0xFFFF) | y << 16;
    m_uGfxJob = static_cast<uint16_t>(g_pGfxManager ? g_pGfxManager->GetAnimalFirstJob(static_cast<unsigned>(type)) : 0);
    m_pToDoList = &m_lJobs;
    m_itCurrentTask = m_lJobs.end();
}

// Reads in exactly the order Store writes. The job list is not in the record, so there is no
// current job until the list is filled again.
CAnimal::CAnimal(IJ6Chunk& chunk) : IMovingEntity(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("animal record version");
    m_uWalkResult = LOAD_UINT8(chunk);
    m_uStepTime = LOAD_UINT8(chunk);
    m_uTaskKind = LOAD_UINT8(chunk);
    m_uTaskByte = LOAD_UINT8(chunk);
    m_uFrameCount = LOAD_UINT8(chunk);
    m_uTickDifference = LOAD_UINT8(chunk);
    m_uSpare = LOAD_UINT32(chunk);
    m_iDeadCounter = LOAD_INT32(chunk);
    m_iJobKind = LOAD_INT32(chunk);
    if (m_uKind != ENTITY_KIND_ANIMAL || m_iJobKind < kWaiting || m_iJobKind > kDead)
        throw CJ6InvalidMapException("animal record");
    m_pToDoList = &m_lJobs;
    m_itCurrentTask = m_lJobs.end();
}

void CAnimal::Store(IJ6Chunk& chunk)
{
    IMovingEntity::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
    SAVE_UINT8(chunk, m_uWalkResult);
    SAVE_UINT8(chunk, m_uStepTime);
    SAVE_UINT8(chunk, m_uTaskKind);
    SAVE_UINT8(chunk, m_uTaskByte);
    SAVE_UINT8(chunk, m_uFrameCount);
    SAVE_UINT8(chunk, m_uTickDifference);
    SAVE_UINT32(chunk, m_uSpare);
    SAVE_INT32(chunk, m_iDeadCounter);
    SAVE_INT32(chunk, m_iJobKind);
}

void CAnimal::ClearJobs()
{
    m_lJobs.clear();
    // Clearing the list invalidates the old iterator, so it must be set anew.
    m_itCurrentTask = m_lJobs.end();
}

int CAnimal::JobIndex() const
{
    if (m_itCurrentTask == m_lJobs.end())
        return -1;
    return static_cast<int>(std::distance(m_lJobs.begin(), std::list<CEntityTask>::const_iterator(m_itCurrentTask)));
}

// A missing index leaves the current job as it was.
bool CAnimal::SelectJob(int index)
{
    if (index < 0 || index >= static_cast<int>(m_lJobs.size()))
        return false;
    m_itCurrentTask = std::next(m_lJobs.begin(), index);
    return true;
}

// With book false the caller must book the next update itself, as the walk and wait functions do.
void CAnimal::TakeJob(bool book)
{
    if (m_itCurrentTask == m_lJobs.end())
        return;
    const CEntityTask& t = *m_itCurrentTask;
    // A direction with bit 0x80 set means the animal keeps the one it has.
    if (!(static_cast<uint8_t>(t.m_iDirection) & 0x80))
        m_uDirection = static_cast<uint8_t>(t.m_iDirection);
    if (t.m_uVisible)
        m_uFlags |= ENTITY_FLAG_VISIBLE;
    else
        m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_VISIBLE);
    m_uTaskKind = t.m_uKind;
    m_uTaskByte = t.m_uRoleParameter;
    m_uFrameCount = t.m_uFrameCount;
    m_uFrame = 0;
    m_uWalkResult = kNewTask;
    m_uStepRemaining = 0;
    m_uMovingClassByte = 0;
    m_uGfxJob = t.m_uGfxJob;
    if (!book)
        return;
    // With 12 frames a GO or WORK task books 12 ticks and an IDLE task 11. An IDLE task of one
    // frame books 1.
    if (m_uTaskKind == CEntityTask::GO || m_uTaskKind == CEntityTask::WORK)
        Book(m_uFrameCount);
    else if (m_uTaskKind == CEntityTask::IDLE && m_uFrameCount > 1)
        Book(m_uFrameCount - 1);
    else
        Book(1);
}

// When the job is already current, book true restarts it from frame 0, and book false lets it run
// on and changes only the kind.
void CAnimal::TakeNumberedJob(int index, EJobKind kind, bool book)
{
    if (JobIndex() != index) {
        if (SelectJob(index))
            TakeJob(book);
    } else if (book) {
        TakeJob(true);
    }
    m_iJobKind = kind;
}

void CAnimal::TakeDieJob()
{
    // A type without a die animation lies dead at once.
    if (!SelectJob(4)) {
        TakeDeadJob();
        return;
    }
    m_iJobKind = kDying;
    TakeJob(true);
    // Must follow TakeJob, which sets this byte to 0.
    m_uMovingClassByte = 10;
}

void CAnimal::TakeDeadJob()
{
    // Holds the last frame of the task: frame 11 of 12.
    m_uFrame = static_cast<uint8_t>(m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
    m_iDeadCounter = 0;
    m_iJobKind = kDead;
    Book(1);
}

void CAnimal::TakeWaitJobAndDoNothing(int ticks)
{
    if (JobIndex() != 0 && SelectJob(0))
        TakeJob(false);
    m_iJobKind = kWaiting;
    Book(ticks);
}

// The job is taken before the step because TakeJob overwrites the walk result and may set the
// direction.
void CAnimal::TakeWalkJobAndWalkDir(int dir)
{
    if (SelectJob(2))
        TakeJob(false);
    m_iJobKind = kWalking;
    WalkDir(dir);
    BookStep();
}

// Moves the animal one element at once; drawing closes the distance later. A refused step leaves
// the position alone and records the direction plus kRefused.
void CAnimal::WalkDir(int dir)
{
    if (dir < 0 || dir > 5) {
        m_uWalkResult = static_cast<uint8_t>(dir);
        return;
    }
    const int x = X(), y = Y();
    const int to = AnimalWorld::Index(x + AnimalWorld::kDx[dir], y + AnimalWorld::kDy[dir]);
    CWalking* w = Walking();
    if (to < 0 || !w || !w->IsNotBlocked(to) || !w->IsNotOccupied(to)) {
        m_uWalkResult = static_cast<uint8_t>(dir + kRefused);
        return;
    }
    const int old = m_iPosition;
    // Uses the old coordinates, so it has to come before the position changes.
    AnimalWorld::ClearMapObject(AnimalWorld::Index(x, y), m_uId);
    m_iPosition = ((x + AnimalWorld::kDx[dir]) & 0xFFFF) | (y + AnimalWorld::kDy[dir]) << 16;
    AnimalWorld::SetMapObject(to, m_uId);
    m_uDirection = static_cast<uint8_t>(dir);
    InitDistance();
    // Told after the move, with the old position passed along because the animal no longer holds
    // it.
    if (CWarMap::m_iInitialized)
        CWarMap::NotifyMove(*this, old);
    m_uWalkResult = static_cast<uint8_t>(dir);
}

void CAnimal::WalkDirAndRegister(int dir)
{
    WalkDir(dir);
    BookStep();
}

void CAnimal::ConvertEventIntoGoal(CEntityEvent*)
{
    m_uFlags |= ENTITY_FLAG_EVENT_SIGNAL;
}

void CAnimal::LogicUpdate()
{
    ProcessAllEvents();
    if (m_iJobKind == kDead) {
        // Returns without booking, so a dead animal already marked as dying gets no further update
        // from here.
        if (m_uFlags & ENTITY_FLAG_DYING)
            return;
        m_iDeadCounter += kDeadStep;
        // Nothing may touch this animal after the delete call, which is why the function returns
        // straight after.
        if (m_iDeadCounter > kDeadTicks - 1)
            g_cAnimalMgr.DeleteAnimal(m_uId);
        else
            Book(kDeadStep);
        return;
    }
    CWalking* w = Walking();
    // Without a walking object the answer is 8, the same as no direction. Otherwise the low three
    // bits hold the direction: 3 steps to x - 1.
    const int answer = w ? w->IdleWalk(m_iPosition, 0) : 8;
    if (answer & 0x08) {
        LogicUpdateSpec();
        return;
    }
    if (JobIndex() != 2 && SelectJob(2))
        TakeJob(false);
    m_iJobKind = kWalking;
    WalkDir(answer & 0x07);
    BookStep();
}

// Takes the animal out of the war map, the map layer and the update schedule but does not free it.
// The flag makes a second call skip the layer.
void CAnimal::Delete()
{
    if (m_cWarMapNode.IsLinked())
        if (auto remove = MapObjectServices().WarMapRemoveEntity)
            remove(*this);
    if (!(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER)) {
        m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        AnimalWorld::ClearMapObject(AnimalWorld::Index(X(), Y()), m_uId);
    }
    if (m_iBookedSlot >= 0)
        UnRegisterFromLogicUpdate();
}

void CAnimal::Update()
{
    const uint32_t now = LogicTick::Now();
    // Kept in 8 bits, so 300 ticks without drawing count as 44. A second call in the same tick
    // finds 0 and changes nothing.
    m_uTickDifference = static_cast<uint8_t>(now - static_cast<uint32_t>(m_iLastAnimationTick));
    if (m_uTickDifference == 0 || m_iJobKind == kDead)
        return;
    m_iLastAnimationTick = static_cast<int32_t>(now);
    const int frames = m_uFrameCount > 0 ? m_uFrameCount : 1;
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        if (!(m_uWalkResult & 0x08)) {
            m_uFrame = static_cast<uint8_t>((m_uFrame + m_uTickDifference) % frames);
            // Scales a whole step to 256: 2 ticks of a step time of 8 take off 64. A step time of
            // 0 counts as 1 to avoid the division by zero.
            DecDistance(m_uTickDifference * 256u / (m_uStepTime ? m_uStepTime : 1));
        } else {
            m_uFrame = 0;
        }
        break;
    case CEntityTask::WAIT:
        m_uFrame = 0;
        break;
    case CEntityTask::WORK:
    case CEntityTask::IDLE:
        m_uFrame = static_cast<uint8_t>((m_uFrame + m_uTickDifference) % frames);
        PlaySound();
        break;
    default:
        break;
    }
}

// Starts a sound only when the chance allows it, the animal's last one has ended and its element
// isn't fogged. A chance of 30 lets remainders 0 to 29 through.
void CAnimal::PlaySound()
{
    if (!m_pData || m_pData->m_iSound == 0)
        return;
    // The process-wide generator, never the logic's: sound is not game state.
    if (m_pData->m_uSoundChance != 100 && std::rand() % 100 >= m_pData->m_uSoundChance)
        return;
    if (!g_pSoundManager)
        return;
    if (m_iSoundHandle && g_pSoundManager->IsPlaying(static_cast<unsigned int>(m_iSoundHandle)))
        return;
    if (g_pFogging && !g_pFogging->IsPositionVisible(X(), Y()))
        return;
    m_iSoundHandle = static_cast<int32_t>(g_pSoundManager->PlayEnvironmentSound(m_pData->m_iSound, X(), Y(), false));
}

SGfxObjectInfo* CAnimal::GetGfxInfos()
{
    Update();
    // Reset first, so that nothing of the animal drawn before remains when there is no graphics
    // manager.
    s_sGfxInfo = SGfxObjectInfo();
    if (g_pGfxManager)
        g_pGfxManager->GetAnimalGfxInfo(s_sGfxInfo, m_uGfxJob, m_uDirection, m_uFrame);
    s_sGfxInfo.m_uDirection = m_uDirection;
    s_sGfxInfo.m_uStepRemaining = m_uStepRemaining;
    s_sGfxInfo.m_uObjectClass = m_uKind;
    s_sGfxInfo.m_bVisible = (m_uFlags & ENTITY_FLAG_VISIBLE) && !(m_uFlags & ENTITY_FLAG_INSIDE_BUILDING);
    return &s_sGfxInfo;
}
