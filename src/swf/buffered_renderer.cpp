#include "swf/buffered_renderer.h"

#include <cstring>

#include "platform/GLCalls.h"
#include "swf/bitmap_info.h"
#include "swf/swfrt_alloc.h"
#include "swf/texture_cache.h"

namespace swfrt {

buffered_renderer::buffered_renderer()
{
    resize_arrays(k_initial_capacity);
}

buffered_renderer::~buffered_renderer()
{
    swf_free(m_positions);
    swf_free(m_uvs);
    swf_free(m_colors);
}

void buffered_renderer::resize_arrays(int capacity)
{
    swf_free(m_positions);
    swf_free(m_uvs);
    swf_free(m_colors);
    m_positions = static_cast<float*>(swf_alloc_checked(sizeof(float) * 3 * static_cast<size_t>(capacity)));
    m_uvs = static_cast<float*>(swf_alloc_checked(sizeof(float) * 2 * static_cast<size_t>(capacity)));
    m_colors = static_cast<uint8_t*>(swf_alloc_checked(4 * static_cast<size_t>(capacity)));
    m_capacity = capacity;
}

void buffered_renderer::set_bitmap(bitmap_info* bitmap)
{
    if (bitmap == m_bitmap)
        return;
    flush();
    m_bitmap = bitmap;
}

void buffered_renderer::make_room(int n, int primitive)
{
    if (m_vertex_count + n >= m_capacity || m_primitive != primitive)
        flush();
    // The batch is empty after a flush; an outgrown one grows to the need.
    if (m_capacity < n)
        resize_arrays(n);
    m_primitive = primitive;
}

void buffered_renderer::append(float x, float y, float z, float u, float v, const rgba& color)
{
    const int i = m_vertex_count++;
    m_positions[3 * i] = x;
    m_positions[3 * i + 1] = y;
    m_positions[3 * i + 2] = z;
    m_uvs[2 * i] = u;
    m_uvs[2 * i + 1] = v;
    m_colors[4 * i] = color.m_r;
    m_colors[4 * i + 1] = color.m_g;
    m_colors[4 * i + 2] = color.m_b;
    m_colors[4 * i + 3] = color.m_a;
}

void buffered_renderer::append_copy(int i)
{
    const int j = m_vertex_count++;
    std::memcpy(m_positions + 3 * j, m_positions + 3 * i, 3 * sizeof(float));
    std::memcpy(m_uvs + 2 * j, m_uvs + 2 * i, 2 * sizeof(float));
    std::memcpy(m_colors + 4 * j, m_colors + 4 * i, 4);
}

void buffered_renderer::set_blend_mode(int mode)
{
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
        if (m_bitmap)
            m_bitmap->layout();
        else
            g_GL.Disable(GL_TEXTURE_2D);
        g_GL.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
        g_GL.ActiveTexture(GL_TEXTURE0);
        g_GL.AlphaFunc(GL_GREATER, 0.0f);
        g_GL.Enable(GL_ALPHA_TEST);
        g_GL.Enable(GL_BLEND);
        break;
    default:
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

void buffered_renderer::flush()
{
    if (m_vertex_count > 0) {
        texture_cache::unlock_all(m_context);
        g_GL.Color4ub(255, 255, 255, 255);
        if (m_bitmap) {
            m_bitmap->layout();
            g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
            g_GL.TexCoordPointer(2, GL_FLOAT, 8, m_uvs);
            g_GL.Enable(GL_TEXTURE_2D);
        } else {
            g_GL.Disable(GL_TEXTURE_2D);
        }
        apply_blend_mode();
        g_GL.DisableClientState(GL_NORMAL_ARRAY);
        g_GL.EnableClientState(GL_COLOR_ARRAY);
        g_GL.ColorPointer(4, GL_UNSIGNED_BYTE, 4, m_colors);
        g_GL.EnableClientState(GL_VERTEX_ARRAY);
        g_GL.VertexPointer(3, GL_FLOAT, 12, m_positions);
        g_GL.DrawArrays(static_cast<GLenum>(m_primitive), 0, m_vertex_count);
        g_GL.DisableClientState(GL_VERTEX_ARRAY);
        g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        g_GL.DisableClientState(GL_COLOR_ARRAY);
    }
    m_vertex_count = 0;
}

} // namespace swfrt
