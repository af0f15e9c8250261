// What lies under a point: mouse picking for the menu layer, the hit tests
// and bounds of hitTest and getBounds.
#include "swf/runtime_hooks.h"
#include "swf/sprite_instance.h"

namespace swfrt {

// Asks upward through the parents, so a disabled clip also disables the clips nested in it. The
// walk ends at the character without a parent.
bool sprite_instance::is_enabled() const
{
    if (!m_enabled)
        return false;
    const character* parent = get_parent();
    return parent ? parent->is_enabled() : true;
}

// The clip's own handlers are asked before the callback; with no callback installed the answer is
// false.
bool sprite_instance::can_handle_mouse_event()
{
    if (!is_enabled())
        return false;
    if (get_handles_mouse())
        return true;
    mouse_event_callback test = get_sprite_can_handle_mouse_event_callback();
    return test ? test(this) : false;
}

character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
        return nullptr;
    point local;
    // The point arrives in the parent's space, while the children expect this clip's own.
    get_matrix().transform_by_inverse(&local, point(x, y));
    // can_handle_mouse_event() can run a callback from outside, so the clip is held until the
    // search is done.
    smart_ptr<sprite_instance> keep(this);
    bool hit = false;
    character* candidate = nullptr;
    character* last_answer = nullptr;
    // Back to front, so the child drawn last is asked first.
    for (int i = m_display_list.size() - 1; i >= 0; --i) {
        character* child = m_display_list.get_character(i);
        if (!child || !child->get_visible())
            continue;
        character* entity = child->get_topmost_mouse_entity(local.m_x, local.m_y);
        last_answer = entity;
        if (entity) {
            hit = true;
            if (entity->can_handle_mouse_event()) {
                candidate = entity;
                break;
            }
        }
        // An invisible touch area: nothing below it is hit.
        if (child->get_name() == "hitzone")
            break;
    }
    // A clip that handles the mouse itself answers in place of its children, so a button made of
    // several parts acts as one.
    if (candidate)
        return can_handle_mouse_event() ? this : candidate;
    if (!hit)
        return nullptr;
    return can_handle_mouse_event() ? this : last_answer;
}

bool sprite_instance::hit_test(float x, float y, bool shape)
{
    if (shape) {
        if (!get_visible())
            return false;
        point local;
        get_matrix().transform_by_inverse(&local, point(x, y));
        for (int i = 0; i < m_display_list.size(); ++i) {
            character* child = m_display_list.get_character(i);
            if (child && child->get_visible() && child->hit_test(local.m_x, local.m_y))
                return true;
        }
        return false;
    }
    // get_bound() answers in the parent's space; the parent's world matrix brings the box to world
    // space, where the point is compared.
    rect bound;
    get_bound(&bound);
    if (character* parent = get_parent())
        parent->get_world_matrix().transform(&bound);
    return bound.point_test(x, y);
}

bool sprite_instance::hit_test(character* other)
{
    if (!other)
        return false;
    // The two clips may have different parents, so both boxes go to world space before they are
    // compared.
    rect mine;
    get_bound(&mine);
    if (character* parent = get_parent())
        parent->get_world_matrix().transform(&mine);
    rect theirs;
    other->get_bound(&theirs);
    if (character* parent = other->get_parent())
        parent->get_world_matrix().transform(&theirs);
    return mine.bound_test(theirs);
}

void sprite_instance::get_bound(rect* bound)
{
    constexpr float k_limit = 3.4028235e38f;
    // Starts inside out, so the first box replaces all four limits. Without a child of any size it
    // is returned that way.
    rect out(k_limit, -k_limit, k_limit, -k_limit);
    for (int i = 0; i < m_display_list.size(); ++i) {
        character* child = m_display_list.get_character(i);
        if (!child)
            continue;
        rect b;
        child->get_bound(&b);
        // Written as a negation to skip NaN sizes too, along with the inside-out box of an empty
        // nested clip.
        if (!(b.width() > 0.0f) || !(b.height() > 0.0f))
            continue;
        get_matrix().transform(&b);
        if (b.m_x_min < out.m_x_min)
            out.m_x_min = b.m_x_min;
        if (b.m_x_max > out.m_x_max)
            out.m_x_max = b.m_x_max;
        if (b.m_y_min < out.m_y_min)
            out.m_y_min = b.m_y_min;
        if (b.m_y_max > out.m_y_max)
            out.m_y_max = b.m_y_max;
    }
    *bound = out;
}

} // namespace swfrt
