/*
 * Runs agents from a doubly linked list sorted by due tick and then by higher priority, so that
 * Execute need only look at the head. Insert and Unlink are the basic list steps, and a changed
 * due tick means taking the agent out and putting it back. The scheduler does not own its agents:
 * removing them, even in the destructor, only unlinks them. SaveOrder and LoadOrder carry the
 * exact order across a save, which tick and priority alone don't fix.
 */
#include "ai/AIScheduler.h"

#include <vector>

#include "ai/AIChunkPlaceTable.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

CAIScheduler::~CAIScheduler()
{
    RemoveAllAgents();
}

// The agent must be in no list, since its links are simply overwritten.
void CAIScheduler::Insert(CAIAgent* agent)
{
    const uint32_t t = agent->m_uNextTick;
    const uint32_t p = agent->m_uPriority;
    CAIAgent* before = nullptr;
    CAIAgent* at = m_pHead;
    // Stops at the first agent of equal tick and priority, so a newcomer goes ahead of its equals.
    while (at && (at->m_uNextTick < t || (at->m_uNextTick == t && at->m_uPriority > p))) {
        before = at;
        at = at->m_pNext;
    }
    agent->m_pPrevious = before;
    agent->m_pNext = at;
    if (at)
        at->m_pPrevious = agent;
    if (before)
        before->m_pNext = agent;
    else
        m_pHead = agent;
    agent->m_pScheduler = this;
    ++m_iCount;
}

void CAIScheduler::Unlink(CAIAgent* agent)
{
    if (agent->m_pPrevious)
        agent->m_pPrevious->m_pNext = agent->m_pNext;
    else
        m_pHead = agent->m_pNext;
    if (agent->m_pNext)
        agent->m_pNext->m_pPrevious = agent->m_pPrevious;
    agent->m_pPrevious = nullptr;
    agent->m_pNext = nullptr;
    agent->m_pScheduler = nullptr;
    --m_iCount;
}

int CAIScheduler::AddAgent(CAIAgent* agent, uint32_t period, uint32_t cost, uint32_t priority)
{
    // Takes the agent out of whichever scheduler holds it, which may be this one, before its sort
    // keys change.
    if (agent->m_pScheduler)
        agent->m_pScheduler->RemoveAgentEx(agent);
    agent->m_uPeriod = period;
    agent->m_uCost = cost;
    agent->m_uPriority = priority;
    agent->m_uNextTick = 0;
    Insert(agent);
    return 0;
}

void CAIScheduler::AddAgentEx(CAIAgent* agent)
{
    // An agent is in one list at most.
    if (agent->m_pScheduler)
        agent->m_pScheduler->RemoveAgentEx(agent);
    Insert(agent);
}

void CAIScheduler::UpdateAgentScheduleTime(CAIAgent* agent, uint32_t tick)
{
    // An unchanged tick returns early; reinserting would move the agent ahead of its equals.
    if (agent->m_pScheduler != this || agent->m_uNextTick == tick)
        return;
    Unlink(agent);
    agent->m_uNextTick = tick;
    Insert(agent);
}

void CAIScheduler::RemoveAgent(CAIAgent* agent)
{
    if (agent->m_pScheduler == this)
        Unlink(agent);
}

void CAIScheduler::RemoveAgentEx(CAIAgent* agent)
{
    Unlink(agent);
}

void CAIScheduler::RemoveAllAgents()
{
    while (m_pHead)
        Unlink(m_pHead);
}

uint32_t CAIScheduler::Execute(uint32_t now, uint32_t budget)
{
    uint32_t total = 1;
    // The head's declared cost decides whether it may start, but the cost it reports is what gets
    // deducted. With a budget of 511 and two due agents of cost 256 that report 0, the first
    // leaves 255 and the second waits for the next run.
    while (m_pHead && m_pHead->m_uNextTick <= now && budget >= m_pHead->m_uCost) {
        CAIAgent* agent = m_pHead;
        const uint32_t r = agent->Execute(now, budget);
        // The result carries the wanted delay in the high bits and the cost in the low ones. A
        // zero in either part means the agent's own setting, or 1 if that is zero too; a delay of
        // at least 1 puts the agent past this tick, so it does not run again in the same loop.
        uint32_t delay = r >> kCostBits;
        if (delay == 0)
            delay = agent->m_uPeriod != 0 ? agent->m_uPeriod : 1;
        uint32_t cost = r & kCostMask;
        if (cost == 0)
            cost = agent->m_uCost != 0 ? agent->m_uCost : 1;
        // An agent that left the list while it ran (which none may do) is
        // not put back.
        if (agent->m_pScheduler == this) {
            Unlink(agent);
            agent->m_uNextTick = now + delay;
            Insert(agent);
        }
        // The values are unsigned, so an agent that overran its budget must leave 0 rather than
        // wrap to a huge remainder.
        budget = cost < budget ? budget - cost : 0;
        total += cost;
        // A larger sum would spill into the delay bits of the result.
        if (total > kCostMask)
            total = kCostMask;
    }

    if (!m_pHead)
        return total | kMaxDelay << kCostBits;
    const uint32_t head = m_pHead->m_uNextTick;
    // A due head that did not fit the budget asks for another run on the very next tick.
    if (head <= now) {
        SetNextTick(now + 1);
        return total | 1u << kCostBits;
    }
    uint32_t delay = head - now;
    // The delay field can't hold more, so a distant head causes an earlier run that finds nothing
    // due.
    if (delay > kMaxDelay)
        delay = kMaxDelay;
    SetNextTick(now + delay);
    return total | delay << kCostBits;
}

void CAIScheduler::ClearChunkPlaces()
{
    // Place 0 means not in the chunk, and SaveOrder leaves such agents out.
    for (CAIAgent* a = m_pHead; a; a = a->m_pNext)
        a->m_uChunkPlace = 0;
}

void CAIScheduler::SaveOrder(IJ6Chunk& chunk) const
{
    uint32_t n = 0;
    // Counted in a pass of its own because the number precedes the places.
    for (const CAIAgent* a = m_pHead; a; a = a->m_pNext)
        n += a->m_uChunkPlace != 0 ? 1u : 0u;
    chunk.SaveUnsigned32(n);
    for (const CAIAgent* a = m_pHead; a; a = a->m_pNext)
        if (a->m_uChunkPlace != 0)
            chunk.SaveUnsigned32(a->m_uChunkPlace);
}

void CAIScheduler::LoadOrder(IJ6Chunk& chunk)
{
    const uint32_t n = chunk.LoadUnsigned32(0, static_cast<uint32_t>(m_iCount));
    TAIChunkPlaceTable<CAIAgent> places;
    for (CAIAgent* a = m_pHead; a; a = a->m_pNext)
        places.Enter(a->m_uChunkPlace, a);  // a repeated place keeps the first
    std::vector<CAIAgent*> listed;
    listed.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t place = chunk.LoadUnsigned32(1, 0xFFFFFFFFu);
        CAIAgent* found = places.Take(place);
        if (!found)
            throw CJ6InvalidMapException(places.At(place) ? "AI scheduler: a place listed twice"
                                                          : "AI scheduler: a place not in the list");
        listed.push_back(found);
    }
    // Execute trusts the order, so an agent out of place could hold back others already due.
    for (size_t i = 1; i < listed.size(); ++i) {
        const CAIAgent* a = listed[i - 1];
        const CAIAgent* b = listed[i];
        if (a->m_uNextTick > b->m_uNextTick || (a->m_uNextTick == b->m_uNextTick && a->m_uPriority < b->m_uPriority))
            throw CJ6InvalidMapException("AI scheduler: an order not by tick and priority");
    }
    std::vector<CAIAgent*> others;
    // Collects agents the chunk did not list, including those whose place number belongs to an
    // earlier agent.
    for (CAIAgent* a = m_pHead; a; a = a->m_pNext)
        if (places.At(a->m_uChunkPlace) != a || !places.Taken(a->m_uChunkPlace))
            others.push_back(a);
    // All checks that can reject the chunk come before this, so a refused order leaves the list as
    // it was.
    RemoveAllAgents();
    // The listed ones in their order, each after the one before.
    CAIAgent* last = nullptr;
    // Linked by hand because Insert would reverse agents of equal tick and priority.
    for (CAIAgent* a : listed) {
        a->m_pPrevious = last;
        a->m_pNext = nullptr;
        (last ? last->m_pNext : m_pHead) = a;
        a->m_pScheduler = this;
        ++m_iCount;
        last = a;
    }
    // These go in last, each ahead of any listed agent with the same tick and priority.
    for (CAIAgent* a : others)
        Insert(a);
}
