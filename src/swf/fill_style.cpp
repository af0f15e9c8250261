/*
 * Reads the fill styles of shapes and morphs from a SWF stream, blends them and hands them to the
 * renderer. A type byte selects a colour, a gradient or a bitmap, and the same type later selects
 * the render call in apply. Matrices are stored inverted, leading from shape coordinates to bitmap
 * pixels. Gradients are drawn as bitmaps too: their records are sampled into a small image, which
 * is kept with the style and made again when it is absent.
 */
#include "swf/fill_style.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "swf/image.h"
#include "swf/movie_definition.h"
#include "swf/render.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

void gradient_record::read(stream* in, int tag_type)
{
    m_ratio = in->read_u8();
    m_color.read(in, tag_type);
}

namespace {

// Records of a gradient: the low 4 bits of the count byte.
void read_gradient_records(stream* in, int tag_type, array<gradient_record>* records)
{
    const int count = in->read_u8() & 0x0F;
    records->resize(count);
    for (gradient_record& record : *records)
        record.read(in, tag_type);
}

} // namespace

void fill_style::set_gradient_matrix(const matrix& in_file)
{
    // The file's gradient square (-16384..16384 twips) onto the pixels of
    // the gradient bitmap.
    m_gradient_matrix.set_identity();
    if (m_type == LINEAR_GRADIENT) {
        // A point passes the steps in reverse, the last concatenated first. The edges of the
        // square land at -16384 / 128 + 128 = 0 and 16384 / 128 + 128 = 256 for a linear gradient,
        // and at -32 + 32 = 0 and 32 + 32 = 64 for a radial one.
        m_gradient_matrix.concatenate_translation(128.0f, 0.0f);
        m_gradient_matrix.concatenate_scale(1.0f / 128.0f);
    } else {
        m_gradient_matrix.concatenate_translation(32.0f, 32.0f);
        m_gradient_matrix.concatenate_scale(1.0f / 512.0f);
    }
    matrix inverse;
    inverse.set_inverse(in_file);
    m_gradient_matrix.concatenate(inverse);
}

void fill_style::read_bitmap_character(stream* in, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // The id has been read in either case, so the stream stays in step when there is no definition
    // to ask.
    m_bitmap_character = def ? def->get_bitmap_character(id) : nullptr;
}

void fill_style::read_bitmap_matrix(stream* in)
{
    matrix in_file;
    in_file.read(in);
    // The file's matrix leads from bitmap to shape; filling needs the way back.
    m_bitmap_matrix.set_inverse(in_file);
}

void fill_style::read_morph(stream* in, movie_definition_sub* def, fill_style* end)
{
    // Both ends share one type. Their colours, matrices and gradient records alternate in the
    // stream, start before end, so the order of the reads must stay as it is.
    m_type = in->read_u8();
    end->m_type = m_type;
    switch (m_type) {
    case SOLID:
        m_color.read_rgba(in);
        end->m_color.read_rgba(in);
        return;
    case LINEAR_GRADIENT:
    case RADIAL_GRADIENT: {
        matrix start_matrix;
        start_matrix.read(in);
        matrix end_matrix;
        end_matrix.read(in);
        set_gradient_matrix(start_matrix);
        end->set_gradient_matrix(end_matrix);
        const int count = in->read_u8();
        m_gradients.resize(count);
        end->m_gradients.resize(count);
        for (int i = 0; i < count; ++i) {
            // Morph colours carry an alpha. 32 is the code of DefineShape3, whose colours have one
            // too.
            m_gradients[i].read(in, 32);
            end->m_gradients[i].read(in, 32);
        }
        if (count > 0) {
            m_color = m_gradients[0].m_color;
            end->m_color = end->m_gradients[0].m_color;
        }
        return;
    }
    case REPEATING_BITMAP:
    case CLIPPED_BITMAP:
    case REPEATING_HARD_BITMAP:
    case CLIPPED_HARD_BITMAP: {
        read_bitmap_character(in, def);
        // One id serves both ends; only the matrices differ.
        end->m_bitmap_character = m_bitmap_character;
        read_bitmap_matrix(in);
        end->read_bitmap_matrix(in);
        return;
    }
    default:
        return;
    }
}

void fill_style::read(stream* in, int tag_type, movie_definition_sub* def)
{
    m_type = in->read_u8();
    switch (m_type) {
    case SOLID:
        m_color.read(in, tag_type);
        return;
    case LINEAR_GRADIENT:
    case RADIAL_GRADIENT: {
        matrix in_file;
        in_file.read(in);
        set_gradient_matrix(in_file);
        read_gradient_records(in, tag_type, &m_gradients);
        if (!m_gradients.is_empty())
            m_color = m_gradients[0].m_color;
        // A definition that reports a nonzero value here gets an empty bitmap info in place of
        // sampled pixels.
        if (def && def->get_create_bitmaps() != 0)
            m_gradient_bitmap = render::create_bitmap_info_empty();
        else
            m_gradient_bitmap = create_gradient_bitmap();
        // The bitmap is null when the gradient had no records.
        if (def && m_gradient_bitmap)
            def->add_bitmap_info(m_gradient_bitmap.get_ptr());
        return;
    }
    case FOCAL_GRADIENT: {
        // Read past and dropped.
        const int count = in->read_u8() & 0x0F;
        for (int i = 0; i < count; ++i) {
            in->read_u8();
            rgba unused;
            unused.read_rgba(in);
        }
        in->read_u16();
        return;
    }
    case REPEATING_BITMAP:
    case CLIPPED_BITMAP:
    case REPEATING_HARD_BITMAP:
    case CLIPPED_HARD_BITMAP: {
        read_bitmap_character(in, def);
        read_bitmap_matrix(in);
        return;
    }
    default:
        return;
    }
}

void fill_style::apply(int fill_side, float) const
{
    switch (m_type) {
    case SOLID:
        render::fill_style_color(fill_side, m_color);
        return;
    case LINEAR_GRADIENT:
    case RADIAL_GRADIENT:
        // The case after read_morph, which samples nothing, and after set_lerp, which drops the
        // bitmap.
        if (!m_gradient_bitmap)
            m_gradient_bitmap = create_gradient_bitmap();
        if (m_gradient_bitmap)
            render::fill_style_bitmap(fill_side, m_gradient_bitmap.get_ptr(), m_gradient_matrix,
                                      render_handler::WRAP_CLAMP);
        return;
    default:
        if (!m_bitmap_character)
            return;
        if (bitmap_info* bitmap = m_bitmap_character->get_bitmap_info()) {
            const int wrap =
                m_type == REPEATING_HARD_BITMAP ? render_handler::WRAP_REPEAT : render_handler::WRAP_CLAMP;
            render::fill_style_bitmap(fill_side, bitmap, m_bitmap_matrix, wrap);
        }
        return;
    }
}

// Needs at least one record. With records at 0 and 200, r = 50 lies a quarter of the way between
// them, so f is 0.25. Equal ratios give f = 0, which avoids a division by zero. Beyond the last
// ratio the last colour holds.
rgba fill_style::sample_gradient(int r) const
{
    if (r < m_gradients[0].m_ratio)
        return m_gradients[0].m_color;
    for (int k = 1; k < m_gradients.size(); ++k) {
        const gradient_record& next = m_gradients[k];
        if (next.m_ratio < r)
            continue;
        const gradient_record& prev = m_gradients[k - 1];
        const float f = next.m_ratio == prev.m_ratio
                            ? 0.0f
                            : static_cast<float>(r - prev.m_ratio) / static_cast<float>(next.m_ratio - prev.m_ratio);
        rgba result;
        result.set_lerp(prev.m_color, next.m_color, f);
        return result;
    }
    return m_gradients.back().m_color;
}

bitmap_info* fill_style::create_gradient_bitmap() const
{
    // Sampling needs a record: a gradient without any draws nothing.
    if (m_gradients.is_empty())
        return nullptr;
    if (m_type != LINEAR_GRADIENT && m_type != RADIAL_GRADIENT)
        return nullptr;
    // Every pixel takes one of 256 ratios: each is sampled once, as the
    // four bytes of a pixel, and pixels are copied from there. The ratios
    // rise, so the record pair sample_gradient would find for a ratio never
    // lies before the one found for the ratio below: one walk over the
    // records serves all 256 (in any record order, as the search does).
    uint8_t palette[256][4];
    const int records = m_gradients.size();
    int k = 1;
    for (int r = 0; r < 256; ++r) {
        rgba c;
        if (r < m_gradients[0].m_ratio) {
            c = m_gradients[0].m_color;
        } else {
            // k carries over from the ratio below. With a single record it equals records from the
            // start, and that one colour fills the rest of the palette.
            while (k < records && m_gradients[k].m_ratio < r)
                ++k;
            if (k == records) {
                c = m_gradients.back().m_color;
            } else {
                const gradient_record& prev = m_gradients[k - 1];
                const gradient_record& next = m_gradients[k];
                const float f = next.m_ratio == prev.m_ratio ? 0.0f
                                                             : static_cast<float>(r - prev.m_ratio) /
                                                                   static_cast<float>(next.m_ratio - prev.m_ratio);
                c.set_lerp(prev.m_color, next.m_color, f);
            }
        }
        palette[r][0] = c.m_r;
        palette[r][1] = c.m_g;
        palette[r][2] = c.m_b;
        palette[r][3] = c.m_a;
    }
    image_rgba* image = nullptr;
    if (m_type == LINEAR_GRADIENT) {
        image = create_rgba(256, 1);
        // One row of 256 pixels in which the x position is the ratio.
        std::memcpy(image->m_data, palette, sizeof palette);
    } else {
        // The ratio of each pixel: its distance from the centre, the same
        // for every radial gradient.
        static const std::array<uint8_t, 64 * 64> s_ratios = [] {
            std::array<uint8_t, 64 * 64> ratios{};
            const float centre = (64 - 1) / 2.0f;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const float u = (x - centre) / centre;
                    const float v = (y - centre) / centre;
                    const float squared = u * u + v * v;
                    // Rounds down: the four middle pixels lie about 0.022 from the centre and get
                    // 5, while a corner at 1.414 would give 361 and is held at 255.
                    int ratio = static_cast<int>(static_cast<float>(std::sqrt(static_cast<double>(squared)) * 255.5));
                    if (ratio > 255)
                        ratio = 255;
                    ratios[static_cast<size_t>(y * 64 + x)] = static_cast<uint8_t>(ratio);
                }
            }
            return ratios;
        }();
        // The distances mirror about the middle row and the middle column:
        // each upper-left pixel is written to its mirror on the right, and
        // the lower half copies the upper half's rows.
        image = create_rgba(64, 64);
        // Rows are stepped by the image's own pitch, not by an assumed 256 bytes.
        const size_t pitch = static_cast<size_t>(image->m_pitch);
        for (int y = 0; y < 32; ++y) {
            uint8_t* row = image->m_data + static_cast<size_t>(y) * pitch;
            const uint8_t* ratio = s_ratios.data() + static_cast<size_t>(y * 64);
            for (int x = 0; x < 32; ++x) {
                const uint8_t* colour = palette[ratio[x]];
                std::memcpy(row + 4 * x, colour, 4);
                // The centre lies at 31.5, so columns x and 63 - x are equally far from it: 0
                // pairs with 63, and 31 with 32.
                std::memcpy(row + 4 * (63 - x), colour, 4);
            }
            std::memcpy(image->m_data + static_cast<size_t>(63 - y) * pitch, row, 64 * 4);
        }
    }
    bitmap_info* bitmap = render::create_bitmap_info_rgba(image);
    // The image served only to make the bitmap info and is not kept.
    delete image;
    return bitmap;
}

// Expects a and b to be the two ends of one morph, since type and bitmap are taken from a alone.
// m_gradients is not resized here: this style must already have its records, and only as many are
// blended as all three lists hold.
void fill_style::set_lerp(const fill_style& a, const fill_style& b, float t)
{
    m_type = a.m_type;
    m_color.set_lerp(a.m_color, b.m_color, t);
    m_gradient_matrix.set_lerp(a.m_gradient_matrix, b.m_gradient_matrix, t);
    int count = m_gradients.size();
    if (a.m_gradients.size() < count)
        count = a.m_gradients.size();
    if (b.m_gradients.size() < count)
        count = b.m_gradients.size();
    for (int i = 0; i < count; ++i) {
        const gradient_record& ra = a.m_gradients[i];
        const gradient_record& rb = b.m_gradients[i];
        // Adding 0.5 rounds to the nearest ratio: 10 and 21 at t = 0.5 give 15.5, stored as 16.
        m_gradients[i].m_ratio = static_cast<uint8_t>(ra.m_ratio + t * (rb.m_ratio - ra.m_ratio) + 0.5f);
        m_gradients[i].m_color.set_lerp(ra.m_color, rb.m_color, t);
    }
    // Its pixels were sampled from the old records, so apply has to sample again.
    m_gradient_bitmap = nullptr;
    m_bitmap_character = a.m_bitmap_character;
    m_bitmap_matrix.set_lerp(a.m_bitmap_matrix, b.m_bitmap_matrix, t);
}

} // namespace swfrt
