#pragma once
// sprite_instance: a playing timeline, the ActionScript MovieClip: the root
// movie's main timeline and every nested clip. It owns a display list of
// children, a position on its definition's timeline, a play state and an
// optional table of frame scripts. Each frame a clip does its own frame
// work and then advances its children, so the tree advances depth first,
// parents before children.
#include "swf/character.h"
#include "swf/display_list.h"
#include "swf/movie_definition.h"

namespace swfrt {

class action_buffer;
class as_environment;
class as_function;
class canvas;
class root;

class sprite_instance : public character {
public:
    sprite_instance(player* owner, movie_definition_sub* def, root* r, character* parent, int id);
    ~sprite_instance() override;

    bool is(int class_id) const override
    {
        return class_id == AS_SPRITE || class_id == AS_CHARACTER || class_id == AS_OBJECT;
    }
    const char* _typeof() override { return "movieclip"; }
    void set_member(const vx_stringi& name, const as_value& value) override;
    bool get_member(const vx_stringi& name, as_value* out) override;
    bool on_event(const event_id& id) override;
    void enumerate(as_environment* env) override;
    void visit_refs(ref_visitor& visitor) override;
    void alive() override;
    void dump(vx_string& indent) override;
    root* get_root() override { return m_root.get_ptr(); }
    as_environment* get_environment() override;
    void advance(float delta) override;
    void notify_set_member(const vx_stringi& name, const as_value& value) override;

    void get_mouse_state(int* x, int* y, int* buttons) override;
    float get_pixel_scale() const override;
    character* get_character(int) override { return nullptr; }
    movie_definition* get_movie_definition() override { return m_def.get_ptr(); }
    character_def* find_exported_resource(const vx_string& name) override;
    const char* call_method_args(const char* name, const char* format, va_list args) override;
    vx_string call_method(const char* name, as_value* args, int nargs) override;
    using character::call_method;
    void set_play_state(play_state state) override { m_play_state = state; }
    play_state get_play_state() const override { return m_play_state; }
    bool goto_labeled_frame(const char* label) override;
    execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) override;
    void clear_display_objects() override { m_display_list.clear(); }
    void remove_display_object(character* ch) override { m_display_list.remove_display_object(ch); }
    character* add_display_object(uint16_t id, const vx_string& name, const array<swf_event*>& events, int depth,
                                  bool replace_if_depth_is_occupied, const cxform* cx, const matrix* m,
                                  const effect* e, float ratio, uint16_t clip_depth) override;
    void move_display_object(int depth, const cxform* cx, const matrix* m, const effect* e, float ratio,
                             uint16_t clip_depth) override;
    void replace_display_object(uint16_t id, const char* name, int depth, const cxform* cx, const matrix* m,
                                const effect* e, float ratio, uint16_t clip_depth) override;
    void remove_display_object(int depth, int id) override { m_display_list.remove_display_object(depth, id); }
    void execute_frame_tags(int frame, bool state_only) override;
    void add_action_buffer(action_buffer* buffer) override;
    void call_frame_actions(const as_value& frame) override;
    void remove_display_object(const vx_string& name) override;
    void get_drag_state(drag_state* state) override;
    void set_drag_state(const drag_state& state) override;
    void stop_drag() override;
    void set_background_color(const rgba& color) override;
    float get_background_alpha() const override;
    void set_variable(const char* path, const char* value) override;
    void set_variable(const char* path, const wchar_t* value) override;
    const char* get_variable(const char* path) const override;
    void attach_display_callback(const char* path, display_callback callback, void* user_data) override;
    void update_world_matrix() override;
    void update_world_cxform() override;
    void display() override;
    character_def* get_character_def() override { return m_def.get_ptr(); }
    character* get_root_movie() override;
    int get_current_frame() const override { return m_current_frame; }
    int get_frame_count() const override { return m_def->get_frame_count(); }
    int get_loading_frame() const override { return m_def->get_loading_frame(); }
    void goto_frame(int target) override;
    bool has_keypress_event() override;
    // False when this clip or an ancestor is disabled.
    bool is_enabled() const override;
    bool can_handle_mouse_event() override;
    // Parent coordinates in twips: the clip under the point that takes
    // mouse events (this clip for its children when it takes them itself).
    character* get_topmost_mouse_entity(float x, float y) override;
    // The shape test.
    bool hit_test(float x, float y) override { return hit_test(x, y, true); }
    // Shape test, or the bounds in the parent's world coordinates.
    bool hit_test(float x, float y, bool shape);
    // Whether the two world bounding boxes meet.
    bool hit_test(character* other);
    // The children's bounds in the parent's coordinates; empty (inverted
    // at the float limits) without visible geometry.
    void get_bound(rect* bound) override;

    // Children made at run time.
    sprite_instance* attach_movie(const vx_string& export_name, const vx_string& name, int depth);
    character* add_empty_movieclip(const char* name, int depth);
    // The drawing canvas, made and placed above every child on first use.
    canvas* get_canvas();
    // clear(): the canvas leaves the display list; the next drawing call
    // makes a new one on the then highest depth.
    void clear_canvas();
    bool has_canvas() const { return m_canvas.get_ptr() != nullptr; }
    // duplicateMovieClip: a copy beside this clip in its parent.
    sprite_instance* clone_display_object(const vx_string& name, int depth) override;
    // A character of the definition in this clip's place; null for the
    // root movie's clip.
    character* replace_me(character_def* def);
    // A loaded movie in this clip's place; for the root movie's clip a new
    // root of the player.
    character* replace_me(movie_definition* def) override;
    movie_definition_sub* get_sprite_definition() const { return m_def.get_ptr(); }

    // A frame number (1-based) as text, or a label.
    void goto_frame(const vx_string& frame);
    void execute_frame_tags_reverse(int frame);
    // A function to call when the frame is entered (addFrameScript).
    void add_script(int frame, as_function* func);
    void set_frame_script(int frame);
    // Runs and empties the action list, then the armed frame script once.
    void do_actions();
    // Runs the buffers in order in this clip's environment.
    void do_actions(const array<action_buffer*>& buffers);
    int get_action_count() const { return m_action_list.size(); }
    int get_goto_action_count() const { return m_goto_action_list.size(); }
    void set_fps(float rate);
    int get_loaded_bytes() const;
    int get_file_bytes() const;
    int get_highest_depth() const { return m_display_list.get_highest_depth(); }
    display_list& get_display_list() { return m_display_list; }
    bool has_advanced() const { return m_has_advanced; }
    bool has_enter_frame() const { return m_has_enter_frame; }

private:
    // Deeper trees than this are refused: a timeline that places itself
    // would otherwise nest without end.
    static constexpr int k_max_nesting = 64;

    // Nesting depth of this clip below the root (0 for a parentless one).
    int nesting() const;

    smart_ptr<movie_definition_sub> m_def;
    weak_ptr<root> m_root;
    display_list m_display_list;
    // Buffers queued by this frame's action tags, run by do_actions, and
    // those a goto collected, run at the start of the next advance.
    array<action_buffer*> m_action_list;
    array<action_buffer*> m_goto_action_list;
    array<bool>* m_init_actions_executed = nullptr;
    as_environment* m_environment = nullptr;
    int m_current_frame = 0;
    play_state m_play_state = PLAY;
    bool m_has_enter_frame = false;
    bool m_enabled = true;
    bool m_has_advanced = false;
    hash<int, smart_ptr<as_function>>* m_frame_scripts = nullptr;
    smart_ptr<character> m_canvas;  // the canvas's instance on the display list
    smart_ptr<as_function> m_frame_script;
};

} // namespace swfrt
