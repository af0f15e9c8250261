#pragma once
// A render handler that draws nothing and records every call it receives as
// one text line, and keeps what the bitmap makers were given (pixels of
// images, bytes of native textures), so tests can compare draw sequences
// and bitmap contents.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/bitmap_info.h"
#include "swf/render_handler.h"
#include "swf/smart_ptr.h"

namespace swfrt {
class image_base;
}

class CRecordedBitmap : public swfrt::bitmap_info {
public:
    CRecordedBitmap(int width, int height) : m_iWidth(width), m_iHeight(height) {}
    void set_texture(swfrt::video_texture* texture) override;
    int get_texture_id() const override { return m_iTexture; }
    int get_width() const override { return m_iWidth; }
    int get_height() const override { return m_iHeight; }

    std::string m_sKind;             // "empty", "alpha", "rgb", "rgba", "native"
    std::vector<uint8_t> m_vPixels;  // rows without padding: 3 or 4 bytes per pixel
    std::vector<uint8_t> m_vNative;  // the bytes of a native texture file
    int m_iTexture = 0;

private:
    int m_iWidth;
    int m_iHeight;
};

class CRecordingRenderHandler : public swfrt::render_handler {
public:
    // Calls as text, in order.
    std::vector<std::string> m_vCalls;
    // Every bitmap made, in order; the handler holds a reference of each.
    std::vector<swfrt::smart_ptr<CRecordedBitmap>> m_vBitmaps;
    // Recording lines can be switched off for benchmarks.
    bool m_bRecord = true;
    // Copies of the pixels of rgb and rgba bitmaps, for tests that read
    // them; off where nothing reads them (a large image costs a second one).
    bool m_bKeepPixels = true;
    int m_iCallCount = 0;

    void Clear() { m_vCalls.clear(); }
    // The calls whose text starts with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    swfrt::bitmap_info* create_bitmap_info_empty() override;
    swfrt::bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) override;
    swfrt::bitmap_info* create_bitmap_info_rgb(swfrt::image_rgb* image) override;
    swfrt::bitmap_info* create_bitmap_info_rgba(swfrt::image_rgba* image) override;
    swfrt::bitmap_info* create_bitmap_info_texture(swfrt::video_texture* texture) override;
    swfrt::bitmap_info* create_bitmap_info_native(int width, int height, swfrt::membuf* data) override;
    swfrt::bitmap_info* create_bitmap_info_target(int width, int height) override;
    void* create_video_handler() override;
    void begin_display(swfrt::rgba background, int viewport_x, int viewport_y, int viewport_width,
                       int viewport_height, float x0, float x1, float y0, float y1) override;
    void end_display() override;
    void set_blend_mode(swfrt::blend_mode::id mode) override;
    void set_target(swfrt::bitmap_info* target) override;
    void clear_frame_buffer() override;
    void read_frame_buffer(int x, int y, int width, int height, unsigned char* out) override;
    void set_wire_frame(bool on) override;
    void set_buffer_capacity(buffer_mode mode, int capacity) override;
    void set_context(swfrt::player_context* context) override;
    void set_matrix(const swfrt::matrix& m) override;
    void set_cxform(const swfrt::cxform& cx) override;
    void draw_mesh_strip(const void* coords, int vertex_count) override;
    void draw_triangle_list(const void* coords, int vertex_count) override;
    void draw_line_strip(const void* coords, int vertex_count) override;
    void fill_style_disable(int side) override;
    void fill_style_color(int side, const swfrt::rgba& color) override;
    void fill_style_bitmap(int side, swfrt::bitmap_info* bitmap, const swfrt::matrix& m, bitmap_wrap_mode wrap) override;
    void line_style_disable() override;
    void line_style_color(swfrt::rgba color) override;
    void line_style_width(float width_twips) override;
    void draw_bitmap(const swfrt::matrix& m, swfrt::bitmap_info* bitmap, const swfrt::rect& coords,
                     const swfrt::rect& uv, swfrt::rgba color) override;
    void set_antialiased(bool on) override;
    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;
    void flush() override;
    void set_cursor(cursor_type cursor) override;
    bool is_visible(const swfrt::rect& bounds) override;
    void open() override;
    void reset() override;
    void begin_display_callback() override;
    void end_display_callback() override;

private:
    void Record(const std::string& line);
    // Counts the call and answers true when lines are not recorded.
    bool Skip();
    CRecordedBitmap* Make(const char* kind, int width, int height);
    void CopyPixels(CRecordedBitmap* bitmap, swfrt::image_base* image, int bytesPerPixel);
};
