#pragma once
// Collects the trapezoids of one fill style as triangle strips: a trapezoid
// whose top corners are exactly the last two points of a strip extends it
// by two points; the strips are joined into one at the end through
// degenerate triangles.
#include <cstdint>

#include "swf/container_array.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class tri_stripper {
public:
    tri_stripper() = default;

    // Corners: left and right at the top, then at the bottom.
    void add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1);
    // All strips as one, as x, y pairs; empty without strips.
    void flush(array<float>* coords) const;
    int get_strip_count() const { return m_strips.size(); }

private:
    // The bit patterns of a strip's last two points, packed for the search.
    struct strip_end {
        uint64_t m_left = 0;
        uint64_t m_right = 0;
        bool operator==(const strip_end& e) const { return m_left == e.m_left && m_right == e.m_right; }
    };
    static strip_end end_of(const point& left, const point& right);

    array<array<point>> m_strips;
    array<strip_end> m_ends;  // one per strip
    int m_last_strip_used = -1;
};

} // namespace swfrt
