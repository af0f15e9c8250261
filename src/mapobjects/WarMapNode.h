#pragma once
// An entity's link into the war map's list of its square: previous and next
// entity id; previous 0xFFFF means not linked.
#include <cstdint>

struct CWarMapNode {
    static constexpr uint16_t kUnlinked = 0xFFFF;

    uint16_t m_uPrev = kUnlinked;
    uint16_t m_uNext = 0;

    bool IsLinked() const { return m_uPrev != kUnlinked; }
};
