/*
 * Collects coloured, optionally textured vertices into runs and draws each run with one GL call. A
 * primitive starts with begin(), which picks the run, and continues with append() or
 * append_copy(), which write to that open run. begin() may add to an older run to save draw calls,
 * but only where the bounds show that the picture stays the same. flush() draws the runs in the
 * order they were opened and empties them, keeping their arrays. Blend modes are only noted when
 * set and reach GL at the next draw.
 */
#include "swf/buffered_renderer.h"

#include <cstring>

#include "platform/GLCalls.h"
#include "swf/bitmap_info.h"
#include "swf/swfrt_alloc.h"
#include "swf/texture_cache.h"

namespace swfrt {

buffered_renderer::buffered_renderer()
{
    // Run 0 has arrays from the start, since it is the one flush() leaves open. The others get
    // theirs when begin() first uses them.
    resize_arrays(m_runs[0], k_initial_capacity);
}

buffered_renderer::~buffered_renderer()
{
    for (run& r : m_runs) {
        swf_free(r.m_positions);
        swf_free(r.m_uvs);
        swf_free(r.m_colors);
        swf_free(r.m_bounds);
    }
}

// The old vertices are thrown away, not copied, so this may be called only for a run that holds
// none.
void buffered_renderer::resize_arrays(run& r, int capacity)
{
    swf_free(r.m_positions);
    swf_free(r.m_uvs);
    swf_free(r.m_colors);
    r.m_positions = static_cast<float*>(swf_alloc_checked(sizeof(float) * 3 * static_cast<size_t>(capacity)));
    r.m_uvs = static_cast<float*>(swf_alloc_checked(sizeof(float) * 2 * static_cast<size_t>(capacity)));
    r.m_colors = static_cast<uint8_t*>(swf_alloc_checked(4 * static_cast<size_t>(capacity)));
    r.m_capacity = capacity;
}

void buffered_renderer::add_bounds(run& r, const rect& bounds)
{
    // Grows from 16 to 32 to 64 and so on, and unlike resize_arrays() keeps the entries, because
    // the run is in use.
    if (r.m_bounds_count == r.m_bounds_capacity) {
        const int capacity = r.m_bounds_capacity > 0 ? 2 * r.m_bounds_capacity : 16;
        rect* grown = static_cast<rect*>(swf_alloc_checked(sizeof(rect) * static_cast<size_t>(capacity)));
        for (int i = 0; i < r.m_bounds_count; ++i)
            grown[i] = r.m_bounds[i];
        swf_free(r.m_bounds);
        r.m_bounds = grown;
        r.m_bounds_capacity = capacity;
    }
    r.m_bounds[r.m_bounds_count++] = bounds;
    // The first bounds replace the union outright, which discards what an earlier use of the run
    // left in it.
    if (r.m_bounds_count == 1) {
        r.m_union = bounds;
    } else {
        r.m_union.m_x_min = bounds.m_x_min < r.m_union.m_x_min ? bounds.m_x_min : r.m_union.m_x_min;
        r.m_union.m_x_max = bounds.m_x_max > r.m_union.m_x_max ? bounds.m_x_max : r.m_union.m_x_max;
        r.m_union.m_y_min = bounds.m_y_min < r.m_union.m_y_min ? bounds.m_y_min : r.m_union.m_y_min;
        r.m_union.m_y_max = bounds.m_y_max > r.m_union.m_y_max ? bounds.m_y_max : r.m_union.m_y_max;
    }
}

bool buffered_renderer::overlaps(const run& r, const rect& bounds)
{
    // The union is a cheap first test. It can cover gaps between primitives, so a hit still has to
    // be confirmed against the single bounds.
    if (!r.m_union.bound_test(bounds))
        return false;
    for (int i = 0; i < r.m_bounds_count; ++i) {
        if (r.m_bounds[i].bound_test(bounds))
            return true;
    }
    return false;
}

void buffered_renderer::begin(bitmap_info* bitmap, int primitive, int n, const rect& bounds, bool opaque)
{
    // Touching bounds count as overlapping; NaN bounds overlap everything.
    rect b(bounds.m_x_min - k_bounds_margin, bounds.m_x_max + k_bounds_margin, bounds.m_y_min - k_bounds_margin,
           bounds.m_y_max + k_bounds_margin);
    int chosen = -1;
    if (!m_wire_frame) {
        // Searches from the newest run back. With run A on one bitmap and run B on another, a
        // primitive for A's bitmap joins A if it is clear of everything in B, though B was opened
        // later. If it touches B the search ends and a new run is opened, because it must be drawn
        // on top.
        for (int i = m_run_count - 1; i >= 0; --i) {
            const run& r = m_runs[i];
            // Room for all n vertices is checked here because append() does not check. A run that
            // matches but is full is treated like a foreign one.
            if (r.m_bitmap == bitmap && r.m_primitive == primitive && r.m_opaque == opaque &&
                r.m_vertex_count + n < r.m_capacity) {
                chosen = i;
                break;
            }
            // Drawn before this run, the primitive would lie beneath it.
            if (overlaps(r, b))
                break;
        }
    }
    if (chosen < 0) {
        // The flush sets the run count back to 0, so the new run then takes slot 0.
        if (m_run_count == k_max_runs)
            flush();
        chosen = m_run_count++;
        run& r = m_runs[chosen];
        // A run's arrays are kept for the next frames; an outgrown one grows
        // to the need.
        if (r.m_capacity < n || r.m_capacity == 0)
            resize_arrays(r, n > k_initial_capacity ? n : k_initial_capacity);
        r.m_bitmap = bitmap;
        r.m_primitive = primitive;
        r.m_opaque = opaque;
        r.m_vertex_count = 0;
        r.m_bounds_count = 0;
    }
    m_open = chosen;
    add_bounds(m_runs[chosen], b);
}

// Writes to the run chosen by the last begin() and must not be called more often than the n given
// there, copies included.
void buffered_renderer::append(float x, float y, float z, float u, float v, const rgba& color)
{
    run& r = m_runs[m_open];
    const int i = r.m_vertex_count++;
    r.m_positions[3 * i] = x;
    r.m_positions[3 * i + 1] = y;
    r.m_positions[3 * i + 2] = z;
    r.m_uvs[2 * i] = u;
    r.m_uvs[2 * i + 1] = v;
    r.m_colors[4 * i] = color.m_r;
    r.m_colors[4 * i + 1] = color.m_g;
    r.m_colors[4 * i + 2] = color.m_b;
    r.m_colors[4 * i + 3] = color.m_a;
}

// Repeats vertex i of the open run, so that a corner shared by two triangles need not be computed
// twice. The index must be below the current count.
void buffered_renderer::append_copy(int i)
{
    run& r = m_runs[m_open];
    const int j = r.m_vertex_count++;
    std::memcpy(r.m_positions + 3 * j, r.m_positions + 3 * i, 3 * sizeof(float));
    std::memcpy(r.m_uvs + 2 * j, r.m_uvs + 2 * i, 2 * sizeof(float));
    std::memcpy(r.m_colors + 4 * j, r.m_colors + 4 * i, 4);
}

// This and the getters below describe the open run only; after a flush that is run 0, with no
// vertices and no bitmap.
int buffered_renderer::get_vertex_count() const
{
    return m_runs[m_open].m_vertex_count;
}

int buffered_renderer::get_capacity() const
{
    return m_runs[m_open].m_capacity;
}

int buffered_renderer::get_primitive() const
{
    return m_runs[m_open].m_primitive;
}

const float* buffered_renderer::get_position(int i) const
{
    return m_runs[m_open].m_positions + 3 * i;
}

bitmap_info* buffered_renderer::get_bitmap() const
{
    return m_runs[m_open].m_bitmap;
}

void buffered_renderer::set_blend_mode(int mode)
{
    // Runs do not record a blend mode, so what is queued has to be drawn before the mode changes.
    if (mode != m_requested_blend_mode)
        flush();
    m_requested_blend_mode = mode;
}

namespace {

void untextured_unit_1()
{
    g_GL.ActiveTexture(GL_TEXTURE1);
    g_GL.Disable(GL_TEXTURE_2D);
}

} // namespace

// Changes GL state only when the mode differs from the last one applied. Other code that alters
// blending, the alpha test or unit 1 would go unnoticed here.
void buffered_renderer::apply_blend_mode()
{
    if (m_requested_blend_mode == m_applied_blend_mode)
        return;
    m_applied_blend_mode = m_requested_blend_mode;
    switch (m_applied_blend_mode) {
    case -1:
        g_GL.Disable(GL_BLEND);
        untextured_unit_1();
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.Disable(GL_ALPHA_TEST);
        break;
    case 3:
    case 4:
    case 13:
        // With a premultiplied source s of alpha a and a target d, mode 3 gives d * s + d * (1 -
        // a), mode 4 gives s + d * (1 - s) and mode 13 gives d * s + d. For s = 0.5 and d = 0.5,
        // modes 4 and 13 both give 0.75.
        if (m_applied_blend_mode == 3)
            g_GL.BlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        else if (m_applied_blend_mode == 4)
            g_GL.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        else
            g_GL.BlendFunc(GL_DST_COLOR, GL_ONE);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // Unit 1 premultiplies the colour by its alpha.
        g_GL.ActiveTexture(GL_TEXTURE1);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        g_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        // All inputs of unit 1 come from the previous unit, so its texture's colours do not
        // matter. The unit takes part only while texturing is enabled on it, however, and layout()
        // sees to that.
        if (m_runs[m_open].m_bitmap)
            m_runs[m_open].m_bitmap->layout();
        else
            g_GL.Disable(GL_TEXTURE_2D);
        g_GL.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.AlphaFunc(GL_GREATER, 0.0f);
        g_GL.Enable(GL_ALPHA_TEST);
        g_GL.Enable(GL_BLEND);
        break;
    default:
        // An unknown mode is turned into 0 in both fields, so the test for mode 0 in draw() holds
        // for it too.
        m_requested_blend_mode = 0;
        m_applied_blend_mode = 0;
        g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        untextured_unit_1();
        g_GL.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.AlphaFunc(GL_GREATER, 0.0f);
        g_GL.Enable(GL_ALPHA_TEST);
        g_GL.Enable(GL_BLEND);
        break;
    }
}

void buffered_renderer::draw(const run& r)
{
    g_GL.Color4ub(255, 255, 255, 255);
    if (r.m_bitmap) {
        r.m_bitmap->layout();
        g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        g_GL.TexCoordPointer(2, GL_FLOAT, 8, r.m_uvs);
        g_GL.Enable(GL_TEXTURE_2D);
    } else {
        g_GL.Disable(GL_TEXTURE_2D);
    }
    // Comes after the bitmap has been bound on unit 0 and returns with unit 0 active again, as the
    // next layout() expects.
    apply_blend_mode();
    g_GL.DisableClientState(GL_NORMAL_ARRAY);
    g_GL.EnableClientState(GL_COLOR_ARRAY);
    g_GL.ColorPointer(4, GL_UNSIGNED_BYTE, 4, r.m_colors);
    g_GL.EnableClientState(GL_VERTEX_ARRAY);
    g_GL.VertexPointer(3, GL_FLOAT, 12, r.m_positions);
    // An opaque run without a texture needs no blending in mode 0. Blending is switched back on
    // after the draw, because the applied mode still counts as set and would not be applied again.
    const bool unblended = r.m_opaque && !r.m_bitmap && m_applied_blend_mode == 0;
    if (unblended)
        g_GL.Disable(GL_BLEND);
    g_GL.DrawArrays(static_cast<GLenum>(r.m_primitive), 0, r.m_vertex_count);
    if (unblended)
        g_GL.Enable(GL_BLEND);
    g_GL.DisableClientState(GL_VERTEX_ARRAY);
    g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.DisableClientState(GL_COLOR_ARRAY);
}

void buffered_renderer::flush()
{
    bool uploaded = false;
    for (int i = 0; i < m_run_count; ++i) {
        run& r = m_runs[i];
        if (r.m_vertex_count > 0) {
            // Done once, ahead of the first draw, and not at all when no run has vertices.
            if (!uploaded)
                texture_cache::unlock_all(m_context);
            uploaded = true;
            // apply_blend_mode() takes the bitmap for unit 1 from the open run, so that has to be
            // the run being drawn.
            m_open = i;
            draw(r);
        }
        r.m_vertex_count = 0;
        r.m_bounds_count = 0;
        r.m_bitmap = nullptr;
    }
    m_run_count = 0;
    m_open = 0;
}

} // namespace swfrt
