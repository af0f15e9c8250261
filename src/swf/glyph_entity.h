#pragma once
// glyph_entity: the layout facts of one glyph at one size, kept by the
// glyph providers: bounds in texels of its cache region (x min and y min
// place the glyph's origin), advance in 1/1024 em, and its own bitmap only
// when the provider has no cache.
#include "swf/bitmap_info.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_types.h"

namespace swfrt {

struct glyph_entity {
    smart_ptr<bitmap_info> m_bitmap;
    float m_advance = 0;
    rect m_bounds;
};

} // namespace swfrt
