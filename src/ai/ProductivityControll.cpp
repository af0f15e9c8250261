#include "ai/ProductivityControll.h"

CProductivityControll::CProductivityControll(int id, T_BUILD_LEVEL level, BUILDING_TYPES type, int position, int a)
    : IScheduleEntry(KIND_PRODUCTIVITY_CONTROL), m_iBuildingId(id), m_eLevel(level), m_iArgument(a),
      m_iPosition(position), m_iWorkingAreaPosition(position), m_eFoodGood(FoodGoodOf(type)), m_eBuildingType(type)
{
}

PILE_TYPES CProductivityControll::FoodGoodOf(BUILDING_TYPES type)
{
    switch (type) {
    case BUILDING_STONEMINE:
    case BUILDING_IRONMINE: return GOOD_MEAT;
    case BUILDING_GOLDMINE:
    case BUILDING_SULFURMINE: return GOOD_FISH;
    case BUILDING_COALMINE: return GOOD_BREAD;
    default: return GOOD_NO_GOOD;
    }
}
