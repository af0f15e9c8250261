#pragma once
// glyph_provider: device-font glyphs through FreeType. Each font file is
// opened once (found by name through the font-file hook); glyphs are
// measured once per (face, code, size) and rendered into the shared glyph
// texture cache only when text is drawn.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/container_hash.h"
#include "swf/face_entity.h"
#include "swf/glyph_texture_cache.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class image_alpha;
class player;
class shape_character_def;

class glyph_provider {
public:
    // No cache unless both sizes are positive; then every glyph has its own
    // alpha bitmap.
    glyph_provider(int cache_width, int cache_height, bool read_into_memory);
    ~glyph_provider();
    glyph_provider(const glyph_provider&) = delete;
    glyph_provider& operator=(const glyph_provider&) = delete;

    // The face for the name and style, or null; a name without a file is
    // remembered.
    face_entity* get_face_entity(const vx_string& font, bool bold, bool italic);
    // Bounds (texels of the glyph's region, origin at x min, y min) and
    // advance (1/1024 em), and the texture to draw from; size in pixels.
    bitmap_info* get_char_image(unsigned short code, const vx_string& font, bool bold, bool italic, int size,
                                rect* bounds, float* advance);
    // An alpha image of power-of-two sides holding the bitmap.
    static image_alpha* draw_bitmap(const FT_Bitmap& bitmap);
    // Device glyphs have no outline: they are drawn from their images.
    smart_ptr<shape_character_def> get_char_def(player* owner, unsigned short code, const vx_string& font, bool bold,
                                                bool italic);

    glyph_texture_cache* get_glyph_cache() const { return m_cache; }
    // Forgets every face and empties the cache.
    void clear_fonts();

private:
    FT_Library m_library = nullptr;
    bool m_read_into_memory;
    string_hash<smart_ptr<face_entity>> m_faces;
    glyph_texture_cache* m_cache = nullptr;
};

} // namespace swfrt
