/*
 * Maps a font name and style to a shared font entity, created on first request. Names that resolve
 * to the same file share one entity, and failed lookups are remembered too, until clear_fonts
 * empties the table.
 */
#include "swf/bitmap_glyph_provider.h"

#include <cstring>

#include "swf/default_bitmap_font_entity.h"
#include "swf/get_fontfile.h"

namespace swfrt {

bitmap_glyph_provider::bitmap_glyph_provider(int cache_width, int cache_height, bool read_whole)
    : m_read_whole(read_whole)
{
    if (cache_width > 0 && cache_height > 0)
        m_cache = new bitmap_glyph_texture_cache(cache_width, cache_height);
}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
    // Fonts are released while the cache still exists, since an entity reaches it through its
    // provider.
    m_fonts.clear();
    if (m_cache)
        m_cache->reset();
    delete m_cache;
}

void bitmap_glyph_provider::clear_fonts()
{
    m_fonts.clear();
    if (m_cache) {
        m_cache->reset();
        m_cache->clear_failures();
    }
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const vx_string& font, bool bold, bool italic)
{
    const vx_stringi key(font_style_key(font, bold, italic));
    smart_ptr<bitmap_font_entity> found;
    // A stored null also counts as found, which spares a repeated file search.
    if (m_fonts.get(key, &found))
        return found.get_ptr();
    vx_string path;
    if (get_fontfile(font.c_str(), path, bold, italic) &&
        (std::strstr(path.c_str(), ".fnt") || std::strstr(path.c_str(), ".FNT"))) {
        for (auto& entry : m_fonts)
            if (entry.second && entry.second->get_path() == path) {
                found = entry.second;
                break;
            }
        if (!found)
            found = get_font_entity_impl(path);
    }
    // The table's reference keeps the entity alive behind the plain pointer returned; clear_fonts
    // gives that reference up.
    m_fonts.set(key, found);
    return found.get_ptr();
}

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const vx_string& path)
{
    return new default_bitmap_font_entity(this, path);
}

} // namespace swfrt
