/*
 * Measures a glyph once per code and size and answers later layout requests from the stored entry.
 * Measuring goes through the virtual get_char_image, called without an image output, so nothing is
 * drawn into the cache here.
 */
#include "swf/bitmap_font_entity.h"

#include "swf/bitmap_glyph_provider.h"
#include "swf/swfrt_log.h"
#include "swf/texture_cache.h"

namespace swfrt {

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, const vx_string& path)
    : m_provider(provider), m_path(path)
{
    m_path.get_hashi();
}

bitmap_font_entity::~bitmap_font_entity()
{
    // The table holds plain pointers, so its entries must be deleted by hand.
    for (auto& entry : m_glyphs)
        delete entry.second;
}

bitmap_info* bitmap_font_entity::get_char_image(unsigned short code, int size, rect* bounds, float* advance)
{
    // Code 65 at size 12 gives 12 * 65536 + 65 = 786497. The mask keeps the size out of the sign
    // bit.
    const int key = code | (size & 0x7FFF) << 16;
    glyph_entity* ge = nullptr;
    if (!m_glyphs.get(key, &ge)) {
        bitmap_glyph_metrics m;
        if (!get_char_image(nullptr, code, size, &m))
            return nullptr;
        // Leaving before the entry is added means a later call measures again.
        texture_cache* cache = m_provider ? m_provider->get_glyph_cache() : nullptr;
        if (!cache) {
            log_msg("bitmap texture cache not initialized\n");
            return nullptr;
        }
        int rw = m.width + 1;
        int rh = m.height + 1;
        texture_cache::get_region_size_requirement(rw, rh);
        ge = new glyph_entity;
        ge->m_bounds.m_x_max = static_cast<float>(m.width) / rw;
        ge->m_bounds.m_y_max = static_cast<float>(m.height) / rh;
        // The width cancels out, leaving x_offset / rw, a fraction of the region like m_x_max.
        ge->m_bounds.m_x_min = ge->m_bounds.m_x_max * m.x_offset / m.width;
        ge->m_bounds.m_y_min = static_cast<float>(m.baseline) / m.height * ge->m_bounds.m_y_max;
        ge->m_advance = static_cast<float>(m.advance) * 20;
        m_glyphs.add(key, ge);
    }
    if (bounds)
        *bounds = ge->m_bounds;
    if (advance)
        *advance = ge->m_advance;
    texture_cache* cache = m_provider ? m_provider->get_glyph_cache() : nullptr;
    return cache ? cache->get_bitmap_info() : nullptr;
}

} // namespace swfrt
