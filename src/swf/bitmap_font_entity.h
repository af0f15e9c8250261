#pragma once
// bitmap_font_entity: one bitmap font file of a bitmap_glyph_provider; it
// keeps the layout facts of each (code, size) it measured.
#include <cstdint>

#include "swf/container_hash.h"
#include "swf/container_string.h"
#include "swf/glyph_entity.h"
#include "swf/ref_counted.h"

namespace swfrt {

class bitmap_glyph_provider;

// A decoded glyph image: RGBA bytes, rows of pitch bytes.
struct bitmap_glyph_data {
    int pitch = 0;
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

struct bitmap_glyph_metrics {
    int x_offset = 0;
    int baseline = 0;
    int width = 0;   // the cell's
    int height = 0;
    int advance = 0;  // 1/1024 em at the size asked for
};

class bitmap_font_entity : public ref_counted {
public:
    bitmap_font_entity(bitmap_glyph_provider* provider, const vx_string& path);
    ~bitmap_font_entity() override;

    // A glyph's metrics and, when out is given, its decoded image (valid
    // until the next call). False when the font has no such glyph.
    virtual bool get_char_image(bitmap_glyph_data* out, unsigned short code, int size,
                                bitmap_glyph_metrics* metrics) = 0;
    // The line height in pixels.
    virtual int get_height() const = 0;

    // Bounds and advance (twentieths of 1/1024 em) for layout, and the
    // provider's cache texture; null when there is no glyph or no cache.
    bitmap_info* get_char_image(unsigned short code, int size, rect* bounds, float* advance);

    const vx_string& get_path() const { return m_path; }
    bitmap_glyph_provider* get_provider() const { return m_provider; }

protected:
    bitmap_glyph_provider* m_provider;
    vx_string m_path;
    hash<int, glyph_entity*> m_glyphs;  // code | size << 16
};

} // namespace swfrt
