/*
 * Parses a static text definition into glyph runs and draws them. read fills the bounds, the
 * matrix and m_records from the tag; display passes the matrix and the records, with the owning
 * movie, to display_glyph_records. The grid fit, thickness and sharpness come through a separate
 * call, csm_textsetting.
 */
#include "swf/text_character_def.h"

#include "swf/character.h"
#include "swf/display_glyph_records.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

void text_character_def::read(stream* in, int tag_code, movie_definition_sub* def)
{
    m_owning_movie = def;
    const int end = in->get_tag_end_position();
    m_bounds.read(in);
    m_matrix.read(in);
    if (in->get_position() + 2 > end)
        return;
    const int glyph_bits = in->read_u8();
    const int advance_bits = in->read_u8();
    text_glyph_record style;
    bool expect_style = true;
    while (in->get_position() < end) {
        const int byte = in->read_u8();
        if (byte == 0)
            break;
        // Style records and glyph runs alternate: after a style the next nonzero byte is a glyph
        // count, and after a run it is a flag byte again.
        if (expect_style) {
            if (byte & 8) {
                style.m_font_id = in->read_u16();
            }
            if (byte & 4) {
                if (tag_code == 11)
                    style.m_color.read_rgb(in);
                else
                    style.m_color.read_rgba(in);
            }
            style.m_has_x_offset = (byte & 1) != 0;
            style.m_x_offset = style.m_has_x_offset ? in->read_s16() : 0;
            style.m_has_y_offset = (byte & 2) != 0;
            style.m_y_offset = style.m_has_y_offset ? in->read_s16() : 0;
            // The height belongs to the font bit but follows both offsets in the stream, so bit 8
            // is tested a second time here.
            if (byte & 8)
                style.m_text_height = in->read_u16();
            expect_style = false;
            continue;
        }
        // The run copies the whole style, so font, colour and height stay in force for later runs
        // until a style record replaces them.
        m_records.push_back(style);
        text_glyph_record& record = m_records.back();
        record.m_glyphs.resize(byte);
        for (int i = 0; i < byte; ++i) {
            record.m_glyphs[i].m_glyph_index = in->read_uint(glyph_bits);
            record.m_glyphs[i].m_advance = static_cast<float>(in->read_sint(advance_bits));
            if (in->get_position() > end)
                break;  // the tag ends inside the run
        }
        expect_style = true;
    }
}

void text_character_def::display(character* instance)
{
    if (!instance->is_visible())
        return;
    display_glyph_records(m_matrix, instance, m_records, m_owning_movie, nullptr, 0, 0, 0);
}

void text_character_def::csm_textsetting(stream* in, int)
{
    m_use_flash_type = in->read_uint(2) != 0;
    m_grid_fit = in->read_uint(3);
    in->read_uint(3);
    m_thickness = in->read_fixed();
    m_sharpness = in->read_fixed();
    in->read_u8();
}

} // namespace swfrt
