/*
 * Decides whether a point lies inside a path. The edges are walked in stored order, each starting
 * at the anchor of the one before, and the crossings with a ray towards +x are counted; an odd
 * count means inside. Straight edges are settled in place, curved ones by solving a quadratic. No
 * closing edge is added.
 */
#include "swf/shape_path.h"

#include <cmath>

#include "swf/swfrt_types.h"

namespace swfrt {

edge::edge(float cx, float cy, float ax, float ay)
    : m_cx(finite_or_zero(cx)), m_cy(finite_or_zero(cy)), m_ax(finite_or_zero(ax)), m_ay(finite_or_zero(ay))
{
}

namespace {

// Crossings of the ray from (x, y) towards +x with a quadratic edge.
int curve_crossings(float x, float y, float x0, float y0, const edge& e)
{
    const float cx = e.m_cx;
    const float cy = e.m_cy;
    const float ax = e.m_ax;
    const float ay = e.m_ay;
    if ((y0 < y && cy < y && ay < y) || (y0 > y && cy > y && ay > y) || (x0 < x && cx < x && ax < x))
        return 0;
    const float k2 = y0 - 2 * cy + ay;
    const float k1 = 2 * (cy - y0);
    const float k0 = y0 - y;
    const float discriminant = k1 * k1 - 4 * k2 * k0;
    if (discriminant < 0)
        return 0;
    const float s = std::sqrt(discriminant);
    // q has the sign opposite to k1, so near-equal numbers are never subtracted. With heights 0,
    // 10, 0 and y 3.75, k2 is -20, s 10 and q -15, giving t 0.75 and 0.25.
    const float q = k1 < 0 ? -0.5f * (k1 - s) : -0.5f * (k1 + s);
    auto x_at = [&](float t) { return x0 + 2 * (cx - x0) * t + (x0 - 2 * cx + ax) * t * t; };
    int count = 0;
    if (k2 != 0) {
        const float t1 = q / k2;
        if (t1 >= 0 && t1 < 1 && x < x_at(t1))
            ++count;
    }
    if (q != 0) {
        const float t2 = k0 / q;
        if (t2 >= 0 && t2 < 1 && x < x_at(t2))
            ++count;
    }
    return count;
}

} // namespace

bool path::point_test(float x, float y) const
{
    if (m_edges.is_empty() || m_fill0 < 0)
        return false;
    int crossings = 0;
    float x0 = m_ax;
    float y0 = m_ay;
    for (const edge& e : m_edges) {
        if (e.is_straight()) {
            // Both sides are multiplied by the edge's height difference to avoid a division, so
            // the comparison turns round when that difference is negative.
            const float m = (e.m_ax - x0) * (y - y0) + x0 * (e.m_ay - y0);
            const float o = x * (e.m_ay - y0);
            if (y0 < y && y <= e.m_ay) {
                if (m > o)
                    ++crossings;
            } else if (e.m_ay <= y && y < y0) {
                if (m < o)
                    ++crossings;
            }
        } else {
            crossings += curve_crossings(x, y, x0, y0, e);
        }
        x0 = e.m_ax;
        y0 = e.m_ay;
    }
    return (crossings & 1) != 0;
}

} // namespace swfrt
