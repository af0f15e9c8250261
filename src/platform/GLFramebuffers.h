#pragma once
// Framebuffer objects of GL_OES_framebuffer_object, which GLES 1.1 offers
// only as an extension: the entry points are looked up through EGL once a
// context is current. Null when the context does not name the extension.
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace platform {

struct SGLFramebufferCalls {
    PFNGLGENFRAMEBUFFERSOESPROC GenFramebuffers;
    PFNGLBINDFRAMEBUFFEROESPROC BindFramebuffer;
    PFNGLDELETEFRAMEBUFFERSOESPROC DeleteFramebuffers;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC FramebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC CheckFramebufferStatus;
};

const SGLFramebufferCalls* GLFramebuffers();

} // namespace platform
