#pragma once
// The AI's schedulers: a list of agents sorted by next tick, then priority
// (higher first), then the one inserted last first. A run starts due agents
// from the head while the budget covers the head's cost; a head that does
// not fit holds back everything behind it until the next run. Itself an
// agent, so it answers like one. Nothing here allocates.
#include <cstdint>

#include "ai/AIAgent.h"

class CAIScheduler : public CAIAgent {
public:
    // The budget the AI root and each player AI give their scheduler per run.
    static constexpr uint32_t kRunBudget = 511;
    // Period, cost and priority of the agents in use.
    static constexpr uint32_t kDefaultCost = 256;
    static constexpr uint32_t kDefaultPriority = 8;

    CAIScheduler() : CAIAgent("Scheduler") {}
    ~CAIScheduler() override;

    // Out of any scheduler, the values set, due at once (tick 0); 0.
    int AddAgent(CAIAgent* agent, uint32_t period, uint32_t cost, uint32_t priority);
    // In by the agent's own next tick and priority.
    void AddAgentEx(CAIAgent* agent);
    // Moves an agent of this scheduler to another due tick.
    void UpdateAgentScheduleTime(CAIAgent* agent, uint32_t tick);
    void RemoveAgent(CAIAgent* agent);
    // For an agent known to be in this scheduler.
    void RemoveAgentEx(CAIAgent* agent);
    void RemoveAllAgents();

    uint32_t Execute(uint32_t now, uint32_t budget) override;

    // Agents due at one tick with one priority run in the order they went
    // in, which a load does not repeat: chunk 150 carries the list by the
    // agents' places in it (count, places head first).
    void ClearChunkPlaces();
    void SaveOrder(IJ6Chunk& chunk) const;
    // Relinks the listed agents so; the others go in by tick and priority.
    // Raises CJ6InvalidMapException on a place that is not one of this
    // list's, one given twice, or an order not sorted by tick and priority.
    void LoadOrder(IJ6Chunk& chunk);

    int Count() const { return m_iCount; }
    CAIAgent* Head() const { return m_pHead; }

private:
    void Insert(CAIAgent* agent);
    void Unlink(CAIAgent* agent);

    int32_t m_iCount = 0;
    CAIAgent* m_pHead = nullptr;
};
