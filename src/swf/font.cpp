/*
 * Builds a font from SWF tags and answers which image or outline, advance and kerning belong to a
 * character code. The glyph slots have to be sized first, because the code table, the advances and
 * the alignment zones are all read by looping over m_glyphs. A later font info tag may replace the
 * name, the style and the codes. Lookups then go by name and style to the bitmap provider, next to
 * the FreeType provider, and last through the code table to the font's own outlines. The parsers
 * test the space left before the tag end and stop early on short data, keeping what was read so
 * far.
 */
#include "swf/font.h"

#include <algorithm>

#include "swf/bitmap_glyph_provider.h"
#include "swf/glyph_provider.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/player_context.h"
#include "swf/shape_character_def.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

namespace {

// Packs both codes into one key: 65 and 86 give 0x00410056. The cast to unsigned comes before the
// shift, so a first code of 0x8000 or more does not run into a sign bit.
uint32_t kerning_key(int first, int second)
{
    return static_cast<uint32_t>(first & 0xFFFF) << 16 | static_cast<uint32_t>(second & 0xFFFF);
}

// A length-prefixed name, cut at the tag end.
void read_name(stream* in, int end, vx_string* name)
{
    // The length byte is only a claim: 200 with 10 bytes left reads 10, and a position already
    // past the end reads 0.
    int n = in->read_u8();
    if (n > end - in->get_position())
        n = end - in->get_position();
    in->read_string_with_length(n < 0 ? 0 : n, name);
}

// Whether count more bytes lie inside the tag.
bool fits(stream* in, int end, int count)
{
    return in->get_position() + count <= end;
}

} // namespace

font::font(player* owner) : character_def(owner)
{
    set_name(vx_string("Times New Roman"));
}

font::~font() = default;

void font::set_name(const vx_string& name)
{
    // The result of get_hashi is ignored; the call is there for the hash it leaves in the name,
    // after the one that came with the copy is dropped.
    m_name = name;
    m_name.invalidate_hash();
    m_name.get_hashi();
}

void font::read(stream* in, int tag_code, movie_definition_sub* def)
{
    // A plain pointer that does not keep the movie alive.
    m_owning_movie = def;
    if (tag_code == 10)
        read_font(in, def);
    else if (tag_code == 48 || tag_code == 75)
        read_font_2(in, def);
}

void font::read_font(stream* in, movie_definition_sub* def)
{
    const int end = in->get_tag_end_position();
    const int base = in->get_position();
    if (!fits(in, end, 2))
        return;
    // The first offset also tells the table's size, since the glyph data starts right behind the
    // table: a first offset of 6 means three two-byte entries. It is read before the loop, which
    // therefore starts at 1.
    const int first = in->read_u16();
    int count = first / 2;
    // A table longer than the tag keeps the offsets that are in it.
    if (count > (end - base) / 2)
        count = (end - base) / 2;
    array<int> offsets;
    if (count > 0)
        offsets.push_back(first);
    for (int i = 1; i < count; ++i)
        offsets.push_back(in->read_u16());
    m_glyphs.resize(count);
    // A nonzero setting means the outlines are not read here. The slots exist all the same, empty,
    // so that a later code table can still be matched to glyph indices.
    if (def->get_create_font_shapes() != 0 || count < 1)
        return;
    // A glyph's data runs up to the next larger offset of the table, the
    // last glyph's to the tag end: a damaged table of offsets into each
    // other's data cannot make every glyph read the rest of the tag.
    // Glyphs at one offset read the same data and share its shape.
    array<int> starts(offsets);
    // Example: offsets 6, 20, 6 in 40 bytes give the distinct starts 6 and 20. Glyphs 0 and 2
    // share the shape read from 6 to 20, and glyph 1 reads from 20 to 40.
    std::sort(starts.begin(), starts.end());
    const int distinct = static_cast<int>(std::unique(starts.begin(), starts.end()) - starts.begin());
    array<shape_character_def*> shapes(distinct);  // null until read
    for (int i = 0; i < count; ++i) {
        // An offset outside the tag leaves this slot null, and the other glyphs are still read.
        if (offsets[i] >= end - base)
            continue;
        // The offset is certain to be among the starts, so lower_bound finds its exact position.
        const int k = static_cast<int>(std::lower_bound(starts.begin(), starts.begin() + distinct, offsets[i]) -
                                       starts.begin());
        if (shapes[k]) {
            m_glyphs[i] = shapes[k];
            continue;
        }
        const int stop = k + 1 < distinct && starts[k + 1] < end - base ? base + starts[k + 1] : end;
        in->set_position(base + offsets[i]);
        in->open_region(stop);
        shapes[k] = new (swf::MEMHINT_DEFAULT) shape_character_def(get_player());
        // The slot's smart pointer takes hold of the new shape before it is read; the shapes array
        // holds plain pointers and owns nothing.
        m_glyphs[i] = shapes[k];
        shapes[k]->read(in, 2, false, def);
        in->close_region();
    }
}

void font::read_font_2(stream* in, movie_definition_sub* def)
{
    const int end = in->get_tag_end_position();
    if (!fits(in, end, 2))
        return;
    // The flags are single bits taken from the stream in file order, so these reads must not be
    // reordered, and together they use up one whole byte.
    const bool has_layout = in->read_uint(1) != 0;
    m_shift_jis = static_cast<uint8_t>(in->read_uint(1));
    m_unicode = static_cast<uint8_t>(in->read_uint(1));
    m_ansi = static_cast<uint8_t>(in->read_uint(1));
    const bool wide_offsets = in->read_uint(1) != 0;
    m_wide_codes = static_cast<uint8_t>(in->read_uint(1));
    m_italic = static_cast<uint8_t>(in->read_uint(1));
    m_bold = static_cast<uint8_t>(in->read_uint(1));
    in->read_u8();  // language
    if (!fits(in, end, 1))
        return;
    vx_string name;
    read_name(in, end, &name);
    set_name(name);
    if (!fits(in, end, 2))
        return;
    const int count = in->read_u16();
    // Glyph and code-table offsets count from here, the start of the offset table, not from the
    // start of the tag.
    const int base = in->get_position();
    const int width = wide_offsets ? 4 : 2;
    // The offsets and the code-table offset must lie in the tag.
    if (!fits(in, end, (count + 1) * width))
        return;
    array<uint32_t> offsets;
    offsets.resize(count);
    for (int i = 0; i < count; ++i)
        offsets[i] = wide_offsets ? in->read_u32() : in->read_u16();
    const uint32_t code_offset = wide_offsets ? in->read_u32() : in->read_u16();
    // A tag may claim more than the file holds: offsets the data does not
    // have would make every glyph read the same bytes again.
    if (in->has_read_error())
        return;
    // Offsets are compared with room while still unsigned, so a huge 32-bit value is rejected
    // before any cast to int could make it negative.
    const uint32_t room = static_cast<uint32_t>(end - base);
    m_glyphs.resize(count);
    if (def->get_create_font_shapes() == 0) {
        for (int i = 0; i < count; ++i) {
            if (offsets[i] >= room)
                continue;
            in->set_position(base + static_cast<int>(offsets[i]));
            shape_character_def* shape = new (swf::MEMHINT_DEFAULT) shape_character_def(get_player());
            m_glyphs[i] = shape;
            shape->read(in, 22, false, def);
        }
        // The code table must start exactly where the last glyph read ended. If it does not, the
        // glyphs are kept but the font gets neither codes nor layout from this tag.
        if (code_offset > room || in->get_position() != base + static_cast<int>(code_offset))
            return;
    } else {
        if (code_offset >= room)
            return;
        // With no outlines read, the stream still stands behind the offset table, so it has to be
        // moved to the codes.
        in->set_position(base + static_cast<int>(code_offset));
    }
    read_code_table(in);
    if (has_layout)
        read_layout(in, end);
}

// Reads ascent, descent and leading, then the per-glyph advances and bounds, then the kerning
// pairs. The parts follow each other without offsets, so each must be consumed for the next to be
// found.
void font::read_layout(stream* in, int end)
{
    if (!fits(in, end, 6))
        return;
    m_ascent = in->read_s16();
    m_descent = in->read_s16();
    m_leading = in->read_s16();
    const int count = m_glyphs.size();
    for (int i = 0; i < count && fits(in, end, 2); ++i)
        m_advance_table.push_back(in->read_s16());
    for (int i = 0; i < count && fits(in, end, 1); ++i) {
        // The bounds are not kept; they are parsed only to bring the stream to the kerning count.
        rect dropped;
        dropped.read(in);
    }
    if (!fits(in, end, 2))
        return;
    const int pairs = in->read_u16();
    // A record is two codes and a 16-bit adjustment: 2 + 2 + 2 bytes with wide codes, 1 + 1 + 2
    // without.
    const int record = m_wide_codes ? 6 : 4;
    for (int i = 0; i < pairs && fits(in, end, record); ++i) {
        const int first = m_wide_codes ? in->read_u16() : in->read_u8();
        const int second = m_wide_codes ? in->read_u16() : in->read_u8();
        const float adjustment = in->read_s16();
        m_kerning_pairs.set(kerning_key(first, second), adjustment);
    }
}

// The i-th code in the stream belongs to glyph i. m_wide_codes must be set beforehand, as it
// decides the width of an entry; if the table is cut short, the remaining glyphs get no code.
void font::read_code_table(stream* in)
{
    const int end = in->get_tag_end_position();
    const int width = m_wide_codes ? 2 : 1;
    for (int i = 0; i < m_glyphs.size() && fits(in, end, width); ++i) {
        const int code = m_wide_codes ? in->read_u16() : in->read_u8();
        m_code_table.set(code, i);
    }
}

void font::read_font_info(stream* in, int tag_code)
{
    const int end = in->get_tag_end_position();
    if (!fits(in, end, 1))
        return;
    vx_string name;
    read_name(in, end, &name);
    set_name(name);
    if (!fits(in, end, 1))
        return;
    // Bits are taken from the lowest up: flags of 5 mean wide codes and italic, not bold.
    const int flags = in->read_u8();
    m_wide_codes = flags & 1;
    m_bold = (flags >> 1) & 1;
    m_italic = (flags >> 2) & 1;
    m_ansi = (flags >> 3) & 1;
    m_shift_jis = (flags >> 4) & 1;
    m_unicode = (flags >> 5) & 1;
    if (tag_code == 62) {
        if (!fits(in, end, 1))
            return;
        // This byte stands before the codes; left unread, it would be taken for part of the first
        // one.
        in->read_u8();  // language
    }
    // The info names the codes of the glyphs the font has: it replaces the
    // codes a DefineFont2 or 3 read, else a glyph would answer old and new
    // codes both.
    m_code_table.clear();
    read_code_table(in);
}

void font::read_font_alignzones(stream* in, int)
{
    const int end = in->get_tag_end_position();
    if (!fits(in, end, 1))
        return;
    m_csm_table_hint = static_cast<uint8_t>(in->read_uint(2));
    in->read_uint(6);
    // Emptied before it is sized again, so that zones are not appended to the records of an
    // earlier call. One record per glyph is made at once, so has_zones() becomes true for a font
    // with glyphs even if the tag ends right here.
    m_zone_table.resize(0);
    m_zone_table.resize(m_glyphs.size());
    for (int i = 0; i < m_zone_table.size() && fits(in, end, 1); ++i) {
        zone_record& zone = m_zone_table[i];
        const int n = in->read_u8();
        // Each zone is two 16-bit floats, hence the four bytes asked for.
        for (int k = 0; k < n && fits(in, end, 4); ++k) {
            zone_record::zone_data data;
            data.m_alignment_coordinate = in->read_float16();
            data.m_range = in->read_float16();
            zone.m_zone_data.push_back(data);
        }
        if (!fits(in, end, 1))
            break;
        zone.m_mask_first = static_cast<uint8_t>(in->read_uint(1));
        zone.m_mask_second = static_cast<uint8_t>(in->read_uint(1));
        in->read_uint(6);
    }
}

bitmap_glyph_provider* font::bitmap_provider() const
{
    player* owner = get_player();
    player_context* context = owner ? owner->get_context() : nullptr;
    return context ? context->get_bitmap_glyph_provider() : nullptr;
}

glyph_provider* font::freetype_provider() const
{
    player* owner = get_player();
    player_context* context = owner ? owner->get_context() : nullptr;
    return context ? context->get_glyph_provider() : nullptr;
}

// Both providers are looked up, but the bitmap font only if there is a bitmap provider. The
// pointers are borrowed, not owned.
font::glyph_sources font::get_glyph_sources() const
{
    glyph_sources sources;
    sources.m_bitmaps = bitmap_provider();
    if (sources.m_bitmaps)
        sources.m_bitmap_font = sources.m_bitmaps->get_font_entity(m_name, m_bold != 0, m_italic != 0);
    sources.m_freetype = freetype_provider();
    return sources;
}

bool font::get_glyph(glyph* out, unsigned short code, int pixel_size)
{
    return get_glyph(out, code, pixel_size, get_glyph_sources());
}

bool font::get_glyph(glyph* out, unsigned short code, int pixel_size, const glyph_sources& sources)
{
    // These fields are set before any lookup, so out is changed even when the call returns false.
    // A device glyph keeps the index -1.
    out->m_glyph_index = -1;
    out->m_advance = 512;
    out->m_code = code;
    out->m_pixel_size = pixel_size;
    // Device advances are scaled by 20 for a font with zones: 512 becomes 10240. An advance from
    // the font's own table is used as it was read.
    const float zone_factor = has_zones() ? 20.0f : 1.0f;
    if (sources.m_bitmaps) {
        out->m_kind = glyph::FONT_GLYPH;
        bitmap_font_entity* entity = sources.m_bitmap_font;
        out->m_bitmap_font = entity;
        if (entity) {
            // A bitmap font without an image for this code does not end the search; FreeType is
            // asked next, and then the outlines.
            out->m_bitmap = entity->get_char_image(code, pixel_size, &out->m_bounds, &out->m_advance);
            if (out->m_bitmap) {
                out->m_advance *= zone_factor;
                return true;
            }
        }
    }
    if (glyph_provider* provider = sources.m_freetype) {
        out->m_kind = glyph::FONT_GLYPH;
        out->m_bitmap = provider->get_char_image(code, m_name, m_bold != 0, m_italic != 0, pixel_size,
                                                 &out->m_bounds, &out->m_advance);
        out->m_face = provider->get_face_entity(m_name, m_bold != 0, m_italic != 0);
        if (out->m_bitmap) {
            out->m_advance *= zone_factor;
            return true;
        }
    }
    const int index = get_glyph_index(code);
    if (index < 0)
        return false;
    out->m_glyph_index = index;
    out->m_shape = get_glyph_by_index(index);
    if (index < m_advance_table.size())
        out->m_advance = m_advance_table[index];
    else
        out->m_advance = 512 * zone_factor;
    return true;
}

int font::get_glyph_index(unsigned short code) const
{
    int index = -1;
    return m_code_table.get(code, &index) ? index : -1;
}

// Null for an index out of range, and also for a glyph whose outline was not read.
shape_character_def* font::get_glyph_by_index(int index) const
{
    if (index < 0 || index >= m_glyphs.size())
        return nullptr;
    return m_glyphs[index].get_ptr();
}

float font::get_kerning_adjustment(int first_code, int second_code) const
{
    float adjustment = 0;
    return m_kerning_pairs.get(kerning_key(first_code, second_code), &adjustment) ? adjustment : 0.0f;
}

// Uses the same order of providers as get_glyph, but decides for the font as a whole, not for one
// character. The final 1 keeps a division by the result defined.
float font::get_units_per_em() const
{
    if (bitmap_glyph_provider* provider = bitmap_provider()) {
        if (provider->get_font_entity(m_name, m_bold != 0, m_italic != 0))
            return 1024;
    }
    if (glyph_provider* provider = freetype_provider()) {
        face_entity* face = provider->get_face_entity(m_name, m_bold != 0, m_italic != 0);
        if (face && face->m_face)
            return face->m_face->units_per_EM;
    }
    return 1;
}

float font::get_height() const
{
    if (bitmap_glyph_provider* provider = bitmap_provider()) {
        if (bitmap_font_entity* entity = provider->get_font_entity(m_name, m_bold != 0, m_italic != 0))
            return 20.0f * static_cast<float>(entity->get_height());
    }
    if (glyph_provider* provider = freetype_provider()) {
        face_entity* face = provider->get_face_entity(m_name, m_bold != 0, m_italic != 0);
        // FreeType gives the descender as a negative number below the baseline, so the subtraction
        // adds the two parts: 1900 and -500 make 2400.
        if (face && face->m_face)
            return static_cast<float>(face->m_face->ascender - face->m_face->descender);
    }
    return 0;
}

void font::copy_from(const font* other)
{
    if (!other)
        return;
    if (other != this)
        set_name(other->m_name);
    m_unicode = other->m_unicode;
    m_shift_jis = other->m_shift_jis;
    m_ansi = other->m_ansi;
    m_italic = other->m_italic;
    m_bold = other->m_bold;
    m_wide_codes = other->m_wide_codes;
    m_ascent = other->m_ascent;
    m_descent = other->m_descent;
    m_leading = other->m_leading;
    // The hint is copied without the zone table, so has_zones() and the advance scaling that
    // depends on it stay as they were.
    m_csm_table_hint = other->m_csm_table_hint;
}

} // namespace swfrt
