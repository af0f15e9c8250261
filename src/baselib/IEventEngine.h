#pragma once
// The one dispatcher of the running system. Each event is offered first to
// the GUI procedure, then to the capture handle, then to the registered
// handles in registration order; the first receiver that accepts consumes it.
// Events are dispatched at once, inside the call that sends them.
#include <cstdint>

#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Evn_Window.h"

class CEvn_HandleList;
class IEvn_Handle;

class IEventEngine {
public:
    using GuiEventProc = bool (*)(SEventStruct& event);
    using WndProc = long (*)(void* window, unsigned int message, unsigned long wparam, long lparam);
    // Sees every event before it is offered to anyone (the check mode's log).
    using Observer = void (*)(const CEvn_Event& event, void* user);

    // Makes itself g_pEvnEngine. The engine is destroyed at shut-down, never
    // from inside a dispatch.
    IEventEngine();
    virtual ~IEventEngine();
    IEventEngine(const IEventEngine&) = delete;
    IEventEngine& operator=(const IEventEngine&) = delete;

    // 0 for a null handle; otherwise appends (also when already registered).
    int RegisterHandle(IEvn_Handle* handle);
    // 0 for a null or unregistered handle; otherwise removes every
    // registration of it. Safe from inside OnEvent, also for the handle that
    // is being called.
    int UnRegisterHandle(IEvn_Handle* handle);
    void SetCapture(IEvn_Handle* handle);
    void SetGuiEventProc(GuiEventProc proc);
    // One observer at most; null removes it.
    void SetObserver(Observer observer, void* user);

    // Dispatch a copy of the record; 1 when a receiver consumed it.
    int SendAMessage(CEvn_Event event);
    int SendAMessage(CEvn_Logic event);
    int SendAMessage(CEvn_Window event);
    // Dispatches the given record itself.
    int OnEvent(CEvn_Event& event);

    // Each raw operation reuses one record of its own for the whole run; a
    // nested call of the same operation refills it.
    int SendRawEvent(unsigned int type, unsigned int wparam, unsigned int lparam);
    int SendRawWindowEvent(unsigned int window, unsigned int type, unsigned int wparam, unsigned int lparam);
    int SendRawLogicEvent(unsigned int type, unsigned int wparam, unsigned int lparam, unsigned int player,
                          uint8_t* payload, unsigned int size);

    // Platform hooks without effect on this device.
    int DispatchSystemMessages() { return 1; }
    WndProc GetEventFunction() const { return &WndMsgProc; }
    static long WndMsgProc(void* window, unsigned int message, unsigned long wparam, long lparam);
    void SetOSParam(unsigned int value) { m_uiOSParam = value; }
    unsigned int GetOSParam() const { return m_uiOSParam; }

    int GetHandleCount() const;
    int GetRegistrationCount(const IEvn_Handle* handle) const;

    // The counter whose value stamps new events; the in-game state points it
    // at its tick counter and sets it back to null when it ends.
    uint32_t* m_pTickSource = nullptr;
    // Raised by the shell while it switches states; dispatch ignores it.
    uint8_t m_ucBlocked = 0;
    // The capturing handle; the in-game state reads it to see whether the
    // GUI holds the capture.
    IEvn_Handle* m_pCaptureHandle = nullptr;

private:
    int Dispatch(CEvn_Event& event);
    // The raw senders reuse one record per kind; it takes the current tick first.
    int DispatchStamped(CEvn_Event& event);

    CEvn_HandleList* m_pHandleList = nullptr;  // owned, made on first registration
    unsigned int m_uiOSParam = 0;
    GuiEventProc m_pGuiEventProc = nullptr;
    Observer m_pObserver = nullptr;
    void* m_pObserverUser = nullptr;
};

extern IEventEngine* g_pEvnEngine;
