#pragma once
// character: the display object. Every instance on a display list (movie
// clips, shapes, bitmaps, texts) derives from it, and, being an as_object,
// is also a script object with members. Placement is shared, not copied:
// a placed character points at the matrix, colour transform and effect of
// the place tag that put it there, or at the shared identity values, and
// gets an override record of its own only when something changes one.
#include <cstdarg>
#include <cstdint>

#include "swf/container.h"
#include "swf/effect.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class action_buffer;
class character;
class character_def;
class execute_tag;
class movie_definition;
struct swf_event;

// What a display callback gets: the character and its world transforms.
struct render_state {
    character* m_character;
    const matrix& m_world_matrix;
    const cxform& m_world_cxform;
};
using display_callback = void (*)(render_state& state, void* user_data);

class character : public as_object {
public:
    enum play_state : uint8_t {
        PLAY = 0,
        STOP = 1,
    };

    // The drag state of startDrag, kept by the root.
    struct drag_state {
        weak_ptr<character> m_character;
        bool m_lock_center = false;
        bool m_bound = false;
        rect m_bound_rect;     // parent coordinates, twips
        float m_origin_x = 0;  // mouse relative to the origin when the drag began
        float m_origin_y = 0;
    };

    // The override record, made on the first change of a placement part.
    struct custom {
        cxform m_cxform;
        matrix m_matrix;
        effect m_effect;
        display_callback m_callback = nullptr;
        void* m_user_data = nullptr;
    };

    character(player* owner, character* parent, int id);
    ~character() override;

    bool is(int class_id) const override { return class_id == AS_CHARACTER || class_id == AS_OBJECT; }
    void set_member(const vx_stringi& name, const as_value& value) override;
    bool get_member(const vx_stringi& name, as_value* out) override;
    void advance(float) override {}

    // Containers, buttons and text fields override these.
    virtual character* get_topmost_mouse_entity(float /*x*/, float /*y*/) { return nullptr; }
    virtual bool hit_test(float /*x*/, float /*y*/) { return false; }
    virtual void get_mouse_state(int* x, int* y, int* buttons);
    virtual bool get_track_as_menu() const { return false; }
    virtual float get_pixel_scale() const { return 1.0f; }
    virtual character* get_character(int /*id*/) { return nullptr; }
    virtual movie_definition* get_movie_definition();
    virtual character_def* find_exported_resource(const vx_string& name);
    virtual const char* call_method_args(const char* /*name*/, const char* /*format*/, va_list /*args*/)
    {
        return nullptr;
    }
    virtual vx_string call_method(const char* /*name*/, as_value* /*args*/, int /*nargs*/) { return vx_string(); }
    virtual void set_play_state(play_state) {}
    virtual play_state get_play_state() const { return STOP; }
    virtual bool goto_labeled_frame(const char* /*label*/) { return false; }
    virtual execute_tag* find_previous_replace_or_add_tag(int /*frame*/, int /*depth*/, int /*id*/)
    {
        return nullptr;
    }
    virtual void clear_display_objects() {}
    virtual void remove_display_object(character*) {}
    virtual character* add_display_object(uint16_t /*id*/, const vx_string& /*name*/,
                                          const array<swf_event*>& /*events*/, int /*depth*/,
                                          bool /*replace_if_depth_is_occupied*/, const cxform*, const matrix*,
                                          const effect*, float /*ratio*/, uint16_t /*clip_depth*/)
    {
        return nullptr;
    }
    virtual void move_display_object(int /*depth*/, const cxform*, const matrix*, const effect*, float /*ratio*/,
                                     uint16_t /*clip_depth*/)
    {
    }
    virtual void replace_display_object(uint16_t /*id*/, const char* /*name*/, int /*depth*/, const cxform*,
                                        const matrix*, const effect*, float /*ratio*/, uint16_t /*clip_depth*/)
    {
    }
    virtual void remove_display_object(int /*depth*/, int /*id*/) {}
    virtual void execute_frame_tags(int /*frame*/, bool /*state_only*/) {}
    // Queues a frame's action buffer to run after its display-list changes.
    virtual void add_action_buffer(action_buffer* /*buffer*/) {}
    // Runs the action tags of the frame named by a number or a label.
    virtual void call_frame_actions(const as_value& /*frame*/) {}
    virtual void remove_display_object(const vx_string& /*name*/) {}
    // Run-time children (duplicateMovieClip and loading a movie into a
    // clip); characters without children make none.
    virtual character* clone_display_object(const vx_string& /*name*/, int /*depth*/) { return nullptr; }
    virtual character* replace_me(movie_definition* /*def*/) { return nullptr; }
    virtual void get_drag_state(drag_state* state);
    virtual void set_drag_state(const drag_state&) {}
    virtual void stop_drag() {}
    virtual void set_background_color(const rgba&) {}
    virtual void set_background_alpha(float) {}
    virtual float get_background_alpha() const { return 1.0f; }
    virtual void set_display_viewport(int, int, int, int) {}
    virtual void set_display_bounds(int, int, int, int) {}
    virtual void* get_userdata() { return nullptr; }
    virtual void set_userdata(void*) {}
    virtual void set_variable(const char* /*path*/, const char* /*value*/) {}
    virtual void set_variable(const char* /*path*/, const wchar_t* /*value*/) {}
    virtual const char* get_variable(const char* /*path*/) const { return ""; }
    virtual void attach_display_callback(const char* /*path*/, display_callback, void* /*user_data*/) {}
    virtual void update_world_matrix();
    virtual void update_world_cxform();
    virtual void display() {}
    virtual float get_height();  // twips
    virtual float get_width();
    // The definition's bound mapped through the current matrix.
    virtual void get_bound(rect* bound);
    virtual character_def* get_character_def() { return nullptr; }
    virtual character* get_root_movie();
    virtual int get_current_frame() const { return -1; }
    virtual int get_frame_count() const { return -1; }
    virtual int get_loading_frame() const { return -1; }
    virtual bool has_looped() const { return false; }
    virtual void goto_frame(int /*frame*/) {}
    virtual bool get_accept_anim_moves() const { return true; }
    virtual void set_visible(bool visible) { m_visible = visible; }
    virtual bool get_visible() const { return m_visible; }
    virtual void set_display_callback(display_callback callback, void* user_data);
    virtual void do_display_callback();
    virtual bool has_keypress_event() { return false; }
    virtual bool can_handle_mouse_event() { return false; }
    virtual bool is_visible() { return true; }
    virtual int get_movie_version() { return 0; }
    virtual int get_movie_width() { return 0; }
    virtual int get_movie_height() { return 0; }
    virtual float get_movie_fps() { return 0; }
    virtual bool is_enabled() const { return true; }

    // Passes the variable arguments to call_method_args.
    const char* call_method(const char* name, const char* format, ...);

    // Identity and placement.
    int get_id() const { return m_id; }
    // The living parent; a dead link is cleared.
    character* get_parent() const { return m_parent.get_ptr(); }
    void set_parent(character* parent) { m_parent = parent; }
    const vx_string& get_name() const { return m_name; }
    void set_name(const vx_string& name);
    // Entries of display list name indexes that may name this character:
    // never fewer than there are (a list that goes leaves its own counted).
    int get_index_entries() const { return m_index_entries; }
    void add_index_entry() { ++m_index_entries; }
    void drop_index_entry()
    {
        if (m_index_entries > 0)
            --m_index_entries;
    }
    uint16_t get_depth() const { return m_depth; }
    void set_depth(int depth) { m_depth = static_cast<uint16_t>(depth); }
    uint16_t get_clip_depth() const { return m_clip_depth; }
    void set_clip_depth(uint16_t clip_depth) { m_clip_depth = clip_depth; }
    float get_ratio() const { return m_ratio; }
    void set_ratio(float ratio) { m_ratio = ratio; }
    bool get_handles_mouse() const { return m_handles_mouse; }
    // Set by an assigned mouse handler; the menus also set and clear it.
    void set_handles_mouse(bool on = true) { m_handles_mouse = on; }

    const matrix& get_matrix() const { return *m_matrix; }
    const cxform& get_cxform() const { return *m_cxform; }
    const effect& get_effect() const { return *m_effect; }
    const matrix* get_matrix_ptr() const { return m_matrix; }
    const cxform* get_cxform_ptr() const { return m_cxform; }
    const effect* get_effect_ptr() const { return m_effect; }
    // Point at shared placement parts (the display list's placement); the
    // world caches go stale when the pointer changes.
    void set_matrix_ptr(const matrix* m);
    void set_cxform_ptr(const cxform* cx);
    void set_effect_ptr(const effect* e) { m_effect = e; }
    // Own copies in the override record.
    void set_matrix(const matrix& m);
    void set_cxform(const cxform& cx);
    void set_effect(const effect& e);
    bool has_own_matrix() const { return m_custom && m_matrix == &m_custom->m_matrix; }
    bool has_own_cxform() const { return m_custom && m_cxform == &m_custom->m_cxform; }
    bool has_own_effect() const { return m_custom && m_effect == &m_custom->m_effect; }
    const custom* get_custom() const { return m_custom; }

    const matrix& get_world_matrix();
    const cxform& get_world_cxform();
    bool is_world_matrix_stale() const { return m_world_matrix_stale; }
    void set_world_matrix_stale() { m_world_matrix_stale = true; }
    void set_world_cxform_stale() { m_world_cxform_stale = true; }
    // The outermost non-zero blend mode of the character and its ancestors.
    int get_blend_mode() const;

    // Moves the character under the mouse while it is dragged.
    void do_mouse_drag();
    // The "_target" path.
    vx_string get_target_path() const;

protected:
    custom* get_or_make_custom();

    int m_id;
    weak_ptr<character> m_parent;
    vx_string m_name;
    int m_index_entries = 0;
    const cxform* m_cxform = &cxform::identity;
    const matrix* m_matrix = &matrix::identity;
    const effect* m_effect = &effect::identity;
    custom* m_custom = nullptr;
    cxform m_world_cxform;
    matrix m_world_matrix;
    float m_ratio = 0.0f;
    uint16_t m_depth = 0;
    uint16_t m_clip_depth = 0;
    bool m_world_matrix_stale = true;
    bool m_world_cxform_stale = true;
    bool m_visible = true;
    bool m_handles_mouse = false;
};

} // namespace swfrt
