/*
 * Reads one line style record from the tag's bit stream and later hands its colour and width to
 * the renderer. Tag 83 takes the long form with caps, join, flags and an optional fill.
 */
#include "swf/line_style.h"

#include "swf/render.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

void line_style::read(stream* in, int tag_type, movie_definition_sub* def)
{
    m_width = in->read_u16();
    if (tag_type != 83) {
        m_color.read(in, tag_type);
        return;
    }
    // The fields up to the end cap fill exactly 16 bits, so their order and the 5 skipped bits
    // matter.
    m_start_cap = static_cast<uint8_t>(in->read_uint(2));
    m_join = static_cast<uint8_t>(in->read_uint(2));
    m_has_fill = in->read_bool();
    m_no_hscale = in->read_bool();
    m_no_vscale = in->read_bool();
    m_pixel_hinting = in->read_bool();
    in->read_uint(5);
    m_no_close = in->read_bool();
    m_end_cap = static_cast<uint8_t>(in->read_uint(2));
    if (m_join == 2)
        m_miter_limit = in->read_u16();
    // With a fill no colour is stored, and m_color keeps its earlier value.
    if (m_has_fill)
        m_fill.read(in, 83, def);
    else
        m_color.read_rgba(in);
}

void line_style::apply(float) const
{
    render::line_style_color(m_color);
    render::line_style_width(static_cast<float>(m_width));
}

} // namespace swfrt
