#pragma once
// text_glyph_record: one run of glyphs in one style, as static text reads
// it and text fields lay it out; drawn by display_glyph_records.
#include "swf/container_array.h"
#include "swf/font.h"
#include "swf/glyph.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_types.h"

namespace swfrt {

struct text_glyph_record {
    int m_font_id = -1;
    smart_ptr<font> m_font;  // looked up by id at the first display
    rgba m_color;
    bool m_underline = false;
    float m_x_offset = 0;  // twips
    float m_y_offset = 0;  // twips, the baseline
    float m_text_height = 1.0f;
    bool m_has_x_offset = false;
    bool m_has_y_offset = false;
    bool m_font_required = true;  // false for inline images
    array<glyph> m_glyphs;
};

} // namespace swfrt
