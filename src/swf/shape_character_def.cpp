/*
 * Reads a vector shape from a bit stream, feeds it to the tessellator and draws it through cached
 * meshes. Reading fills the two style arrays and a list of paths, whose style numbers count from
 * 1, with 0 or less for none; tesselate turns them into array positions. Drawing works out how
 * much curve error the present scale allows, then takes a cached mesh_set that fits or builds one.
 * The cache belongs to the shape, is kept sorted from coarse to fine, and is changed even by the
 * const display.
 */
#include "swf/shape_character_def.h"

#include <cmath>
#include <cstdlib>

#include "swf/character.h"
#include "swf/mesh_set.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

shape_character_def::shape_character_def(player* owner) : character_def(owner)
{
}

shape_character_def::~shape_character_def()
{
    flush_cache();
}

shape_character_def& shape_character_def::operator=(const shape_character_def& other)
{
    if (&other == this)
        return *this;
    m_fill_styles.resize(other.m_fill_styles.size());
    for (int i = 0; i < m_fill_styles.size(); ++i)
        m_fill_styles[i] = other.m_fill_styles[i];
    m_line_styles.resize(other.m_line_styles.size());
    for (int i = 0; i < m_line_styles.size(); ++i)
        m_line_styles[i] = other.m_line_styles[i];
    m_paths.resize(other.m_paths.size());
    for (int i = 0; i < m_paths.size(); ++i)
        m_paths[i] = other.m_paths[i];
    m_bound = other.m_bound;
    m_edge_bounds = other.m_edge_bounds;
    m_uses_non_scaling_strokes = other.m_uses_non_scaling_strokes;
    m_glyph_outline = other.m_glyph_outline;
    m_uses_scaling_strokes = other.m_uses_scaling_strokes;
    return *this;
}

void shape_character_def::flush_cache()
{
    for (mesh_set* set : m_cached_meshes)
        delete set;
    m_cached_meshes.release_buffer();
}

void shape_character_def::get_bound(rect* bound)
{
    *bound = m_bound;
}

// Reading.

namespace {

template <class Style>
void read_styles(stream* in, int tag_type, bool wide_for_every_tag, movie_definition_sub* def,
                 array<Style>* styles)
{
    int count = in->read_u8();
    // For fill styles in tag types 1 and 2 a count byte of 255 means 255 styles; elsewhere it
    // announces a 16-bit count.
    if (count == 0xFF && (wide_for_every_tag || tag_type > 2))
        count = in->read_u16();
    // Each style record takes at least one byte: a count beyond what the
    // enclosing tag has left comes from damaged data.
    if (in->get_open_tag_count() > 0) {
        const int left = in->get_tag_end_position() - in->get_position();
        count = count < left ? count : (left > 0 ? left : 0);
    }
    // Records are added as they are read: a count the data cannot back
    // ends where the data does, instead of taking room for all of them
    // (the tag's end may lie far past the file's).
    const int base = styles->size();
    for (int i = 0; i < count && !in->has_read_error(); ++i) {
        styles->resize(base + i + 1);
        (*styles)[base + i].read(in, tag_type, def);
    }
}

void read_fill_styles(stream* in, int tag_type, movie_definition_sub* def, array<fill_style>* styles)
{
    read_styles(in, tag_type, false, def, styles);
}

void read_line_styles(stream* in, int tag_type, movie_definition_sub* def, array<line_style>* styles)
{
    read_styles(in, tag_type, true, def, styles);
}

// Whether the stream has run out of the shape's data: past the enclosing
// tag or the file.
bool exhausted(stream* in)
{
    if (in->has_read_error())
        return true;
    // Standing exactly at the tag's end is not yet exhausted, since a bit reader may still hold
    // unread bits of the last byte.
    return in->get_open_tag_count() > 0 && in->get_position() > in->get_tag_end_position();
}

} // namespace

void shape_character_def::read(stream* in, int tag_type, bool with_style, movie_definition_sub* def)
{
    m_glyph_outline = !with_style;
    if (with_style) {
        m_bound.read(in);
        // DefineShape4 carries a second rectangle and a flag byte ahead of its styles.
        if (tag_type == 83) {
            m_edge_bounds.read(in);
            const int flags = in->read_u8();
            m_uses_scaling_strokes = (flags & 1) != 0;
            m_uses_non_scaling_strokes = (flags & 2) != 0;
        }
        read_fill_styles(in, tag_type, def, &m_fill_styles);
        read_line_styles(in, tag_type, def, &m_line_styles);
    }
    // These are the widths in bits of the style numbers in the records below; a new style block
    // brings its own pair.
    int fill_bits = in->read_uint(4);
    int line_bits = in->read_uint(4);

    path current;
    float x = 0;
    float y = 0;
    int fill_base = 0;
    int line_base = 0;
    // Appends the current path when it has edges; true when it did.
    auto commit = [&]() {
        if (current.m_edges.is_empty())
            return false;
        m_paths.push_back(current);
        // Only the edges are emptied. Styles and start point stay, so the next path inherits
        // whatever the record does not change.
        current.m_edges.resize(0);
        return true;
    };

    while (!exhausted(in)) {
        if (!in->read_uint(1)) {
            const int flags = in->read_uint(5);
            if (flags == 0) {
                commit();
                break;
            }
            if (flags & 0x01) {
                commit();
                // A move gives a position in the shape's own coordinates, not a distance from the
                // pen, hence the assignment where edges add.
                const int bits = in->read_uint(5);
                x = static_cast<float>(in->read_sint(bits));
                y = static_cast<float>(in->read_sint(bits));
                current.m_ax = x;
                current.m_ay = y;
            }
            // A path has one set of styles for all its edges, so the running one is stored before
            // a style changes and the next starts at the pen. With a width of 0 there is nothing
            // to read and the style stays.
            if ((flags & 0x02) && fill_bits > 0) {
                if (commit()) {
                    current.m_ax = x;
                    current.m_ay = y;
                }
                const int style = in->read_uint(fill_bits);
                // Numbers count within the latest style block, while all blocks share one array.
                // With 3 fills read earlier, style 1 becomes 4; 0 still means none and must not be
                // shifted.
                current.m_fill0 = style > 0 ? style + fill_base : style;
            }
            if ((flags & 0x04) && fill_bits > 0) {
                if (commit()) {
                    current.m_ax = x;
                    current.m_ay = y;
                }
                const int style = in->read_uint(fill_bits);
                current.m_fill1 = style > 0 ? style + fill_base : style;
            }
            if ((flags & 0x08) && line_bits > 0) {
                if (commit()) {
                    current.m_ax = x;
                    current.m_ay = y;
                }
                const int style = in->read_uint(line_bits);
                current.m_line = style > 0 ? style + line_base : style;
            }
            // Handled last, so style numbers in the same record were still read with the old
            // widths and bases.
            if (flags & 0x10) {
                if (commit()) {
                    current.m_fill0 = -1;
                    current.m_fill1 = -1;
                    current.m_line = -1;
                }
                // tesselate ends the current shape at this marker and begins another.
                path marker;
                marker.m_new_shape = true;
                m_paths.push_back(marker);
                // Taken before the reading, because the new styles are appended behind those
                // already there.
                fill_base = m_fill_styles.size();
                line_base = m_line_styles.size();
                read_fill_styles(in, tag_type, def, &m_fill_styles);
                read_line_styles(in, tag_type, def, &m_line_styles);
                fill_bits = in->read_uint(4);
                line_bits = in->read_uint(4);
            }
        } else if (in->read_uint(1)) {
            // Straight edge.
            const int bits = in->read_uint(4) + 2;
            float dx = 0;
            float dy = 0;
            // A set bit means both distances follow; otherwise a second bit tells a vertical edge
            // from a horizontal one, and only that distance is stored.
            if (in->read_uint(1)) {
                dx = static_cast<float>(in->read_sint(bits));
                dy = static_cast<float>(in->read_sint(bits));
            } else if (in->read_uint(1)) {
                dy = static_cast<float>(in->read_sint(bits));
            } else {
                dx = static_cast<float>(in->read_sint(bits));
            }
            x += dx;
            y += dy;
            // A straight edge is kept as a curve whose control point lies on its end point, so
            // later code handles a single kind of edge.
            current.m_edges.push_back(edge(x, y, x, y));
        } else {
            // Curved edge.
            const int bits = in->read_uint(4) + 2;
            const float cx = x + in->read_sint(bits);
            const float cy = y + in->read_sint(bits);
            // The end point is relative to the control point, not to the pen: from x 100,
            // distances of 20 and 30 give a control point at 120 and an end at 150. The four reads
            // must stay in this order.
            const float ax = cx + in->read_sint(bits);
            const float ay = cy + in->read_sint(bits);
            current.m_edges.push_back(edge(cx, cy, ax, ay));
            x = ax;
            y = ay;
        }
    }
    // A shape cut short keeps what it read.
    commit();
}

// Tessellation and hit test.

int shape_character_def::style_or_none(int index, int count)
{
    // With 3 styles, 1 to 3 become 0 to 2, while 0, -1 and 4 all become -1, so a number beyond the
    // array is treated as no style.
    return index >= 1 && index <= count ? index - 1 : -1;
}

void shape_character_def::tesselate(float error_tolerance, tesselate::trapezoid_accepter* accepter) const
{
    // Only begin_shape is given the accepter; the later calls work on what it set up. They must
    // therefore stay nested as shape, path, segments, and two shapes cannot be fed in turns.
    tesselate::begin_shape(accepter, error_tolerance);
    // A glyph outline fills with the one style its text draws it with.
    const int fills = m_glyph_outline ? 1 : m_fill_styles.size();
    // A count of 0 makes style_or_none answer -1 for every line number, so glyphs get no strokes.
    const int lines = m_glyph_outline ? 0 : m_line_styles.size();
    for (const path& p : m_paths) {
        if (p.m_new_shape) {
            tesselate::end_shape();
            tesselate::begin_shape(accepter, error_tolerance);
            // A read shape's marker is empty; a canvas fill path starts a
            // group and still has its edges.
            if (p.m_edges.is_empty())
                continue;
        }
        tesselate::begin_path(style_or_none(p.m_fill0, fills), style_or_none(p.m_fill1, fills),
                              style_or_none(p.m_line, lines), p.m_ax, p.m_ay);
        for (const edge& e : p.m_edges)
            tesselate::add_curve_segment(e.m_cx, e.m_cy, e.m_ax, e.m_ay);
        tesselate::end_path();
    }
    tesselate::end_shape();
}

bool shape_character_def::point_test_local(float x, float y)
{
    // The bounding box turns most misses away cheaply; after that the first path that contains the
    // point settles it.
    if (!m_bound.point_test(x, y))
        return false;
    for (const path& p : m_paths) {
        if (p.point_test(x, y))
            return true;
    }
    return false;
}

// Display.

namespace {

int sort_by_decreasing_error(const void* a, const void* b)
{
    // qsort hands over pointers to the array's elements, which are themselves pointers. The
    // tolerances are compared rather than subtracted, since a difference such as 0.3 would turn
    // into 0 as an int.
    const float ea = (*static_cast<mesh_set* const*>(a))->get_error_tolerance();
    const float eb = (*static_cast<mesh_set* const*>(b))->get_error_tolerance();
    if (ea > eb)
        return -1;
    if (ea < eb)
        return 1;
    return 0;
}

} // namespace

void shape_character_def::display(character* instance)
{
    character* parent = instance->get_parent();
    // The pixel scale comes from the parent; a shape without one is not drawn.
    if (!parent)
        return;
    display(instance->get_world_matrix(), instance->get_world_cxform(), parent->get_pixel_scale(), m_fill_styles,
            m_line_styles);
}

// The styles are passed along at each draw, so one cached set can serve callers with different
// style arrays.
void shape_character_def::display(const matrix& m, const cxform& cx, float pixel_scale,
                                  const array<fill_style>& fills, const array<line_style>& lines) const
{
    const float scale = m.get_max_scale();
    // At a scale near 0 there is nothing to see and the division below would blow up; the negated
    // test also stops NaN.
    if (!(std::fabs(scale) >= 1e-6f))
        return;
    if (!(pixel_scale > 0.0f) || !std::isfinite(pixel_scale))
        pixel_scale = 1.0f;
    // A pixel covers 20 twips divided by both scales, so at a matrix scale of 2 and a pixel scale
    // of 1 it covers 10. The constant then says what part of a pixel a curve may be off.
    const float error = ((20.0f / scale) / pixel_scale) * k_curve_max_pixel_error;
    // A scale so large that no tolerance is left would build a set per frame.
    if (!(error > 0.0f) || !std::isfinite(error))
        return;
    // A set fits when its tolerance is below the allowed error but at least a third of it. For an
    // error of 10, a set of 12 is too coarse and passed over, and one of 7.5 is used. One of 3 is
    // needlessly fine and ends the search, because those after it are finer still.
    for (mesh_set* candidate : m_cached_meshes) {
        const float a = candidate->get_error_tolerance();
        if (error > 3.0f * a)
            break;
        if (error > a) {
            candidate->display(m, cx, fills, lines);
            return;
        }
    }
    // Building finer than needed lets the set be found again: for an error of 10 it gets 7.5 and
    // serves errors above 7.5 up to 22.5. At the full 10 the strict test above would fail on the
    // next draw and build another.
    mesh_set* built = new (swf::MEMHINT_DEFAULT) mesh_set(this, error * 0.75f);
    m_cached_meshes.push_back(built);
    built->display(m, cx, fills, lines);
    // The search above stops early and so relies on this order. Only the pointers move, and the
    // sets stay until flush_cache deletes them.
    std::qsort(m_cached_meshes.begin(), static_cast<size_t>(m_cached_meshes.size()), sizeof(mesh_set*),
               sort_by_decreasing_error);
}

} // namespace swfrt
