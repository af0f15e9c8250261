/*
 * Passes each event through one chain of receivers and reports whether one of them consumed it.
 * The senders copy or fill a record and end in Dispatch; the raw ones go through DispatchStamped,
 * which adds the tick. Dispatch runs inside the sender's call, so a receiver that sends an event
 * starts a nested dispatch before the outer one has finished.
 */
#include "baselib/IEventEngine.h"

#include "baselib/Evn_HandleList.h"
#include "baselib/IEvn_Handle.h"

IEventEngine* g_pEvnEngine = nullptr;

IEventEngine::IEventEngine()
{
    g_pEvnEngine = this;
}

IEventEngine::~IEventEngine()
{
    // A later engine may have taken over the global pointer; it must not be cleared then.
    if (g_pEvnEngine == this)
        g_pEvnEngine = nullptr;
    m_pCaptureHandle = nullptr;
    delete m_pHandleList;
    m_pHandleList = nullptr;
}

int IEventEngine::RegisterHandle(IEvn_Handle* handle)
{
    if (!handle)
        return 0;
    if (!m_pHandleList)
        m_pHandleList = new CEvn_HandleList();
    m_pHandleList->Append(handle);
    return 1;
}

int IEventEngine::UnRegisterHandle(IEvn_Handle* handle)
{
    // The capture is separate: a handle that also holds it still gets events after this call,
    // until SetCapture replaces it.
    if (!handle || !m_pHandleList)
        return 0;
    return m_pHandleList->RemoveAll(handle) > 0 ? 1 : 0;
}

void IEventEngine::SetCapture(IEvn_Handle* handle)
{
    m_pCaptureHandle = handle;
}

void IEventEngine::SetGuiEventProc(GuiEventProc proc)
{
    m_pGuiEventProc = proc;
}

int IEventEngine::GetHandleCount() const
{
    return m_pHandleList ? m_pHandleList->Count() : 0;
}

int IEventEngine::GetRegistrationCount(const IEvn_Handle* handle) const
{
    return m_pHandleList ? m_pHandleList->CountOf(handle) : 0;
}

void IEventEngine::SetObserver(Observer observer, void* user)
{
    m_pObserver = observer;
    m_pObserverUser = user;
}

int IEventEngine::Dispatch(CEvn_Event& event)
{
    // The observer has no say in the result; it also sees events that the GUI procedure consumes
    // next.
    if (m_pObserver)
        m_pObserver(event, m_pObserverUser);
    if (m_pGuiEventProc && m_pGuiEventProc(event))
        return 1;
    if (m_pCaptureHandle && m_pCaptureHandle->OnEvent(event))
        return 1;
    if (m_pHandleList && m_pHandleList->Offer(event))
        return 1;
    return 0;
}

int IEventEngine::DispatchStamped(CEvn_Event& event)
{
    // Without a source the record keeps its tick, which in a reused raw record is the one from an
    // earlier send.
    if (m_pTickSource)
        event.m_uiTick = *m_pTickSource;
    return Dispatch(event);
}

int IEventEngine::SendAMessage(CEvn_Event event)
{
    return Dispatch(event);
}

int IEventEngine::SendAMessage(CEvn_Logic event)
{
    return Dispatch(event);
}

int IEventEngine::SendAMessage(CEvn_Window event)
{
    return Dispatch(event);
}

int IEventEngine::OnEvent(CEvn_Event& event)
{
    return Dispatch(event);
}

int IEventEngine::SendRawEvent(unsigned int type, unsigned int wparam, unsigned int lparam)
{
    static CEvn_Event sEvent;
    // Reset on each call, because the record still holds what the last dispatch left in it.
    sEvent.m_ucMsgNumber = 0;
    sEvent.m_uiType = type;
    sEvent.m_uiWParam = wparam;
    sEvent.m_uiLParam = lparam;
    return DispatchStamped(sEvent);
}

int IEventEngine::SendRawWindowEvent(unsigned int window, unsigned int type, unsigned int wparam, unsigned int lparam)
{
    static CEvn_Window sEvent;
    sEvent.m_ucMsgNumber = 0;
    sEvent.m_uiWindow = window;
    sEvent.m_uiType = type;
    sEvent.m_uiWParam = wparam;
    sEvent.m_uiLParam = lparam;
    return DispatchStamped(sEvent);
}

int IEventEngine::SendRawLogicEvent(unsigned int type, unsigned int wparam, unsigned int lparam, unsigned int player,
                                    uint8_t* payload, unsigned int size)
{
    static CEvn_Logic sEvent;
    sEvent.m_ucMsgNumber = 0;
    sEvent.m_uiType = type;
    sEvent.m_uiWParam = wparam;
    sEvent.m_uiLParam = lparam;
    sEvent.m_ucPlayer = static_cast<uint8_t>(player);
    // Only the pointer is stored, so the payload has to outlive the dispatch. Its size is kept in
    // 16 bits, which limits it to 65535 bytes.
    sEvent.m_pPayload = payload;
    sEvent.m_usPayloadSize = static_cast<uint16_t>(size);
    return DispatchStamped(sEvent);
}

long IEventEngine::WndMsgProc(void*, unsigned int, unsigned long, long)
{
    return 0;
}
