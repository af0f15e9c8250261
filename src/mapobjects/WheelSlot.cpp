/*
 * Removes, replaces and makes room for ids in a queue whose front is the last used array element.
 */
#include "mapobjects/WheelSlot.h"

#include <algorithm>

bool CWheelSlot::RemoveFirst(uint16_t id)
{
    // Counts down from the front, so of duplicates the one nearest the front goes.
    for (size_t i = m_uCount; i-- > 0;) {
        if (m_vIds[i] == id) {
            const auto from = static_cast<std::ptrdiff_t>(i);
            const auto to = static_cast<std::ptrdiff_t>(m_uCount);
            std::copy(m_vIds.begin() + from + 1, m_vIds.begin() + to, m_vIds.begin() + from);
            --m_uCount;
            return true;
        }
    }
    return false;
}

void CWheelSlot::Assign(const std::vector<uint16_t>& frontToBack)
{
    m_vIds.assign(frontToBack.rbegin(), frontToBack.rend());
    m_uCount = m_uRoom = m_vIds.size();
}

void CWheelSlot::Grow()
{
    // An empty array gets 64 elements, a full 64 becomes 128.
    m_uRoom = std::max<size_t>(64, 2 * m_vIds.size());
    m_vIds.resize(m_uRoom);
}
