#pragma once
// The outline of a shape: paths of consecutive straight and quadratic
// edges, each path with the fill styles on its two sides and a line style.
#include "swf/container_array.h"

namespace swfrt {

// Twips. A straight edge has its control point on its anchor.
struct edge {
    float m_cx = 0;
    float m_cy = 0;
    float m_ax = 0;
    float m_ay = 0;

    edge() = default;
    // Non-finite coordinates are stored as 0.
    edge(float cx, float cy, float ax, float ay);
    bool is_straight() const { return m_cx == m_ax && m_cy == m_ay; }
};

struct path {
    int m_fill0 = 0;  // 0 none, n fill style n-1, -1 after a new-styles reset
    int m_fill1 = 0;
    int m_line = 0;
    float m_ax = 0;  // start
    float m_ay = 0;
    array<edge> m_edges;
    // The empty marker of a new-styles record: it ends one group of paths
    // that is tessellated by itself.
    bool m_new_shape = false;

    path() = default;
    path(float ax, float ay, int fill0, int fill1, int line)
        : m_fill0(fill0), m_fill1(fill1), m_line(line), m_ax(ax), m_ay(ay)
    {
    }

    bool is_empty() const { return m_edges.is_empty(); }
    // Even-odd test of this path's own edges; a path whose fill 0 is
    // negative contains nothing.
    bool point_test(float x, float y) const;
};

} // namespace swfrt
