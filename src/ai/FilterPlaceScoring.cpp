#include "ai/FilterPlaceScoring.h"

#include "ai/EcoManagerTypes.h"
#include "mapobjects/BuildingTypes.h"

CFilterPlaceScoring::CFilterPlaceScoring(CSchedule* schedule, const SBUILDINFODATA* place, int index, int value,
                                         int score)
    : m_pSchedule(schedule), m_iBuildingType(place->m_iBuildingType), m_iX(place->x), m_iY(place->y),
      m_dScore(score), m_iExtraValue(value)
{
    if (index >= 0 && index < static_cast<int>(place->m_vPlaces.size())) {
        m_iPosition = place->m_vPlaces[static_cast<std::size_t>(index)].m_iPosition;
        m_iGrade = static_cast<int8_t>(place->m_vPlaces[static_cast<std::size_t>(index)].m_uGrade);
    }
    if (m_iBuildingType == BUILDING_GUARDTOWERSMALL)
        m_iTowerValue = value;
}
