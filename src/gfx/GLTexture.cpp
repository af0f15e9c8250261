/*
 * Ties a GL texture name to its size, its pixel format and, for textures made from an image, the
 * buffer the texels come from. Pixel edits run from lock through the caller's writes to unlock,
 * which sends the whole image to GL by way of copyTexture. A render target is drawn between
 * bindRTT and unbindRTT, the latter copying the picture out of the current framebuffer. A name of
 * 0 marks a texture without GL data, and the upload and copy paths then do nothing.
 */
#include "gfx/GLTexture.h"

#include <vector>

#include "Utils/GameAlloc.h"
#include "Utils/SysPrint.h"
#include "baselib/FileEx.h"
#include "baselib/PvrHeader.h"
#include "gfx/Image.h"
#include "gfx/PVRTextureLoader.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"

namespace {

// Uploads with rows packed tightly, whatever their length.
class CTightUnpack {
public:
    // GL's usual alignment of 4 starts each row at a multiple of 4 bytes: an RGB row of 3 pixels
    // has 9 bytes but would be read as 12. The setting is global to the context, hence the restore
    // in the destructor.
    CTightUnpack()
    {
        g_GL.GetIntegerv(GL_UNPACK_ALIGNMENT, &m_iSaved);
        if (m_iSaved != 1)
            g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~CTightUnpack()
    {
        if (m_iSaved != 1)
            g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, m_iSaved);
    }
    CTightUnpack(const CTightUnpack&) = delete;
    CTightUnpack& operator=(const CTightUnpack&) = delete;

private:
    // GL's initial value, restored if the query writes nothing.
    GLint m_iSaved = 4;
};

} // namespace

CGLTexture::CGLTexture(const char* name)
    : ITexture(name),
      m_uInternalFormat(GL_RGBA),
      m_uFormat(kGL_BGRA),
      m_uType(GL_UNSIGNED_BYTE),
      m_uMinFilter(GL_LINEAR),
      m_uMagFilter(GL_LINEAR),
      m_uWrapS(GL_REPEAT),
      m_uWrapT(GL_REPEAT)
{
}

CGLTexture::CGLTexture(CFileEx* file, const char* name, int commit) : CGLTexture(name)
{
    if (!file)
        return;
    // Reading the tag moves the stream, so the start is kept for putting it back; a short read
    // counts as no tag.
    const int start = file->Tell();
    uint8_t tag[PvrFormat::kTagSize];
    if (file->Read(tag, 1, PvrFormat::kTagSize) != PvrFormat::kTagSize || !PvrFormat::IsTag(tag)) {
        file->Seek(start, 0);
        return;
    }
    m_uGLName = loadPVRTexture(file, m_sSize, m_uInternalFormat, m_uFormat, m_uType, m_uLevels);
    if (!m_uGLName)
        return;
    // Parameters go to the bound texture, so this relies on loadPVRTexture leaving its texture
    // bound.
    SetParameters();
    if (commit)
        forceCommitToVRAM();
}

CGLTexture::CGLTexture(const dimension2d<int>& size, const char* name) : CGLTexture(name)
{
    setIsRenderTarget(true);
    m_sSize = size;
    m_uFormat = GL_RGBA;
    g_GL.GenTextures(1, &m_uGLName);
    if (!m_uGLName)
        return;
    g_GL.BindTexture(GL_TEXTURE_2D, m_uGLName);
    SetParameters();
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (CLib3DGL::checkGLError() != GL_NO_ERROR) {
        // Deleted directly and not by ReleaseName, because nothing has been registered at this
        // point.
        g_GL.DeleteTextures(1, &m_uGLName);
        m_uGLName = 0;
    }
}

CGLTexture::CGLTexture(const dimension2d<int>& size, const char* name, ECOLOR_FORMAT format) : CGLTexture(name)
{
    m_pImage = new CImage(format, size);
    // Taken from the image, so that the size reported is the one uploaded.
    m_sSize = m_pImage->getDimension();
    g_GL.GenTextures(1, &m_uGLName);
    if (m_uGLName)
        copyTexture(true);  // a failed upload leaves no name
}

void CGLTexture::ReleaseName()
{
    if (!m_uGLName)
        return;
    // Unregistered before deletion, as GL may hand out a deleted name again.
    UnregisterTexture(static_cast<int>(m_uGLName));
    g_GL.DeleteTextures(1, &m_uGLName);
    m_uGLName = 0;
}

CGLTexture::~CGLTexture()
{
    ReleaseName();
    if (m_pImage)
        m_pImage->drop();
}

void CGLTexture::SetParameters()
{
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_uMagFilter));
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_uMinFilter));
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_uWrapS));
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_uWrapT));
}

void* CGLTexture::lock(bool readOnly)
{
    // Only unlock clears this flag: after lock(true), a further lock(false) before the unlock
    // still uploads nothing.
    if (readOnly)
        m_bReadOnlyLock = true;
    return m_pImage ? m_pImage->lock() : nullptr;
}

void CGLTexture::unlock()
{
    if (!m_bReadOnlyLock && m_pImage)
        copyTexture(false);
    m_bReadOnlyLock = false;
}

int CGLTexture::getPitch() const
{
    return m_pImage ? m_pImage->getPitch() : 0;
}

// Gives 0 also where nothing was uploaded, that is without an image or a name or for an
// unsupported format; only -1 tells of a GL error.
int CGLTexture::copyTexture(bool newTexture)
{
    if (!m_pImage || !m_uGLName)
        return 0;
    g_GL.BindTexture(GL_TEXTURE_2D, m_uGLName);
    // No pixel is converted: the image's bytes go to GL as they lie, so each case must name their
    // real layout. For 5_5_5_1, GL reads red from the top five bits and alpha from bit 0.
    switch (m_pImage->getColorFormat()) {
    case ECF_A1R5G5B5:
        m_uInternalFormat = m_uFormat = GL_RGBA;
        m_uType = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case ECF_R5G6B5:
        m_uInternalFormat = m_uFormat = GL_RGB;
        m_uType = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case ECF_R8G8B8:
        m_uInternalFormat = m_uFormat = GL_RGB;
        m_uType = GL_UNSIGNED_BYTE;
        break;
    case ECF_A8R8G8B8:
        m_uInternalFormat = m_uFormat = GL_RGBA;
        m_uType = GL_UNSIGNED_BYTE;
        break;
    case ECF_A8:
        // The type is left at the unsigned byte set by the constructor.
        m_uInternalFormat = m_uFormat = GL_ALPHA;
        break;
    default:
        // An image of this format has no pixels to upload.
        sys::println("ERROR: Unsupported texture format");
        return 0;
    }
    const dimension2d<int> d = m_pImage->getDimension();
    CTightUnpack tight;
    // Clears older errors, so that the check after the upload speaks for this upload only.
    CLib3DGL::drainGLErrors();
    if (newTexture) {
        m_uMinFilter = m_uMagFilter = GL_LINEAR;
        g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        RegisterTexture(static_cast<int>(m_uGLName), static_cast<int>(m_uInternalFormat), static_cast<int>(m_uType),
                        d.width, d.height);
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_uInternalFormat), d.width, d.height, 0, m_uFormat,
                        m_uType, m_pImage->lock());
    } else {
        RegisterTexture(static_cast<int>(m_uGLName), static_cast<int>(m_uInternalFormat), static_cast<int>(m_uType),
                        d.width, d.height);
        // Writes into the existing storage of level 0, so a call with newTexture set must have
        // defined it at this size and format.
        g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, d.width, d.height, m_uFormat, m_uType, m_pImage->lock());
    }
    if (CLib3DGL::checkGLError() != GL_NO_ERROR) {
        sys::println("ERROR: texture upload failed");
        // Also takes back the registration made above. The image stays, so lock still works, but
        // later uploads return at once.
        ReleaseName();
        return -1;
    }
    return 0;
}

void CGLTexture::bindRTT()
{
    // Drawing still goes to the current framebuffer, into the corner at (0, 0) from which
    // unbindRTT copies.
    g_GL.Viewport(0, 0, m_sSize.width, m_sSize.height);
}

void CGLTexture::unbindRTT()
{
    if (!m_uGLName)
        return;
    const int w = m_sSize.width;
    const int h = m_sSize.height;
    g_GL.BindTexture(GL_TEXTURE_2D, m_uGLName);
    // The copy redefines level 0 as RGB, so the texture loses the alpha it was created with and is
    // accounted anew.
    RegisterTexture(static_cast<int>(m_uGLName), GL_RGB, GL_UNSIGNED_BYTE, w, h);
    const int drawW = CLib3DGL::kSurfaceWidth;
    const int drawH = CLib3DGL::kSurfaceHeight;
    if (w <= drawW && h <= drawH) {
        g_GL.CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, w, h, 0);
        return;
    }
    // Beyond the drawable GL defines no pixels: only what lies on it is
    // copied, into a level of black.
    std::vector<uint8_t> black(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    {
        CTightUnpack tight;
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, black.data());
    }
    // On a 320 x 480 surface, a 512 x 256 target receives 320 x 256 pixels and its right 192
    // columns stay black.
    g_GL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w < drawW ? w : drawW, h < drawH ? h : drawH);
}
