/*
 * Keeps the linked list of task forces and spreads their runs over successive calls. Init has to
 * come before CreateTaskForce, which answers null otherwise; creation only picks a constructor or
 * an installed maker. Execute walks the list from a cursor that RemoveTaskForce keeps off
 * departing task forces, so one may be deleted during its own run. Around a save or load,
 * BeginChunk clears the places, NextChunkPlace numbers the records from 1, and SaveOrder or
 * LoadOrder turns those numbers into list order.
 */
#include "ai/AITaskForces.h"

#include "ai/AIChunkPlaceTable.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForceSquad.h"
#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

#include <vector>

CAITaskForces g_cAITaskForces;

namespace {

struct SRegistry {
    bool initialized = false;
    int32_t count = 0;
    // Carries n % 8 from call to call; Execute leaves it below 8, the range LoadOrder accepts.
    int32_t remainder = 0;
    uint32_t places = 0;
    CAITaskForce* first = nullptr;
    CAITaskForce* cursor = nullptr;
    int16_t counts[9][AI_TASK_FORCE_TYPE_COUNT] = {};
};

SRegistry s_sRegistry;

// The kinds of classes 3 to 7, installed by the game.
CAITaskForces::TaskForceMaker s_pKinds[AI_TASK_FORCE_CLASS_COUNT] = {};

void DeleteAllLinked()
{
    // Each destructor unlinks its task force, so the head moves on.
    while (s_sRegistry.first)
        delete s_sRegistry.first;
}

// A visit stands for eight calls, so it takes 8 off the delay. A delay of 20 becomes 12, then 4,
// and the third visit runs the task force; 0 to 8 runs at once. The delay is cleared before
// Execute so that the run can set a new one, and tf is not touched afterwards because the run may
// delete it.
void Visit(CAITaskForce* tf)
{
    if (tf->m_uDelay < 9) {
        tf->m_uDelay = 0;
        tf->Execute();
    } else {
        tf->m_uDelay = static_cast<uint8_t>(tf->m_uDelay - 8);
    }
}

} // namespace

void CAITaskForces::Init()
{
    if (s_sRegistry.initialized)
        DeleteAllLinked();
    // The installed kinds lie outside SRegistry, so they survive this reset.
    s_sRegistry = SRegistry();
    s_sRegistry.initialized = true;
}

void CAITaskForces::Done()
{
    if (!s_sRegistry.initialized)
        return;
    // Cleared before the deletes, so CreateTaskForce already answers null while the destructors
    // run.
    s_sRegistry.initialized = false;
    DeleteAllLinked();
}

bool CAITaskForces::IsInitialized()
{
    return s_sRegistry.initialized;
}

CAITaskForce* CAITaskForces::CreateTaskForce(int player, int type)
{
    if (!s_sRegistry.initialized || player < 1 || player > 8)
        return nullptr;
    const T_AI_TASK_FORCE_CLASS c = AITaskForceClassOfType(type);
    switch (c) {
    // Turned away here so that neither value reaches the s_pKinds index below.
    case AI_TASK_FORCE_CLASS_NONE:
    case AI_TASK_FORCE_CLASS_COUNT:
        return nullptr;
    case AI_TASK_FORCE_CLASS_RESERVOIR:
        return new CAITaskForceReservoir(player);
    case AI_TASK_FORCE_CLASS_SQUAD:
        return new CAITaskForceSquad(player, type);
    default:
        return s_pKinds[c] ? s_pKinds[c](player, type) : nullptr;
    }
}

void CAITaskForces::Execute()
{
    // Taken once, so task forces made or deleted during the visits change only the next call's
    // share. With 20 linked, the calls visit 2, 3, 2, 3 and so on: 20 visits in 8 calls. With 3
    // linked, the first two calls visit none and the third visits one.
    const int n = s_sRegistry.count;
    if (n <= 0 || !s_sRegistry.first)
        return;
    int visits = n / 8;
    s_sRegistry.remainder += n % 8;
    if (s_sRegistry.remainder >= 8) {
        s_sRegistry.remainder -= 8;
        ++visits;
    }
    CAITaskForce* tf = s_sRegistry.cursor ? s_sRegistry.cursor : s_sRegistry.first;
    for (int i = 0; i < visits && tf; ++i) {
        // The cursor moves on before the visit: a task force deleted during
        // it (the visited one or its successor) moves the cursor on again.
        s_sRegistry.cursor = tf->m_pNext ? tf->m_pNext : s_sRegistry.first;
        Visit(tf);
        // Read from the registry, not from tf, which may be gone by now. It is null once the last
        // task force was deleted, which ends the loop.
        tf = s_sRegistry.cursor;
    }
}

void CAITaskForces::RemoveEntityFromTaskForce(int id)
{
    if (id < 1)
        return;
    CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(id, false);
    if (info && info->m_pTaskForce)
        info->m_pTaskForce->RemoveEntity(info);
}

CAITaskForces::TaskForceMaker CAITaskForces::SetTaskForceKind(int taskForceClass, TaskForceMaker maker)
{
    // The classes below the priests are built directly in CreateTaskForce and cannot be replaced.
    // Null therefore means either a class out of range or no maker installed before.
    if (taskForceClass < AI_TASK_FORCE_CLASS_PRIESTS || taskForceClass >= AI_TASK_FORCE_CLASS_COUNT)
        return nullptr;
    TaskForceMaker old = s_pKinds[taskForceClass];
    s_pKinds[taskForceClass] = maker;
    return old;
}

CAITaskForces::TaskForceMaker CAITaskForces::TaskForceKind(int taskForceClass)
{
    if (taskForceClass < AI_TASK_FORCE_CLASS_PRIESTS || taskForceClass >= AI_TASK_FORCE_CLASS_COUNT)
        return nullptr;
    return s_pKinds[taskForceClass];
}

// Links at the head, so the newest comes first. While the cursor points into the list, a newcomer
// lies behind it and waits for the next round.
void CAITaskForces::AddTaskForce(CAITaskForce* taskForce)
{
    taskForce->m_pPrevious = nullptr;
    taskForce->m_pNext = s_sRegistry.first;
    if (s_sRegistry.first)
        s_sRegistry.first->m_pPrevious = taskForce;
    else
        s_sRegistry.cursor = taskForce;
    s_sRegistry.first = taskForce;
    ++s_sRegistry.count;
}

void CAITaskForces::RemoveTaskForce(CAITaskForce* taskForce)
{
    if (!taskForce->m_pPrevious && s_sRegistry.first != taskForce)
        return;   // not linked
    // For the last entry the cursor wraps to the head, which may still be this very task force;
    // the second cursor test, after the head has moved, settles that case.
    if (s_sRegistry.cursor == taskForce)
        s_sRegistry.cursor = taskForce->m_pNext ? taskForce->m_pNext : s_sRegistry.first;
    (taskForce->m_pPrevious ? taskForce->m_pPrevious->m_pNext : s_sRegistry.first) = taskForce->m_pNext;
    if (taskForce->m_pNext)
        taskForce->m_pNext->m_pPrevious = taskForce->m_pPrevious;
    if (s_sRegistry.cursor == taskForce)
        s_sRegistry.cursor = s_sRegistry.first;   // it was the first and only one
    taskForce->m_pPrevious = taskForce->m_pNext = nullptr;
    if (s_sRegistry.count > 0)
        --s_sRegistry.count;
}

int CAITaskForces::TotalNumberOfTaskForces()
{
    return s_sRegistry.count;
}

CAITaskForce* CAITaskForces::FirstTaskForce()
{
    return s_sRegistry.first;
}

CAITaskForce* CAITaskForces::Cursor()
{
    return s_sRegistry.cursor;
}

int CAITaskForces::NumberOfTaskForces(int player, int type)
{
    if (player < 0 || player > 8 || type < 0 || type >= AI_TASK_FORCE_TYPE_COUNT)
        return 0;
    return s_sRegistry.counts[player][type];
}

void CAITaskForces::DbgPrint()
{
    int n = 0;
    for (const CAITaskForce* tf = s_sRegistry.first; tf; tf = tf->m_pNext)
        ++n;
    if (n == s_sRegistry.count)
        IAIEnvironment::DbgTracePrintF("%i task forces.", n);
    else
        IAIEnvironment::DbgTracePrintF("%i task forces, but TotalNumberOfTaskForces() returns %i!", n,
                                       s_sRegistry.count);
}

void CAITaskForces::BeginChunk()
{
    s_sRegistry.places = 0;
    for (CAITaskForce* tf = s_sRegistry.first; tf; tf = tf->m_pNext)
        tf->m_uChunkPlace = 0;
}

uint32_t CAITaskForces::NextChunkPlace()
{
    // Starts at 1, as 0 marks a task force without a record.
    return ++s_sRegistry.places;
}

void CAITaskForces::SaveOrder(IJ6Chunk& chunk)
{
    uint32_t n = 0;
    for (const CAITaskForce* tf = s_sRegistry.first; tf; tf = tf->m_pNext)
        n += tf->m_uChunkPlace != 0 ? 1u : 0u;
    chunk.SaveUnsigned32(n);
    chunk.SaveUnsigned32(static_cast<uint32_t>(s_sRegistry.remainder));
    chunk.SaveUnsigned32(s_sRegistry.cursor ? s_sRegistry.cursor->m_uChunkPlace : 0u);
    for (const CAITaskForce* tf = s_sRegistry.first; tf; tf = tf->m_pNext)
        if (tf->m_uChunkPlace != 0)
            chunk.SaveUnsigned32(tf->m_uChunkPlace);
}

void CAITaskForces::LoadOrder(IJ6Chunk& chunk)
{
    // Every check comes before the first link is changed, so an exception leaves the list,
    // remainder and cursor as they were.
    const uint32_t n = s_sRegistry.places;
    TAIChunkPlaceTable<CAITaskForce> places;
    std::vector<CAITaskForce*> unplaced;
    for (CAITaskForce* tf = s_sRegistry.first; tf; tf = tf->m_pNext) {
        if (tf->m_uChunkPlace == 0)
            unplaced.push_back(tf);
        else if (tf->m_uChunkPlace > n || !places.Enter(tf->m_uChunkPlace, tf))
            throw CJ6InvalidMapException("AI task forces: a record loaded twice");
    }
    for (uint32_t i = 1; i <= n; ++i)
        if (!places.At(i))
            throw CJ6InvalidMapException("AI task forces: a loaded task force is gone");
    chunk.LoadUnsigned32(n, n);
    const int32_t remainder = static_cast<int32_t>(chunk.LoadUnsigned32(0, 7));
    const uint32_t cursor = chunk.LoadUnsigned32(0, n);
    std::vector<CAITaskForce*> order;
    order.reserve(n + unplaced.size());
    for (uint32_t i = 0; i < n; ++i) {
        // A place is handed out once. As n entries from 1 to n are read without a repeat, each
        // loaded task force is listed exactly once.
        CAITaskForce* tf = places.Take(chunk.LoadUnsigned32(1, n));
        if (!tf)
            throw CJ6InvalidMapException("AI task forces: a place listed twice");
        order.push_back(tf);
    }
    order.insert(order.end(), unplaced.begin(), unplaced.end());
    CAITaskForce* previous = nullptr;
    for (CAITaskForce* tf : order) {
        tf->m_pPrevious = previous;
        tf->m_pNext = nullptr;
        (previous ? previous->m_pNext : s_sRegistry.first) = tf;
        previous = tf;
    }
    s_sRegistry.remainder = remainder;
    // With records but no saved cursor, null makes Execute start at the head; without records the
    // present cursor stays.
    if (cursor != 0)
        s_sRegistry.cursor = places.At(cursor);
    else if (n != 0)
        s_sRegistry.cursor = nullptr;
}
