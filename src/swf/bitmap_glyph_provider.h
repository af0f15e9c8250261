#pragma once
// bitmap_glyph_provider: bitmap fonts by font name, found through the
// font-file hook (only ".fnt" paths count), one entity per file, with the
// shared glyph cache. The concrete provider makes the entities.
#include "swf/bitmap_font_entity.h"
#include "swf/bitmap_glyph_texture_cache.h"
#include "swf/container_hash.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class bitmap_glyph_provider {
public:
    // No cache unless both sizes are positive.
    bitmap_glyph_provider(int cache_width, int cache_height, bool read_whole);
    virtual ~bitmap_glyph_provider();
    bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
    bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

    // The entity for the name (letter case ignored) and style, or null;
    // misses are remembered.
    bitmap_font_entity* get_font_entity(const vx_string& font, bool bold, bool italic);
    virtual bitmap_font_entity* get_font_entity_impl(const vx_string& path) = 0;

    bitmap_glyph_texture_cache* get_glyph_cache() const { return m_cache; }
    bool reads_whole() const { return m_read_whole; }
    // Forgets every entity and empties the cache.
    void clear_fonts();

private:
    stringi_hash<smart_ptr<bitmap_font_entity>> m_fonts;
    bool m_read_whole;
    bitmap_glyph_texture_cache* m_cache = nullptr;
};

// The provider of the system's own ".fnt" format.
class default_bitmap_glyph_provider : public bitmap_glyph_provider {
public:
    using bitmap_glyph_provider::bitmap_glyph_provider;
    bitmap_font_entity* get_font_entity_impl(const vx_string& path) override;
};

} // namespace swfrt
