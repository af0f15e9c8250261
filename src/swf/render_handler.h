#pragma once
// render_handler: the one renderer the SWF runtime draws through. Exactly
// one is installed at a time (set_render_handler); the movie model reaches
// it through the render:: forwarding functions, text and the menu layer
// through get_render_handler.
#include "swf/swfrt_types.h"

namespace swfrt {

class bitmap_info;
class image_rgb;
class image_rgba;
class membuf;
class player_context;
struct video_texture;

// The SWF blend mode numbers of PlaceObject3 (0 and 1 both mean normal).
namespace blend_mode {
enum id {
    BLEND_NONE = 0,
    BLEND_NORMAL = 1,
    BLEND_LAYER = 2,
    BLEND_MULTIPLY = 3,
    BLEND_SCREEN = 4,
    BLEND_LIGHTEN = 5,
    BLEND_DARKEN = 6,
    BLEND_DIFFERENCE = 7,
    BLEND_ADD = 8,
    BLEND_SUBTRACT = 9,
    BLEND_INVERT = 10,
    BLEND_ALPHA = 11,
    BLEND_ERASE = 12,
    BLEND_OVERLAY = 13,
    BLEND_HARDLIGHT = 14,
};
}

enum orientation_mode {
    ORIENTATION_0 = 0,
    ORIENTATION_1 = 1,
    ORIENTATION_2 = 2,
    ORIENTATION_3 = 3,
};

class render_handler {
public:
    enum bitmap_wrap_mode {
        WRAP_REPEAT = 0,
        WRAP_CLAMP = 1,
    };
    enum cursor_type {
        SYSTEM_CURSOR = 0,
        ACTIVE_CURSOR = 1,
    };
    enum buffer_mode {
        BUFFER_VERTEX = 0,
        BUFFER_INDEX = 1,
    };

    virtual ~render_handler() = default;

    virtual bitmap_info* create_bitmap_info_empty() = 0;
    // data may be null: the caller fills the pixels later.
    virtual bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) = 0;
    // The handler copies what it needs; the caller keeps its image.
    virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
    virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
    virtual bitmap_info* create_bitmap_info_texture(video_texture* texture) = 0;
    // The bitmap takes the buffer over.
    virtual bitmap_info* create_bitmap_info_native(int width, int height, membuf* data) = 0;
    virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;
    virtual void* create_video_handler() = 0;

    // The viewport in pixels and the movie rectangle x0..x1, y0..y1 in twips
    // mapped onto it.
    virtual void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width,
                               int viewport_height, float x0, float x1, float y0, float y1) = 0;
    virtual void end_display() = 0;
    virtual void set_blend_mode(blend_mode::id mode) = 0;
    virtual void set_target(bitmap_info* target) = 0;
    virtual void clear_frame_buffer() = 0;
    virtual void read_frame_buffer(int x, int y, int width, int height, unsigned char* out) = 0;
    virtual void set_wire_frame(bool on) = 0;
    virtual void set_buffer_capacity(buffer_mode mode, int capacity) = 0;
    virtual void set_context(player_context* context) = 0;

    virtual void set_matrix(const matrix& m) = 0;
    virtual void set_cxform(const cxform& cx) = 0;
    // Float x, y pairs in twips.
    virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
    virtual void draw_triangle_list(const void* coords, int vertex_count) = 0;
    virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
    virtual void fill_style_disable(int side) = 0;
    virtual void fill_style_color(int side, const rgba& color) = 0;
    virtual void fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& texture_matrix,
                                   bitmap_wrap_mode wrap) = 0;
    virtual void line_style_disable() = 0;
    virtual void line_style_color(rgba color) = 0;
    virtual void line_style_width(float width_twips) = 0;
    virtual void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                             rgba color) = 0;
    virtual void set_antialiased(bool on) = 0;
    virtual void begin_submit_mask() = 0;
    virtual void end_submit_mask() = 0;
    virtual void disable_mask() = 0;
    virtual void flush() {}
    virtual void set_cursor(cursor_type) {}
    virtual bool is_visible(const rect& bounds) = 0;
    virtual void open() = 0;
    virtual void reset() {}
    virtual void set_orientation(orientation_mode) {}
    virtual orientation_mode get_orientation() const { return ORIENTATION_0; }
    virtual void begin_display_callback() {}
    virtual void end_display_callback() {}
};

// Null uninstalls.
void set_render_handler(render_handler* handler);
render_handler* get_render_handler();

} // namespace swfrt
