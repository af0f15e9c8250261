/*
 * Looks up the framebuffer entry points on the first call that finds a current context, then hands
 * out the same static table, or null, for the rest of the process.
 */
#include "platform/GLFramebuffers.h"

#include <EGL/egl.h>

#include "platform/GLCalls.h"

namespace platform {

namespace {

template <class F>
bool Resolve(F& f, const char* name)
{
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    return f != nullptr;
}

} // namespace

const SGLFramebufferCalls* GLFramebuffers()
{
    static SGLFramebufferCalls s_calls;
    static int s_state = 0;  // 0 unknown, 1 present, -1 absent
    if (s_state == 0) {
        // Asked only with a context current: before one, nothing is known yet.
        if (!g_GL.GetString(GL_EXTENSIONS))
            return nullptr;
        // The extension is checked first because eglGetProcAddress may return a non-null pointer
        // even for a function the context does not support. One failed lookup settles the answer
        // as absent.
        const bool ok = GLHasExtension("GL_OES_framebuffer_object") &&
                        Resolve(s_calls.GenFramebuffers, "glGenFramebuffersOES") &&
                        Resolve(s_calls.BindFramebuffer, "glBindFramebufferOES") &&
                        Resolve(s_calls.DeleteFramebuffers, "glDeleteFramebuffersOES") &&
                        Resolve(s_calls.FramebufferTexture2D, "glFramebufferTexture2DOES") &&
                        Resolve(s_calls.CheckFramebufferStatus, "glCheckFramebufferStatusOES");
        s_state = ok ? 1 : -1;
    }
    return s_state == 1 ? &s_calls : nullptr;
}

} // namespace platform
