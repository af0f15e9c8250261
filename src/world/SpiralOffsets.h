#pragma once
// The outward-sorted spiral table: every offset up to ring 74 of a hex
// geometry whose rows lie 0.87 element widths apart, with its ring and its
// nearest direction, and per ring the index range in the table. Area walks
// step through it so that the first hit of a search is (nearly) the nearest
// one, and stop at a ring boundary; they never compute distances per
// element. The table is generated at compile time (SpiralOffsets.cpp).
//
// Order: the centre; ring 1, the six directions; ring 2, the hex ring of
// distance 2 walked counter-clockwise from (1, -1); then per ring groups of
// six, the offset of sector 0 followed by its five 60-degree rotations, in
// ascending length up to the axis group (r, 0). A group whose length lies
// less than 0.13 below r (other than the axis group) follows the ring's
// index range: it belongs to the spiral area of the next ring.
//
// The spiral area of ring r is the index range from 0 to the last index of
// ring r. Callers test every position they compute against the map bounds.
#include <array>
#include <cstdint>

struct SSpiralOffset {
    int8_t dx;
    int8_t dy;
    uint8_t ring;
    uint8_t direction;
};

struct SSpiralFirstLast {
    uint16_t first;
    uint16_t last;
};

class CSpiralOffsets {
public:
    static constexpr int kMaxRing = 74;
    static constexpr int kOffsetCount = 19825;    // records whose ring is at most 74
    static constexpr int kRecordCount = 19828;    // plus three zero records, never reached
    static constexpr int kFirstLastCount = 76;    // rings 0 to 74 and the end mark

    // Indices 0 to 19824 hold the offsets; the last three records are zero.
    static const std::array<SSpiralOffset, kRecordCount> m_sOffsets;
    // Index range of ring r for r = 0 to 74; record 75 is (19825, 19824).
    static const std::array<SSpiralFirstLast, kFirstLastCount> m_sFirstLast;
    // Per ring r: the largest |dy| (equal to the largest |dx|) of any record
    // whose ring byte is at most r.
    static const std::array<uint8_t, kMaxRing + 1> m_uMaxDists;

    static int First(int ring) { return m_sFirstLast[ring].first; }
    static int Last(int ring) { return m_sFirstLast[ring].last; }
};

extern CSpiralOffsets g_cSpiralOffsets;
