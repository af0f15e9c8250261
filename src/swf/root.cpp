/*
 * Plays one movie clip against the clock and draws it into a viewport. advance adds elapsed time
 * to a remainder and, once a whole frame is due, sets the flash vars, steps the clip, sends LOAD
 * after the first step and lets the player collect garbage. display puts the clip's drawing
 * between render's begin and end calls and draws the put-off texts last. The methods that forward
 * to the clip do nothing, or give a neutral result, while there is none, so set_root_movie has to
 * come before them.
 */
#include "swf/root.h"

#include <cmath>
#include <cstring>

#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render.h"
#include "swf/swfrt_event_id.h"
#include "swf/vx_random.h"

namespace swfrt {

namespace {

constexpr float k_gc_period = 2.0f;

} // namespace

root::root(player* owner, movie_def_impl* def) : m_def(def), m_player(owner)
{
    m_viewport_width = static_cast<int>(def->get_width_pixels());
    m_viewport_height = static_cast<int>(def->get_height_pixels());
    m_display_width = m_viewport_width;
    m_display_height = m_viewport_height;
    update_pixel_scale();
    m_frame_time = 1.0f / def->get_frame_rate();
    // An infinite frame time would never come due, and a negative one would keep the catch-up loop
    // in advance from ending.
    if (!std::isfinite(m_frame_time) || m_frame_time <= 0.0f)
        m_frame_time = 1.0f;  // a rate of 0: one frame a second
    if (owner)
        owner->set_root(this);
}

root::~root()
{
    // The clip is let go first, while this root still holds the definition; left to themselves the
    // members would go in reverse order of declaration.
    m_movie = nullptr;
    m_def = nullptr;
    m_player = nullptr;
    m_advance_listeners = listener();
    m_key_listeners = listener();
    m_buffered_texts.release_buffer();
    m_active_entity = nullptr;
}

void root::update_pixel_scale()
{
    const rect& frame = m_def->get_frame_rect();
    const float movie_width = (frame.m_x_max - frame.m_x_min) / 20.0f;
    const float movie_height = (frame.m_y_max - frame.m_y_min) / 20.0f;
    // An empty frame has no scale to speak of.
    if (!(movie_width > 0.0f) || !(movie_height > 0.0f)) {
        m_pixel_scale = 1.0f;
        return;
    }
    const float sx = m_viewport_width / movie_width;
    const float sy = m_viewport_height / movie_height;
    // The larger ratio wins: a 550 by 400 pixel movie in a 1100 by 400 viewport gives 2 and 1, so
    // the scale is 2.
    m_pixel_scale = sx > sy ? sx : sy;
}

movie_definition* root::get_movie_definition()
{
    return m_movie ? m_movie->get_movie_definition() : nullptr;
}

void root::advance(float delta_time, bool catch_up)
{
    // Listeners and clip code may drop the last outside reference to this root; this one keeps it
    // alive until the method returns.
    smart_ptr<root> keep(this);
    m_advance_listeners.advance(delta_time);
    m_time_remainder += delta_time;
    m_gc_countdown -= delta_time;
    if (!(m_time_remainder >= m_frame_time))
        return;
    vx_random::next_random();

    player* owner = get_player();
    // Runs ahead of the first step, so the clip already has these members when its first frame and
    // LOAD are handled.
    if (!m_on_event_load_called && owner)
        set_flash_vars(owner->get_flash_vars());

    // A reference of its own, so the clip outlives the loop even if m_movie is replaced meanwhile.
    smart_ptr<character> movie(m_movie);
    if (catch_up) {
        while (m_frame_time <= m_time_remainder) {
            if (movie)
                movie->advance(m_frame_time);
            if (!m_on_event_load_called) {
                // Set before the event goes out, so an advance made from inside the handler cannot
                // send LOAD twice.
                m_on_event_load_called = true;
                if (movie)
                    movie->on_event(event_id(event_id::LOAD));
            }
            m_time_remainder -= m_frame_time;
        }
    } else if (m_time_remainder >= m_frame_time) {
        // One step takes the whole elapsed time. With a frame time of 0.25, an empty remainder and
        // 0.625 elapsed, catch-up makes two steps of 0.25, while this branch makes one of 0.625.
        if (movie)
            movie->advance(delta_time);
        if (!m_on_event_load_called) {
            m_on_event_load_called = true;
            if (movie)
                movie->on_event(event_id(event_id::LOAD));
        }
        m_time_remainder -= m_frame_time;
    }

    // The countdown falls on every call but is looked at only when a frame is due. It starts at 0,
    // so the first due call with a player collects. The clip must report itself alive between the
    // marking and the clearing.
    if (m_gc_countdown <= 0.0f && owner) {
        owner->set_as_garbage();
        if (movie)
            movie->alive();
        owner->clear_garbage();
        m_gc_countdown = k_gc_period;
    }
    // Drops whole frames that were not played: in the 0.625 example 0.375 is left after one step
    // and becomes 0.125, the same as with catch-up.
    m_time_remainder = std::fmod(m_time_remainder, m_frame_time);
}

void root::begin_display()
{
    player* owner = get_player();
    render::set_context(owner ? owner->get_context() : nullptr);
    // set_display_viewport makes both sizes equal, so the ratio is 1; the test keeps a zero size
    // from dividing.
    const float sx = m_display_width ? static_cast<float>(m_viewport_width) / m_display_width : 1.0f;
    const float sy = m_display_height ? static_cast<float>(m_viewport_height) / m_display_height : 1.0f;
    const rect& frame = m_def->get_frame_rect();
    // Pixels become twips at 20 to one. A frame of 0 to 11000 in a viewport 550 wide at x 10 gives
    // -200 to 10800: the window keeps its width and shifts by 10 pixels.
    const float x0 = frame.m_x_min - 20.0f * m_display_x0 * sx;
    const float x1 = frame.m_x_max + 20.0f * (m_viewport_width - m_display_width - m_display_x0) * sx;
    const float y0 = frame.m_y_min - 20.0f * m_display_y0 * sy;
    const float y1 = frame.m_y_max + 20.0f * (m_viewport_height - m_display_height - m_display_y0) * sy;
    render::begin_display(m_background_color, m_viewport_x0, m_viewport_y0, m_viewport_width, m_viewport_height, x0,
                          x1, y0, y1);
}

void root::display()
{
    if (!m_movie || !m_movie->get_visible())
        return;
    smart_ptr<root> keep(this);
    begin_display();
    m_movie->display();
    if (!m_buffered_texts.is_empty()) {
        m_drawing_buffered_texts = true;
        // The size is read on each pass, so a text added while another draws is still drawn in
        // this round.
        for (int i = 0; i < m_buffered_texts.size(); ++i)
            m_buffered_texts[i]->display();
        m_drawing_buffered_texts = false;
        m_buffered_texts.release_buffer();
    }
    render::end_display();
    render::set_context(nullptr);
}

void root::set_display_viewport(int x0, int y0, int width, int height)
{
    m_viewport_x0 = m_display_x0 = x0;
    m_viewport_y0 = m_display_y0 = y0;
    m_viewport_width = m_display_width = width;
    m_viewport_height = m_display_height = height;
    update_pixel_scale();
}

void root::notify_mouse_state(int x, int y, int buttons)
{
    m_mouse_x = x;
    m_mouse_y = y;
    m_mouse_buttons = buttons;
}

void root::get_mouse_state(int* x, int* y, int* buttons) const
{
    *x = m_mouse_x;
    *y = m_mouse_y;
    *buttons = m_mouse_buttons;
}

void root::stop_drag()
{
    // Only the character is cleared; the other drag fields keep their old values.
    m_drag_state.m_character = nullptr;
}

void root::set_frame_rate(float rate)
{
    // Written as a negated range so that NaN is refused too.
    if (!(rate >= 1.0f && rate <= 120.0f))
        return;
    m_frame_time = 1.0f / rate;
    // get_movie_fps asks the definition, and a root made later from it takes its frame time there,
    // so the rate is stored in both places.
    m_def->set_frame_rate(rate);
}

void root::set_flash_vars(const vx_string& vars)
{
    if (!m_movie)
        return;
    const char* text = vars.c_str();
    while (*text) {
        // The value runs from the first equals sign to the next comma: "a=b=c,d=" sets a to "b=c"
        // and d to an empty string. Values are set as strings, without conversion or unescaping.
        const char* equals = std::strchr(text, '=');
        if (!equals)
            return;
        const char* end = std::strchr(equals + 1, ',');
        const char* value_end = end ? end : equals + 1 + std::strlen(equals + 1);
        const vx_stringi name(vx_string(text, static_cast<int>(equals - text)));
        const vx_string value(equals + 1, static_cast<int>(value_end - equals - 1));
        m_movie->set_member(name, as_value(value));
        if (!end)
            return;
        text = end + 1;
    }
}

bool root::has_looped() const
{
    return m_movie && m_movie->has_looped();
}

bool root::goto_labeled_frame(const char* label)
{
    int frame = 0;
    if (!m_movie || !m_def->get_labeled_frame(label, &frame))
        return false;
    m_movie->goto_frame(frame);
    return true;
}

void root::set_play_state(character::play_state state)
{
    if (m_movie)
        m_movie->set_play_state(state);
}

character::play_state root::get_play_state() const
{
    return m_movie ? m_movie->get_play_state() : character::STOP;
}

void root::set_variable(const char* path, const char* value)
{
    if (m_movie)
        m_movie->set_variable(path, value);
}

void root::set_variable(const char* path, const wchar_t* value)
{
    if (m_movie)
        m_movie->set_variable(path, value);
}

const char* root::get_variable(const char* path) const
{
    // Without a clip this gives an empty string, whereas call_method_args gives null, so callers
    // of the latter must test the result.
    return m_movie ? m_movie->get_variable(path) : "";
}

const char* root::call_method(const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = call_method_args(name, format, args);
    va_end(args);
    return result;
}

const char* root::call_method_args(const char* name, const char* format, va_list args)
{
    return m_movie ? m_movie->call_method_args(name, format, args) : nullptr;
}

vx_string root::call_method(const char* name, as_value* args, int nargs)
{
    return m_movie ? m_movie->call_method(name, args, nargs) : vx_string();
}

void root::set_visible(bool visible)
{
    if (m_movie)
        m_movie->set_visible(visible);
}

bool root::get_visible() const
{
    return m_movie && m_movie->get_visible();
}

void root::attach_display_callback(const char* path, display_callback callback, void* user_data)
{
    if (m_movie)
        m_movie->attach_display_callback(path, callback, user_data);
}

int root::get_movie_version()
{
    return m_def->get_version();
}

int root::get_movie_width()
{
    return static_cast<int>(m_def->get_width_pixels());
}

int root::get_movie_height()
{
    return static_cast<int>(m_def->get_height_pixels());
}

float root::get_movie_fps()
{
    return m_def->get_frame_rate();
}

} // namespace swfrt
