/*
 * Runs a placed button. The constructor makes the children, kept at the same index as their
 * records, and the mouse state then filters which of them are displayed, advanced and measured.
 * Picking ignores both state and children and tests the definitions of the hit records. on_event
 * is where the mouse state changes; it hands mouse transitions and key presses to run_actions,
 * which runs the matching actions in the parent sprite. Methods that may run other code hold local
 * references, so that the button outlives the call.
 */
#include "swf/button_character_instance.h"

#include "swf/action_buffer.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

// Key indices below 32 of a condition: the key code, 0 for none.
const uint8_t s_key_codes[32] = {
    0, 37, 39, 36, 35, 45, 46, 0, 8, 0, 0, 0, 0, 13, 38, 40, 34, 33, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

} // namespace

// Indices 32 to 127 are their own key code, smaller ones go through the table, and the rest give
// 0. So 65 gives 65, 14 gives 38, and 9 gives 0.
int button_character_instance::key_code_of_index(int index)
{
    if (index >= 32 && index <= 127)
        return index;
    return index >= 0 && index < 32 ? s_key_codes[index] : 0;
}

button_character_instance::button_character_instance(button_character_definition* def, character* parent, int id)
    : character(def ? def->player_for(parent) : nullptr, parent, id), m_def(def)
{
    if (!def)
        return;
    array<button_record>& records = def->get_records();
    // Sized before the loop so that child i belongs to record i even when records are skipped; a
    // skipped one leaves a null slot, which the other methods test for.
    m_record_characters.resize(records.size());
    player* owner = get_player();
    // Every movie definition is a movie_definition_sub.
    movie_definition* found = parent ? parent->get_movie_definition() : nullptr;
    movie_definition_sub* movie =
        found && found->is(AS_MOVIE_DEFINITION) ? static_cast<movie_definition_sub*>(found) : nullptr;
    for (int i = 0; i < records.size(); ++i) {
        button_record& record = records[i];
        // The lookup result is stored in the shared definition, so later instances of this button
        // can use it without another lookup.
        if (!record.m_character_def && movie)
            record.m_character_def = movie->get_character_def(record.m_character_id);
        // A record naming no definition has no child; every other
        // operation skips it.
        if (!record.m_character_def)
            continue;
        // This must come before the child is made: a nested button builds its own children in its
        // constructor, so a cycle would recurse without end. If A places B and B places A, the
        // inner B finds A among its parents and stops there.
        if (is_own_ancestor(record.m_character_def)) {
            log_error("button: character %d places itself again; the nested instance is not made\n",
                      record.m_character_id);
            continue;
        }
        // Definitions without a cycle can still multiply: ten records at each of five levels make
        // 100000 characters at the lowest one.
        if (owner && owner->get_character_count() >= player::k_max_characters) {
            log_error("button: character %d refused, the display tree is too large\n", record.m_character_id);
            continue;
        }
        smart_ptr<character> child(record.m_character_def->create_character_instance(this, id));
        if (!child)
            continue;
        // The record's filters and blend mode are kept, not applied.
        child->set_matrix(record.m_matrix);
        child->set_cxform(record.m_cxform);
        m_record_characters[i] = child;
    }
}

button_character_instance::~button_character_instance() = default;

// Starts at this button itself, so a record that places its own button is caught as well as a
// longer cycle.
bool button_character_instance::is_own_ancestor(const character_def* def)
{
    for (character* c = this; c; c = c->get_parent()) {
        if (c->get_character_def() == def)
            return true;
    }
    return false;
}

void button_character_instance::visit_refs(ref_visitor& visitor)
{
    character::visit_refs(visitor);
    // The children belong to their records: reached, never cut.
    for (const smart_ptr<character>& child : m_record_characters) {
        if (child)
            visitor.reach(child.get_ptr());
    }
}

character* button_character_instance::get_record_character(int index) const
{
    return index >= 0 && index < m_record_characters.size() ? m_record_characters[index].get_ptr() : nullptr;
}

// The hit flag plays no part, so a record with that flag alone is never drawn. A record with
// several state flags stays shown across those states, with the same child.
bool button_character_instance::is_shown(const button_record& record) const
{
    switch (m_mouse_state) {
    case UP:
        return record.m_up;
    case DOWN:
        return record.m_down;
    case OVER:
        return record.m_over;
    default:
        return false;
    }
}

void button_character_instance::display()
{
    if (!is_visible() || !m_def)
        return;
    array<button_record>& records = m_def->get_records();
    for (int i = 0; i < m_record_characters.size() && i < records.size(); ++i) {
        character* child = m_record_characters[i].get_ptr();
        if (child && is_shown(records[i]))
            child->display();
    }
    do_display_callback();
}

void button_character_instance::advance(float delta)
{
    do_mouse_drag();
    if (!m_def)
        return;
    // Holds the button, as the copy in the loop holds the child, in case a child's advance drops
    // the other references to them.
    smart_ptr<button_character_instance> keep(this);
    array<button_record>& records = m_def->get_records();
    for (int i = 0; i < m_record_characters.size() && i < records.size(); ++i) {
        smart_ptr<character> child = m_record_characters[i];
        if (!child)
            continue;
        // A hidden child does not move on in time; it only gets the alive call.
        if (is_shown(records[i]))
            child->advance(delta);
        else
            child->alive();
    }
}

void button_character_instance::alive()
{
    character::alive();
    for (const smart_ptr<character>& child : m_record_characters) {
        if (child)
            child->alive();
    }
}

// Unlike advance, this reaches the children of hidden records too.
void button_character_instance::execute_frame_tags(int frame, bool state_only)
{
    smart_ptr<button_character_instance> keep(this);
    for (int i = 0; i < m_record_characters.size(); ++i) {
        smart_ptr<character> child = m_record_characters[i];
        if (child)
            child->execute_frame_tags(frame, state_only);
    }
}

// The point goes from parent to button to record coordinates by two inverse transforms. With plain
// offsets, a button at x 1000 and a record at x 200 turn 1250 into 250 and then 50, which is
// tested against the record's definition. The result is the button, never a child.
character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible() || !m_def)
        return nullptr;
    point local;
    get_matrix().transform_by_inverse(&local, point(x, y));
    for (const button_record& record : m_def->get_records()) {
        if (!record.m_hit_test || !record.m_character_def)
            continue;
        point in_record;
        record.m_matrix.transform_by_inverse(&in_record, local);
        if (record.m_character_def->point_test_local(in_record.m_x, in_record.m_y))
            return this;
    }
    return nullptr;
}

// The box starts inverted, minimum above maximum, so the first child's bounds replace it. With no
// shown child it stays inverted, which is how a caller can tell that it is empty.
void button_character_instance::get_bound(rect* bound)
{
    *bound = rect(3.4028235e38f, -3.4028235e38f, 3.4028235e38f, -3.4028235e38f);
    if (!m_def)
        return;
    array<button_record>& records = m_def->get_records();
    for (int i = 0; i < m_record_characters.size() && i < records.size(); ++i) {
        character* child = m_record_characters[i].get_ptr();
        if (!child || !is_shown(records[i]))
            continue;
        rect child_bound(3.4028235e38f, -3.4028235e38f, 3.4028235e38f, -3.4028235e38f);
        child->get_bound(&child_bound);
        // An inverted box means an empty child; transforming its huge limits would spoil the
        // union.
        if (child_bound.m_x_min > child_bound.m_x_max)
            continue;
        rect placed;
        // Child bounds are in button coordinates and the result is in the parent's. Children
        // spanning x 0 to 100 and 50 to 300 in a button moved by 1000 give 1000 to 1300.
        placed.enclose_transformed_rect(get_matrix(), child_bound);
        bound->m_x_min = placed.m_x_min < bound->m_x_min ? placed.m_x_min : bound->m_x_min;
        bound->m_x_max = placed.m_x_max > bound->m_x_max ? placed.m_x_max : bound->m_x_max;
        bound->m_y_min = placed.m_y_min < bound->m_y_min ? placed.m_y_min : bound->m_y_min;
        bound->m_y_max = placed.m_y_max > bound->m_y_max ? placed.m_y_max : bound->m_y_max;
    }
}

character* button_character_instance::get_root_movie()
{
    character* parent = get_parent();
    return parent ? parent->get_root_movie() : nullptr;
}

// Without a parent the outputs are left as they were, so callers should set them first.
void button_character_instance::get_mouse_state(int* x, int* y, int* buttons)
{
    if (character* parent = get_parent())
        parent->get_mouse_state(x, y, buttons);
}

bool button_character_instance::has_keypress_event()
{
    if (!m_def)
        return false;
    for (const button_action* action : m_def->get_actions()) {
        if (action->key_index() != 0)
            return true;
    }
    return false;
}

// A non-null key selects matching by key code, otherwise the transition bits decide. Matching
// actions run in file order, not just the first. The caller must have checked m_def and must hold
// the parent and the definition, since an action may release them.
bool button_character_instance::run_actions(character* parent, int bits, const event_id* key)
{
    if (!parent->is(AS_SPRITE))
        return false;
    sprite_instance* clip = static_cast<sprite_instance*>(parent);
    bool ran = false;
    for (const button_action* action : m_def->get_actions()) {
        bool match = false;
        if (key) {
            // The test for 0 keeps actions without a key from matching an event whose key code is
            // 0.
            const int code = key_code_of_index(action->key_index());
            match = code != 0 && key->m_id == event_id::KEY_PRESS && key->m_key_code == code && !key->m_args;
        } else {
            // One action can answer several transitions: conditions 0x0009 match both 0x0001 and
            // 0x0008. The bits passed in stay below the key index, which starts at bit 9.
            match = (action->m_conditions & bits) != 0;
        }
        if (!match)
            continue;
        clip->do_actions(action->m_actions);
        ran = true;
    }
    return ran;
}

// Returns whether an action ran, not whether the state changed: a press with no matching action
// still switches to the down records and returns false.
bool button_character_instance::on_event(const event_id& id)
{
    smart_ptr<button_character_instance> keep(this);
    smart_ptr<character> parent(get_parent());
    smart_ptr<button_character_definition> def(m_def);
    if (!parent || !def)
        return false;
    if (id.m_id == event_id::KEY_PRESS)
        return run_actions(parent.get_ptr(), 0, &id);
    int bits = 0;
    // The state is set before the actions run, so they already see the new one. Roll over, press
    // and release move it through OVER, DOWN, OVER and send bits 0x0001, 0x0004 and 0x0008.
    switch (id.m_id) {
    case event_id::PRESS:
        m_mouse_state = DOWN;
        bits = button_action::OVER_UP_TO_OVER_DOWN;
        break;
    case event_id::RELEASE:
        m_mouse_state = OVER;
        bits = button_action::OVER_DOWN_TO_OVER_UP;
        break;
    case event_id::RELEASE_OUTSIDE:
        m_mouse_state = UP;
        bits = button_action::OUT_DOWN_TO_IDLE;
        break;
    case event_id::ROLL_OVER:
        m_mouse_state = OVER;
        bits = button_action::IDLE_TO_OVER_UP;
        break;
    case event_id::ROLL_OUT:
        m_mouse_state = UP;
        bits = button_action::OVER_UP_TO_IDLE;
        break;
    case event_id::DRAG_OVER:
        m_mouse_state = DOWN;
        bits = button_action::OUT_DOWN_TO_OVER_DOWN;
        break;
    case event_id::DRAG_OUT:
        // While the press is held outside, the over records show, not the up ones; DRAG_OVER leads
        // back to DOWN and RELEASE_OUTSIDE to UP.
        m_mouse_state = OVER;
        bits = button_action::OVER_DOWN_TO_OUT_DOWN;
        break;
    default:
        return false;
    }
    return run_actions(parent.get_ptr(), bits, nullptr);
}

} // namespace swfrt
