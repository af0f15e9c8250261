#pragma once
// The scored records the economy AI's best-of filters keep: resource
// squares, expansion candidates and suppliers or customers by distance.
#include "ai/Filter.h"
#include "ai/ScheduleTypes.h"

class CProductivityControll;

// A square with resource to spare; its value is the amount.
class CResourceFilter : public IFilterEntry {
public:
    CResourceFilter(int sx, int sy, int amount) : m_iSX(sx), m_iSY(sy), m_iAmount(amount) {}
    float GetFilterValue() const override { return static_cast<float>(m_iAmount); }

    int m_iSX;
    int m_iSY;
    int m_iAmount;
};

// A square outside the eco-sector worth an expansion: its amount, the
// eco-sector's border square nearest to it (packed sx + sy * 65536) and the
// distance in squares to that border square.
class CFilterResourceLandscape : public IFilterEntry {
public:
    CFilterResourceLandscape(int sx, int sy, int amount, int insideSquare, int distance)
        : m_iSX(sx), m_iSY(sy), m_iAmount(amount), m_iInsideSquare(insideSquare), m_iDistance(distance)
    {
    }
    float GetFilterValue() const override { return static_cast<float>(m_iAmount - 3 * m_iDistance + 1000); }

    int m_iSX;
    int m_iSY;
    int m_iAmount;
    int m_iInsideSquare;
    int m_iDistance;
};

// A supplier by its distance: nearer is better.
class CFilterNearCustomer : public IFilterEntry {
public:
    CFilterNearCustomer(int distance, int id, T_BUILD_LEVEL level, int output)
        : m_iDistance(distance), m_iBuildingId(id), m_eLevel(level), m_iOutput(output)
    {
    }
    float GetFilterValue() const override { return static_cast<float>(1000 - m_iDistance); }

    int m_iDistance;
    int m_iBuildingId;
    T_BUILD_LEVEL m_eLevel;
    int m_iOutput;
};

// The second of two controls by the distance between them.
class CFilterCustomer : public IFilterEntry {
public:
    CFilterCustomer(const CProductivityControll* a, CProductivityControll* b);
    float GetFilterValue() const override { return static_cast<float>(1000 - m_iDistance); }

    int m_iDistance;
    CProductivityControll* m_pCustomer;
};
