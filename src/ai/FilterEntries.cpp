/*
 * Computes the distance once at construction, so the filter value does not follow later position
 * changes; both controls must be non-null, as both are read.
 */
#include "ai/FilterEntries.h"

#include "ai/ProductivityControll.h"
#include "world/Y16X16.h"

CFilterCustomer::CFilterCustomer(const CProductivityControll* a, CProductivityControll* b)
    : m_iDistance(Y16X16::DistanceFast(a->m_iPosition, b->m_iPosition)), m_pCustomer(b)
{
}
