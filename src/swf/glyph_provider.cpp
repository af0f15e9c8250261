#include "swf/glyph_provider.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/get_fontfile.h"
#include "swf/glyph_outline.h"
#include "swf/image.h"
#include "swf/render_handler.h"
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
        m_cache->reset();
        m_cache->clear_failures();
    }
}

face_entity* glyph_provider::get_face_entity(const vx_string& font, bool bold, bool italic)
{
    const vx_string key = font_style_key(font, bold, italic);
    smart_ptr<face_entity> found;
    if (m_faces.get(key, &found))
        return found.get_ptr();
    vx_string path;
    if (!get_fontfile(font.c_str(), path, bold, italic)) {
        log_msg("can't find font file '%s'\n", font.c_str());
        m_faces.set(key, smart_ptr<face_entity>());
        return nullptr;
    }
    for (auto& entry : m_faces)
        if (entry.second && entry.second->m_file == path) {
            m_faces.set(key, entry.second);
            return entry.second.get_ptr();
        }
    if (!m_read_into_memory) {
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0)
            face = nullptr;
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
            data->resize(length);
            if (file.read_bytes(data->data(), length) != length ||
                FT_New_Memory_Face(m_library, data->bytes(), length, 0, &face) != 0)
                face = nullptr;
        }
    }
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
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    int w = 4;
    while (w < pitch)
        w <<= 1;
    int h = 1;
    while (h < static_cast<int>(bitmap.rows))
        h <<= 1;
    image_alpha* image = create_alpha(w, h);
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
    const int key = code | (size & 0x7FFF) << 16;
    glyph_entity* ge = nullptr;
    if (!fe->m_glyphs.get(key, &ge)) {
        if (FT_Set_Pixel_Sizes(fe->m_face, 0, static_cast<FT_UInt>(size)) != 0)
            return nullptr;
        smart_ptr<bitmap_info> own;
        float x_max = 0;
        float y_max = 0;
        if (m_cache) {
            if (FT_Load_Char(fe->m_face, code, FT_LOAD_NO_BITMAP) != 0)
                return nullptr;
            const FT_Glyph_Metrics& m = fe->m_face->glyph->metrics;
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
        ge->m_bounds.m_x_min = -(x_max * (m.width > 0 ? static_cast<float>(m.horiBearingX) / m.width : 0));
        ge->m_bounds.m_y_min = (m.height > 0 ? static_cast<float>(m.horiBearingY) / m.height : 0) * y_max;
        ge->m_advance = static_cast<float>(m.horiAdvance) * 16 / size;
        fe->m_glyphs.add(key, ge);
    }
    if (bounds)
        *bounds = ge->m_bounds;
    if (advance)
        *advance = ge->m_advance;
    return m_cache ? m_cache->get_bitmap_info() : ge->m_bitmap.get_ptr();
}

namespace {

float outline_x(const glyph_provider::outline_walk& w, FT_Pos x)
{
    return static_cast<float>(x) * w.scale;
}

// Font units grow upwards, shape units downwards.
float outline_y(const glyph_provider::outline_walk& w, FT_Pos y)
{
    return -static_cast<float>(y) * w.scale;
}

} // namespace

int glyph_provider::move_to_callback(const FT_Vector* to, void* user)
{
    outline_walk& w = *static_cast<outline_walk*>(user);
    w.shape->move_to(outline_x(w, to->x), outline_y(w, to->y));
    w.last = *to;
    return 0;
}

int glyph_provider::line_to_callback(const FT_Vector* to, void* user)
{
    outline_walk& w = *static_cast<outline_walk*>(user);
    w.shape->line_to(outline_x(w, to->x), outline_y(w, to->y));
    w.last = *to;
    return 0;
}

int glyph_provider::conic_to_callback(const FT_Vector* control, const FT_Vector* to, void* user)
{
    outline_walk& w = *static_cast<outline_walk*>(user);
    w.shape->curve_to(outline_x(w, control->x), outline_y(w, control->y), outline_x(w, to->x),
                      outline_y(w, to->y));
    w.last = *to;
    return 0;
}

int glyph_provider::cubic_to_callback(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                                      void* user)
{
    outline_walk& w = *static_cast<outline_walk*>(user);
    // Split at t = 1/2; each half gets the quadratic control
    // (3 (c1 + c2) - p0 - p3) / 4 of its own points.
    const double p0x = static_cast<double>(w.last.x), p0y = static_cast<double>(w.last.y);
    const double c1x = static_cast<double>(control1->x), c1y = static_cast<double>(control1->y);
    const double c2x = static_cast<double>(control2->x), c2y = static_cast<double>(control2->y);
    const double p3x = static_cast<double>(to->x), p3y = static_cast<double>(to->y);
    const double ax = (p0x + c1x) / 2, ay = (p0y + c1y) / 2;
    const double bx = (c1x + c2x) / 2, by = (c1y + c2y) / 2;
    const double cx = (c2x + p3x) / 2, cy = (c2y + p3y) / 2;
    const double abx = (ax + bx) / 2, aby = (ay + by) / 2;
    const double bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const double mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
    const double q1x = (3 * (ax + abx) - p0x - mx) / 4, q1y = (3 * (ay + aby) - p0y - my) / 4;
    const double q2x = (3 * (bcx + cx) - mx - p3x) / 4, q2y = (3 * (bcy + cy) - my - p3y) / 4;
    const float s = w.scale;
    w.shape->curve_to(static_cast<float>(q1x) * s, -static_cast<float>(q1y) * s, static_cast<float>(mx) * s,
                      -static_cast<float>(my) * s);
    w.shape->curve_to(static_cast<float>(q2x) * s, -static_cast<float>(q2y) * s, outline_x(w, to->x),
                      outline_y(w, to->y));
    w.last = *to;
    return 0;
}

smart_ptr<shape_character_def> glyph_provider::get_char_def(player* owner, unsigned short code, const vx_string& font,
                                                            bool bold, bool italic)
{
    face_entity* entity = get_face_entity(font, bold, italic);
    if (!entity || !entity->m_face)
        return nullptr;
    FT_Face face = entity->m_face;
    // Unscaled: the outline in font units, independent of any pixel size.
    if (face->units_per_EM == 0 || FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    smart_ptr<glyph_outline> shape(new (swf::MEMHINT_DEFAULT) glyph_outline(owner));
    outline_walk walk;
    walk.shape = shape.get_ptr();
    walk.scale = 1024.0f / face->units_per_EM;
    FT_Outline_Funcs funcs = {};
    funcs.move_to = move_to_callback;
    funcs.line_to = line_to_callback;
    funcs.conic_to = conic_to_callback;
    funcs.cubic_to = cubic_to_callback;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk) != 0)
        return nullptr;
    shape->finish();
    return smart_ptr<shape_character_def>(shape.get_ptr());
}

} // namespace swfrt
