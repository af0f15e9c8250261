#pragma once
// button_character_instance: a placed button. One child per record; the
// mouse state picks which children are drawn and advanced, the hit-test
// records alone decide picking, and on_event moves the state and runs the
// matching condition actions in the parent clip.
#include "swf/button_character_def.h"
#include "swf/character.h"

namespace swfrt {

class button_character_instance : public character {
public:
    enum mouse_state { UP = 0, DOWN = 1, OVER = 2 };

    button_character_instance(button_character_definition* def, character* parent, int id);
    ~button_character_instance() override;

    bool on_event(const event_id& id) override;
    void advance(float delta) override;
    // Parent coordinates in twips: the button when a hit record is under
    // the point.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
    void get_mouse_state(int* x, int* y, int* buttons) override;
    void execute_frame_tags(int frame, bool state_only) override;
    void display() override;
    void get_bound(rect* bound) override;
    character_def* get_character_def() override { return m_def.get_ptr(); }
    character* get_root_movie() override;
    bool has_keypress_event() override;
    bool can_handle_mouse_event() override { return true; }
    void alive() override;
    void visit_refs(ref_visitor& visitor) override;

    int get_button_state() const { return m_mouse_state; }
    // The child of a record, or null.
    character* get_record_character(int index) const;

    // The key code a condition's key index stands for, 0 for none.
    static int key_code_of_index(int index);

private:
    bool is_shown(const button_record& record) const;
    // Whether this button or a parent is an instance of the definition: a
    // record placing it would nest without end.
    bool is_own_ancestor(const character_def* def);
    // Runs every condition action with one of the bits; true when one ran.
    bool run_actions(character* parent, int bits, const event_id* key);

    smart_ptr<button_character_definition> m_def;
    array<smart_ptr<character>> m_record_characters;
    int m_mouse_state = UP;
};

} // namespace swfrt
