#pragma once
// font: a SWF font definition (DefineFont, DefineFont2/3, completed by
// DefineFontInfo and DefineFontAlignZones): outlines, the code table and the
// layout metrics. It is also the key under which device glyphs are asked of
// the player context's bitmap-font and FreeType providers.
#include <cstdint>

#include "swf/character_def.h"
#include "swf/container_array.h"
#include "swf/container_hash.h"
#include "swf/container_string.h"
#include "swf/glyph.h"

namespace swfrt {

class movie_definition_sub;
class shape_character_def;
class bitmap_glyph_provider;
class bitmap_font_entity;
class glyph_provider;

class font : public character_def {
public:
    struct zone_record {
        struct zone_data {
            float m_alignment_coordinate = 0;
            float m_range = 0;
        };
        array<zone_data> m_zone_data;
        uint8_t m_mask_first = 0;
        uint8_t m_mask_second = 0;
    };

    explicit font(player* owner);
    ~font() override;

    bool is(int class_id) const override { return class_id == AS_FONT || class_id == AS_CHARACTER_DEF; }

    // Bodies after the font id; every read stays inside the tag. Any other
    // tag number than 10, 48 and 75 reads nothing.
    void read(stream* in, int tag_code, movie_definition_sub* def);
    void read_font_info(stream* in, int tag_code);
    void read_font_alignzones(stream* in, int tag_code);
    void read_code_table(stream* in);

    // Where the glyphs of this font come from for now: the context's
    // providers and the bitmap font of this name and style. A run of text
    // looks them up once instead of once per glyph; they hold while no
    // provider is replaced and the font keeps its name and style.
    struct glyph_sources {
        bitmap_glyph_provider* m_bitmaps = nullptr;
        bitmap_font_entity* m_bitmap_font = nullptr;
        glyph_provider* m_freetype = nullptr;
    };
    glyph_sources get_glyph_sources() const;

    // A device glyph (bitmap font, then FreeType) or the outline; false when
    // there is neither. Advances are 1/1024 em, times 20 for a zone font.
    bool get_glyph(glyph* out, unsigned short code, int pixel_size);
    bool get_glyph(glyph* out, unsigned short code, int pixel_size, const glyph_sources& sources);
    shape_character_def* get_glyph_by_index(int index) const;
    // Codes are cut to 16 bits; -1 (a run's start) is 0xFFFF.
    float get_kerning_adjustment(int first_code, int second_code) const;
    float get_units_per_em() const;
    float get_height() const;
    // Name (unless the same font) and style, not glyphs nor tables.
    void copy_from(const font* other);

    const vx_string& get_name() const { return m_name; }
    // Takes the name with its case-insensitive hash.
    void set_name(const vx_string& name);
    bool is_bold() const { return m_bold; }
    bool is_italic() const { return m_italic; }
    void set_bold(bool bold) { m_bold = bold; }
    void set_italic(bool italic) { m_italic = italic; }
    bool has_wide_codes() const { return m_wide_codes; }
    bool has_zones() const { return m_zone_table.size() > 0; }
    int get_glyph_count() const { return m_glyphs.size(); }
    int get_code_count() const { return m_code_table.size(); }
    int get_advance_count() const { return m_advance_table.size(); }
    int get_kerning_count() const { return m_kerning_pairs.size(); }
    float get_ascent() const { return m_ascent; }
    float get_descent() const { return m_descent; }
    float get_leading() const { return m_leading; }
    uint8_t get_csm_table_hint() const { return m_csm_table_hint; }
    const array<zone_record>& get_zone_table() const { return m_zone_table; }
    movie_definition_sub* get_owning_movie() const { return m_owning_movie; }
    // The glyph index of a code, or -1.
    int get_glyph_index(unsigned short code) const;

private:
    void read_font(stream* in, movie_definition_sub* def);
    void read_font_2(stream* in, movie_definition_sub* def);
    void read_layout(stream* in, int end);
    // The context's providers; null when the player is gone.
    bitmap_glyph_provider* bitmap_provider() const;
    glyph_provider* freetype_provider() const;

    array<smart_ptr<shape_character_def>> m_glyphs;
    vx_string m_name;
    movie_definition_sub* m_owning_movie = nullptr;
    uint8_t m_unicode = 0;
    uint8_t m_shift_jis = 0;
    uint8_t m_ansi = 1;
    uint8_t m_italic = 0;
    uint8_t m_bold = 0;
    uint8_t m_wide_codes = 0;
    hash<int, int> m_code_table;
    float m_ascent = 0;
    float m_descent = 0;
    float m_leading = 0;
    array<float> m_advance_table;
    hash<uint32_t, float> m_kerning_pairs;  // first << 16 | second
    uint8_t m_csm_table_hint = 0;
    array<zone_record> m_zone_table;
};

} // namespace swfrt
