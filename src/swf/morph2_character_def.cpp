/*
 * Draws a shape blended between a start and an end version. Reading fills paired style tables and
 * two complete shapes; set_ratio writes their blend into this object's own bounds, styles and
 * paths, and display tessellates those into one cached mesh. The blend must therefore be set
 * before the mesh is built. Both belong to the definition, not to the instance being displayed, so
 * a call with another ratio overwrites them.
 */
#include "swf/morph2_character_def.h"

#include <cmath>

#include "swf/character.h"
#include "swf/mesh_set.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

namespace {

float lerp(float a, float b, float t)
{
    return a + t * (b - a);
}

// A style count: one byte, 255 followed by the 16-bit count.
int read_count(stream* in)
{
    int count = in->read_u8();
    if (count == 0xFF)
        count = in->read_u16();
    return count;
}

// Each style record takes at least one byte; a count beyond the tag's
// remaining bytes comes from damaged data.
int bounded_count(stream* in, int count)
{
    // With 10 bytes left, a count of 300 becomes 10; at or past the tag's end the result is 0.
    const int left = in->get_tag_end_position() - in->get_position();
    return count < left ? count : (left > 0 ? left : 0);
}

} // namespace

morph2_character_def::morph2_character_def(player* owner)
    : shape_character_def(owner), m_shape1(new (swf::MEMHINT_DEFAULT) shape_character_def(owner)),
      m_shape2(new (swf::MEMHINT_DEFAULT) shape_character_def(owner))
{
}

morph2_character_def::~morph2_character_def()
{
    delete m_shape2;
    delete m_shape1;
    delete m_mesh;
}

void morph2_character_def::read(stream* in, int tag_type, bool, movie_definition_sub* def)
{
    m_bound1.read(in);
    m_bound2.read(in);
    // Tag 84 adds two more rectangles and one byte of flags. They have to be consumed even where
    // the values are dropped, or the offset and styles after them would be read from the wrong
    // place.
    if (tag_type == 84) {
        rect unused;
        unused.read(in);
        unused.read(in);
        in->read_uint(6);
        m_uses_non_scaling_strokes = in->read_uint(1) != 0;
        m_uses_scaling_strokes = in->read_uint(1) != 0;
    }
    m_offset = in->read_u32();

    // The member keeps the count as stored in the data; the loop and the tables use the bounded
    // one.
    m_fill_style_count = read_count(in);
    const int fills = bounded_count(in, m_fill_style_count);
    // The style tables in one block each: grown record by record, a long
    // list is copied many times over.
    m_fill1.reserve(m_fill1.size() + fills);
    m_fill2.reserve(m_fill2.size() + fills);
    for (int i = 0; i < fills; ++i) {
        fill_style start;
        fill_style end;
        // One record holds both ends, so a single call fills start and end, and the two tables
        // stay equal in length.
        start.read_morph(in, def, &end);
        m_fill1.push_back(start);
        m_fill2.push_back(end);
    }

    m_line_style_count = read_count(in);
    const int lines = bounded_count(in, m_line_style_count);
    m_line1.reserve(m_line1.size() + lines);
    m_line2.reserve(m_line2.size() + lines);
    for (int i = 0; i < lines; ++i) {
        const uint16_t start_width = in->read_u16();
        const uint16_t end_width = in->read_u16();
        rgba start_color(0, 0, 0, 255);
        rgba end_color(0, 0, 0, 255);
        // These reads add up to 16 bits and are there to advance the stream; just the join and the
        // fill flag decide what follows.
        if (tag_type == 84) {
            in->read_uint(2);  // start cap
            const int join = in->read_uint(2);
            const bool has_fill = in->read_uint(1) != 0;
            in->read_uint(3);  // no hscale, no vscale, pixel hinting
            in->read_uint(5);
            in->read_uint(1);  // no close
            in->read_uint(2);  // end cap
            if (join == 2)
                in->read_u16();
            // The fill pair is read to get past it and then discarded, so such a line stays opaque
            // black at both ends.
            if (has_fill) {
                fill_style start;
                fill_style end;
                start.read_morph(in, def, &end);
            } else {
                start_color.read_rgba(in);
                end_color.read_rgba(in);
            }
        } else {
            start_color.read_rgba(in);
            end_color.read_rgba(in);
        }
        m_line1.push_back(line_style(start_width, start_color));
        m_line2.push_back(line_style(end_width, end_color));
    }

    m_shape1->read(in, tag_type, false, def);
    // The start shape may stop in the middle of a byte; the end shape is read from the next byte
    // boundary.
    in->align();
    m_shape2->read(in, tag_type, false, def);

    // Sizes the blended arrays after the start data, so that set_ratio can index the style tables
    // with the same i.
    m_fill_styles.resize(m_fill1.size());
    m_line_styles.resize(m_line1.size());
    const array<path>& start_paths = m_shape1->get_paths();
    m_paths.resize(start_paths.size());
    for (int i = 0; i < start_paths.size(); ++i)
        m_paths[i].m_edges.resize(start_paths[i].m_edges.size());
}

// Ratio 0 gives the start shape and 1 the end shape. Results are recomputed from the two stored
// ends, never from the previous blend, so calls may come in any order without drift.
void morph2_character_def::set_ratio(float r)
{
    m_bound.m_x_min = lerp(m_bound1.m_x_min, m_bound2.m_x_min, r);
    m_bound.m_x_max = lerp(m_bound1.m_x_max, m_bound2.m_x_max, r);
    m_bound.m_y_min = lerp(m_bound1.m_y_min, m_bound2.m_y_min, r);
    m_bound.m_y_max = lerp(m_bound1.m_y_max, m_bound2.m_y_max, r);

    for (int i = 0; i < m_fill_styles.size(); ++i)
        m_fill_styles[i].set_lerp(m_fill1[i], m_fill2[i], r);
    for (int i = 0; i < m_line_styles.size(); ++i) {
        // The added half rounds to nearest when the cast truncates: 20 and 41 at ratio 0.5 give
        // 30.5, then 31. The clamp keeps the value within 16 bits, as an out-of-range float cast
        // is undefined.
        const float width = lerp(m_line1[i].m_width, m_line2[i].m_width, r) + 0.5f;
        m_line_styles[i].m_width = static_cast<uint16_t>(width > 0.0f ? (width < 65535.0f ? width : 65535.0f) : 0.0f);
        m_line_styles[i].m_color.set_lerp(m_line1[i].m_color, m_line2[i].m_color, r);
    }

    // The end edges are taken in file order with one cursor, whatever
    // paths they fall into; where the end shape has run out, the start
    // edge stands for the missing end edge.
    const array<path>& start_paths = m_shape1->get_paths();
    const array<path>& end_paths = m_shape2->get_paths();
    // The cursor: j is the end path, k the edge within it. Both carry over from one start path to
    // the next. Start paths of 3 and 2 edges against one end path of 5 use its edges 0 to 2, then
    // 3 and 4.
    int j = 0;
    int k = 0;
    for (int i = 0; i < m_paths.size() && i < start_paths.size(); ++i) {
        const path& p1 = start_paths[i];
        path& out = m_paths[i];
        // Crosswise: the morph's sides are the start path's swapped.
        out.m_fill0 = p1.m_fill1;
        out.m_fill1 = p1.m_fill0;
        out.m_line = p1.m_line;
        out.m_new_shape = p1.m_new_shape;
        // Moves past used-up and empty end paths before the anchor is chosen, so it comes from the
        // path that supplies the next edge.
        while (j < end_paths.size() && k >= end_paths[j].m_edges.size()) {
            ++j;
            k = 0;
        }
        const path* p2 = j < end_paths.size() ? &end_paths[j] : nullptr;
        out.m_ax = lerp(p1.m_ax, p2 ? p2->m_ax : p1.m_ax, r);
        out.m_ay = lerp(p1.m_ay, p2 ? p2->m_ay : p1.m_ay, r);
        out.m_edges.resize(p1.m_edges.size());
        for (int e = 0; e < p1.m_edges.size(); ++e) {
            const edge& a = p1.m_edges[e];
            while (j < end_paths.size() && k >= end_paths[j].m_edges.size()) {
                ++j;
                k = 0;
            }
            // Blending an edge with itself returns it unchanged at any ratio, so surplus start
            // edges stay still.
            const edge& b = j < end_paths.size() ? end_paths[j].m_edges[k] : a;
            out.m_edges[e] = edge(lerp(a.m_cx, b.m_cx, r), lerp(a.m_cy, b.m_cy, r), lerp(a.m_ax, b.m_ax, r),
                                  lerp(a.m_ay, b.m_ay, r));
            if (j < end_paths.size())
                ++k;
        }
    }
}

void morph2_character_def::display(character* instance)
{
    const float r = instance->get_ratio();
    set_ratio(r);
    character* parent = instance->get_parent();
    if (!parent)
        return;
    const matrix& m = instance->get_world_matrix();
    const cxform& cx = instance->get_world_cxform();
    const float scale = m.get_max_scale();
    float pixel_scale = parent->get_pixel_scale();
    // Written as a negated comparison so that NaN is caught as well.
    if (!(pixel_scale > 0.0f) || !std::isfinite(pixel_scale))
        pixel_scale = 1.0f;
    // Tessellating is the costly step, so the mesh is reused while the ratio stays the same.
    if (r != m_last_ratio || !m_mesh) {
        // The tolerance shrinks as the shape is drawn larger: scale 2 with pixel scale 1 gives 20
        // / 2 * 0.75 = 7.5 twips. A scale of 0 gives infinity, which the next check rejects,
        // leaving the old mesh in place and drawing nothing.
        const float error = 20.0f / scale / pixel_scale * 0.75f;
        // A degenerate matrix leaves no usable tolerance.
        if (!(error > 0.0f) || !std::isfinite(error))
            return;
        delete m_mesh;
        m_mesh = nullptr;
        m_last_ratio = r;
        m_mesh = new (swf::MEMHINT_DEFAULT) mesh_set(this, error);
        ++m_tesselations;
    }
    // Styles are passed at draw time, as the mesh holds just geometry and style indices.
    m_mesh->display(m, cx, m_fill_styles, m_line_styles);
}

} // namespace swfrt
