#pragma once
// glyph_texture_cache: the RGBA texture into which FreeType glyphs are
// rendered on demand, plain, blurred or with a glow; the effect is part of
// the key. A glyph FreeType cannot render, or one larger than the whole
// texture, is remembered as failed and neither evicts nor empties anything.
#include <cstdint>

#include "swf/container_array.h"
#include "swf/container_hash.h"
#include "swf/texture_cache.h"

namespace swfrt {

class face_entity;

class glyph_texture_cache : public texture_cache {
public:
    // All 0: a plain glyph.
    struct filter_info {
        uint8_t m_glow = 0;
        uint8_t m_blur_x = 0;
        uint8_t m_blur_y = 0;

        uint32_t word() const { return m_glow | m_blur_y << 8 | m_blur_x << 16; }
    };
    enum add_result { ADDED, NO_ROOM, FAILED };

    glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}

    // Makes sure the glyph is cached and sets texels to its region; texels
    // stay untouched when it cannot be cached. Without room the render
    // handler draws its batch first, then the oldest fitting glyph goes,
    // and as a last resort the cache is emptied.
    void get_glyph_region(unsigned short code, face_entity* face, int size, const filter_info& filter, rect& texels);
    add_result add_glyph_region(unsigned short code, face_entity* face, int size, const filter_info& filter,
                                bool take_used);

    bool has_failed(unsigned short code, const face_entity* face, int size, const filter_info& filter) const;
    void clear_failures() { m_failed.clear(); }

private:
    array<uint8_t> m_scratch;
    hash<key, bool> m_failed;
};

} // namespace swfrt
