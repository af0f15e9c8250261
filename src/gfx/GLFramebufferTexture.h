#pragma once
// A render target that GL draws into directly through a framebuffer object
// (GL_OES_framebuffer_object): what is drawn into it stays in the texture
// whole, also where it reaches past the 320 x 480 drawable, and nothing is
// copied back. While bound, the projection is an unturned orthographic one
// of the target's size with (0, 0) at the top-left, so that a picture drawn
// at pixel (x, y) is read back at u = x / width, v = 1 - y / height.
// Texels are sampled nearest, so that a picture moved by whole pixels is
// copied exactly.
#include "gfx/GLTexture.h"

class CGLFramebufferTexture final : public CGLTexture {
public:
    // Null when the extension is missing or the framebuffer is incomplete.
    static CGLFramebufferTexture* Create(const dimension2d<int>& size, const char* name);
    ~CGLFramebufferTexture() override;

    void bindRTT() override;
    void unbindRTT() override;
    unsigned int getFramebuffer() const { return m_uFramebuffer; }

private:
    CGLFramebufferTexture(const dimension2d<int>& size, const char* name);

    unsigned int m_uFramebuffer = 0;
    int m_iOuterFramebuffer = 0;  // the binding to go back to
};
