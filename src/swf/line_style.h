#pragma once
// Line styles of shapes: width and colour take part in drawing; the
// LINESTYLE2 attributes of tag 83 are read and kept.
#include <cstdint>

#include "swf/fill_style.h"

namespace swfrt {

class base_line_style {
public:
    virtual ~base_line_style() = default;
    virtual void apply(float ratio) const = 0;
};

class line_style : public base_line_style {
public:
    line_style() = default;
    line_style(uint16_t width, const rgba& color) : m_width(width), m_color(color) {}
    ~line_style() override = default;

    // LINESTYLE, or LINESTYLE2 for tag 83.
    void read(stream* in, int tag_type, movie_definition_sub* def);
    // Colour and width; the ratio is not used.
    void apply(float ratio) const override;

    uint16_t m_width = 0;  // twips
    rgba m_color;
    fill_style m_fill;     // tag 83 with a fill: kept, drawn as the colour
    uint8_t m_start_cap = 0;
    uint8_t m_join = 0;
    bool m_has_fill = false;
    bool m_no_hscale = false;
    bool m_no_vscale = false;
    bool m_pixel_hinting = false;
    bool m_no_close = false;
    uint8_t m_end_cap = 0;
    uint16_t m_miter_limit = 0;  // 8.8 as stored, join 2 only
};

} // namespace swfrt
