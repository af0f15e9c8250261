#pragma once
// Table-driven state machine with an event queue. A transition names a state,
// an event, the following state and the handler to run; the table is open
// addressed with linear probing from the key (state + 256 * event) mod size.
// Handlers may queue follow-up events, which the same Control call works off
// in order after the event that caused them.
#include <cstdint>
#include <deque>
#include <memory>

class IEventHandler;

class CFsm {
public:
    struct SEvent {
        int32_t m_iEvent;
        void* m_pData;  // not owned
    };

    struct STransition {
        int32_t m_iState;
        int32_t m_iNextState;
        int32_t m_iEvent;
        int32_t m_iHandler;  // -1: empty slot
    };

    CFsm(IEventHandler* handler, int size, int startState);
    // A machine with its own copy of another's transitions, in startState
    // with nothing queued: for users that make the same machine often.
    CFsm(IEventHandler* handler, const CFsm& transitions, int startState);
    ~CFsm();
    CFsm(const CFsm&) = delete;
    CFsm& operator=(const CFsm&) = delete;

    // Slot taken, or -1 when the table is full (the table is then unchanged).
    int DefineTransition(int state, int nextState, int event, int handler);
    // Queues the event and works off the whole queue; result of the last
    // handler run. Called from a handler of this machine it only queues the
    // event and returns 0 (handlers queue follow-ups with GenerateEvent).
    int Control(int event, void* data);
    void GenerateEvent(int event, void* data);
    void InsertInQueue(int event, void* data);
    // Free slot DefineTransition would take for the pair, or -1.
    int Hash(int state, int event) const;
    // Slot of the transition for (current state, event), or -1.
    int Hash(int event) const;

    int GetState() const { return m_iState; }
    int GetSize() const { return m_iSize; }
    const STransition& GetTransition(int slot) const { return m_pTable[slot]; }
    int GetQueuedCount() const { return static_cast<int>(m_lQueue.size()); }

private:
    int Key(int state, int event) const;

    int32_t m_iSize;
    std::unique_ptr<STransition[]> m_pTable;
    int32_t m_iState;
    std::deque<SEvent> m_lQueue;  // blocks, not a node per event
    IEventHandler* m_pHandler;  // not owned
    bool m_bWorking = false;    // inside Control's loop
};
