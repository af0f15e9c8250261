/*
 * Builds event records stamped with the tick at their creation and copies their plain part, so a
 * copy keeps the original's tick.
 */
#include "baselib/Evn_Event.h"

#include "baselib/IEventEngine.h"

uint32_t CEvn_Event::CurrentTick()
{
    // Events made before an engine or its tick source exists get tick 0.
    if (g_pEvnEngine && g_pEvnEngine->m_pTickSource)
        return *g_pEvnEngine->m_pTickSource;
    return 0;
}

CEvn_Event::CEvn_Event(uint32_t type, uint32_t wparam, uint32_t lparam)
{
    m_uiType = type;
    m_uiWParam = wparam;
    m_uiLParam = lparam;
    m_uiTick = CurrentTick();
}

CEvn_Event::~CEvn_Event() = default;

void CEvn_Event::Load(IJ6Chunk&) {}

void CEvn_Event::Save(IJ6Chunk&) {}

CEvn_Event& CEvn_Event::operator=(const CEvn_Event& other)
{
    if (this != &other)
        static_cast<SEventStruct&>(*this) = static_cast<const SEventStruct&>(other);
    return *this;
}
