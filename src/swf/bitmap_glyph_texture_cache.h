#pragma once
// bitmap_glyph_texture_cache: the RGBA texture into which bitmap-font
// glyphs are decoded on demand. A glyph that cannot be decoded is
// remembered as failed: it neither empties the cache nor is tried again.
#include "swf/container_hash.h"
#include "swf/texture_cache.h"

namespace swfrt {

class bitmap_font_entity;

class bitmap_glyph_texture_cache : public texture_cache {
public:
    enum add_result { ADDED, NO_ROOM, FAILED };

    bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}

    // Makes sure the glyph is cached and sets texels to its region; texels
    // stay untouched when it cannot be cached. A full cache is drawn
    // (the render handler's flush), emptied and tried once more.
    void get_glyph_region(unsigned short code, bitmap_font_entity* entity, int size, rect& texels);
    add_result add_glyph_region(unsigned short code, bitmap_font_entity* entity, int size);

    bool has_failed(unsigned short code, const bitmap_font_entity* entity, int size) const;
    // Forgets the failures, for when the font entities go.
    void clear_failures() { m_failed.clear(); }
    int get_failure_count() const { return m_failed.size(); }

private:
    hash<key, bool> m_failed;
};

} // namespace swfrt
