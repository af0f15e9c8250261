#pragma once
// Draws runs of glyphs for static text and text fields: outlines, empty
// boxes for missing characters, underlines, inline images and device
// glyphs as quads from the glyph caches; the three filter bytes pick the
// padded glyph images of a text field's filter pass.
#include <cstdint>

#include "swf/container_array.h"
#include "swf/text_glyph_record.h"

namespace swfrt {

class character;
class movie_definition_sub;

void display_glyph_records(const matrix& m, character* ch, array<text_glyph_record>& records,
                           movie_definition_sub* root_def, const rgba* color_override, uint8_t glow, uint8_t blur_x,
                           uint8_t blur_y);

} // namespace swfrt
