/*
 * Reads one PVR texture from a stream, uploads its levels to a new GL texture, and can make GL
 * take a bound texture at once. loadPVRTexture gets header and texels from the mapping or by
 * reading, has CheckHeader judge the header before a GL name is made, and picks the upload formats
 * through UploadOf. One loop then walks the levels from the largest down, converting texels that
 * cannot go up as stored. On success the new texture stays bound, which is the state
 * forceCommitToVRAM works on. Both functions need a current GL context.
 */
#include "gfx/PVRTextureLoader.h"

#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "Utils/SysPrint.h"
#include "baselib/FileEx.h"
#include "baselib/PvrHeader.h"
#include "baselib/PvrtcDecoder.h"
#include "baselib/Trace.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"

namespace {

// format is 0 in the PVRTC rows, since CompressedTexImage2D takes only an internal format;
// loadPVRTexture hands its caller the internal format in that place.
struct SUpload {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    bool compressed;
};

bool UploadOf(int pixelType, bool alpha, SUpload& u)
{
    switch (pixelType) {
    case PvrFormat::kARGB1555:  // converted to RGBA5551
    case PvrFormat::kRGBA5551:
        u = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, false};
        return true;
    case PvrFormat::kRGBA4444:
        u = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false};
        return true;
    case PvrFormat::kRGBA8888:
        u = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false};
        return true;
    case PvrFormat::kRGB565:
        u = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
        return true;
    case PvrFormat::kRGB888:
        u = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, false};
        return true;
    case PvrFormat::kLuminance8:
        u = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, false};
        return true;
    case PvrFormat::kLuminanceAlpha88:
        u = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false};
        return true;
    // Only the PVRTC cases look at alpha; for the others the pixel type alone settles whether
    // there is an alpha channel.
    case PvrFormat::kPVRTC2:
        u = {alpha ? kGL_COMPRESSED_RGBA_PVRTC_2BPPV1 : kGL_COMPRESSED_RGB_PVRTC_2BPPV1, 0, GL_UNSIGNED_BYTE, true};
        return true;
    case PvrFormat::kPVRTC4:
        u = {alpha ? kGL_COMPRESSED_RGBA_PVRTC_4BPPV1 : kGL_COMPRESSED_RGB_PVRTC_4BPPV1, 0, GL_UNSIGNED_BYTE, true};
        return true;
    default:
        return false;
    }
}

} // namespace

// size and levels are zeroed first, so they are 0 after a failure. internalFormat, format and type
// are written only once the header has passed and the data is there; an earlier return leaves them
// untouched.
unsigned int loadPVRTexture(CFileEx* file, dimension2d<int>& size, unsigned int& internalFormat,
                            unsigned int& format, unsigned int& type, unsigned int& levels)
{
    size = {0, 0};
    levels = 0;
    if (!file)
        return 0;
    const int start = file->Tell();
    const int fileSize = file->Size();
    // Too short for a header: the position goes to the end, so the caller does not read on in the
    // middle of a damaged texture.
    if (start < 0 || fileSize - start < PvrFormat::kHeaderSize) {
        file->Seek(0, 2);
        return 0;
    }
    const uint64_t available = static_cast<uint64_t>(fileSize - start - PvrFormat::kHeaderSize);

    // The header and the data: in place in a mapping, else read.
    uint8_t headerBytes[PvrFormat::kHeaderSize];
    const uint8_t* data = nullptr;
    uint64_t mappedBytes = 0;
    std::vector<uint8_t> copy;
    PvrFormat::SHeader header;
    if (file->IsMapped()) {
        const auto* p = static_cast<const uint8_t*>(file->GetCurPtr());
        if (!p)
            return 0;
        header = PvrFormat::ParseHeader(p);
        // Clamped to what the stream holds: with 100 bytes left and a dataSize of 500, take is 100
        // and the seek below stops at the end.
        const uint64_t take = header.dataSize <= available ? header.dataSize : available;
        data = p + PvrFormat::kHeaderSize;
        mappedBytes = take;
        // Moved before CheckHeader runs, so a rejected header also leaves the stream after the
        // data. The texels are reached through data, not through the stream position.
        file->Seek(static_cast<int>(PvrFormat::kHeaderSize + take), 1);
    } else {
        if (file->Read(headerBytes, PvrFormat::kHeaderSize, 1) != 1)
            return 0;
        header = PvrFormat::ParseHeader(headerBytes);
    }

    GLint maxSide = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (const char* why = PvrFormat::CheckHeader(header, available, maxSide > 0 ? static_cast<uint32_t>(maxSide) : 0)) {
        CTrace::Print("loadPVRTexture: %s", why);
        // When reading, only the header has been consumed so far, so the data must be skipped
        // here; the mapped path has already moved past it.
        if (!file->IsMapped())
            file->Seek(static_cast<int>(header.dataSize <= available ? header.dataSize : available), 1);
        return 0;
    }
    if (!file->IsMapped()) {
        // Sized from the header only after CheckHeader has accepted it, so a rejected dataSize
        // never causes an allocation.
        copy.resize(header.dataSize);
        if (header.dataSize > 0 && file->Read(copy.data(), static_cast<int>(header.dataSize), 1) != 1)
            return 0;
        data = copy.data();
    }

    const int pixelType = header.PixelType();
    SUpload up;
    UploadOf(pixelType, header.HasAlpha(), up);
    const bool twoBit = pixelType == PvrFormat::kPVRTC2;
    // From here on up describes what GL receives, while pixelType still describes the stored data;
    // a decoded texture needs both.
    const bool decode = up.compressed && !GLHasExtension("GL_IMG_texture_compression_pvrtc");
    if (decode)  // Mesa: decoded, and registered as what goes up
        up = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false};
    internalFormat = up.internalFormat;
    format = up.compressed ? up.internalFormat : up.format;
    type = up.type;

    // Older errors are cleared first, or the check in the loop would blame this texture for them
    // and delete it.
    CLib3DGL::drainGLErrors();
    g_GL.Enable(GL_TEXTURE_2D);
    GLuint name = 0;
    g_GL.GenTextures(1, &name);
    if (name == 0)
        return 0;
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    GLint alignment = 4;
    g_GL.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are packed without padding. With an alignment of 4, GL would step 8 bytes for a 2 texel
    // RGB888 row that has only 6. The old value is put back after the loop.
    if (alignment != 1)
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    size = {static_cast<int>(header.width), static_cast<int>(header.height)};
    levels = static_cast<unsigned int>(header.Levels());
    uint32_t w = header.width;
    uint32_t h = header.height;
    size_t offset = 0;
    bool failed = false;
    std::vector<uint8_t> texels;
    for (int level = 0; level < header.Levels() && !failed; ++level) {
        const size_t bytes = static_cast<size_t>(PvrFormat::LevelSize(pixelType, w, h, header.bitsPerPixel));
        const uint8_t* src = data + offset;
        // Done before the upload and once per level under the same name; a failure undoes it
        // through UnregisterTexture.
        RegisterTexture(static_cast<int>(name), static_cast<int>(up.internalFormat), static_cast<int>(up.type),
                        static_cast<int>(w), static_cast<int>(h));
        if (up.compressed) {
            g_GL.CompressedTexImage2D(GL_TEXTURE_2D, level, up.internalFormat, static_cast<GLsizei>(w),
                                      static_cast<GLsizei>(h), 0, static_cast<GLsizei>(bytes), src);
        } else {
            if (decode) {
                texels.resize(static_cast<size_t>(w) * h * 4);
                Pvrtc::Decode(src, bytes, static_cast<int>(w), static_cast<int>(h), twoBit, header.HasAlpha(),
                              texels.data());
                src = texels.data();
            } else if (pixelType == PvrFormat::kARGB1555) {
                texels.resize(bytes);
                for (size_t i = 0; i + 1 < bytes; i += 2) {
                    const uint16_t v = ByteOrder::GetLE16(src + i);
                    // Moves alpha from the top bit to the bottom one and the colours up by one:
                    // opaque red 0xFC00 becomes 0xF800 | 1 = 0xF801.
                    const uint16_t rgba = static_cast<uint16_t>(((v & 0x7FFF) << 1) | (v >> 15));
                    std::memcpy(&texels[i], &rgba, 2);  // GL reads native shorts
                }
                src = texels.data();
            }
            g_GL.TexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(up.internalFormat), static_cast<GLsizei>(w),
                            static_cast<GLsizei>(h), 0, up.format, up.type, src);
        }
        // Checked after each level, so the loop ends at the first one GL refuses.
        if (CLib3DGL::checkGLError() != GL_NO_ERROR) {
            if (up.compressed && w != h)
                sys::println("ERROR: glCompressedTexImage2D failed possibly because the texture is not square");
            failed = true;
        }
        // bytes is the stored size, also for a decoded level, because data still holds the stored
        // form.
        offset += bytes;
        // A side stops at 1 while the other goes on halving: 8x2 is followed by 4x1, 2x1 and 1x1.
        w = w / 2 > 0 ? w / 2 : 1;
        h = h / 2 > 0 ? h / 2 : 1;
    }
    if (alignment != 1)
        g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // GL holds its own copy now: the mapped texels need not stay resident.
    if (mappedBytes > 0)
        file->ReleaseMappedPages(data, static_cast<size_t>(mappedBytes));
    if (failed) {
        UnregisterTexture(static_cast<int>(name));
        g_GL.DeleteTextures(1, &name);
        size = {0, 0};
        levels = 0;
        return 0;
    }
    return name;
}

// Records the enable flags and the blend function, draws one textured point that leaves the
// picture as it was, then sets them back. The texture to commit must already be bound.
void forceCommitToVRAM()
{
    const GLboolean normals = g_GL.IsEnabled(GL_NORMAL_ARRAY);
    const GLboolean colours = g_GL.IsEnabled(GL_COLOR_ARRAY);
    const GLboolean texCoords = g_GL.IsEnabled(GL_TEXTURE_COORD_ARRAY);
    const GLboolean vertices = g_GL.IsEnabled(GL_VERTEX_ARRAY);
    const GLboolean blend = g_GL.IsEnabled(GL_BLEND);
    g_GL.DisableClientState(GL_NORMAL_ARRAY);
    g_GL.DisableClientState(GL_COLOR_ARRAY);
    g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.EnableClientState(GL_VERTEX_ARRAY);
    g_GL.Enable(GL_BLEND);
    GLint src = GL_ONE;
    GLint dst = GL_ZERO;
    g_GL.GetIntegerv(GL_BLEND_SRC, &src);
    g_GL.GetIntegerv(GL_BLEND_DST, &dst);
    // Source times 0 plus destination times 1 leaves the destination unchanged. If that function
    // is already set, both BlendFunc calls are skipped.
    const bool changeBlend = src != GL_ZERO || dst != GL_ONE;
    if (changeBlend)
        g_GL.BlendFunc(GL_ZERO, GL_ONE);  // draws nothing visible
    g_GL.Enable(GL_TEXTURE_2D);
    // GL keeps the addresses given to VertexPointer and TexCoordPointer instead of copying the
    // values, hence static storage.
    static const GLshort kPoint[2] = {0, 0};
    static const GLshort kTexel[2] = {0, 0};
    g_GL.VertexPointer(2, GL_SHORT, 0, kPoint);
    g_GL.TexCoordPointer(2, GL_SHORT, 0, kTexel);
    g_GL.DrawArrays(GL_POINTS, 0, 1);
    if (changeBlend)
        g_GL.BlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
    if (!blend)
        g_GL.Disable(GL_BLEND);
    // Sets each array explicitly on or off, so it works whether the draw above had enabled or
    // disabled it.
    auto restore = [](GLenum array, GLboolean on) {
        if (on)
            g_GL.EnableClientState(array);
        else
            g_GL.DisableClientState(array);
    };
    restore(GL_NORMAL_ARRAY, normals);
    restore(GL_COLOR_ARRAY, colours);
    restore(GL_TEXTURE_COORD_ARRAY, texCoords);
    restore(GL_VERTEX_ARRAY, vertices);
}
