#pragma once
// render_handler_gles: the OpenGL ES 1.x render handler. Every strip,
// triangle list and bitmap quad is transformed on the processor into one
// vertex batch, drawn with a single glDrawArrays while bitmap, blend mode
// and primitive stay the same (strips are chained by degenerate vertices);
// masks are drawn into the depth buffer; blend modes 3, 4 and 13 have
// blend functions of their own; the projection always turns the picture by
// 90 degrees, so a landscape movie fills the portrait surface. GL calls go
// through the platform's call table.
#include "swf/buffered_renderer.h"
#include "swf/render_handler.h"

namespace swfrt {

class render_handler_gles : public render_handler {
public:
    struct style {
        enum mode_type {
            OFF = 0,
            COLOR = 1,
            BITMAP_WRAP = 2,
            BITMAP_CLAMP = 3,
        };
        int m_mode = OFF;
        rgba m_color;
        bitmap_info* m_bitmap = nullptr;  // no reference held
        matrix m_bitmap_matrix;
        cxform m_bitmap_color_transform;
        float m_width = 0;  // twips, line style only
    };

    render_handler_gles() = default;
    ~render_handler_gles() override = default;

    bitmap_info* create_bitmap_info_empty() override;
    bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) override;
    bitmap_info* create_bitmap_info_rgb(image_rgb* image) override;
    bitmap_info* create_bitmap_info_rgba(image_rgba* image) override;
    bitmap_info* create_bitmap_info_texture(video_texture* texture) override;
    bitmap_info* create_bitmap_info_native(int width, int height, membuf* data) override;
    bitmap_info* create_bitmap_info_target(int, int) override { return nullptr; }
    void* create_video_handler() override { return nullptr; }

    void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
                       float x0, float x1, float y0, float y1) override;
    void end_display() override;
    void set_blend_mode(blend_mode::id mode) override { m_batch.set_blend_mode(mode); }
    void set_target(bitmap_info*) override {}
    void clear_frame_buffer() override;
    void read_frame_buffer(int x, int y, int width, int height, unsigned char* out) override;
    void set_wire_frame(bool on) override { m_batch.m_wire_frame = on; }
    void set_buffer_capacity(buffer_mode, int) override {}
    void set_context(player_context* context) override;

    void set_matrix(const matrix& m) override { m_current_matrix = m; }
    void set_cxform(const cxform& cx) override { m_current_cxform = cx; }
    void draw_mesh_strip(const void* coords, int vertex_count) override;
    void draw_triangle_list(const void* coords, int vertex_count) override;
    void draw_line_strip(const void* coords, int vertex_count) override;
    void fill_style_disable(int side) override;
    void fill_style_color(int side, const rgba& color) override;
    void fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& m, bitmap_wrap_mode wrap) override;
    void line_style_disable() override { m_line_style.m_mode = style::OFF; }
    void line_style_color(rgba color) override;
    void line_style_width(float width_twips) override { m_line_style.m_width = width_twips; }
    void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color) override;
    void set_antialiased(bool) override {}
    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;
    void flush() override { m_batch.flush(); }
    void set_cursor(cursor_type) override {}
    bool is_visible(const rect& bounds) override;
    void open() override {}
    void reset() override {}
    void set_orientation(orientation_mode mode) override { m_orientation = mode; }
    orientation_mode get_orientation() const override { return m_orientation; }
    void begin_display_callback() override;
    void end_display_callback() override;

    const buffered_renderer& get_batch() const { return m_batch; }
    const style& get_fill_style(int side) const { return m_fill_styles[side == 1 ? 1 : 0]; }
    const style& get_line_style() const { return m_line_style; }
    float get_current_depth() const { return m_current_depth; }

private:
    // Colour and bitmap of the left fill for the vertices of a draw; null
    // bitmap for untextured drawing.
    // Bounds of the transformed vertices (movie twips).
    rect bounds_of(const float* xy, int vertex_count) const;
    void fill_colour_and_bitmap(rgba* color, bitmap_info** bitmap) const;
    // One vertex through the current matrix into the batch, with texture
    // coordinates from the left fill's bitmap matrix.
    void append_vertex(float x, float y, const rgba& color, bitmap_info* bitmap);
    void restore_display_state();

    orientation_mode m_orientation = ORIENTATION_0;
    buffered_renderer m_batch;
    player_context* m_context = nullptr;
    float m_display_width = 0;
    float m_display_height = 0;
    matrix m_current_matrix;
    cxform m_current_cxform;
    float m_current_depth = 1.0f;
    style m_fill_styles[2];
    style m_line_style;
};

// The handler the menu layer installs (the argument is not used).
render_handler* create_render_handler_gles(void* unused);

} // namespace swfrt
