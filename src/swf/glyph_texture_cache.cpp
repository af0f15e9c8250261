/*
 * Renders glyphs into regions of one shared texture when they are first asked for. A request looks
 * for an existing region, then for a remembered failure, and only then renders, trying free space,
 * eviction and a full reset in that order. Rendering sizes the region, claims it, applies the glow
 * or blur in a scratch buffer and uploads white texels with the coverage as alpha. The scratch
 * buffer is reused from glyph to glyph, so its content lasts only until the next effect.
 */
#include "swf/glyph_texture_cache.h"

#include <algorithm>
#include <cstring>

#include "swf/face_entity.h"
#include "swf/filter_engine.h"
#include "swf/render_handler.h"
#include "swf/sqrt_table.h"

namespace swfrt {

bool glyph_texture_cache::has_failed(unsigned short code, const face_entity* face, int size,
                                     const filter_info& filter) const
{
    bool failed = false;
    // Being in the table is the answer; the stored value is not read.
    return m_failed.get(key(face, code, size, filter.word()), &failed);
}

void glyph_texture_cache::get_glyph_region(unsigned short code, face_entity* face, int size,
                                           const filter_info& filter, rect& texels)
{
    const key k(face, code, size, filter.word());
    if (region* r = get_used_region(k)) {
        get_region_bounds(r, texels);
        return;
    }
    if (has_failed(code, face, size, filter))
        return;
    // The first try may only use free space, so no cached glyph is lost while there is room.
    add_result result = add_glyph_region(code, face, size, filter, false);
    if (result == NO_ROOM) {
        // Quads batched with the old texels are drawn before any goes.
        if (render_handler* handler = get_render_handler())
            handler->flush();
        result = add_glyph_region(code, face, size, filter, true);
        if (result == NO_ROOM) {
            // Even eviction can find no used region that fits; an emptied cache gives the last try
            // the whole texture.
            reset();
            result = add_glyph_region(code, face, size, filter, false);
        }
    }
    // Only a lasting failure is remembered. Lack of room can pass, so it is not.
    if (result == FAILED)
        m_failed.set(k, true);
    // After a failure this finds nothing, which leaves texels as the caller set it.
    if (region* r = get_used_region(k))
        get_region_bounds(r, texels);
}

glyph_texture_cache::add_result glyph_texture_cache::add_glyph_region(unsigned short code, face_entity* face,
                                                                     int size, const filter_info& filter,
                                                                     bool take_used)
{
    if (!face || !face->m_face || size < 1)
        return FAILED;
    lock();
    // The face's size is shared with measuring and other glyphs, so it is set again before
    // rendering.
    if (FT_Set_Pixel_Sizes(face->m_face, 0, static_cast<FT_UInt>(size)) != 0 ||
        FT_Load_Char(face->m_face, code, FT_LOAD_RENDER) != 0)
        return FAILED;
    const FT_Bitmap& bm = face->m_face->glyph->bitmap;
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    const int g = filter.m_glow;
    // A glow takes precedence: the blur is ignored when both are set.
    const int bx = g > 0 ? 0 : filter.m_blur_x;
    const int by = g > 0 ? 0 : filter.m_blur_y;
    // One spare column and row, plus the effect's margin on both sides: pitch 10 and 12 rows with
    // glow 3 ask for 17 by 19 before the region's size is settled.
    int w = pitch + 1;
    int h = static_cast<int>(bm.rows) + 1;
    if (g > 0) {
        w += 2 * g;
        h += 2 * g;
    } else {
        w += 2 * bx;
        h += 2 * by;
    }
    get_region_size_requirement(w, h);
    // Larger than the whole texture: no eviction or reset would make room,
    // so it fails like a glyph FreeType cannot render and is remembered.
    if (w > get_width() || h > get_height())
        return FAILED;
    region* r = take_used ? find_used_region(w, h) : find_available_region(w, h);
    if (!r)
        return NO_ROOM;
    // The region is claimed only after the last early return, so a failed glyph never occupies
    // one.
    add_used_region(key(face, code, size, filter.word()), r);

    const uint8_t* src = bm.buffer;
    int src_w = static_cast<int>(bm.width);
    int src_h = static_cast<int>(bm.rows);
    int src_pitch = bm.pitch;
    if (g == 0 && (bx > 0 || by > 0)) {
        // Two planes of the padded glyph; the passes swap them.
        const int pw = w + 2 * bx;
        const int ph = h + 2 * by;
        m_scratch.resize(2 * pw * ph);
        std::memset(m_scratch.begin(), 0, static_cast<size_t>(m_scratch.size()));
        filter_engine::raster glyph{bm.buffer, 0, 0, src_w, src_h, bm.pitch, 1};
        // The glyph is placed bx, by into the plane, which leaves the blur room on all four sides.
        filter_engine::raster plane0{m_scratch.begin(), bx, by, w - 1, h - 1, w, 1};
        filter_engine::copy(glyph, plane0);
        swfrt::filter blur;
        blur.m_id = swfrt::filter::BLUR;
        blur.m_blur_x = static_cast<float>(bx);
        blur.m_blur_y = static_cast<float>(by);
        blur.m_blur_passes = 1;
        filter_engine::params p;
        p.f = &blur;
        p.source = filter_engine::raster{m_scratch.begin(), 0, 0, w - 1, h - 1, w, 1};
        p.destination = filter_engine::raster{m_scratch.begin() + pw * ph, 0, 0, w - 1, h - 1, w, 1};
        filter_engine::apply(p);
        // Read back after apply, because the swapping decides which plane holds the result.
        src = p.destination.data;
        // The spare last column and row are not uploaded.
        src_w = w - 1;
        src_h = h - 1;
        src_pitch = w;
    } else if (g > 0) {
        // A dilation whose weight falls from 255 at the glyph to 0 at
        // Manhattan distance 2g.
        m_scratch.resize(w * h);
        std::memset(m_scratch.begin(), 0, static_cast<size_t>(m_scratch.size()));
        const uint8_t* table = sqrt_table();
        for (int dy = g + 1; dy >= -g; --dy)
            for (int dx = g + 1; dx >= -g; --dx) {
                // With g = 3, no offset gives 6 / 6 * 255 = 255, and dx 2, dy 1 gives 3 / 6 * 255,
                // cut to 127. Offsets of 2g or more come out at 0 or below and are clamped to 0.
                const float f = static_cast<float>(2 * g - std::abs(dx) - std::abs(dy)) / (2 * g) * 255;
                const int k = std::clamp(static_cast<int>(f), 0, 255);
                const int weight = table[table[k]];
                for (int i = 0; i < src_h; ++i) {
                    const int row = dy + g + i;
                    if (row < 0 || row >= h)
                        continue;
                    for (int j = 0; j < src_w; ++j) {
                        const int col = dx + g + j;
                        if (col < 0 || col >= w)
                            continue;
                        // The strongest contribution wins instead of a sum, so overlapping copies
                        // of the glyph do not add up and the loop order does not matter.
                        const int v = std::min(255, bm.buffer[i * bm.pitch + j] * weight / 255);
                        uint8_t& out = m_scratch[row * w + col];
                        if (v > out)
                            out = static_cast<uint8_t>(v);
                    }
                }
            }
        src = m_scratch.begin();
        src_w = w - 1;
        src_h = h - 1;
        src_pitch = w;
    }
    // White texels carrying the coverage as alpha.
    array<uint8_t> texels;
    // A glyph without pixels, such as a space, would ask for 0 bytes; one byte keeps the buffer
    // real.
    texels.resize(std::max(1, src_w * src_h * 4));
    for (int i = 0; i < src_h; ++i)
        for (int j = 0; j < src_w; ++j) {
            uint8_t* t = texels.begin() + (i * src_w + j) * 4;
            t[0] = t[1] = t[2] = 255;
            t[3] = src[i * src_pitch + j];
        }
    write_region(r, texels.begin(), src_w, src_h, src_w * 4);
    return ADDED;
}

} // namespace swfrt
