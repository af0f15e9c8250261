/*
 * Collects trapezoids into triangle strips and joins them into one list of coordinates.
 * add_trapezoid extends a strip whose last edge is the trapezoid's top edge, or starts a new one;
 * flush links the strips and leaves the stored ones unchanged. m_ends[i] holds the last edge of
 * m_strips[i], so the two arrays must change together.
 */
#include "swf/tri_stripper.h"

#include <cstring>

namespace swfrt {

namespace {

bool same(const point& a, const point& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y;
}

} // namespace

tri_stripper::strip_end tri_stripper::end_of(const point& left, const point& right)
{
    // Equal ends are equal bit patterns, as point::bitwise_equal compares.
    strip_end e;
    static_assert(sizeof e.m_left == sizeof(point), "a point is its two floats");
    std::memcpy(&e.m_left, &left, sizeof e.m_left);
    std::memcpy(&e.m_right, &right, sizeof e.m_right);
    return e;
}

void tri_stripper::add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1)
{
    if (!l0.bitwise_equal(r0)) {
        const strip_end top = end_of(l0, r0);
        const int count = m_strips.size();
        // After the last strip used first, then from the start up to it.
        for (int pass = 0; pass < 2; ++pass) {
            // When trapezoids arrive in the same order row after row, the strip after the last one
            // used is the match, so it is tried first.
            const int from = pass == 0 ? m_last_strip_used + 1 : 0;
            const int to = pass == 0 ? count : m_last_strip_used + 1;
            for (int i = from; i < to; ++i) {
                if (m_ends[i] == top) {
                    array<point>& strip = m_strips[i];
                    strip.push_back(l1);
                    strip.push_back(r1);
                    m_ends[i] = end_of(l1, r1);
                    m_last_strip_used = i;
                    return;
                }
            }
        }
    }
    m_strips.resize(m_strips.size() + 1);
    array<point>& strip = m_strips.back();
    strip.reserve(6);
    strip.push_back(l0);
    strip.push_back(r0);
    strip.push_back(l1);
    strip.push_back(r1);
    m_ends.push_back(end_of(l1, r1));
}

void tri_stripper::flush(array<float>* coords) const
{
    coords->resize(0);
    if (m_strips.is_empty())
        return;
    // Each join adds at most two points: one block holds the whole strip.
    int bound = 0;
    for (int s = 0; s < m_strips.size(); ++s)
        bound += m_strips[s].size() + 2;
    array<point> joined;
    joined.reserve(bound);
    for (int i = 0; i < m_strips[0].size(); ++i)
        joined.push_back(m_strips[0][i]);
    for (int s = 1; s < m_strips.size(); ++s) {
        const array<point>& strip = m_strips[s];
        const point last = joined.back();
        // Each strip has at least the four points of its first trapezoid, so the last two points
        // and strip[1] exist.
        const point prev = joined[joined.size() - 2];
        int from = 0;
        if (same(last, strip[1]) && same(prev, strip[0])) {
            from = 2;
        } else if (same(last, strip[0]) && same(prev, strip[1])) {
            // The strip starts on the same edge with its ends swapped: after P, L the extra P
            // gives P, L, P, a triangle of zero area that turns the edge round.
            joined.push_back(prev);
            from = 2;
        } else {
            // Repeating the last point and the first of the next strip puts four triangles of zero
            // area between the two, so nothing is drawn in the gap.
            joined.push_back(last);
            joined.push_back(strip[0]);
        }
        for (int i = from; i < strip.size(); ++i)
            joined.push_back(strip[i]);
    }
    coords->resize(joined.size() * 2);
    for (int i = 0; i < joined.size(); ++i) {
        (*coords)[2 * i] = joined[i].m_x;
        (*coords)[2 * i + 1] = joined[i].m_y;
    }
}

} // namespace swfrt
