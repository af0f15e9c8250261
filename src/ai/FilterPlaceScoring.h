#pragma once
// One scored place for a building: the candidate square, the element the
// square's best place is and its levelling grade, for the planner's
// best-of list of places.
#include <cstdint>

#include "ai/Filter.h"

class CSchedule;
struct SBUILDINFODATA;

class CFilterPlaceScoring : public IFilterEntry {
public:
    CFilterPlaceScoring() = default;
    // The place's entry index of its possible places gives position and
    // grade; value is the extra value, and the tower value of a small
    // guard tower.
    CFilterPlaceScoring(CSchedule* schedule, const SBUILDINFODATA* place, int index, int value, int score);
    float GetFilterValue() const override { return static_cast<float>(m_dScore); }

    CSchedule* m_pSchedule = nullptr;
    int m_iBuildingType = 0;
    int m_iX = 0;  // the square, at level 16
    int m_iY = 0;
    double m_dScore = 0.0;
    int m_iPosition = 0;  // packed x + y * 65536
    int m_iTowerValue = 0;
    int8_t m_iGrade = 0;
    int m_iExtraValue = 0;
};
