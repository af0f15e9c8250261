/*
 * Turns a request for a glyph into texel bounds in a shared texture, decoding the glyph on demand.
 * A request ends at a used region, at a remembered failure, or in add_glyph_region(), whose result
 * decides the next step. NO_ROOM costs a flush and a reset before the second try, while FAILED is
 * stored under the same entity, code and size.
 */
#include "swf/bitmap_glyph_texture_cache.h"

#include "swf/bitmap_font_entity.h"
#include "swf/render_handler.h"

namespace swfrt {

bool bitmap_glyph_texture_cache::has_failed(unsigned short code, const bitmap_font_entity* entity, int size) const
{
    // Only true is ever stored, so finding the key is the answer and the flag itself is not looked
    // at.
    bool failed = false;
    return m_failed.get(key(entity, code, size), &failed);
}

void bitmap_glyph_texture_cache::get_glyph_region(unsigned short code, bitmap_font_entity* entity, int size,
                                                  rect& texels)
{
    const key k(entity, code, size);
    if (region* r = get_used_region(k)) {
        get_region_bounds(r, texels);
        return;
    }
    if (has_failed(code, entity, size))
        return;
    add_result result = add_glyph_region(code, entity, size);
    if (result == NO_ROOM) {
        // Quads batched with the old texels are drawn before they go.
        if (render_handler* handler = get_render_handler())
            handler->flush();
        reset();
        result = add_glyph_region(code, entity, size);
    }
    if (result == FAILED)
        m_failed.set(k, true);
    if (region* r = get_used_region(k))
        get_region_bounds(r, texels);
}

bitmap_glyph_texture_cache::add_result bitmap_glyph_texture_cache::add_glyph_region(unsigned short code,
                                                                                   bitmap_font_entity* entity,
                                                                                   int size)
{
    if (!entity)
        return FAILED;
    lock();
    bitmap_glyph_data data;
    bitmap_glyph_metrics metrics;
    if (!entity->get_char_image(&data, code, size, &metrics))
        return FAILED;
    // One texel more each way: a 7 x 9 glyph asks for 8 x 10, while write_region() still gets the
    // bare size.
    int w = data.width + 1;
    int h = data.height + 1;
    get_region_size_requirement(w, h);
    region* r = find_available_region(w, h);
    if (!r)
        return NO_ROOM;
    add_used_region(key(entity, code, size), r);
    write_region(r, data.pixels, data.width, data.height, data.pitch);
    return ADDED;
}

} // namespace swfrt
