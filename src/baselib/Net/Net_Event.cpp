/*
 * Builds the queued form of a command, which shares the original's payload pointer, and the empty
 * command.
 */
#include "baselib/Net/Net_Event.h"

CNet_Event::CNet_Event(const CEvn_Logic& command)
    : CEvn_Logic(command.m_uiType, command.m_uiWParam, command.m_uiLParam, command.m_ucPlayer, command.m_pPayload,
                 command.m_usPayloadSize)
{
    // The base constructor takes no tick.
    m_uiTick = command.m_uiTick;
}

CNet_Event::~CNet_Event() = default;

CNet_Event CNet_Event::Empty()
{
    CNet_Event e;
    e.m_uiTick = 0;
    return e;
}
