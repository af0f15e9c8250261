/*
 * Turns render calls into lines of text and makes bitmaps that only remember what they were given.
 * The drawing and state overrides ask Skip first, which counts the call and ends it when recording
 * is off, so no text is formatted then; otherwise they format their arguments and pass the line to
 * Record, which counts and stores it. The create_ methods go straight to Record, and those that
 * produce a bitmap get it from Make. Make keeps the bitmaps in creation order, and draw_bitmap
 * names a bitmap by its place in that list.
 */
#include "RecordingRenderHandler.h"

#include <cstdarg>
#include <cstdio>

#include "swf/image.h"
#include "swf/membuf.h"

namespace {

// Declared apart from its body because GCC does not take this attribute on a definition. It lets
// the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer text at 255 characters and still ends it with a zero. Callers that
    // also need a matrix append MatrixText to the result, so the matrix gets a buffer of its own.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Row by row, with %g keeping six significant digits: ones at m_[0][0] and m_[1][1] and zeros
// elsewhere give "[1 0 0; 0 1 0]". Values that differ only beyond six digits give equal text.
std::string MatrixText(const swfrt::matrix& m)
{
    return Format("[%g %g %g; %g %g %g]", m.m_[0][0], m.m_[0][1], m.m_[0][2], m.m_[1][0], m.m_[1][1], m.m_[1][2]);
}

} // namespace

void CRecordedBitmap::set_texture(swfrt::video_texture* texture)
{
    // Only the texture's number is kept, not the pointer; null sets it back to 0.
    m_iTexture = texture ? texture->m_texture_name : 0;
}

// A prefix can match more than one kind of call: "begin_display" also finds
// "begin_display_callback". A longer word or a following space narrows it.
std::vector<std::string> CRecordingRenderHandler::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& call : m_vCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            out.push_back(call);
    return out;
}

// A false answer leaves the count alone, because the caller then goes on to Record, which counts.
// Each call is thus counted once in either mode.
bool CRecordingRenderHandler::Skip()
{
    if (m_bRecord)
        return false;
    ++m_iCallCount;
    return true;
}

void CRecordingRenderHandler::Record(const std::string& line)
{
    // Counted before the switch is looked at: the create_ methods come here without Skip, so their
    // calls count even when no line is stored.
    ++m_iCallCount;
    if (m_bRecord)
        m_vCalls.push_back(line);
}

CRecordedBitmap* CRecordingRenderHandler::Make(const char* kind, int width, int height)
{
    CRecordedBitmap* bitmap = new (swf::MEMHINT_DEFAULT) CRecordedBitmap(width, height);
    bitmap->m_sKind = kind;
    // The list's reference keeps the returned raw pointer valid for as long as the entry stays.
    // Clear empties only m_vCalls, so bitmap numbers carry on after it.
    m_vBitmaps.push_back(swfrt::smart_ptr<CRecordedBitmap>(bitmap));
    return bitmap;
}

// Appends the image's rows without their padding. With width 3, 3 bytes per pixel and pitch 12, 9
// bytes of each row are taken and 3 passed over, so two rows give 18 bytes. An image of no width
// or height leaves m_vPixels empty.
void CRecordingRenderHandler::CopyPixels(CRecordedBitmap* bitmap, swfrt::image_base* image, int bytesPerPixel)
{
    // One block for all rows: growing row by row copies a large image
    // several times over.
    if (image->m_width > 0 && image->m_height > 0) {
        const size_t row_bytes = static_cast<size_t>(image->m_width) * static_cast<size_t>(bytesPerPixel);
        // Rows without padding are one block already.
        if (image->m_pitch == image->m_width * bytesPerPixel) {
            bitmap->m_vPixels.assign(image->m_data, image->m_data + row_bytes * static_cast<size_t>(image->m_height));
            return;
        }
        bitmap->m_vPixels.reserve(row_bytes * static_cast<size_t>(image->m_height));
    }
    // Rows are fetched through scanline because the pitch here differs from the row's used bytes.
    for (int y = 0; y < image->m_height; ++y) {
        const uint8_t* row = swfrt::scanline(image, y);
        bitmap->m_vPixels.insert(bitmap->m_vPixels.end(), row, row + image->m_width * bytesPerPixel);
    }
}

swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_empty()
{
    Record("create_bitmap_info_empty");
    return Make("empty", 0, 0);
}

// The alpha data is not kept, so m_vPixels stays empty for this kind whatever m_bKeepPixels says.
swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_alpha(int width, int height, unsigned char*)
{
    Record(Format("create_bitmap_info_alpha %d %d", width, height));
    return Make("alpha", width, height);
}

swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_rgb(swfrt::image_rgb* image)
{
    Record(Format("create_bitmap_info_rgb %d %d", image->m_width, image->m_height));
    CRecordedBitmap* bitmap = Make("rgb", image->m_width, image->m_height);
    if (m_bKeepPixels)
        CopyPixels(bitmap, image, 3);
    return bitmap;
}

swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_rgba(swfrt::image_rgba* image)
{
    Record(Format("create_bitmap_info_rgba %d %d", image->m_width, image->m_height));
    CRecordedBitmap* bitmap = Make("rgba", image->m_width, image->m_height);
    if (m_bKeepPixels)
        CopyPixels(bitmap, image, 4);
    return bitmap;
}

swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_texture(swfrt::video_texture* texture)
{
    Record("create_bitmap_info_texture");
    // A null texture still gives a bitmap, of size 0 by 0 and with texture number 0.
    CRecordedBitmap* bitmap = Make("texture", texture ? texture->m_width : 0, texture ? texture->m_height : 0);
    bitmap->set_texture(texture);
    return bitmap;
}

swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_native(int width, int height, swfrt::membuf* data)
{
    // Null data is written as size -1, which tells it apart from a block of 0 bytes.
    Record(Format("create_bitmap_info_native %d %d %d", width, height, data ? data->size() : -1));
    CRecordedBitmap* bitmap = Make("native", width, height);
    if (data) {
        // The bytes must be copied before data is deleted. This method takes over data, so the
        // caller may not use or free it afterwards.
        bitmap->m_vNative.assign(data->bytes(), data->bytes() + data->size());
        delete data;  // the bitmap owns it; it has built its texture
    }
    return bitmap;
}

swfrt::bitmap_info* CRecordingRenderHandler::create_bitmap_info_target(int width, int height)
{
    Record(Format("create_bitmap_info_target %d %d", width, height));
    // No bitmap is made for a target, so m_vBitmaps does not grow and later bitmap numbers do not
    // shift.
    return nullptr;
}

void* CRecordingRenderHandler::create_video_handler()
{
    Record("create_video_handler");
    return nullptr;
}

void CRecordingRenderHandler::begin_display(swfrt::rgba background, int viewport_x, int viewport_y,
                                            int viewport_width, int viewport_height, float x0, float x1, float y0,
                                            float y1)
{
    if (Skip())
        return;
    // Background, viewport and bounds are set apart by bars, the bounds in the order x0 x1 y0 y1.
    // Opaque black on 640 by 480 might read "begin_display 0 0 0 255 | 0 0 640 480 | 0 12800 0
    // 9600".
    Record(Format("begin_display %d %d %d %d | %d %d %d %d | %g %g %g %g", background.m_r, background.m_g,
                  background.m_b, background.m_a, viewport_x, viewport_y, viewport_width, viewport_height, x0, x1, y0,
                  y1));
}

void CRecordingRenderHandler::end_display()
{
    if (Skip())
        return;
    Record("end_display");
}

void CRecordingRenderHandler::set_blend_mode(swfrt::blend_mode::id mode)
{
    if (Skip())
        return;
    // Enum values are written as their numbers, here and for buffer modes, wrap modes and cursors,
    // so renumbering an enum changes the recorded text.
    Record(Format("set_blend_mode %d", static_cast<int>(mode)));
}

void CRecordingRenderHandler::set_target(swfrt::bitmap_info*)
{
    if (Skip())
        return;
    // The target itself is left out of the line.
    Record("set_target");
}

void CRecordingRenderHandler::clear_frame_buffer()
{
    if (Skip())
        return;
    Record("clear_frame_buffer");
}

void CRecordingRenderHandler::read_frame_buffer(int x, int y, int width, int height, unsigned char*)
{
    if (Skip())
        return;
    Record(Format("read_frame_buffer %d %d %d %d", x, y, width, height));
}

void CRecordingRenderHandler::set_wire_frame(bool on)
{
    if (Skip())
        return;
    Record(Format("set_wire_frame %d", on ? 1 : 0));
}

void CRecordingRenderHandler::set_buffer_capacity(buffer_mode mode, int capacity)
{
    if (Skip())
        return;
    Record(Format("set_buffer_capacity %d %d", static_cast<int>(mode), capacity));
}

void CRecordingRenderHandler::set_context(swfrt::player_context* context)
{
    if (Skip())
        return;
    Record(context ? "set_context" : "set_context null");
}

void CRecordingRenderHandler::set_matrix(const swfrt::matrix& m)
{
    if (Skip())
        return;
    Record("set_matrix " + MatrixText(m));
}

void CRecordingRenderHandler::set_cxform(const swfrt::cxform& cx)
{
    if (Skip())
        return;
    // Only the alpha multiplier is written; transforms that differ just in colour give equal
    // lines.
    Record(Format("set_cxform alpha %g", cx.alpha_multiplier()));
}

void CRecordingRenderHandler::draw_mesh_strip(const void*, int vertex_count)
{
    if (Skip())
        return;
    // For meshes, triangles and lines only the vertex count is written, so a comparison of lines
    // does not notice changed coordinates.
    Record(Format("draw_mesh_strip %d", vertex_count));
}

void CRecordingRenderHandler::draw_triangle_list(const void*, int vertex_count)
{
    if (Skip())
        return;
    Record(Format("draw_triangle_list %d", vertex_count));
}

void CRecordingRenderHandler::draw_line_strip(const void*, int vertex_count)
{
    if (Skip())
        return;
    Record(Format("draw_line_strip %d", vertex_count));
}

void CRecordingRenderHandler::fill_style_disable(int side)
{
    if (Skip())
        return;
    Record(Format("fill_style_disable %d", side));
}

void CRecordingRenderHandler::fill_style_color(int side, const swfrt::rgba& c)
{
    if (Skip())
        return;
    Record(Format("fill_style_color %d %d %d %d %d", side, c.m_r, c.m_g, c.m_b, c.m_a));
}

void CRecordingRenderHandler::fill_style_bitmap(int side, swfrt::bitmap_info*, const swfrt::matrix& m,
                                                bitmap_wrap_mode wrap)
{
    if (Skip())
        return;
    // The line holds side, wrap mode and matrix but not which bitmap fills; draw_bitmap does name
    // its bitmap.
    Record(Format("fill_style_bitmap %d %d ", side, static_cast<int>(wrap)) + MatrixText(m));
}

void CRecordingRenderHandler::line_style_disable()
{
    if (Skip())
        return;
    Record("line_style_disable");
}

void CRecordingRenderHandler::line_style_color(swfrt::rgba c)
{
    if (Skip())
        return;
    Record(Format("line_style_color %d %d %d %d", c.m_r, c.m_g, c.m_b, c.m_a));
}

void CRecordingRenderHandler::line_style_width(float width_twips)
{
    if (Skip())
        return;
    Record(Format("line_style_width %g", width_twips));
}

void CRecordingRenderHandler::draw_bitmap(const swfrt::matrix& m, swfrt::bitmap_info* bitmap, const swfrt::rect& coords,
                                          const swfrt::rect&, swfrt::rgba c)
{
    if (Skip())
        return;
    // The place in m_vBitmaps is written instead of the address, so the text can be the same from
    // run to run: the third bitmap made is "#2". A bitmap that is not in the list stays -1.
    int index = -1;
    for (size_t i = 0; i < m_vBitmaps.size(); ++i)
        if (m_vBitmaps[i].get_ptr() == bitmap)
            index = static_cast<int>(i);
    // The rectangle is written as x min, x max, y min, y max, then the colour and the matrix. The
    // texture coordinates are not recorded.
    Record(Format("draw_bitmap #%d %g %g %g %g %d %d %d %d ", index, coords.m_x_min, coords.m_x_max, coords.m_y_min,
                  coords.m_y_max, c.m_r, c.m_g, c.m_b, c.m_a) +
           MatrixText(m));
}

void CRecordingRenderHandler::set_antialiased(bool on)
{
    if (Skip())
        return;
    Record(Format("set_antialiased %d", on ? 1 : 0));
}

void CRecordingRenderHandler::begin_submit_mask()
{
    if (Skip())
        return;
    Record("begin_submit_mask");
}

void CRecordingRenderHandler::end_submit_mask()
{
    if (Skip())
        return;
    Record("end_submit_mask");
}

void CRecordingRenderHandler::disable_mask()
{
    if (Skip())
        return;
    Record("disable_mask");
}

void CRecordingRenderHandler::flush()
{
    if (Skip())
        return;
    Record("flush");
}

void CRecordingRenderHandler::set_cursor(cursor_type cursor)
{
    if (Skip())
        return;
    Record(Format("set_cursor %d", static_cast<int>(cursor)));
}

// The answer is true in both modes, so switching recording off does not change what the caller
// goes on to draw.
bool CRecordingRenderHandler::is_visible(const swfrt::rect&)
{
    if (Skip())
        return true;
    Record("is_visible");
    return true;
}

void CRecordingRenderHandler::open()
{
    if (Skip())
        return;
    Record("open");
}

void CRecordingRenderHandler::reset()
{
    if (Skip())
        return;
    Record("reset");
}

void CRecordingRenderHandler::begin_display_callback()
{
    if (Skip())
        return;
    Record("begin_display_callback");
}

void CRecordingRenderHandler::end_display_callback()
{
    if (Skip())
        return;
    Record("end_display_callback");
}
