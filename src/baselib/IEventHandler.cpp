/*
 * Keeps a table of member functions that a derived class sizes once, fills by index and has called
 * by index.
 */
#include "baselib/IEventHandler.h"

IEventHandler::~IEventHandler()
{
    delete[] m_pHandlers;
}

void IEventHandler::AllocHandlers(int count)
{
    delete[] m_pHandlers;
    m_pHandlers = nullptr;
    m_iHandlerCount = 0;
    if (count <= 0)
        return;
    // The parentheses set each entry to null, which HasHandler reads as unfilled.
    m_pHandlers = new HandlerFn[count]();
    m_iHandlerCount = count;
}

void IEventHandler::SetHandler(int index, HandlerFn fn)
{
    if (index >= 0 && index < m_iHandlerCount)
        m_pHandlers[index] = fn;
}

bool IEventHandler::HasHandler(int index) const
{
    return index >= 0 && index < m_iHandlerCount && m_pHandlers[index] != nullptr;
}

int IEventHandler::CallHandler(int index, void* data)
{
    return (this->*m_pHandlers[index])(data);
}
