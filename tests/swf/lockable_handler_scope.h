#pragma once
// A recording render handler whose RGBA bitmaps can be locked, so that
// tests read what the glyph caches wrote.
#include <vector>

#include "swf/image.h"
#include "swf/render_handler.h"
#include "swfhost/RecordingRenderHandler.h"

namespace swfrt_test {

class lockable_bitmap : public swfrt::bitmap_info {
public:
    explicit lockable_bitmap(const swfrt::image_rgba* image)
        : m_w(image->m_width), m_h(image->m_height), m_pixels(static_cast<size_t>(m_w) * m_h * 4)
    {
    }
    unsigned char* lock() override { return m_pixels.data(); }
    int get_width() const override { return m_w; }
    int get_height() const override { return m_h; }

private:
    int m_w;
    int m_h;
    std::vector<unsigned char> m_pixels;
};

class lockable_handler : public CRecordingRenderHandler {
public:
    swfrt::bitmap_info* create_bitmap_info_rgba(swfrt::image_rgba* image) override
    {
        CRecordingRenderHandler::create_bitmap_info_rgba(image);  // the call is recorded; the handler keeps it
        return new lockable_bitmap(image);
    }
};

struct lockable_handler_scope {
    lockable_handler_scope() : m_saved(swfrt::get_render_handler()) { swfrt::set_render_handler(&handler); }
    ~lockable_handler_scope() { swfrt::set_render_handler(m_saved); }
    lockable_handler handler;

private:
    swfrt::render_handler* m_saved;
};

} // namespace swfrt_test
