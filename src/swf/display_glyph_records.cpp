/*
 * Draws text records glyph by glyph with a pen that moves on by each advance. The matrix, colour
 * transform and glyph caches are looked up once per call; each record then settles its font,
 * scale, pen and colour, and each glyph goes out as an outline, a line box or a textured quad.
 * device_glyph_quad works out the quad and texture rectangle for cached glyphs. It only looks
 * glyphs up, so one without a region in its cache is not drawn.
 */
#include "swf/display_glyph_records.h"

#include <algorithm>

#include "swf/bitmap_glyph_provider.h"
#include "swf/character.h"
#include "swf/fill_style.h"
#include "swf/glyph_provider.h"
#include "swf/line_style.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/player_context.h"
#include "swf/render.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

// Drawn where a character has neither outline nor device image.
const float s_empty_char_box[] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};

// Borrowed pointers, looked up anew for each draw call. Either stays null when the player, its
// context or the provider is absent.
struct glyph_caches {
    glyph_texture_cache* freetype = nullptr;
    bitmap_glyph_texture_cache* bitmap = nullptr;
};

glyph_caches caches_of(character* ch)
{
    glyph_caches caches;
    player* owner = ch ? ch->get_player() : nullptr;
    player_context* context = owner ? owner->get_context() : nullptr;
    if (!context)
        return caches;
    if (glyph_provider* provider = context->get_glyph_provider())
        caches.freetype = provider->get_glyph_cache();
    if (bitmap_glyph_provider* provider = context->get_bitmap_glyph_provider())
        caches.bitmap = provider->get_glyph_cache();
    return caches;
}

// The texture rectangle and the quad of a device glyph; false when there
// is nothing to draw.
bool device_glyph_quad(const glyph& g, const font* f, const glyph_caches& caches, uint8_t glow, uint8_t blur_x,
                       uint8_t blur_y, rect* coords, rect* uv)
{
    // The bounds are fractions of the glyph's region. The maxima say how much of it is used, both
    // in the texture and in the quad; the minima place the origin and only shift the quad.
    const rect& b = g.m_bounds;
    float w = 0, h = 0;
    float margin_x = 0, margin_y = 0;
    if (!caches.freetype && !caches.bitmap) {
        *uv = rect(0, b.m_x_max, 0, b.m_y_max);
        w = static_cast<float>(g.m_bitmap->get_width());
        h = static_cast<float>(g.m_bitmap->get_height());
    } else {
        // The glyph's bitmap tells which cache it came from: it is the FreeType cache's own
        // texture or else belongs to the bitmap fonts.
        const bool freetype = caches.freetype && g.m_bitmap.get_ptr() == caches.freetype->get_bitmap_info();
        rect plain(0, 0, 0, 0);
        if (freetype)
            caches.freetype->get_glyph_region(g.m_code, g.m_face, g.m_pixel_size, {}, plain);
        else if (caches.bitmap)
            caches.bitmap->get_glyph_region(g.m_code, g.m_bitmap_font, g.m_pixel_size, plain);
        else
            return false;  // a bitmap-font glyph without its cache
        w = plain.m_x_max - plain.m_x_min;
        h = plain.m_y_max - plain.m_y_min;
        if (w <= 0 || h <= 0)
            return false;  // not cached
        // Blur on either axis displaces glow on both: blur 4 and 0 with glow 3 pads by 4 and 0,
        // not by 3.
        const int pad_x = blur_x || blur_y ? blur_x : glow;
        const int pad_y = blur_x || blur_y ? blur_y : glow;
        // Only the FreeType cache is asked for filtered images; a bitmap-font glyph keeps its
        // plain region and gets no margin.
        if (freetype && (pad_x || pad_y)) {
            glyph_texture_cache::filter_info filter;
            if (blur_x || blur_y) {
                filter.m_blur_x = blur_x;
                filter.m_blur_y = blur_y;
            } else {
                filter.m_glow = glow;
            }
            rect padded(0, 0, 0, 0);
            // w and h stay those of the plain image, so the glyph keeps its scale and the padding
            // widens the quad by a fraction of it: glow 3 on a region 30 wide adds 2 * 3 / 30 =
            // 0.2.
            caches.freetype->get_glyph_region(g.m_code, g.m_face, g.m_pixel_size, filter, padded);
            if (padded.m_x_max <= padded.m_x_min)
                return false;
            *uv = rect(padded.m_x_min, padded.m_x_min + b.m_x_max * w + 2.0f * pad_x, padded.m_y_min,
                       padded.m_y_min + b.m_y_max * h + 2.0f * pad_y);
            margin_x = 2.0f * pad_x / w;
            margin_y = 2.0f * pad_y / h;
        } else {
            *uv = rect(plain.m_x_min, plain.m_x_min + b.m_x_max * w, plain.m_y_min, plain.m_y_min + b.m_y_max * h);
        }
        // Turns texture pixels into the 0 to 1 range; the lower limit of one avoids a division by
        // zero.
        const float tw = static_cast<float>(std::max(1, g.m_bitmap->get_width()));
        const float th = static_cast<float>(std::max(1, g.m_bitmap->get_height()));
        uv->m_x_min /= tw;
        uv->m_x_max /= tw;
        uv->m_y_min /= th;
        uv->m_y_max /= th;
    }
    // Glyph space has 1024 units to the text height, so at pixel size 16 a pixel is 64 units and a
    // region 8 wide becomes 512.
    const float k = 1024.0f / static_cast<float>(std::max(1, g.m_pixel_size));
    const float zone = f && f->has_zones() ? 20.0f : 1.0f;
    const float qw = k * w * zone;
    const float qh = k * h * zone;
    *coords = rect(-b.m_x_min * qw, (b.m_x_max - b.m_x_min + margin_x) * qw, -b.m_y_min * qh,
                   (b.m_y_max - b.m_y_min + margin_y) * qh);
    return true;
}

} // namespace

void display_glyph_records(const matrix& m, character* ch, array<text_glyph_record>& records,
                           movie_definition_sub* root_def, const rgba* color_override, uint8_t glow, uint8_t blur_x,
                           uint8_t blur_y)
{
    array<fill_style> fills;
    fills.resize(1);
    const array<line_style> lines;
    matrix base = ch->get_world_matrix();
    base.concatenate(m);
    const cxform cx = ch->get_world_cxform();
    const float pixel_scale = ch->get_pixel_scale();
    // With neither a multiplier nor an addition the resulting alpha is zero whatever the record
    // colours are.
    if (cx.alpha_multiplier() == 0 && cx.alpha_addition() == 0)
        return;
    const glyph_caches caches = caches_of(ch);
    float pen_x = 0, pen_y = 0;
    for (text_glyph_record& record : records) {
        // The font is looked up at the first draw and kept in the record, so later draws skip the
        // search. Without it the whole record is left out.
        if (!record.m_font && record.m_font_required) {
            record.m_font = root_def ? root_def->get_font(record.m_font_id) : nullptr;
            if (!record.m_font) {
                log_error("error: text style with undefined font; font_id = %d\n", record.m_font_id);
                continue;
            }
        }
        const float top = record.m_y_offset + base.m_[1][2];
        if (!render::is_visible(rect(0, 0, top, top + record.m_text_height)))
            continue;
        const font* f = record.m_font.get_ptr();
        // Heights below a twip would make the glyph space infinite.
        float scale = std::max(1.0f, record.m_text_height) * 0.0009765625f;
        // The factor is 1 / 1024: height 240 gives a scale of 0.234. A font with zones has glyph
        // units 20 times finer, and device_glyph_quad multiplies by the same 20, so device glyphs
        // keep their size.
        if (f && f->has_zones())
            scale /= 20.0f;
        // A record without its own offset goes on from where the pen stands after the glyphs
        // before it.
        if (record.m_has_x_offset)
            pen_x = record.m_x_offset;
        if (record.m_has_y_offset)
            pen_y = record.m_y_offset;
        // Outlines take the untransformed colour because shape display gets cx as well; the
        // transformed one is for lines and bitmaps, and using it for both would apply cx twice.
        fills[0].set_color(record.m_color);
        rgba color = cx.transform(record.m_color);
        if (color_override) {
            color.m_r = color_override->m_r;
            color.m_g = color_override->m_g;
            color.m_b = color_override->m_b;
            // The override replaces red, green and blue but multiplies alpha: 128 with 128 gives
            // 128 * 128 / 255 = 64.
            color.m_a = static_cast<uint8_t>(color.m_a * color_override->m_a / 255);
        }
        for (glyph& g : record.m_glyphs) {
            matrix mg = base;
            // The pen is in the units of the record, so it is applied outside the scale, which is
            // meant for the glyph alone.
            mg.concatenate_translation(pen_x, pen_y);
            mg.concatenate_scale(scale);
            if (g.m_glyph_index == -1 && !g.m_bitmap) {
                render::set_matrix(mg);
                render::line_style_color(color);
                render::draw_line_strip(s_empty_char_box, 5);
            } else {
                if (record.m_underline) {
                    // The matrix scales the line again, so the advance is divided first: 120 at
                    // scale 0.234375 is 512 glyph units. Positive y lies below the baseline.
                    const float underline[] = {0, 60, g.m_advance / scale, 60};
                    render::set_matrix(mg);
                    render::line_style_color(color);
                    render::draw_line_strip(underline, 2);
                }
                if (!g.m_bitmap) {
                    // A shape carried by the glyph itself goes before the one its index names in
                    // the font.
                    const shape_character_def* shape = g.m_shape.get_ptr();
                    if (!shape && g.m_glyph_index >= 0 && f)
                        shape = f->get_glyph_by_index(g.m_glyph_index);
                    if (shape)
                        shape->display(mg, cx, pixel_scale, fills, lines);
                } else if (g.m_kind == glyph::INLINE_IMAGE) {
                    // The image stands on the baseline and reaches upward, hence the negative y,
                    // and uses its whole texture.
                    render::draw_bitmap(mg, g.m_bitmap.get_ptr(), rect(0, g.m_bounds.m_x_max, -g.m_bounds.m_y_max, 0),
                                        rect(0, 1, 0, 1), color);
                } else if (g.m_bounds.m_x_max > 0 && g.m_bounds.m_y_max > 0) {
                    rect coords, uv;
                    if (device_glyph_quad(g, f, caches, glow, blur_x, blur_y, &coords, &uv))
                        render::draw_bitmap(mg, g.m_bitmap.get_ptr(), coords, uv, color);
                }
            }
            // The pen moves on even when nothing was drawn, so glyphs with empty bounds or no
            // cached image still take up their space.
            pen_x += g.m_advance;
        }
    }
}

} // namespace swfrt
