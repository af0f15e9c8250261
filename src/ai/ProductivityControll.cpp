#include "ai/ProductivityControll.h"

#include "ai/ProductionDataTab.h"
#include "ai/Schedule.h"
#include "world/Y16X16.h"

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

int CProductivityControll::CalcPotentialOutput() const
{
    const SProductionDataEntry& data = CProductionDataTab::EntryOf(m_pSchedule ? m_pSchedule->Race() : 0, m_eBuildingType);
    switch (m_eBuildingType) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_STONECUTTERHUT:
    case BUILDING_WATERWORKHUT:
    case BUILDING_FISHERHUT:
        return Y16X16::DistanceFast(m_iWorkingAreaPosition, m_iPosition) * data.m_iOutputPerDistance * 2 +
               data.m_iOutputBase;
    default: return data.m_iOutputBase;
    }
}
