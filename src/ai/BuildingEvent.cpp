#include "ai/BuildingEvent.h"

CBuildingEvent::CBuildingEvent(BUILDING_TYPES type, int a, int x, int y, int position, int id, T_BUILD_LEVEL level)
    : IScheduleEntry(KIND_BUILDING_EVENT), m_eBuildingType(type), m_iBuildingId(id), m_eLevel(level), m_iX(x),
      m_iY(y), m_iPosition(position), m_iArgument(a), m_bRegistered(id != 0 ? 1 : 0)
{
}
