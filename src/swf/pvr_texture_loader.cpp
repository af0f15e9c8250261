/*
 * Builds a GL texture from a PVR version 2 block that lies somewhere inside a memory buffer. The
 * header is parsed, compared with the bytes left after the offset and mapped to GL format values;
 * the levels are then uploaded one behind another from tightly packed data. The header checks come
 * before the texture name is made, so their early returns have nothing to delete. Once a name
 * exists, a failure deletes it before 0 is returned. A GL context must be current, since even the
 * size check asks GL for its limit.
 */
#include "swf/pvr_texture_loader.h"

#include "baselib/PvrHeader.h"
#include "platform/GLCalls.h"
#include "swf/membuf.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

struct pvr_format {
    GLenum internal_format;
    GLenum format;
    GLenum type;
};

// Leaves *out untouched when it returns false, so the caller must test the result before using it.
// The alpha argument matters for the two PVRTC types alone.
bool format_of(int pixel_type, bool alpha, pvr_format* out)
{
    switch (pixel_type) {
    case PvrFormat::kARGB1555:
        *out = {GL_RGBA, kGL_BGRA, GL_UNSIGNED_SHORT_5_5_5_1};
        return true;
    case PvrFormat::kRGBA4444:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        return true;
    case PvrFormat::kRGBA5551:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        return true;
    case PvrFormat::kRGBA8888:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    case PvrFormat::kRGB565:
        *out = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case PvrFormat::kRGB888:
        *out = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
        return true;
    case PvrFormat::kLuminance8:
        *out = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    case PvrFormat::kLuminanceAlpha88:
        *out = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case PvrFormat::kPVRTC2: {
        // PVRTC has one pixel type for data with and without alpha, so the header's flag has to
        // pick the GL format.
        const GLenum f = alpha ? kGL_COMPRESSED_RGBA_PVRTC_2BPPV1 : kGL_COMPRESSED_RGB_PVRTC_2BPPV1;
        *out = {f, f, GL_UNSIGNED_BYTE};
        return true;
    }
    case PvrFormat::kPVRTC4: {
        const GLenum f = alpha ? kGL_COMPRESSED_RGBA_PVRTC_4BPPV1 : kGL_COMPRESSED_RGB_PVRTC_4BPPV1;
        *out = {f, f, GL_UNSIGNED_BYTE};
        return true;
    }
    default:
        return false;
    }
}

uint32_t max_texture_side()
{
    // Starts at 0, so a query that writes nothing ends in the fallback of 2048.
    GLint side = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? static_cast<uint32_t>(side) : 2048u;
}

} // namespace

unsigned loadPVRTexture(const membuf* data, int& width, int& height, int& levels, unsigned& internal_format,
                        unsigned& format, unsigned& type, unsigned offset)
{
    // The sign test must come before the cast: a negative size would turn into a huge unsigned
    // number and let any offset through.
    if (!data || data->size() < 0 || offset > static_cast<unsigned>(data->size()))
        return 0;
    const uint64_t rest = static_cast<uint64_t>(data->size()) - offset;
    // Guarantees a whole 52-byte header, which also keeps rest - 52 below from wrapping round.
    // With size 100 and offset 60, rest is 40 and the block is refused.
    if (rest <= 51)
        return 0;
    const uint8_t* header_bytes = data->bytes() + offset;
    const PvrFormat::SHeader header = PvrFormat::ParseHeader(header_bytes);
    // The data size must be exactly what follows the header, and the rest
    // (type, bits per pixel of the type, sides, levels) must hold.
    if (header.headerSize != static_cast<uint32_t>(PvrFormat::kHeaderSize) || header.dataSize != rest - 52)
        return 0;
    // Null means the header passed; otherwise the text says which check failed.
    if (const char* why = PvrFormat::CheckHeader(header, rest - 52, max_texture_side())) {
        log_error("loadPVRTexture: %s\n", why);
        return 0;
    }
    const int pixel_type = header.PixelType();
    pvr_format f;
    if (!format_of(pixel_type, header.HasAlpha(), &f))
        return 0;
    PvrFormat::SBlockRule rule;
    PvrFormat::BlockRuleOf(pixel_type, rule);
    const bool compressed = PvrFormat::IsPvrtc(pixel_type);

    // These outputs are set before the upload and keep their values if it fails; only width and
    // height are reset then.
    levels = header.Levels();
    internal_format = f.internal_format;
    format = f.format;
    type = f.type;

    g_GL.Enable(GL_TEXTURE_2D);
    GLuint texture = 0;
    g_GL.GenTextures(1, &texture);
    if (!texture)
        return 0;
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    if (g_GL.GetError() != GL_NO_ERROR) {
        g_GL.DeleteTextures(1, &texture);
        return 0;
    }
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A filter without mipmaps keeps the texture complete even if its chain of levels stops before
    // 1 by 1.
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows are packed without padding: an RGB888 row of 3 pixels takes 9 bytes, where an alignment
    // of 4 would make GL step 12. The former value is put back after the loop.
    GLint alignment = 4;
    g_GL.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (alignment != 1)
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    const uint8_t* level_data = header_bytes + PvrFormat::kHeaderSize;
    const uint64_t data_end = rest - PvrFormat::kHeaderSize;
    uint64_t position = 0;
    uint32_t level_width = header.width;
    uint32_t level_height = header.height;
    // Starts true for PVRTC, so its levels are measured but not uploaded and the cleanup below
    // returns 0.
    bool failed = compressed;
    for (int level = 0; level < levels; ++level) {
        const uint64_t size = PvrFormat::LevelSize(pixel_type, level_width, level_height, header.bitsPerPixel);
        // Tested before the upload, so GL is not handed a level that runs past the data.
        if (position + size > data_end) {
            failed = true;
            break;
        }
        if (!compressed) {
            g_GL.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(f.internal_format),
                            static_cast<GLsizei>(level_width), static_cast<GLsizei>(level_height), 0, f.format,
                            f.type, level_data + position);
            if (g_GL.GetError() != GL_NO_ERROR)
                failed = true;
        }
        // Each side halves on its own and stops at 1: 8 by 2 becomes 4 by 1, then 2 by 1, then 1
        // by 1.
        level_width = level_width / 2 > 0 ? level_width / 2 : 1;
        level_height = level_height / 2 > 0 ? level_height / 2 : 1;
        position += size;
    }
    if (alignment != 1)
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (failed) {
        width = 0;
        height = 0;
        g_GL.DeleteTextures(1, &texture);
        g_GL.BindTexture(GL_TEXTURE_2D, 0);
        return 0;
    }
    // The texture stays bound and GL_TEXTURE_2D enabled; the caller now owns the name.
    return texture;
}

} // namespace swfrt
