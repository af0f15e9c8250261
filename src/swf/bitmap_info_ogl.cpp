/*
 * Keeps one GL texture together with the pixels it is built from. Construction only stores a
 * copied image, a native block or a lent texture name; layout() does the GL work on first use and
 * merely binds afterwards. Once the texture exists the source pixels are freed, unless
 * set_writable() was called before, in which case lock() and unlock() can change and upload them
 * again. Ownership of the GL name is tracked apart from the name, so that release_texture()
 * deletes only textures made here.
 */
#include "swf/bitmap_info_ogl.h"

#include <cstring>

#include "Utils/GameAlloc.h"
#include "Utils/ZeroPages.h"
#include "platform/GLCalls.h"
#include "swf/image.h"
#include "swf/membuf.h"
#include "swf/pvr_texture_loader.h"
#include "swf/swfrt_alloc.h"

namespace swfrt {

namespace {

// Returns null for an image type outside the three cases, which leaves the bitmap without pixels.
image_base* copy_image(const image_base* source)
{
    image_base* copy = nullptr;
    switch (source->m_type) {
    case image_base::RGB:
        copy = create_rgb(source->m_width, source->m_height);
        break;
    case image_base::RGBA:
        copy = create_rgba(source->m_width, source->m_height);
        break;
    case image_base::ALPHA:
        copy = create_alpha(source->m_width, source->m_height);
        break;
    }
    // The block is copied whole, row padding included, which is right only while both pitches are
    // equal.
    if (copy && copy->m_pitch == source->m_pitch)
        CopyLeavingZeroPages(copy->m_data, source->m_data, static_cast<size_t>(source->m_pitch) * source->m_height);
    return copy;
}

bool is_native_block(const membuf* data)
{
    // The tag's closing zero is compared too, and a block of exactly 8 bytes is refused because
    // nothing would follow the tag.
    static const char k_tag[8] = {'B', 'T', 'E', 'X', 'p', 'v', 'r', '\0'};
    return data && data->size() > 8 && std::memcmp(data->bytes(), k_tag, 8) == 0;
}

int bytes_per_pixel(const image_base* image)
{
    switch (image->m_type) {
    case image_base::RGB:
        return 3;
    case image_base::RGBA:
        return 4;
    default:
        return 1;
    }
}

// Rows of a packed image need an unpack alignment of 1; padded rows (RGB
// images pad to 4 bytes) the default of 4.
GLint alignment_for(int pitch, int row_bytes)
{
    // A 5-texel RGB row has 15 bytes in a pitch of 16 and gets 4; a 5-texel RGBA row has 20 in 20
    // and gets 1.
    return pitch == row_bytes ? 1 : 4;
}

// Sets the unpack alignment for one scope and puts the old value back at its end. The alignment is
// state of the whole GL context, so a value left behind would skew later uploads by other code.
class unpack_alignment {
public:
    explicit unpack_alignment(GLint wanted)
    {
        g_GL.GetIntegerv(GL_UNPACK_ALIGNMENT, &m_saved);
        if (m_saved != wanted)
            g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, wanted);
        m_changed = m_saved != wanted;
    }
    ~unpack_alignment()
    {
        if (m_changed)
            g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, m_saved);
    }

private:
    GLint m_saved = 4;
    bool m_changed = false;
};

int max_texture_side()
{
    GLint side = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // The query leaves side at 0 when it gives nothing, for instance without a current context;
    // 2048 then stands in.
    return side > 0 ? side : 2048;
}

} // namespace

void create_texture(int format, int width, int height, const void* pixels, int level)
{
    g_GL.TexImage2D(GL_TEXTURE_2D, level, format, width, height, 0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE,
                    pixels);
}

void software_resample(int bytes_per_pixel, int src_width, int src_height, int src_pitch, const unsigned char* src,
                       int dst_width, int dst_height)
{
    const size_t size = static_cast<size_t>(bytes_per_pixel) * dst_width * dst_height;
    unsigned char* dst = static_cast<unsigned char*>(swf_alloc_checked(size));
    // Source steps per target texel: 20 columns stretched to 32 give dx = 0.625, so target column
    // 3 reads source column 1 (1.875 cut down).
    const float dy = static_cast<float>(src_height) / dst_height;
    const float dx = static_cast<float>(src_width) / dst_width;
    float y = 0;
    for (int i = 0; i < dst_height; ++i, y += dy) {
        int row = static_cast<int>(y);
        // The steps are summed in floating point, so rounding could carry the last one up to
        // src_height; the clamp keeps the read inside the image. Columns are treated alike.
        if (row >= src_height)
            row = src_height - 1;
        const unsigned char* source_row = src + static_cast<size_t>(row) * src_pitch;
        unsigned char* out = dst + static_cast<size_t>(i) * dst_width * bytes_per_pixel;
        float x = 0;
        for (int j = 0; j < dst_width; ++j, x += dx) {
            int column = static_cast<int>(x);
            if (column >= src_width)
                column = src_width - 1;
            std::memcpy(out + j * bytes_per_pixel, source_row + column * bytes_per_pixel,
                        static_cast<size_t>(bytes_per_pixel));
        }
    }
    {
        // Packed rows: a width of 1 or 2 RGB texels is no multiple of 4.
        unpack_alignment packed(1);
        // Any size other than 3 is uploaded as RGBA, so callers may pass only 3 or 4 bytes per
        // pixel.
        create_texture(bytes_per_pixel == 3 ? GL_RGB : GL_RGBA, dst_width, dst_height, dst, 0);
    }
    swf_free(dst);
}

bitmap_info_ogl::bitmap_info_ogl(int width, int height, const unsigned char* alpha) : m_width(width), m_height(height)
{
    if (width > 0 && height > 0) {
        m_image = create_alpha(width, height);
        if (alpha)
            std::memcpy(m_image->m_data, alpha, static_cast<size_t>(m_image->m_pitch) * height);
    }
}

bitmap_info_ogl::bitmap_info_ogl(const image_base* image)
{
    if (!image)
        return;
    m_width = image->m_width;
    m_height = image->m_height;
    if (m_width > 0 && m_height > 0)
        m_image = copy_image(image);
}

bitmap_info_ogl::bitmap_info_ogl(int width, int height, membuf* native)
    : m_native(native), m_width(width), m_height(height)
{
}

bitmap_info_ogl::bitmap_info_ogl(video_texture* texture)
{
    set_texture(texture);
}

bitmap_info_ogl::~bitmap_info_ogl()
{
    unlayout();
}

// For 100 the side is 128, filled to 0.78, and stays. For 70 it is also 128, but filled to only
// 0.55, so the result is 64 and the image is shrunk.
int bitmap_info_ogl::p2(int length)
{
    if (length <= 1)
        return 1;
    // Wider than int because a length above 2^30 takes the side to 2^31 before the cap below.
    long long side = 1;
    while (side < length)
        side <<= 1;
    if (static_cast<double>(length) / static_cast<double>(side) < 0.6)
        side >>= 1;
    // The largest power of two an int holds.
    return side > 0x40000000 ? 0x40000000 : static_cast<int>(side);
}

// A lent texture is only forgotten. Clearing both fields lets layout() build anew and
// set_texture() store a name that counts as not owned.
void bitmap_info_ogl::release_texture()
{
    if (m_texture && m_owns_texture) {
        UnregisterTexture(m_texture);
        const GLuint name = static_cast<GLuint>(m_texture);
        g_GL.DeleteTextures(1, &name);
    }
    m_texture = 0;
    m_owns_texture = false;
}

// Drops the pixels along with the texture, so a later layout() has nothing to build from. Width
// and height keep their values.
void bitmap_info_ogl::unlayout()
{
    release_texture();
    delete m_image;
    m_image = nullptr;
    delete m_native;
    m_native = nullptr;
}

// Only binds and never builds: before the first layout() this binds texture 0.
void bitmap_info_ogl::activate()
{
    g_GL.Enable(GL_TEXTURE_2D);
    g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
}

void bitmap_info_ogl::set_texture(video_texture* texture)
{
    release_texture();
    m_texture = texture ? texture->m_texture_name : 0;
    m_width = texture ? texture->m_width : 0;
    m_height = texture ? texture->m_height : 0;
}

void bitmap_info_ogl::layout()
{
    // Binds on whichever texture unit is active, which buffered_renderer relies on when it lays a
    // bitmap out on unit 1.
    if (m_texture) {
        g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
        g_GL.Enable(GL_TEXTURE_2D);
        return;
    }
    if (!m_image) {
        if (is_native_block(m_native)) {
            int levels = 0;
            unsigned internal_format = 0;
            unsigned format = 0;
            unsigned type = 0;
            m_texture = static_cast<int>(
                loadPVRTexture(m_native, m_width, m_height, levels, internal_format, format, type, 8));
            m_owns_texture = m_texture != 0;
            // The block goes whether or not the load worked, so a failed load is not tried again
            // on later calls.
            delete m_native;
            m_native = nullptr;
        }
        return;
    }
    make_texture_from_image();
    // From here on lock() returns null for a bitmap that is not writable, so set_writable() has to
    // come before the first layout().
    if (!m_writable) {
        delete m_image;
        m_image = nullptr;
    }
}

void bitmap_info_ogl::make_texture_from_image()
{
    g_GL.Enable(GL_TEXTURE_2D);
    GLuint name = 0;
    g_GL.GenTextures(1, &name);
    m_texture = static_cast<int>(name);
    m_owns_texture = name != 0;
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_width = m_image->m_width;
    m_height = m_image->m_height;
    const int bpp = bytes_per_pixel(m_image);
    switch (m_image->m_type) {
    case image_base::ALPHA: {
        // Alpha images keep their exact size; only RGB and RGBA go through p2() below.
        unpack_alignment rows(alignment_for(m_image->m_pitch, m_width));
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, m_width, m_height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, m_image->m_data);
        RegisterTexture(m_texture, GL_ALPHA, GL_UNSIGNED_BYTE, m_width, m_height);
        return;
    }
    case image_base::RGB:
    case image_base::RGBA: {
        const GLenum format = m_image->m_type == image_base::RGB ? GL_RGB : GL_RGBA;
        const int limit = max_texture_side();
        // A 300 x 200 image becomes 256 x 256: 300 fills 0.59 of 512 and is halved, 200 fills 0.78
        // of 256. m_width and m_height go on reporting 300 x 200.
        int tw = p2(m_width);
        int th = p2(m_height);
        if (tw > limit)
            tw = limit;
        if (th > limit)
            th = limit;
        if (tw == m_width && th == m_height) {
            unpack_alignment rows(alignment_for(m_image->m_pitch, m_width * bpp));
            create_texture(static_cast<int>(format), tw, th, m_image->m_data, 0);
        } else {
            software_resample(bpp, m_width, m_height, m_image->m_pitch, m_image->m_data, tw, th);
        }
        RegisterTexture(m_texture, static_cast<int>(format), GL_UNSIGNED_BYTE, tw, th);
        return;
    }
    }
}

unsigned char* bitmap_info_ogl::lock()
{
    return m_image ? m_image->m_data : nullptr;
}

void bitmap_info_ogl::unlock()
{
    // Creates the texture if need be and binds it, which the upload below depends on. It may also
    // free the image, hence the test after it.
    layout();
    if (!m_image || !m_texture)
        return;
    GLenum format = 0;
    if (m_image->m_type == image_base::RGBA)
        format = GL_RGBA;
    else if (m_image->m_type == image_base::ALPHA)
        format = GL_ALPHA;
    else
        return;
    RegisterTexture(m_texture, static_cast<int>(format), GL_UNSIGNED_BYTE, m_image->m_width, m_image->m_height);
    unpack_alignment rows(alignment_for(m_image->m_pitch, m_image->m_width * bytes_per_pixel(m_image)));
    g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_image->m_width, m_image->m_height, format, GL_UNSIGNED_BYTE,
                       m_image->m_data);
}

} // namespace swfrt
