#pragma once
// glyph: what a font lookup gives for one character, and an element of a
// glyph run: the outline or the device image with its place in a glyph
// cache, and the advance.
#include "swf/bitmap_info.h"
#include "swf/shape_character_def.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class face_entity;
class bitmap_font_entity;

struct glyph {
    enum glyph_kind { FONT_GLYPH = 0, INLINE_IMAGE = 2 };

    int m_glyph_index = -1;
    // 1/1024 em (20 times finer for a zone font) from a lookup; twips in a
    // text record.
    float m_advance = 512;
    smart_ptr<shape_character_def> m_shape;
    // The cache texture of a device glyph, its own image without a cache,
    // or an inline image.
    smart_ptr<bitmap_info> m_bitmap;
    // Fractions of the cache region; 0..width, 0..height twips for images.
    rect m_bounds;
    int m_pixel_size = 0;
    // The provider entity that made the device glyph (one of the two; the
    // caches' keys, not owned).
    face_entity* m_face = nullptr;
    bitmap_font_entity* m_bitmap_font = nullptr;
    unsigned short m_code = 0;
    int m_kind = FONT_GLYPH;
};

} // namespace swfrt
