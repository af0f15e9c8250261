#pragma once
// A periodic job of the computer players' AI: due at a logic tick, run by
// its scheduler in order of that tick and its priority, within a budget of
// cost units per AI run. Execute answers delay << 12 | cost actually used
// (0 in a field asks for the agent's default period or cost).
#include <cstdint>

class CAIScheduler;
class IJ6Chunk;
struct CAIEvent;

class CAIAgent {
public:
    static constexpr uint32_t kSignature = 0xA59F0100u;
    static constexpr uint32_t kInnerSignature = 0xA59F0102u;
    static constexpr uint32_t kEndSignature = 0xA59F0101u;
    static constexpr uint32_t kVersion = 1;

    static constexpr uint32_t kCostBits = 12;
    static constexpr uint32_t kCostMask = 0xFFFu;
    static constexpr uint32_t kMaxDelay = 0xFFFFFu;

    explicit CAIAgent(const char* name) : m_pName(name) {}
    virtual ~CAIAgent();
    CAIAgent(const CAIAgent&) = delete;
    CAIAgent& operator=(const CAIAgent&) = delete;

    virtual uint32_t Execute(uint32_t now, uint32_t budget) = 0;
    // Agents take their events through their owners; the base ignores them.
    virtual void ProcessEvent(const CAIEvent& event);
    // Only when the agent is due next travels: period, cost and priority
    // are its owner's to set again.
    virtual void Load(IJ6Chunk& chunk);
    virtual void Save(IJ6Chunk& chunk);

    // A run's answer from its two fields.
    static constexpr uint32_t Result(uint32_t delay, uint32_t cost)
    {
        return (delay > kMaxDelay ? kMaxDelay : delay) << kCostBits | (cost > kCostMask ? kCostMask : cost);
    }

    uint32_t NextTick() const { return m_uNextTick; }
    uint32_t Period() const { return m_uPeriod; }
    uint32_t Cost() const { return m_uCost; }
    uint32_t Priority() const { return m_uPriority; }
    CAIScheduler* Scheduler() const { return m_pScheduler; }
    CAIAgent* Previous() const { return m_pPrevious; }
    CAIAgent* Next() const { return m_pNext; }
    const char* Name() const { return m_pName; }
    // Its place among the agent records of the last chunk 150 saved or
    // loaded (1 on; 0 in none): the schedulers' order travels by it.
    uint32_t ChunkPlace() const { return m_uChunkPlace; }
    static void BeginChunk() { s_uChunkPlaces = 0; }

protected:
    // Owners that build an agent outside a scheduler set its due tick here.
    void SetNextTick(uint32_t tick) { m_uNextTick = tick; }

private:
    friend class CAIScheduler;

    uint32_t m_uNextTick = 0;
    uint32_t m_uPeriod = 0;
    uint32_t m_uCost = 0;
    uint32_t m_uPriority = 0;
    CAIScheduler* m_pScheduler = nullptr;
    CAIAgent* m_pPrevious = nullptr;
    CAIAgent* m_pNext = nullptr;
    const char* m_pName;
    uint32_t m_uChunkPlace = 0;
    static uint32_t s_uChunkPlaces;
};
