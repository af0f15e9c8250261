/*
 * Sets up the pixel buffers of the three image formats and hands out row addresses. The subclass
 * constructors just work out a row pitch; the base constructor turns pitch times height into one
 * zeroed block, which its destructor frees.
 */
#include "swf/image.h"

#include <cstdio>
#include <cstdlib>

namespace swfrt {

// An image without pixels still requests one byte. The product of the two ints is taken in 64
// bits, where it cannot overflow.
image_base::image_base(id_image type, int width, int height, int pitch)
    : m_type(type), m_data(nullptr), m_width(width), m_height(height), m_pitch(pitch)
{
    // Negative sizes would wrap the buffer size; they hold no pixels.
    const int64_t bytes = (pitch > 0 && height > 0) ? static_cast<int64_t>(pitch) * height : 0;
    // Zeroed: a loader leaves unwritten what its data does not cover.
    m_data = static_cast<uint8_t*>(swf_alloc_zeroed(bytes > 0 ? static_cast<size_t>(bytes) : 1));
}

image_base::~image_base()
{
    swf_free(m_data);
    m_data = nullptr;
}

// Rounds the row up to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, masked down to 16.
image_rgb::image_rgb(int width, int height) : image_base(RGB, width, height, (width * 3 + 3) & ~3)
{
}

image_rgba::image_rgba(int width, int height) : image_base(RGBA, width, height, width * 4)
{
}

void image_rgba::set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* p = m_data + y * m_pitch + x * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

image_alpha::image_alpha(int width, int height) : image_base(ALPHA, width, height, width)
{
}

image_rgb* create_rgb(int width, int height)
{
    return new (swf::MEMHINT_DEFAULT) image_rgb(width, height);
}

image_rgba* create_rgba(int width, int height)
{
    return new (swf::MEMHINT_DEFAULT) image_rgba(width, height);
}

image_alpha* create_alpha(int width, int height)
{
    return new (swf::MEMHINT_DEFAULT) image_alpha(width, height);
}

uint8_t* scanline(image_base* image, int y)
{
    // Widened first, so the product is not limited to int where pointers are 64-bit.
    return image->m_data + static_cast<ptrdiff_t>(y) * image->m_pitch;
}

const uint8_t* scanline(const image_base* image, int y)
{
    return image->m_data + static_cast<ptrdiff_t>(y) * image->m_pitch;
}

} // namespace swfrt
