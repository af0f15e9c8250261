#pragma once
// default_bitmap_font_entity: the reader of ".fnt" files: a big-endian
// header (glyph count at 12, cell width, cell height, baseline, size,
// advance base, first code), N + 1 absolute glyph offsets from byte 40,
// and per glyph its x offset, advance and run-length coded pixels (alpha,
// blue, green, red in file order). A file that fails its checks yields no
// glyphs.
#include <cstdint>

#include "swf/bitmap_font_entity.h"
#include "swf/container_array.h"
#include "swf/membuf.h"

namespace swfrt {

class vx_file;

class default_bitmap_font_entity : public bitmap_font_entity {
public:
    // Opens and checks the file through the file hooks; the provider's
    // read-whole flag keeps it in memory, else the file stays open.
    default_bitmap_font_entity(bitmap_glyph_provider* provider, const vx_string& path);
    ~default_bitmap_font_entity() override;

    using bitmap_font_entity::get_char_image;
    bool get_char_image(bitmap_glyph_data* out, unsigned short code, int size, bitmap_glyph_metrics* metrics) override;
    int get_height() const override { return m_valid ? static_cast<int>(m_cell_height) : 0; }

    bool is_valid() const { return m_valid; }
    int get_glyph_count() const { return m_valid ? static_cast<int>(m_count) : 0; }

    // The largest cell side accepted when the provider has no cache.
    static constexpr int k_max_cell = 256;

private:
    bool check_header(int file_length);
    uint32_t header_u32(int at) const;
    // Decodes cell width x cell height pixels from the record; false when
    // the record ends first.
    bool decode(const uint8_t* record, int length);

    array<uint8_t> m_pixels;  // RGBA, one cell
    membuf m_read_buffer;
    membuf m_header;
    membuf* m_glyph_data = nullptr;
    vx_file* m_file = nullptr;
    bool m_valid = false;
    uint32_t m_count = 0;
    uint32_t m_cell_width = 0;
    uint32_t m_cell_height = 0;
    uint32_t m_baseline = 0;
    uint32_t m_advance_base = 0;
    uint32_t m_first_code = 0;
};

} // namespace swfrt
