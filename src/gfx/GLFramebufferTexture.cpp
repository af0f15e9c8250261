/*
 * Lets GL draw straight into a texture. Create builds the texture and its framebuffer object and
 * hands back a cleared target, or null. bindRTT notes the framebuffer in use, switches to its own
 * and loads a matching viewport and projection; unbindRTT returns to the noted one. Only one outer
 * binding is kept per target, so a target must be unbound before it is bound again.
 */
#include "gfx/GLFramebufferTexture.h"

#include "Utils/GameAlloc.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"
#include "platform/GLFramebuffers.h"

CGLFramebufferTexture::CGLFramebufferTexture(const dimension2d<int>& size, const char* name) : CGLTexture(size, name)
{
}

CGLFramebufferTexture* CGLFramebufferTexture::Create(const dimension2d<int>& size, const char* name)
{
    const platform::SGLFramebufferCalls* fb = platform::GLFramebuffers();
    if (!fb)
        return nullptr;
    auto* t = new CGLFramebufferTexture(size, name);
    const GLuint texture = t->getGLTexture();
    if (!texture) {
        t->drop();
        return nullptr;
    }
    // Replaces the linear filters and the repeat wrap that the base constructor gave the texture.
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint outer = 0;
    g_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &outer);
    GLuint name_ = 0;
    fb->GenFramebuffers(1, &name_);
    // Stored before the completeness check, so that the destructor can delete the framebuffer of a
    // failed target too.
    t->m_uFramebuffer = name_;
    fb->BindFramebuffer(GL_FRAMEBUFFER_OES, name_);
    fb->FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    const bool complete = fb->CheckFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (complete) {
        // A new target holds opaque black, not undefined texels.
        g_GL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        g_GL.Clear(GL_COLOR_BUFFER_BIT);
    }
    // Done before the result is judged, so that a failure also leaves the caller's framebuffer
    // bound.
    fb->BindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(outer));
    if (!complete || !name_) {
        t->drop();
        return nullptr;
    }
    RegisterTexture(static_cast<int>(texture), GL_RGBA, GL_UNSIGNED_BYTE, size.width, size.height);
    return t;
}

CGLFramebufferTexture::~CGLFramebufferTexture()
{
    const platform::SGLFramebufferCalls* fb = platform::GLFramebuffers();
    if (fb && m_uFramebuffer) {
        GLuint name = m_uFramebuffer;
        fb->DeleteFramebuffers(1, &name);
    }
}

void CGLFramebufferTexture::bindRTT()
{
    const platform::SGLFramebufferCalls* fb = platform::GLFramebuffers();
    if (!fb)
        return;
    g_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_iOuterFramebuffer);
    fb->BindFramebuffer(GL_FRAMEBUFFER_OES, m_uFramebuffer);
    const dimension2d<int> size = getSize();
    g_GL.Viewport(0, 0, size.width, size.height);
    float m[16] = {};
    // Column-major, giving x' = 2x / width - 1 and y' = 1 - 2y / height: on a 256 x 128 target,
    // pixel (64, 32) lands at (-0.5, 0.5).
    m[0] = 2.0f / static_cast<float>(size.width);
    m[5] = -2.0f / static_cast<float>(size.height);
    m[10] = 0.01f;
    m[12] = -1.0f;
    m[13] = 1.0f;
    m[15] = 1.0f;
    g_GL.MatrixMode(GL_PROJECTION);
    // The old projection is overwritten, not pushed, so unbindRTT needs the driver to load it
    // anew.
    g_GL.LoadMatrixf(m);
    g_GL.MatrixMode(GL_MODELVIEW);
}

void CGLFramebufferTexture::unbindRTT()
{
    const platform::SGLFramebufferCalls* fb = platform::GLFramebuffers();
    if (!fb)
        return;
    fb->BindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_iOuterFramebuffer));
    // The driver's own (turned) matrices again.
    if (g_pDriver)
        g_pDriver->setupMatrices();
}
