#include "ai/ExpandationEvent.h"

CExpandationEvent::CExpandationEvent(int link, int a, int tag)
    : IScheduleEntry(KIND_EXPANSION_EVENT), m_iArgument(a), m_iTag(tag)
{
    m_iLinkKey = link;
}
