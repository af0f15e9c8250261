#include "baselib/Fsm.h"

#include <cstring>
#include <memory>

#include "baselib/IEventHandler.h"
#include "baselib/Trace.h"

CFsm::CFsm(IEventHandler* handler, int size, int startState)
    : m_iSize(size > 0 ? size : 0), m_iState(startState), m_pHandler(handler)
{
    if (m_iSize > 0) {
        m_pTable = std::make_unique<STransition[]>(m_iSize);
        std::memset(m_pTable.get(), 0xFF, sizeof(STransition) * static_cast<size_t>(m_iSize));
    }
}

CFsm::CFsm(IEventHandler* handler, const CFsm& transitions, int startState)
    : m_iSize(transitions.m_iSize), m_iState(startState), m_pHandler(handler)
{
    if (m_iSize > 0) {
        m_pTable = std::make_unique_for_overwrite<STransition[]>(static_cast<size_t>(m_iSize));
        std::memcpy(m_pTable.get(), transitions.m_pTable.get(), sizeof(STransition) * static_cast<size_t>(m_iSize));
    }
}

CFsm::~CFsm() = default;

int CFsm::Key(int state, int event) const
{
    // Computed wide so that no input overflows; for the non-negative small
    // values the machine is used with this is (state + event * 256) % size.
    int64_t k = (static_cast<int64_t>(state) + static_cast<int64_t>(event) * 256) % m_iSize;
    if (k < 0)
        k += m_iSize;
    return static_cast<int>(k);
}

int CFsm::Hash(int state, int event) const
{
    if (m_iSize <= 0)
        return -1;
    int slot = Key(state, event);
    for (int i = 0; i < m_iSize; ++i) {
        if (m_pTable[slot].m_iHandler == -1)
            return slot;
        if (++slot == m_iSize)
            slot = 0;
    }
    return -1;
}

int CFsm::Hash(int event) const
{
    if (m_iSize <= 0)
        return -1;
    int slot = Key(m_iState, event);
    for (int i = 0; i < m_iSize; ++i) {
        const STransition& t = m_pTable[slot];
        if (t.m_iState == m_iState && t.m_iEvent == event)
            return slot;
        // Slots are only ever filled, each at the first free one of its
        // probe: a pair not met before a free slot is in no later one.
        if (t.m_iHandler == -1)
            return -1;
        if (++slot == m_iSize)
            slot = 0;
    }
    return -1;
}

int CFsm::DefineTransition(int state, int nextState, int event, int handler)
{
    int slot = Hash(state, event);
    if (slot < 0)
        return -1;
    m_pTable[slot] = STransition{state, nextState, event, handler};
    return slot;
}

void CFsm::GenerateEvent(int event, void* data)
{
    m_lQueue.push_back(SEvent{event, data});
}

void CFsm::InsertInQueue(int event, void* data)
{
    GenerateEvent(event, data);
}

int CFsm::Control(int event, void* data)
{
    GenerateEvent(event, data);
    if (m_bWorking) {
        // Called from one of our own handlers: the entry being worked off is
        // still at the head, so working the queue here would run it twice.
        // The outer call works this event off in turn.
        CTrace::Print("Fsm: Control called from a handler, event %d queued!", event);
        return 0;
    }
    m_bWorking = true;
    struct SWorking {
        bool& flag;
        ~SWorking() { flag = false; }
    } working{m_bWorking};
    int result = 0;
    while (!m_lQueue.empty()) {
        // The entry stays at the head while its handler runs; follow-ups
        // queued by the handler go behind it.
        const SEvent entry = m_lQueue.front();
        const int slot = Hash(entry.m_iEvent);
        const int h = slot >= 0 ? m_pTable[slot].m_iHandler : -1;
        if (h != -1 && m_pHandler && m_pHandler->HasHandler(h)) {
            const int next = m_pTable[slot].m_iNextState;
            result = m_pHandler->CallHandler(h, entry.m_pData);
            m_iState = next;
        } else if (m_pHandler && m_pHandler->HasHandler(0)) {
            // No usable transition: handler 0 decides, the state stays.
            result = m_pHandler->CallHandler(0, IEventHandler::EventAsData(entry.m_iEvent));
        } else {
            result = 0;
        }
        m_lQueue.pop_front();
    }
    return result;
}
