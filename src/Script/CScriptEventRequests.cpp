/*
 * Keeps an unordered set of function indices in a flat array. A removal leaves a hole and an
 * addition fills the first hole before the count grows, so the other entries hold their places.
 */
#include "Script/CScriptEventRequests.h"

#include <cstring>

void CScriptEventRequests::Clear()
{
    m_uCount = 0;
    std::memset(m_aSlots, kEmpty, sizeof m_aSlots);
}

void CScriptEventRequests::Add(int index)
{
    if (index < 0 || index >= kSlots)
        return;
    const auto value = static_cast<uint8_t>(index);
    int free = -1;
    for (uint32_t i = 0; i < m_uCount; ++i) {
        if (m_aSlots[i] == value)
            return;
        if (m_aSlots[i] == kEmpty && free < 0)
            free = static_cast<int>(i);
    }
    // A hole is used only after the whole scan, because the same index may still stand behind it.
    if (free >= 0) {
        m_aSlots[free] = value;
        return;
    }
    if (m_uCount < kSlots)
        m_aSlots[m_uCount++] = value;
}

void CScriptEventRequests::Remove(int index)
{
    if (index < 0 || index >= kSlots)
        return;
    for (uint32_t i = 0; i < m_uCount; ++i) {
        if (m_aSlots[i] == static_cast<uint8_t>(index)) {
            m_aSlots[i] = kEmpty;
            break;
        }
    }
    // Slot 0 is never examined: the count stays 1 or more.
    while (m_uCount > 1 && m_aSlots[m_uCount - 1] == kEmpty)
        --m_uCount;
}
