#pragma once
// bitmap_info: a bitmap owned by the render layer. The installed render
// handler makes them; the movie model only holds them by reference. The
// base does nothing, which is what a bitmap made without a handler does.
#include "swf/smart_ptr.h"

namespace swfrt {

// A texture made by the game's own texture loader and lent to the runtime.
struct video_texture {
    int m_texture_name = 0;
    int m_width = 0;
    int m_height = 0;
};

class bitmap_info : public ref_counted {
public:
    enum filter_mode {
        FILTER_NEAREST = 0,
        FILTER_LINEAR = 1,
    };

    bitmap_info() = default;
    ~bitmap_info() override = default;

    virtual void layout() {}
    virtual void unlayout() {}
    virtual void activate() {}
    virtual void set_writable() {}
    virtual unsigned char* lock() { return nullptr; }
    virtual void unlock() {}
    virtual void set_texture(video_texture*) {}
    virtual int get_texture_id() const { return 0; }
    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
    virtual void set_min_filter(filter_mode) {}
    virtual void set_mag_filter(filter_mode) {}
};

} // namespace swfrt
