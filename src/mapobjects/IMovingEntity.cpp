/*
 * Restores and stores the moving part of an entity, counts down its current step and passes
 * walking orders and tests on to the walking object it owns. That object may be missing: orders
 * then do nothing and both tests answer false.
 */
#include "mapobjects/IMovingEntity.h"

#include "Pathing/Walking.h"
#include "baselib/QWException.h"

IMovingEntity::IMovingEntity(int id) : IAnimatedEntity(id) {}

IMovingEntity::IMovingEntity(IJ6Chunk& chunk) : IAnimatedEntity(chunk)
{
    if (chunk.LoadUnsigned32() != kMovingRecordVersion)
        throw CJ6InvalidMapException("moving entity record version");
    m_uDirection = LOAD_UINT8(chunk);
    m_uStepRemaining = LOAD_UINT8(chunk);
    m_uMovingClassByte = LOAD_UINT8(chunk);
    m_iMovingClassValue = LOAD_INT32(chunk);
    const uint8_t hasWalking = LOAD_UINT8(chunk);
    if (hasWalking > 1)
        throw CJ6InvalidMapException("moving entity walking flag");
    // Read last, so a record refused earlier has no walking object to release: the destructor does
    // not run when a constructor throws.
    if (hasWalking)
        m_pWalking = CWalking::Create(chunk);
}

IMovingEntity::~IMovingEntity()
{
    delete m_pWalking;
}

void IMovingEntity::Store(IJ6Chunk& chunk)
{
    IAnimatedEntity::Store(chunk);
    chunk.SaveUnsigned32(kMovingRecordVersion);
    SAVE_UINT8(chunk, m_uDirection);
    SAVE_UINT8(chunk, m_uStepRemaining);
    SAVE_UINT8(chunk, m_uMovingClassByte);
    SAVE_INT32(chunk, m_iMovingClassValue);
    SAVE_UINT8(chunk, m_pWalking ? 1 : 0);
    if (m_pWalking)
        m_pWalking->Store(chunk);
}

void IMovingEntity::NewToDoList(std::list<CEntityTask>* list, int)
{
    // A null list leaves the iterator untouched, so the list must be tested before the iterator is
    // used, as HasCurrentTask does.
    m_pToDoList = list;
    if (list)
        m_itCurrentTask = list->begin();
}

void IMovingEntity::WalkToXY(int destination, int flags)
{
    if (m_pWalking)
        m_pWalking->Init(destination, flags);
}

bool IMovingEntity::IsNotBlocked(int index)
{
    return m_pWalking && m_pWalking->IsNotBlocked(index);
}

bool IMovingEntity::IsNotOccupied(int index)
{
    return m_pWalking && m_pWalking->IsNotOccupied(index);
}

void IMovingEntity::DecDistance(unsigned int n)
{
    // Nothing elapsed keeps a whole step whole (256 does not fit the byte).
    if (n == 0)
        return;
    // A rest of 255 counts as 256: steps of n = 64 give 255, 192, 128, 64, 0. An n as large as the
    // rest ends at 0 instead of wrapping round.
    if (n < m_uStepRemaining)
        m_uStepRemaining = static_cast<uint8_t>(m_uStepRemaining == kWholeStep ? 256 - n : m_uStepRemaining - n);
    else
        m_uStepRemaining = 0;
}

void IMovingEntity::SetWalking(CWalking* walking)
{
    // Setting the same object again must not delete it, or the member would point to freed memory.
    if (walking == m_pWalking)
        return;
    delete m_pWalking;
    m_pWalking = walking;
}
