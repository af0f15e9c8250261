#pragma once
// Plain pixel images: a size, a row pitch and an owned byte buffer from the
// SWF allocator. Rows run top to bottom. Coordinates are not checked.
#include <cstddef>
#include <cstdint>

#include "swf/swfrt_alloc.h"

namespace swfrt {

class image_base {
public:
    enum id_image {
        RGB = 1,
        RGBA = 2,
        ALPHA = 3,
    };

    virtual ~image_base();
    image_base(const image_base&) = delete;
    image_base& operator=(const image_base&) = delete;

    id_image m_type;
    uint8_t* m_data;
    int m_width;
    int m_height;
    int m_pitch;  // bytes from one row to the next

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

protected:
    image_base(id_image type, int width, int height, int pitch);
};

// Three bytes per pixel (red, green, blue), rows padded to 4 bytes.
class image_rgb : public image_base {
public:
    image_rgb(int width, int height);
};

// Four bytes per pixel: red, green, blue, alpha.
class image_rgba : public image_base {
public:
    image_rgba(int width, int height);
    void set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

// One coverage byte per pixel.
class image_alpha : public image_base {
public:
    image_alpha(int width, int height);
};

image_rgb* create_rgb(int width, int height);
image_rgba* create_rgba(int width, int height);
image_alpha* create_alpha(int width, int height);

// Address of row y.
uint8_t* scanline(image_base* image, int y);
const uint8_t* scanline(const image_base* image, int y);

} // namespace swfrt
