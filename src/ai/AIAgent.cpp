/*
 * Saves and restores an agent's due tick between signatures, and takes the agent out of its
 * scheduler on destruction. Save and Load also number the agents in the order of the calls.
 * BeginChunk must reset that shared counter before each pass.
 */
#include "ai/AIAgent.h"

#include "ai/AIScheduler.h"
#include "baselib/IJ6Chunk.h"

uint32_t CAIAgent::s_uChunkPlaces = 0;

CAIAgent::~CAIAgent()
{
    if (m_pScheduler)
        m_pScheduler->RemoveAgentEx(this);
}

void CAIAgent::ProcessEvent(const CAIEvent&) {}

void CAIAgent::Save(IJ6Chunk& chunk)
{
    m_uChunkPlace = ++s_uChunkPlaces;
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveSignature(kInnerSignature);
    chunk.SaveUnsigned32(m_pScheduler ? m_uNextTick : 0);
    chunk.SaveSignature(kEndSignature);
}

void CAIAgent::Load(IJ6Chunk& chunk)
{
    m_uChunkPlace = ++s_uChunkPlaces;
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    chunk.LoadSignature(kInnerSignature);
    const uint32_t tick = chunk.LoadUnsigned32();
    chunk.LoadSignature(kEndSignature);
    // A stored 0 was not scheduled: the owner's timing stands.
    if (m_pScheduler && tick != 0 && tick != m_uNextTick) {
        CAIScheduler* s = m_pScheduler;
        // Removed before the tick changes and added afterwards, because the scheduler orders its
        // agents by it.
        s->RemoveAgentEx(this);
        m_uNextTick = tick;
        s->AddAgentEx(this);
    }
}
