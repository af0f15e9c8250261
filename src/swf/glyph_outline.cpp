/*
 * Builds a glyph's shape from contour calls and widens its bounding box with each point. move_to
 * closes the contour before it, so only the last one depends on finish, which has to follow the
 * final edge.
 */
#include "swf/glyph_outline.h"

#include <algorithm>

namespace swfrt {

glyph_outline::glyph_outline(player* owner) : shape_character_def(owner)
{
    m_glyph_outline = true;
}

void glyph_outline::close_contour()
{
    if (m_paths.is_empty())
        return;
    path& open = m_paths.back();
    if (open.m_edges.is_empty())
        return;
    // A contour that already ends at its start gets no extra edge.
    const edge& last = open.m_edges.back();
    if (last.m_ax != open.m_ax || last.m_ay != open.m_ay)
        open.m_edges.push_back(edge(open.m_ax, open.m_ay, open.m_ax, open.m_ay));
}

void glyph_outline::enclose(float x, float y)
{
    // The first point replaces the box, so the initial rect never counts as a point.
    if (!m_has_points) {
        m_bound = rect(x, x, y, y);
        m_has_points = true;
        return;
    }
    m_bound.m_x_min = std::min(m_bound.m_x_min, x);
    m_bound.m_x_max = std::max(m_bound.m_x_max, x);
    m_bound.m_y_min = std::min(m_bound.m_y_min, y);
    m_bound.m_y_max = std::max(m_bound.m_y_max, y);
}

void glyph_outline::move_to(float x, float y)
{
    close_contour();
    x = finite_or_zero(x);
    y = finite_or_zero(y);
    // Fill 0 is the text's style, as in a font tag's glyphs.
    m_paths.push_back(path(x, y, 1, 0, 0));
    enclose(x, y);
}

void glyph_outline::line_to(float x, float y)
{
    if (m_paths.is_empty())
        move_to(0, 0);
    // A control point equal to the anchor makes the edge straight.
    const edge e(x, y, x, y);
    m_paths.back().m_edges.push_back(e);
    enclose(e.m_ax, e.m_ay);
}

void glyph_outline::curve_to(float cx, float cy, float ax, float ay)
{
    if (m_paths.is_empty())
        move_to(0, 0);
    const edge e(cx, cy, ax, ay);
    m_paths.back().m_edges.push_back(e);
    // The control point counts as well, so the box can exceed the curve but holds all of it.
    enclose(e.m_cx, e.m_cy);
    enclose(e.m_ax, e.m_ay);
}

void glyph_outline::finish()
{
    close_contour();
    flush_cache();
}

} // namespace swfrt
