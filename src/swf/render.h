#pragma once
// The movie model's way to the installed render handler: each function
// forwards its arguments unchanged and does nothing without a handler; the
// bitmap makers then return a placeholder bitmap that draws nothing.
#include "swf/render_handler.h"

namespace swfrt {
namespace render {

void begin_display(rgba background, int viewport_x0, int viewport_y0, int viewport_width, int viewport_height,
                   float x0, float x1, float y0, float y1);
void end_display();
void set_context(player_context* context);
void set_matrix(const matrix& m);
void set_cxform(const cxform& cx);
void draw_mesh_strip(const float* coords, int vertex_count);
void draw_triangle_list(const float* coords, int vertex_count);
void draw_line_strip(const float* coords, int point_count);
void fill_style_color(int side, const rgba& color);
void fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& m, int wrap_mode);
void line_style_color(rgba color);
void line_style_width(float width_twips);
void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color);
void begin_submit_mask();
void end_submit_mask();
void disable_mask();
void set_cursor(render_handler::cursor_type cursor);
// True without a handler.
bool is_visible(const rect& bounds);

// With a handler: an alpha bitmap of 0 by 0 pixels over one byte of 255.
bitmap_info* create_bitmap_info_empty();
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
// The bitmap takes the buffer over; without a handler it is freed here.
bitmap_info* create_bitmap_info_native(int width, int height, membuf* data);

} // namespace render
} // namespace swfrt
