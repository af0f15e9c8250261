/*
 * Passes drawing and hit tests of a placed instance on to its definition, and hits nothing without
 * one.
 */
#include "swf/generic_character.h"

namespace swfrt {

generic_character::generic_character(player* owner, character_def* def, character* parent, int id)
    : character(owner, parent, id), m_def(def)
{
}

character* generic_character::get_topmost_mouse_entity(float x, float y)
{
    if (!m_def)
        return nullptr;
    point local;
    // The inverse matrix brings the parent's point into the definition's own space.
    get_matrix().transform_by_inverse(&local, point(x, y));
    return m_def->point_test_local(local.m_x, local.m_y) ? this : nullptr;
}

void generic_character::display()
{
    if (!is_visible())
        return;
    if (m_def)
        m_def->display(this);
    // Reached without a definition too, but not when hidden.
    do_display_callback();
}

} // namespace swfrt
