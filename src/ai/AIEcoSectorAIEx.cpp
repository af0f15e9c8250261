/*
 * Hands out holders from a fixed pool and ties each one to an eco sector by id and unique id. The
 * constructor builds the world interface and, if asked, the economy AI on top of it; Execute
 * passes control on only while both ids still match. Release takes everything down in reverse and
 * returns the slot, so a holder must not be used after it.
 */
#include "ai/AIEcoSectorAIEx.h"

#include <new>

#include "ai/IAIEcoManager.h"
#include "ai/IAIEcoSectorAI.h"
#include "ai/IAIEnvironment.h"

namespace {

// 512 slots with a free list through them by index (-1 ends it).
struct SEcoSectorAIExPool {
    // Raw bytes, so no holder is constructed until placement new runs on a slot.
    alignas(CAIEcoSectorAIEx) unsigned char m_aSlots[CAIEcoSectorAIEx::kPoolSlots][sizeof(CAIEcoSectorAIEx)];
    int m_aNext[CAIEcoSectorAIEx::kPoolSlots];
    int m_iHead = 0;

    SEcoSectorAIExPool()
    {
        for (int i = 0; i < CAIEcoSectorAIEx::kPoolSlots; ++i)
            m_aNext[i] = i + 1 < CAIEcoSectorAIEx::kPoolSlots ? i + 1 : -1;
    }
};

SEcoSectorAIExPool s_cCAIEcoSectorAIExPool;

} // namespace

CAIEcoSectorAIEx* CAIEcoSectorAIEx::CreateEcoSectorAIEx(IAISectorAI* sectorAI, int ecoSectorId, bool makeEconomyAI)
{
    SEcoSectorAIExPool& pool = s_cCAIEcoSectorAIExPool;
    if (pool.m_iHead < 0)
        return nullptr;
    const int slot = pool.m_iHead;
    pool.m_iHead = pool.m_aNext[slot];
    return new (pool.m_aSlots[slot]) CAIEcoSectorAIEx(sectorAI, ecoSectorId, makeEconomyAI);
}

int CAIEcoSectorAIEx::FreePoolSlots()
{
    int n = 0;
    for (int i = s_cCAIEcoSectorAIExPool.m_iHead; i >= 0; i = s_cCAIEcoSectorAIExPool.m_aNext[i])
        ++n;
    return n;
}

CAIEcoSectorAIEx::CAIEcoSectorAIEx(IAISectorAI* sectorAI, int ecoSectorId, bool makeEconomyAI)
    : m_iEcoSector(ecoSectorId),
      m_uUniqueId(IAIEnvironment::EcoSectorGetUniqueId(ecoSectorId)),
      m_uCreated(IAIEnvironment::m_uTickCounter)
{
    // The interface receives the address of the queue inside this holder, so the holder must stay
    // in its slot. It is made first because the economy AI takes it as its argument.
    m_pEcoManager = IAIEcoManager::CreateEcoManager(ecoSectorId, sectorAI, &m_cEventQueue);
    if (makeEconomyAI)
        m_pEcoSectorAI = IAIEcoSectorAI::CreateEcoSectorAI(m_pEcoManager);
}

bool CAIEcoSectorAIEx::IsEcoSectorValid() const
{
    return IAIEnvironment::EcoSectorCheckId(m_iEcoSector, m_uUniqueId);
}

int CAIEcoSectorAIEx::Execute()
{
    if (m_pEcoSectorAI && IsEcoSectorValid())
        m_pEcoSectorAI->Execute();
    return 0;
}

void CAIEcoSectorAIEx::Release()
{
    // The economy AI goes before the interface it was created with, and the queue is cleared after
    // both.
    if (m_pEcoSectorAI)
        m_pEcoSectorAI->Release();
    m_pEcoSectorAI = nullptr;
    delete m_pEcoManager;
    m_pEcoManager = nullptr;
    m_cEventQueue.Clear();
    SEcoSectorAIExPool& pool = s_cCAIEcoSectorAIExPool;
    // The slot number comes from the distance to the pool's start: three holder sizes in is slot
    // 3. This works only for holders placed in the pool.
    const int slot = static_cast<int>((reinterpret_cast<unsigned char*>(this) - &pool.m_aSlots[0][0]) /
                                      static_cast<long>(sizeof(CAIEcoSectorAIEx)));
    this->~CAIEcoSectorAIEx();
    // The freed slot becomes the head, so the next creation reuses it first.
    pool.m_aNext[slot] = pool.m_iHead;
    pool.m_iHead = slot;
}
