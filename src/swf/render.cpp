/*
 * Keeps the pointer to the installed render handler and routes the movie model's calls through it.
 * Each forwarding function tests the pointer on every call, so a handler can be installed, swapped
 * or removed between calls and a movie still runs without one. The bitmap makers go one step
 * further and replace a null answer from the handler, so their callers need no null test.
 */
#include "swf/render.h"

#include "swf/bitmap_info.h"
#include "swf/membuf.h"

namespace swfrt {

namespace {

// Held without ownership: whoever installs a handler must keep it alive until it is replaced or
// uninstalled.
render_handler* s_render_handler = nullptr;

// What a bitmap maker hands out when no handler is installed.
class bogus_bi : public bitmap_info {
};

bitmap_info* placeholder()
{
    // A new object for each call, so a caller can treat it like any bitmap of its own.
    return new (swf::MEMHINT_DEFAULT) bogus_bi();
}

// Callers always get a bitmap object, whatever the handler answers.
bitmap_info* or_placeholder(bitmap_info* bitmap)
{
    return bitmap ? bitmap : placeholder();
}

} // namespace

void set_render_handler(render_handler* handler)
{
    // The former handler is neither told nor deleted.
    s_render_handler = handler;
}

render_handler* get_render_handler()
{
    return s_render_handler;
}

namespace render {

void begin_display(rgba background, int viewport_x0, int viewport_y0, int viewport_width, int viewport_height,
                   float x0, float x1, float y0, float y1)
{
    if (s_render_handler)
        s_render_handler->begin_display(background, viewport_x0, viewport_y0, viewport_width, viewport_height, x0,
                                        x1, y0, y1);
}

void end_display()
{
    if (s_render_handler)
        s_render_handler->end_display();
}

bool is_visible(const rect& bounds)
{
    // Answering true without a handler keeps callers from culling on a test that was not made.
    return s_render_handler ? s_render_handler->is_visible(bounds) : true;
}

void set_context(player_context* context)
{
    if (s_render_handler)
        s_render_handler->set_context(context);
}

void set_matrix(const matrix& m)
{
    if (s_render_handler)
        s_render_handler->set_matrix(m);
}

void set_cxform(const cxform& cx)
{
    if (s_render_handler)
        s_render_handler->set_cxform(cx);
}

void draw_mesh_strip(const float* coords, int vertex_count)
{
    if (s_render_handler)
        s_render_handler->draw_mesh_strip(coords, vertex_count);
}

void draw_triangle_list(const float* coords, int vertex_count)
{
    if (s_render_handler)
        s_render_handler->draw_triangle_list(coords, vertex_count);
}

void draw_line_strip(const float* coords, int point_count)
{
    if (s_render_handler)
        s_render_handler->draw_line_strip(coords, point_count);
}

void fill_style_color(int side, const rgba& color)
{
    if (s_render_handler)
        s_render_handler->fill_style_color(side, color);
}

void fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& m, int wrap_mode)
{
    // The cast checks no range, so wrap_mode must be 0 (repeat) or 1 (clamp).
    if (s_render_handler)
        s_render_handler->fill_style_bitmap(side, bitmap, m, static_cast<render_handler::bitmap_wrap_mode>(wrap_mode));
}

void line_style_color(rgba color)
{
    if (s_render_handler)
        s_render_handler->line_style_color(color);
}

void line_style_width(float width_twips)
{
    if (s_render_handler)
        s_render_handler->line_style_width(width_twips);
}

void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color)
{
    if (s_render_handler)
        s_render_handler->draw_bitmap(m, bitmap, coords, uv, color);
}

void begin_submit_mask()
{
    if (s_render_handler)
        s_render_handler->begin_submit_mask();
}

void end_submit_mask()
{
    if (s_render_handler)
        s_render_handler->end_submit_mask();
}

void disable_mask()
{
    if (s_render_handler)
        s_render_handler->disable_mask();
}

void set_cursor(render_handler::cursor_type cursor)
{
    if (s_render_handler)
        s_render_handler->set_cursor(cursor);
}

bitmap_info* create_bitmap_info_empty()
{
    if (!s_render_handler)
        return placeholder();
    // Static, so the byte is still there if the bitmap reads its data after this call. The request
    // goes to the handler's alpha maker and not to its own create_bitmap_info_empty.
    static unsigned char s_opaque = 255;
    return or_placeholder(s_render_handler->create_bitmap_info_alpha(0, 0, &s_opaque));
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
    // The image is not freed on either path, unlike the buffer of create_bitmap_info_native; it
    // remains the caller's.
    return s_render_handler ? or_placeholder(s_render_handler->create_bitmap_info_rgb(image)) : placeholder();
}

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
    return s_render_handler ? or_placeholder(s_render_handler->create_bitmap_info_rgba(image)) : placeholder();
}

bitmap_info* create_bitmap_info_native(int width, int height, membuf* data)
{
    if (!s_render_handler) {
        // The caller has given the buffer away by calling, so with no handler to take it this is
        // the place that must free it. Callers must not use data afterwards on either path.
        delete data;
        return placeholder();
    }
    return or_placeholder(s_render_handler->create_bitmap_info_native(width, height, data));
}

} // namespace render
} // namespace swfrt
