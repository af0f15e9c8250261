#pragma once
// root: one playing movie. It holds the definition and the root movie clip,
// turns elapsed time into frames at the movie's rate, runs the player's
// collector every 2 seconds of played time, maps the movie's frame into the
// screen viewport when drawing, and keeps the playing state the clips
// share (mouse, drag, focus, background, key and advance listeners).
#include <cstdarg>

#include "swf/character.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_listener.h"

namespace swfrt {

class movie_def_impl;
class movie_definition;

class root : public ref_counted {
public:
    // Made by movie_def_impl::create_root, which then gives it its clip.
    root(player* owner, movie_def_impl* def);
    ~root() override;

    void set_root_movie(character* movie) { m_movie = movie; }
    character* get_root_movie() const { return m_movie.get_ptr(); }
    movie_definition* get_movie_definition();
    movie_def_impl* get_movie_def_impl() const { return m_def.get_ptr(); }
    player* get_player() const { return m_player.get_ptr(); }

    // Elapsed seconds; with catch-up every due frame is played.
    void advance(float delta_time, bool catch_up);
    void display();
    void begin_display();
    void set_display_viewport(int x0, int y0, int width, int height);
    void notify_mouse_state(int x, int y, int buttons);
    void stop_drag();
    void set_background_color(const rgba& color) { m_background_color = color; }
    float get_background_alpha() const { return m_background_color.m_a / 255.0f; }
    const rgba& get_background_color() const { return m_background_color; }
    // Rates from 1 to 120 frames per second; anything else is ignored.
    void set_frame_rate(float rate);
    // A name=value list joined by commas, set as members of the root clip.
    void set_flash_vars(const vx_string& vars);
    void set_active_entity(character* entity) { m_active_entity = entity; }
    character* get_active_entity() const { return m_active_entity.get_ptr(); }
    character::drag_state& get_drag_state() { return m_drag_state; }
    listener& get_key_listeners() { return m_key_listeners; }
    listener& get_advance_listeners() { return m_advance_listeners; }
    // Text fields that draw at the end of display.
    void add_buffered_text(character* text) { m_buffered_texts.push_back(smart_ptr<character>(text)); }
    bool is_text_buffering() const { return m_text_buffering; }
    bool is_drawing_buffered_texts() const { return m_drawing_buffered_texts; }

    int get_viewport_x0() const { return m_viewport_x0; }
    int get_viewport_y0() const { return m_viewport_y0; }
    int get_viewport_width() const { return m_viewport_width; }
    int get_viewport_height() const { return m_viewport_height; }
    float get_frame_time() const { return m_frame_time; }
    float get_time_remainder() const { return m_time_remainder; }
    bool is_load_event_sent() const { return m_on_event_load_called; }

    virtual void get_mouse_state(int* x, int* y, int* buttons) const;
    virtual float get_pixel_scale() const { return m_pixel_scale; }
    virtual bool has_looped() const;
    virtual bool goto_labeled_frame(const char* label);
    virtual void set_play_state(character::play_state state);
    virtual character::play_state get_play_state() const;
    virtual void set_variable(const char* path, const char* value);
    virtual void set_variable(const char* path, const wchar_t* value);
    virtual const char* get_variable(const char* path) const;
    const char* call_method(const char* name, const char* format, ...);
    virtual const char* call_method_args(const char* name, const char* format, va_list args);
    virtual vx_string call_method(const char* name, as_value* args, int nargs);
    virtual void set_visible(bool visible);
    virtual bool get_visible() const;
    virtual void* get_userdata() { return m_userdata; }
    virtual void set_userdata(void* data) { m_userdata = data; }
    virtual void attach_display_callback(const char* path, display_callback callback, void* user_data);
    virtual int get_movie_version();
    virtual int get_movie_width();
    virtual int get_movie_height();
    virtual float get_movie_fps();

private:
    void update_pixel_scale();

    smart_ptr<movie_def_impl> m_def;
    smart_ptr<character> m_movie;
    int m_viewport_x0 = 0;
    int m_viewport_y0 = 0;
    int m_viewport_width = 0;
    int m_viewport_height = 0;
    int m_display_x0 = 0;
    int m_display_y0 = 0;
    int m_display_width = 0;
    int m_display_height = 0;
    float m_pixel_scale = 1.0f;
    rgba m_background_color{0, 0, 0, 255};
    int m_mouse_x = 0;
    int m_mouse_y = 0;
    int m_mouse_buttons = 0;
    void* m_userdata = nullptr;
    character::drag_state m_drag_state;
    bool m_on_event_load_called = false;
    bool m_text_buffering = false;
    bool m_drawing_buffered_texts = false;
    smart_ptr<character> m_active_entity;
    float m_time_remainder = 1.0f;
    float m_frame_time = 1.0f / 30.0f;
    float m_gc_countdown = 0.0f;
    array<smart_ptr<character>> m_buffered_texts;
    listener m_key_listeners;
    listener m_advance_listeners;
    weak_ptr<player> m_player;
};

} // namespace swfrt
