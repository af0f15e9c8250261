#pragma once
// Collects the trapezoids of one fill style as triangle strips: a trapezoid
// whose top corners are exactly the last two points of a strip extends it
// by two points; the strips are joined into one at the end through
// degenerate triangles.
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
    array<array<point>> m_strips;
    int m_last_strip_used = -1;
};

} // namespace swfrt
