/*
 * Draws the movie with fixed-function OpenGL ES, mostly by collecting triangles in one batch.
 * Matrix and style calls store state; the draw calls turn it into vertices already transformed on
 * the CPU, so shapes with different matrices can share a batch. Lines bypass the batch and flush
 * it first to keep the drawing order. Masks are written to the depth buffer, and each change of
 * mask state flushes the batch so that queued triangles are drawn under the state they were meant
 * for. A frame runs from begin_display to end_display, which must pair because one pushes a matrix
 * and the other pops it.
 */
#include "swf/render_handler_gles.h"

#include <cmath>

#include "platform/GLCalls.h"
#include "swf/bitmap_info_ogl.h"
#include "swf/image.h"

namespace swfrt {

render_handler* create_render_handler_gles(void*)
{
    return new (swf::MEMHINT_DEFAULT) render_handler_gles();
}

// Bitmaps.

bitmap_info* render_handler_gles::create_bitmap_info_empty()
{
    return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl();
}

bitmap_info* render_handler_gles::create_bitmap_info_alpha(int width, int height, unsigned char* data)
{
    return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(width, height, data);
}

bitmap_info* render_handler_gles::create_bitmap_info_rgb(image_rgb* image)
{
    return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(image);
}

bitmap_info* render_handler_gles::create_bitmap_info_rgba(image_rgba* image)
{
    return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(image);
}

bitmap_info* render_handler_gles::create_bitmap_info_texture(video_texture* texture)
{
    // The lent texture's name and size, as set_texture takes them.
    return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(texture);
}

bitmap_info* render_handler_gles::create_bitmap_info_native(int width, int height, membuf* data)
{
    return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(width, height, data);
}

// Frames.

void render_handler_gles::set_context(player_context* context)
{
    // The batch keeps the context too, so both must change together.
    m_context = context;
    m_batch.set_context(context);
}

void render_handler_gles::restore_display_state()
{
    // Shared by begin_display and end_display_callback, so drawing resumes after a callback with
    // the state the frame began with. The depth and colour write masks are not touched here.
    g_GL.Disable(GL_DEPTH_TEST);
    g_GL.Disable(GL_CULL_FACE);
    g_GL.Disable(GL_TEXTURE_2D);
    g_GL.Disable(GL_LIGHTING);
    g_GL.Enable(GL_BLEND);
    g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_GL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_GL.Enable(GL_LINE_SMOOTH);
    g_GL.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

void render_handler_gles::begin_display(rgba, int viewport_x, int viewport_y, int viewport_width,
                                        int viewport_height, float x0, float x1, float y0, float y1)
{
    // Kept for is_visible, which compares bounds with this size.
    m_display_width = std::fabs(x1 - x0);
    m_display_height = std::fabs(y1 - y0);
    g_GL.Viewport(viewport_x, viewport_y, viewport_width, viewport_height);

    // Always turned: the movie's x axis runs down the surface, its y axis
    // from right to left.
    g_GL.MatrixMode(GL_PROJECTION);
    g_GL.LoadIdentity();
    const GLfloat flip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // GL applies the rotation to a vertex first and the flip after it. The point (1, 0) turns to
    // (0, 1) and then flips to (0, -1), the bottom edge; (0, 1) turns to (-1, 0), the left edge.
    g_GL.LoadMatrixf(flip);
    g_GL.Rotatef(90.0f, 0.0f, 0.0f, 1.0f);

    // An empty rectangle is given an extent of 1 to avoid dividing by zero.
    const float dx = x1 - x0 != 0 ? x1 - x0 : 1.0f;
    const float dy = y1 - y0 != 0 ? y1 - y0 : 1.0f;
    g_GL.MatrixMode(GL_MODELVIEW);
    g_GL.LoadIdentity();
    g_GL.PushMatrix();
    // Column by column, this maps x0..x1 and y0..y1 to -1..1. For x from 0 to 2000, x = 500 gives
    // 500 * 2 / 2000 - 1 = -0.5.
    const GLfloat ortho[16] = {2 / dx, 0, 0, 0, 0, 2 / dy, 0, 0, 0, 0, -1, 0, -(x1 + x0) / dx, -(y1 + y0) / dy, 0, 1};
    g_GL.LoadMatrixf(ortho);

    restore_display_state();
    // The menu is drawn over the world picture: only depth is cleared.
    g_GL.DepthMask(GL_TRUE);
    // glClear obeys the depth mask, which end_submit_mask and disable_mask leave off, so it has to
    // be on by now.
    g_GL.Clear(GL_DEPTH_BUFFER_BIT);
    // Starts at the far end; each mask of the frame then steps 0.001 nearer.
    m_current_depth = 1.0f;
}

void render_handler_gles::end_display()
{
    // Must come before the pop, since the queued vertices still need the frame's matrix.
    m_batch.flush();
    g_GL.MatrixMode(GL_MODELVIEW);
    g_GL.PopMatrix();
}

void render_handler_gles::clear_frame_buffer()
{
    g_GL.ClearColor(0, 0, 0, 0);
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void render_handler_gles::read_frame_buffer(int x, int y, int width, int height, unsigned char* out)
{
    g_GL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

bool render_handler_gles::is_visible(const rect& bounds)
{
    // The current matrix is not applied, so bounds must already be in the movie's coordinates.
    return bounds.bound_test(rect(0, m_display_width, 0, m_display_height));
}

// Styles.

void render_handler_gles::fill_style_disable(int side)
{
    // Side 1 picks the second slot and any other value the first. The drawing code here reads the
    // first slot alone.
    m_fill_styles[side == 1 ? 1 : 0].m_mode = style::OFF;
}

void render_handler_gles::fill_style_color(int side, const rgba& color)
{
    style& s = m_fill_styles[side == 1 ? 1 : 0];
    s.m_mode = style::COLOR;
    // The colour transform is applied now, so set_cxform must come before the style call; a later
    // change does not reach a style already set.
    s.m_color = m_current_cxform.transform(color);
}

void render_handler_gles::line_style_color(rgba color)
{
    m_line_style.m_mode = style::COLOR;
    m_line_style.m_color = m_current_cxform.transform(color);
}

namespace {

uint8_t multiplier_byte(float m)
{
    const float v = m * 255.0f;
    // Clamped before the cast, because converting an out-of-range float to a byte is undefined.
    // 0.5 gives 127, 1.5 gives 255, and a negative or NaN value gives 0.
    return static_cast<uint8_t>(v >= 255.0f ? 255.0f : (v > 0.0f ? v : 0.0f));
}

rgba multipliers(const cxform& cx)
{
    // Takes the first column of each row; nothing else in the transform reaches the vertex colour.
    return rgba(multiplier_byte(cx.m_[0][0]), multiplier_byte(cx.m_[1][0]), multiplier_byte(cx.m_[2][0]),
                multiplier_byte(cx.m_[3][0]));
}

} // namespace

void render_handler_gles::fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& m, bitmap_wrap_mode wrap)
{
    style& s = m_fill_styles[side == 1 ? 1 : 0];
    s.m_bitmap = bitmap;
    s.m_mode = wrap != WRAP_REPEAT ? style::BITMAP_CLAMP : style::BITMAP_WRAP;
    s.m_bitmap_matrix = m;
    s.m_bitmap_color_transform = m_current_cxform;
    s.m_bitmap_color_transform.clamp();
    // Also serves as the plain colour when the bitmap turns out to be missing or to have no size.
    s.m_color = multipliers(s.m_bitmap_color_transform);
}

// Drawing.

void render_handler_gles::fill_colour_and_bitmap(rgba* color, bitmap_info** bitmap) const
{
    const style& s = m_fill_styles[0];
    *bitmap = nullptr;
    switch (s.m_mode) {
    case style::COLOR:
        *color = s.m_color;
        return;
    case style::BITMAP_WRAP:
    case style::BITMAP_CLAMP:
        // A bitmap without size would give no texture coordinates: drawn
        // untextured in the style colour.
        if (s.m_bitmap && s.m_bitmap->get_width() != 0 && s.m_bitmap->get_height() != 0) {
            *color = multipliers(s.m_bitmap_color_transform);
            *bitmap = s.m_bitmap;
        } else {
            *color = s.m_color;
        }
        return;
    // A fill that is off still draws, in opaque white.
    default:
        *color = rgba(255, 255, 255, 255);
        return;
    }
}

// The position goes through the current matrix, while u and v come from the untransformed x and y.
// The bitmap matrix gives a place in bitmap pixels, and dividing by the size makes it a fraction:
// at a scale of 0.05 and a width of 64, x = 640 is pixel 32 and u = 0.5. A non-null bitmap must
// have non-zero sides, which fill_colour_and_bitmap ensures.
void render_handler_gles::append_vertex(float x, float y, const rgba& color, bitmap_info* bitmap)
{
    const matrix& m = m_current_matrix;
    float u = 0;
    float v = 0;
    if (bitmap) {
        const matrix& t = m_fill_styles[0].m_bitmap_matrix;
        u = (t.m_[0][0] * x + t.m_[0][1] * y + t.m_[0][2]) / static_cast<float>(bitmap->get_width());
        v = (t.m_[1][0] * x + t.m_[1][1] * y + t.m_[1][2]) / static_cast<float>(bitmap->get_height());
    }
    m_batch.append(m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2], m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2],
                   m_current_depth, u, v, color);
}

rect render_handler_gles::bounds_of(const float* xy, int vertex_count) const
{
    // The same sums as append_vertex, so the bounds hold the vertices exactly.
    const matrix& m = m_current_matrix;
    rect b;
    for (int i = 0; i < vertex_count; ++i) {
        const float x = xy[2 * i];
        const float y = xy[2 * i + 1];
        const float tx = m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2];
        const float ty = m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2];
        // The first vertex seeds the rectangle, so the default value of b does not widen it.
        // Callers have already ruled out a count of 0.
        if (i == 0) {
            b = rect(tx, tx, ty, ty);
            continue;
        }
        b.m_x_min = tx < b.m_x_min ? tx : b.m_x_min;
        b.m_x_max = tx > b.m_x_max ? tx : b.m_x_max;
        b.m_y_min = ty < b.m_y_min ? ty : b.m_y_min;
        b.m_y_max = ty > b.m_y_max ? ty : b.m_y_max;
    }
    return b;
}

void render_handler_gles::draw_mesh_strip(const void* coords, int vertex_count)
{
    if (!coords || vertex_count <= 0)
        return;
    const float* xy = static_cast<const float*>(coords);
    rgba color;
    bitmap_info* bitmap = nullptr;
    fill_colour_and_bitmap(&color, &bitmap);
    // The two extra vertices are the repeated first and last ones that join strips.
    m_batch.begin(bitmap, GL_TRIANGLE_STRIP, vertex_count + 2, bounds_of(xy, vertex_count),
                  !bitmap && color.m_a == 255);
    // Strips meet as ... last, last, first', first' ...: only degenerate
    // triangles between them.
    if (!m_batch.m_wire_frame && m_batch.get_vertex_count() > 0)
        append_vertex(xy[0], xy[1], color, bitmap);
    for (int i = 0; i < vertex_count; ++i)
        append_vertex(xy[2 * i], xy[2 * i + 1], color, bitmap);
    // In wire frame each strip is flushed alone, so neither joining vertex is added.
    if (m_batch.m_wire_frame) {
        m_batch.flush();
        return;
    }
    // Repeats the last vertex for the strip that may follow. Strips A B C and D E F are stored as
    // A B C C D D E F F, in which only ABC and DEF have an area. The join can reverse the winding
    // of the second strip, which does no harm while face culling is off.
    m_batch.append_copy(m_batch.get_vertex_count() - 1);
}

void render_handler_gles::draw_triangle_list(const void* coords, int vertex_count)
{
    if (!coords || vertex_count <= 0)
        return;
    rgba color;
    bitmap_info* bitmap = nullptr;
    fill_colour_and_bitmap(&color, &bitmap);
    const float* xy = static_cast<const float*>(coords);
    m_batch.begin(bitmap, GL_TRIANGLES, vertex_count + 2, bounds_of(xy, vertex_count), !bitmap && color.m_a == 255);
    // Separate triangles can follow each other directly, so no joining vertices are added.
    for (int i = 0; i < vertex_count; ++i)
        append_vertex(xy[2 * i], xy[2 * i + 1], color, bitmap);
    if (m_batch.m_wire_frame)
        m_batch.flush();
}

namespace {

// A twip coordinate on a whole pixel: truncated, then +10, /20, x 20 in
// integers.
float snap(float v)
{
    const float limit = 2.0e9f;
    // Infinities are brought to the limit and NaN, which differs from itself, becomes 0, so the
    // integer cast is defined.
    const float c = v < -limit ? -limit : (v > limit ? limit : (v == v ? v : 0.0f));
    const long long t = static_cast<long long>(c);
    // Integer division cuts toward zero: 27 gives 20 and 30 gives 40, but -30 and -35 both give
    // -20.
    return static_cast<float>((t + 10) / 20 * 20);
}

} // namespace

void render_handler_gles::draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                                      rgba color)
{
    // Uses the matrix and colour passed in; the current matrix and colour transform play no part
    // here.
    point p0 = m.transform(point(coords.m_x_min, coords.m_y_min));
    point p1 = m.transform(point(coords.m_x_max, coords.m_y_min));
    point p2 = m.transform(point(coords.m_x_min, coords.m_y_max));
    // An affine matrix keeps the rectangle a parallelogram, so the fourth corner follows from the
    // other three. It is taken before snapping, so that rounding of the others does not add up in
    // it.
    point p3(p1.m_x + p2.m_x - p0.m_x, p1.m_y + p2.m_y - p0.m_y);
    point* corners[4] = {&p0, &p1, &p2, &p3};
    for (point* p : corners) {
        p->m_x = snap(p->m_x);
        p->m_y = snap(p->m_y);
    }
    // All four corners count, since a rotated bitmap may have its extremes at any of them.
    rect bounds(p0.m_x, p0.m_x, p0.m_y, p0.m_y);
    for (point* p : corners) {
        bounds.m_x_min = p->m_x < bounds.m_x_min ? p->m_x : bounds.m_x_min;
        bounds.m_x_max = p->m_x > bounds.m_x_max ? p->m_x : bounds.m_x_max;
        bounds.m_y_min = p->m_y < bounds.m_y_min ? p->m_y : bounds.m_y_min;
        bounds.m_y_max = p->m_y > bounds.m_y_max ? p->m_y : bounds.m_y_max;
    }
    m_batch.begin(bitmap, GL_TRIANGLE_STRIP, 6, bounds);
    // Something is already queued, so the first corner has to be doubled to join the strips, as in
    // draw_mesh_strip.
    const bool joined = !m_batch.m_wire_frame && m_batch.get_vertex_count() > 0;
    const float z = m_current_depth;
    if (joined)
        m_batch.append(p0.m_x, p0.m_y, z, uv.m_x_min, uv.m_y_min, color);
    // This order makes the strip's two triangles p0 p1 p2 and p1 p2 p3, which together cover the
    // quad.
    m_batch.append(p0.m_x, p0.m_y, z, uv.m_x_min, uv.m_y_min, color);
    m_batch.append(p1.m_x, p1.m_y, z, uv.m_x_max, uv.m_y_min, color);
    m_batch.append(p2.m_x, p2.m_y, z, uv.m_x_min, uv.m_y_max, color);
    m_batch.append(p3.m_x, p3.m_y, z, uv.m_x_max, uv.m_y_max, color);
    if (m_batch.m_wire_frame) {
        m_batch.flush();
        return;
    }
    m_batch.append_copy(m_batch.get_vertex_count() - 1);
}

void render_handler_gles::draw_line_strip(const void* coords, int vertex_count)
{
    if (!coords || vertex_count <= 0)
        return;
    // Lines are drawn at once, so the shapes queued earlier must reach the screen first. The blend
    // mode is then applied by hand, as the batch does not issue this drawing.
    m_batch.flush();
    m_batch.apply_blend_mode();

    const style& s = m_line_style;
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    // A bitmap style without a bitmap falls back to its stored colour, a bitmap style with one
    // uses the colour multipliers, and a style that is off draws white.
    if (s.m_mode == style::COLOR ||
        ((s.m_mode == style::BITMAP_WRAP || s.m_mode == style::BITMAP_CLAMP) && !s.m_bitmap)) {
        r = s.m_color.m_r / 255.0f;
        g = s.m_color.m_g / 255.0f;
        b = s.m_color.m_b / 255.0f;
        a = s.m_color.m_a / 255.0f;
    } else if (s.m_mode == style::BITMAP_WRAP || s.m_mode == style::BITMAP_CLAMP) {
        r = s.m_bitmap_color_transform.m_[0][0];
        g = s.m_bitmap_color_transform.m_[1][0];
        b = s.m_bitmap_color_transform.m_[2][0];
        a = s.m_bitmap_color_transform.m_[3][0];
    }
    g_GL.Color4f(r, g, b, a);
    g_GL.Disable(GL_TEXTURE_2D);

    const matrix& m = m_current_matrix;
    // The mean of the two scales times the width, with 20 twips to the pixel. Scales of 2 and 1
    // with a width of 40 twips give 3 * 40 * 0.5 / 20 = 3.
    float width = (std::fabs(m.get_x_scale()) + std::fabs(m.get_y_scale())) * s.m_width * 0.5f / 20.0f;
    // Written as a negation so that a NaN width also becomes 1.
    if (!(width > 1.0f))
        width = 1.0f;
    g_GL.LineWidth(width);

    g_GL.MatrixMode(GL_MODELVIEW);
    g_GL.PushMatrix();
    // The coordinates go to GL untransformed, so the current matrix is multiplied in here, laid
    // out column by column.
    const GLfloat m4[16] = {m.m_[0][0], m.m_[1][0], 0, 0, m.m_[0][1], m.m_[1][1], 0, 0,
                            0,          0,          1, 0, m.m_[0][2], m.m_[1][2], 0, 1};
    g_GL.MultMatrixf(m4);

    // With a colour array enabled GL would ignore the colour set above, and any other enabled
    // array would be read for these vertices too.
    g_GL.DisableClientState(GL_NORMAL_ARRAY);
    g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.DisableClientState(GL_COLOR_ARRAY);
    g_GL.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    g_GL.Hint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    g_GL.EnableClientState(GL_VERTEX_ARRAY);
    // The stride of 8 bytes is one pair of floats. GL reads the caller's array during the draw
    // calls, so it need not outlive this function.
    g_GL.VertexPointer(2, GL_FLOAT, 8, coords);
    g_GL.DrawArrays(GL_LINE_STRIP, 0, vertex_count);
    // Smooth discs at the joints and ends.
    g_GL.PointSize(width);
    g_GL.Enable(GL_POINT_SMOOTH);
    g_GL.DrawArrays(GL_POINTS, 0, vertex_count);
    g_GL.Disable(GL_POINT_SMOOTH);
    g_GL.DisableClientState(GL_VERTEX_ARRAY);
    // Sizes go back to GL's defaults, so later drawing does not inherit them.
    g_GL.PointSize(1.0f);
    g_GL.LineWidth(1.0f);
    g_GL.PopMatrix();
}

// Masks, drawn into the depth buffer.

void render_handler_gles::begin_submit_mask()
{
    // Shapes queued before the mask must be drawn while colour writing is still on.
    m_batch.flush();
    m_batch.set_blend_mode(-1);
    // Vertices appended from here on carry the new depth, 0.999 for the first mask of a frame and
    // 0.998 for the second.
    m_current_depth -= 0.001f;
    g_GL.Enable(GL_DEPTH_TEST);
    g_GL.DepthFunc(GL_LEQUAL);
    // Needed before the clear below, which would otherwise leave the depth buffer as it was.
    g_GL.DepthMask(GL_TRUE);
    // A nested mask replaces the outer one.
    g_GL.Clear(GL_DEPTH_BUFFER_BIT);
    // The mask's shapes leave a mark in the depth buffer alone and stay unseen.
    g_GL.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void render_handler_gles::end_submit_mask()
{
    // The mask's own triangles may still be queued; flushed any later, they would be drawn as
    // visible content.
    m_batch.flush();
    m_batch.set_blend_mode(0);
    g_GL.Enable(GL_DEPTH_TEST);
    // Content is appended at the same m_current_depth as the mask, so it passes where the mask
    // wrote and fails elsewhere. Depth writing goes off so that the content leaves the mask
    // intact.
    g_GL.DepthFunc(GL_EQUAL);
    g_GL.DepthMask(GL_FALSE);
    g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void render_handler_gles::disable_mask()
{
    // Draws the masked content while the depth test still applies to it. The lowered
    // m_current_depth is kept until the next begin_display.
    m_batch.flush();
    g_GL.Disable(GL_DEPTH_TEST);
    g_GL.DepthMask(GL_FALSE);
    g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Display callbacks.

void render_handler_gles::begin_display_callback()
{
    // What the movie queued beneath the callback's drawing goes first.
    m_batch.flush();
    // Both matrices are saved, so the callback may change either one. end_display_callback pops
    // them, so the two calls must pair.
    g_GL.MatrixMode(GL_PROJECTION);
    g_GL.PushMatrix();
    g_GL.MatrixMode(GL_MODELVIEW);
    g_GL.PushMatrix();
    g_GL.Enable(GL_TEXTURE_2D);
}

void render_handler_gles::end_display_callback()
{
    g_GL.MatrixMode(GL_PROJECTION);
    g_GL.PopMatrix();
    g_GL.MatrixMode(GL_MODELVIEW);
    g_GL.PopMatrix();
    // Undoes the texturing enabled for the callback, along with the other changes to states this
    // function covers.
    restore_display_state();
}

} // namespace swfrt
