// Text field drawing: border and background, the glyph filter passes of
// drop shadow, glow and blur, the plain pass and the cursor.
#include <algorithm>
#include <cmath>

#include "swf/display_glyph_records.h"
#include "swf/edit_text_character.h"
#include "swf/player.h"
#include "swf/render.h"
#include "swf/root.h"

namespace swfrt {

namespace {

// The filters of the field's own effect, else of its nearest ancestor
// whose effect has any.
const array<filter>* find_filters(character* field)
{
    // The lists are not merged: the walk starts at the field and stops at the first effect that
    // holds a filter, so a field with one of its own ignores its ancestors'.
    for (character* c = field; c; c = c->get_parent()) {
        if (!c->get_effect().m_filters.is_empty())
            return &c->get_effect().m_filters;
    }
    return nullptr;
}

// The low eight bits of a filter value; what no unsigned holds gives 0.
uint8_t low_byte(float v)
{
    // The negated test also catches NaN. Larger values wrap instead of clamping: 300 gives 44.
    if (!(v >= 0.0f) || v >= 4294967296.0f)
        return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(v));
}

int whole(float v)
{
    // Casting NaN, an infinity or a value beyond an int is undefined, so such input counts as 0.
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<int>(v) : 0;
}

matrix translation(float x, float y)
{
    matrix m;
    m.m_[0][2] = x;
    m.m_[1][2] = y;
    return m;
}

} // namespace

void edit_text_character::display()
{
    if (!is_visible())
        return;
    player* owner = get_player();
    root* r = owner ? owner->get_root() : nullptr;
    // While the root buffers texts the field only queues itself. Border, glyphs, cursor and
    // callback wait for the call made while the root draws its queue, when this test fails.
    if (r && r->is_text_buffering() && !r->is_drawing_buffered_texts()) {
        r->add_buffered_text(this);
        return;
    }

    // The flag governs the background as well: without it neither fill nor outline is drawn.
    if (m_def->m_border) {
        const rect& b = m_def->m_rect;
        render::set_matrix(get_world_matrix());
        render::fill_style_color(0, m_background_color);
        const float quad[8] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min,
                               b.m_x_min, b.m_y_max, b.m_x_max, b.m_y_max};
        render::draw_mesh_strip(quad, 4);
        render::line_style_color(rgba(0, 0, 0, 255));
        render::line_style_width(0.0f);
        const float outline[10] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min, b.m_x_max,
                                   b.m_y_max, b.m_x_min, b.m_y_max, b.m_x_min, b.m_y_min};
        render::draw_line_strip(outline, 5);
    }

    bool blurred = false;
    if (const array<filter>* filters = find_filters(this)) {
        // Runs backwards, so the first filter of the list is drawn last and lies on top.
        for (int i = filters->size() - 1; i >= 0; --i) {
            const filter& f = (*filters)[i];
            // The colour is stored blue, green, red, alpha.
            const uint8_t red = f.m_color[2], green = f.m_color[1], blue = f.m_color[0], alpha = f.m_color[3];
            const int blur_x = whole(f.m_blur_x);
            const int blur_y = whole(f.m_blur_y);
            switch (f.m_id) {
            case filter::GLOW: {
                // The pass count scales the alpha: 255 with 3 passes gives 76, with ten or more
                // the full 255.
                int a = static_cast<int>(alpha * (f.m_passes / 10.0));
                if (a > 254)
                    a = 255;
                if (a <= 0)
                    break;
                rgba colour(red, green, blue, static_cast<uint8_t>(a));
                const uint8_t glow = low_byte(std::max(f.m_blur_x, f.m_blur_y));
                display_glyph_records(translation(-blur_x * 20.0f, -blur_y * 20.0f), this, m_records,
                                      m_def->m_root_def, &colour, glow, 0, 0);
                break;
            }
            case filter::DROP_SHADOW: {
                rgba colour(red, green, blue, alpha);
                // Pixels to twips, after moving back by the blur. Distance 4 at angle 0 with a
                // blur of 4 each way gives dx 0 and dy -80.
                const float dx = (-blur_x + f.m_distance * std::cos(f.m_angle)) * 20.0f;
                const float dy = (-blur_y + f.m_distance * std::sin(f.m_angle)) * 20.0f;
                display_glyph_records(translation(dx, dy), this, m_records, m_def->m_root_def, &colour, 0,
                                      static_cast<uint8_t>(blur_x), static_cast<uint8_t>(blur_y));
                break;
            }
            case filter::BLUR: {
                const uint8_t bx = low_byte(f.m_blur_x);
                const uint8_t by = low_byte(f.m_blur_y);
                // Leaves blurred unset, so that the plain pass below still draws the text.
                if (bx == 0 && by == 0)
                    break;
                display_glyph_records(translation(-bx * 20.0f, -by * 20.0f), this, m_records, m_def->m_root_def,
                                      nullptr, 0, bx, by);
                blurred = true;
                break;
            }
            default:
                break;
            }
        }
    }
    // A blur pass has already drawn the text, and a sharp copy on top would hide it. Shadow and
    // glow only add to the text and still need this pass.
    if (!blurred)
        display_glyph_records(matrix::identity, this, m_records, m_def->m_root_def, nullptr, 0, 0, 0);

    if (m_has_focus)
        show_cursor();
    do_display_callback();
}

void edit_text_character::show_cursor()
{
    // The line starts where append_text left the cursor, at the top of its text line, and runs
    // down by the field's text height. Its width of 40 twips is 2 pixels.
    render::set_matrix(get_world_matrix());
    render::line_style_color(rgba(255, 0, 0, 255));
    render::line_style_width(40.0f);
    const float line[4] = {m_xcursor, m_ycursor, m_xcursor, m_ycursor + m_text_height};
    render::draw_line_strip(line, 2);
}

} // namespace swfrt
