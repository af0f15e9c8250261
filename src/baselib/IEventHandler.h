#pragma once
// Base of every object whose member functions a CFsm runs. The derived class
// allocates the handler array in its constructor (AllocHandlers) and fills it
// in FillHandlersArray; the array belongs to the handler object and is released
// with it. Entry 0 runs for events that have no transition; it receives the
// event number in place of the data pointer.
#include <cstdint>

class IEventHandler {
public:
    // One handler: a member function of the derived class, stored as a
    // pointer to member of this base (see Handler()).
    using HandlerFn = int (IEventHandler::*)(void* data);

    IEventHandler() = default;
    IEventHandler(const IEventHandler&) = delete;
    IEventHandler& operator=(const IEventHandler&) = delete;
    virtual ~IEventHandler();

    virtual void FillHandlersArray() = 0;

    // Converts a member function of a derived handler class into an entry.
    template <class Derived>
    static HandlerFn Handler(int (Derived::*fn)(void*))
    {
        return static_cast<HandlerFn>(fn);
    }

    // Handler 0 gets the event number in place of the data pointer.
    static void* EventAsData(int event) { return reinterpret_cast<void*>(static_cast<intptr_t>(event)); }
    static int DataAsEvent(void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

    HandlerFn* GetHandlers() const { return m_pHandlers; }
    int GetHandlerCount() const { return m_iHandlerCount; }
    // Whether entry index exists and has been filled.
    bool HasHandler(int index) const;
    // Runs entry index; the caller checks HasHandler first.
    int CallHandler(int index, void* data);

protected:
    // Allocates count empty entries, releasing an earlier array.
    void AllocHandlers(int count);
    void SetHandler(int index, HandlerFn fn);

private:
    HandlerFn* m_pHandlers = nullptr;
    int m_iHandlerCount = 0;
};
