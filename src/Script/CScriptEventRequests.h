#pragma once
// The functions a map script requested for one script event: a count of
// used slots and 64 function indices (0xFF an empty slot). A removal never
// lowers the count below 1, so an event once requested keeps its count.
#include <cstdint>

class CScriptEventRequests {
public:
    static constexpr int kSlots = 64;
    static constexpr uint8_t kEmpty = 0xFF;

    CScriptEventRequests() { Clear(); }
    void Clear();
    void Add(int index);
    void Remove(int index);

    uint32_t m_uCount = 0;
    uint8_t m_aSlots[kSlots];
};
