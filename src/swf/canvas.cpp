/*
 * Builds a shape from pen commands. Fill and line styles are appended to lists, and the current
 * ones are kept as indices counted from 1, with 0 for none. Moves and style changes start a new
 * path at the pen; lines and curves extend the current path, opening one if there is none. Changes
 * end in flush_cache so that nothing cached from the old outline is used.
 */
#include "swf/canvas.h"

namespace swfrt {

canvas::canvas(player* owner) : shape_character_def(owner)
{
}

canvas& canvas::operator=(const canvas& other)
{
    shape_character_def::operator=(other);
    m_pen_x = other.m_pen_x;
    m_pen_y = other.m_pen_y;
    m_current_fill = other.m_current_fill;
    m_current_line = other.m_current_line;
    m_current_path = other.m_current_path;
    flush_cache();
    return *this;
}

// Adds a straight edge back to the start unless the path ends there: 0,0 to 100,0 to 100,50 gets
// an edge to 0,0. Callers flush the cache.
void canvas::close_current_path()
{
    if (m_current_path < 0 || m_current_path >= m_paths.size())
        return;
    path& open = m_paths[m_current_path];
    if (open.m_edges.is_empty())
        return;
    const edge& last = open.m_edges.back();
    if (last.m_ax != open.m_ax || last.m_ay != open.m_ay)
        open.m_edges.push_back(edge(open.m_ax, open.m_ay, open.m_ax, open.m_ay));
}

void canvas::add_path(bool new_shape)
{
    // The old path must be closed before m_current_path moves on, since a fill needs a closed
    // outline.
    if (m_current_fill > 0)
        close_current_path();
    path p(m_pen_x, m_pen_y, m_current_fill, 0, m_current_line);
    p.m_new_shape = new_shape;
    m_paths.push_back(p);
    m_current_path = m_paths.size() - 1;
    flush_cache();
}

void canvas::move_to(float x, float y)
{
    x = finite_or_zero(x);
    y = finite_or_zero(y);
    // Moving to where the pen already is would only add an empty path.
    if (x == m_pen_x && y == m_pen_y)
        return;
    m_pen_x = x;
    m_pen_y = y;
    add_path(false);
}

void canvas::line_to(float x, float y)
{
    if (m_current_path < 0)
        add_path(true);
    m_pen_x = finite_or_zero(x);
    m_pen_y = finite_or_zero(y);
    m_paths[m_current_path].m_edges.push_back(edge(m_pen_x, m_pen_y, m_pen_x, m_pen_y));
    flush_cache();
}

void canvas::curve_to(float cx, float cy, float ax, float ay)
{
    if (m_current_path < 0)
        add_path(true);
    m_pen_x = finite_or_zero(ax);
    m_pen_y = finite_or_zero(ay);
    m_paths[m_current_path].m_edges.push_back(edge(cx, cy, m_pen_x, m_pen_y));
    flush_cache();
}

void canvas::begin_fill(const rgba& color)
{
    fill_style solid;
    solid.set_color(color);
    m_fill_styles.push_back(solid);
    // The size after the push is the index counted from 1, so the first fill is 1.
    m_current_fill = m_fill_styles.size();
    add_path(true);
}

void canvas::set_line_style(uint16_t width, const rgba& color)
{
    m_line_styles.push_back(line_style(width, color));
    m_current_line = m_line_styles.size();
    add_path(false);
}

void canvas::end_fill()
{
    close_current_path();
    // With -1 the next line or curve opens a path of its own. The line style stays in force.
    m_current_path = -1;
    m_current_fill = 0;
    flush_cache();
}

} // namespace swfrt
