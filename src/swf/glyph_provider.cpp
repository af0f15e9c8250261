/*
 * Finds, opens and measures device fonts with FreeType. A name and style lead to a face entity,
 * which keeps the layout of each glyph measured so far, and a request for a known glyph is
 * answered from there. With a texture cache only the metrics are read here and the caller gets the
 * shared texture; without one the glyph is rendered at once into a bitmap of its own. Faces and
 * cache belong together and are emptied together.
 */
#include "swf/glyph_provider.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/get_fontfile.h"
#include "swf/image.h"
#include "swf/render_handler.h"
#include "swf/shape_character_def.h"
#include "swf/swfrt_log.h"
#include "swf/vx_file.h"

namespace swfrt {

glyph_provider::glyph_provider(int cache_width, int cache_height, bool read_into_memory)
    : m_read_into_memory(read_into_memory)
{
    const FT_Error error = FT_Init_FreeType(&m_library);
    if (error) {
        std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
        std::exit(1);
    }
    if (cache_width > 0 && cache_height > 0)
        m_cache = new glyph_texture_cache(cache_width, cache_height);
}

glyph_provider::~glyph_provider()
{
    // The faces go before the library, because FT_Done_FreeType destroys each face still open in
    // it.
    m_faces.clear();
    if (m_cache)
        m_cache->reset();
    delete m_cache;
    const FT_Error error = FT_Done_FreeType(m_library);
    if (error)
        std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
}

void glyph_provider::clear_fonts()
{
    m_faces.clear();
    if (m_cache) {
        // The cache's keys hold face pointers. A later entity could get the address of an old one
        // and match its regions or failures, so both are dropped with the faces.
        m_cache->reset();
        m_cache->clear_failures();
    }
}

face_entity* glyph_provider::get_face_entity(const vx_string& font, bool bold, bool italic)
{
    const vx_string key = font_style_key(font, bold, italic);
    smart_ptr<face_entity> found;
    // A name known to have no file is stored as a null entry: the lookup succeeds and null comes
    // back without another search.
    if (m_faces.get(key, &found))
        return found.get_ptr();
    vx_string path;
    if (!get_fontfile(font.c_str(), path, bold, italic)) {
        log_msg("can't find font file '%s'\n", font.c_str());
        m_faces.set(key, smart_ptr<face_entity>());
        return nullptr;
    }
    // Different names or styles can lead to one path; they then share one entity, with its open
    // face and measured glyphs.
    for (auto& entry : m_faces)
        if (entry.second && entry.second->m_file == path) {
            m_faces.set(key, entry.second);
            return entry.second.get_ptr();
        }
    if (!m_read_into_memory) {
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0)
            face = nullptr;
        // A file that fails to open is stored as well, as an entity with a null face, so it is not
        // tried again; get_char_image checks for that.
        found = new face_entity(path, face, nullptr);
        m_faces.set(key, found);
        return found.get_ptr();
    }
    vx_file file(path.c_str(), "rb");
    membuf* data = nullptr;
    FT_Face face = nullptr;
    if (file.get_handle()) {
        file.go_to_end();
        const int length = file.get_position();
        file.set_position(0);
        if (length > 0) {
            data = new (swf::MEMHINT_DEFAULT) membuf();
            // FT_New_Memory_Face does not copy the bytes, so the buffer has to live as long as the
            // face. Both are handed to the entity.
            data->resize(length);
            if (file.read_bytes(data->data(), length) != length ||
                FT_New_Memory_Face(m_library, data->bytes(), length, 0, &face) != 0)
                face = nullptr;
        }
    }
    // Covers a missing, empty, short or unreadable file. Nothing is stored under the key, so the
    // next request tries again.
    if (!face) {
        delete data;
        log_msg("some error opening font '%s'\n", path.c_str());
        return nullptr;
    }
    found = new face_entity(path, face, data);
    m_faces.set(key, found);
    return found.get_ptr();
}

image_alpha* glyph_provider::draw_bitmap(const FT_Bitmap& bitmap)
{
    // Sides are rounded up to powers of two, the width from the pitch and at least 4: pitch 13
    // with 10 rows gives 16 by 16.
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    int w = 4;
    while (w < pitch)
        w <<= 1;
    int h = 1;
    while (h < static_cast<int>(bitmap.rows))
        h <<= 1;
    image_alpha* image = create_alpha(w, h);
    // The whole image is cleared, so the padding right of and below the glyph has no coverage.
    for (int y = 0; y < h; ++y)
        std::memset(scanline(image, y), 0, static_cast<size_t>(w));
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y)
        std::memcpy(scanline(image, y), bitmap.buffer + y * bitmap.pitch, bitmap.width);
    return image;
}

bitmap_info* glyph_provider::get_char_image(unsigned short code, const vx_string& font, bool bold, bool italic,
                                            int size, rect* bounds, float* advance)
{
    face_entity* fe = get_face_entity(font, bold, italic);
    if (!fe || !fe->m_face)
        return nullptr;
    // Below one pixel FreeType has nothing to give and the advance would
    // divide by zero.
    if (size < 1)
        size = 1;
    // The code fills the low 16 bits and the size the 15 above, which keeps the sign bit clear:
    // code 65 at size 12 gives 12 * 65536 + 65 = 786497.
    const int key = code | (size & 0x7FFF) << 16;
    glyph_entity* ge = nullptr;
    if (!fe->m_glyphs.get(key, &ge)) {
        // One face serves all sizes, so the size is set before each load.
        if (FT_Set_Pixel_Sizes(fe->m_face, 0, static_cast<FT_UInt>(size)) != 0)
            return nullptr;
        smart_ptr<bitmap_info> own;
        float x_max = 0;
        float y_max = 0;
        if (m_cache) {
            if (FT_Load_Char(fe->m_face, code, FT_LOAD_NO_BITMAP) != 0)
                return nullptr;
            const FT_Glyph_Metrics& m = fe->m_face->glyph->metrics;
            // Metrics are in 1/64 pixel. The extents become the glyph's share of its region: a
            // width of 640 is 10 pixels, and in a region 16 wide x_max is 0.625.
            const int gw = static_cast<int>(m.width / 64);
            const int gh = static_cast<int>(m.height / 64);
            int rw = gw + 1;
            int rh = gh + 1;
            texture_cache::get_region_size_requirement(rw, rh);
            x_max = static_cast<float>(gw) / rw;
            y_max = static_cast<float>(gh) / rh;
        } else {
            if (FT_Load_Char(fe->m_face, code, FT_LOAD_RENDER) != 0)
                return nullptr;
            render_handler* handler = get_render_handler();
            // Nothing has been stored yet, so a later call with a handler measures the glyph
            // afresh.
            if (!handler)
                return nullptr;
            image_alpha* image = draw_bitmap(fe->m_face->glyph->bitmap);
            own = handler->create_bitmap_info_alpha(image->m_width, image->m_height, image->m_data);
            if (own) {
                x_max = static_cast<float>(fe->m_face->glyph->bitmap.width) / own->get_width();
                y_max = static_cast<float>(fe->m_face->glyph->bitmap.rows) / own->get_height();
            }
            delete image;
        }
        const FT_Glyph_Metrics& m = fe->m_face->glyph->metrics;
        ge = new glyph_entity;
        ge->m_bitmap = own;
        ge->m_bounds.m_x_max = x_max;
        ge->m_bounds.m_y_max = y_max;
        // The bearing is taken as a share of the glyph and scaled to the region: bearing 64, width
        // 640 and x_max 0.625 give -0.0625. A glyph without width, such as a space, gets 0 instead
        // of a division by zero.
        ge->m_bounds.m_x_min = -(x_max * (m.width > 0 ? static_cast<float>(m.horiBearingX) / m.width : 0));
        ge->m_bounds.m_y_min = (m.height > 0 ? static_cast<float>(m.horiBearingY) / m.height : 0) * y_max;
        // 1024 / 64 leaves the factor 16: an advance of 384 (6 pixels) at size 12 gives 512, half
        // an em.
        ge->m_advance = static_cast<float>(m.horiAdvance) * 16 / size;
        fe->m_glyphs.add(key, ge);
    }
    if (bounds)
        *bounds = ge->m_bounds;
    if (advance)
        *advance = ge->m_advance;
    // With a cache each glyph gets the same texture; its place in there comes from
    // get_glyph_region.
    return m_cache ? m_cache->get_bitmap_info() : ge->m_bitmap.get_ptr();
}

smart_ptr<shape_character_def> glyph_provider::get_char_def(player*, unsigned short, const vx_string&, bool, bool)
{
    return nullptr;
}

} // namespace swfrt
