/*
 * Brings up an OpenGL ES 1 context through EGL, on an X11 window or off screen, and takes it down
 * again. A window needs OpenX11Display and then AttachX11Window; CreateOffscreen does it in one
 * call and can move from a pbuffer to a framebuffer object. The setup steps report errors through
 * Fail, which stores the reason and destroys what was built so far, so after a failure the caller
 * starts from the beginning. Contexts share displays through a counted map, where UseDisplay adds
 * a user and ReleaseDisplay takes one away.
 */
#include "platform/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>

#include "platform/HeapRetention.h"

namespace platform {

namespace {

// eglGetPlatformDisplayEXT hands out one EGLDisplay per native display, and
// one eglTerminate ends it for everybody: count the users per display.
std::map<EGLDisplay, int>& DisplayUsers()
{
    // A key in the map means that the display is initialised, even at 0 users; a missing key means
    // that eglInitialize still has to run.
    static std::map<EGLDisplay, int> s_users;
    return s_users;
}

// Terminating the window's display unloads Mesa's driver, whose static data
// (shader variants, texture views) points at blocks it never frees; the
// leak check then finds them unreachable. Keeping the driver's libraries
// loaded for the rest of the process keeps them reachable, as the off-screen
// display does by staying initialised.
void PinDriverLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // RTLD_NOLOAD limits dlopen to libraries that are already in the process, and
            // RTLD_NODELETE marks them so that a later unload has no effect.
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // A non-zero value would end the walk at this library; the driver can consist of
            // several.
            return 0;
        },
        nullptr);
}

// Matches whole words of a space-separated list, so a name that is only the start of a longer one
// does not count: "EGL_EXT_platform_x" is found inside "EGL_EXT_platform_x11", but the next
// character is '1' and the search goes on. Stepping by n skips no valid hit, because a name holds
// no space and a new word cannot begin inside it. The name must not be empty, or the step would be
// 0.
bool HasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

EGLDisplay PlatformDisplay(EGLenum platform, void* native)
{
    // Without a display this asks for the client extensions. The result is null where EGL has
    // none, which HasExtension treats as an empty list.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExt, "EGL_EXT_platform_base"))
        return EGL_NO_DISPLAY;
    if (platform == EGL_PLATFORM_SURFACELESS_MESA && !HasExtension(clientExt, "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    if (platform == EGL_PLATFORM_X11_EXT && !HasExtension(clientExt, "EGL_EXT_platform_x11"))
        return EGL_NO_DISPLAY;
    // An extension function is not guaranteed to be exported by the EGL library, so it is looked
    // up at run time once the extension strings have vouched for it.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    return getDisplay ? getDisplay(platform, native, nullptr) : EGL_NO_DISPLAY;
}

// Initialises the display on its first use and counts one more user; false
// when EGL refuses.
bool UseDisplay(EGLDisplay display)
{
    if (display == EGL_NO_DISPLAY)
        return false;
    auto& users = DisplayUsers();
    auto found = users.find(display);
    if (found == users.end()) {
        KeepFreedHeap();
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(display, &major, &minor))
            return false;
        // The entry is made only after eglInitialize has succeeded, so a refused display leaves no
        // trace and the next attempt tries again. It starts at 0 because the increment below
        // counts this user as well.
        found = users.emplace(display, 0).first;
    }
    ++found->second;
    return true;
}

// Framebuffer objects are an extension in OpenGL ES 1, so their functions are fetched through EGL.
// The pointers are null until Load has run, and may be called only when it returned true.
struct SFramebufferOes {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;

    bool Load()
    {
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
        deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
        genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSOESPROC>(eglGetProcAddress("glGenRenderbuffersOES"));
        bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFEROESPROC>(eglGetProcAddress("glBindRenderbufferOES"));
        deleteRenderbuffers = reinterpret_cast<PFNGLDELETERENDERBUFFERSOESPROC>(eglGetProcAddress("glDeleteRenderbuffersOES"));
        renderbufferStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(eglGetProcAddress("glRenderbufferStorageOES"));
        framebufferRenderbuffer = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(eglGetProcAddress("glFramebufferRenderbufferOES"));
        checkFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
        // One missing function makes the whole set unusable. Non-null pointers do not prove
        // support, since eglGetProcAddress may return one for a function the context lacks;
        // CreateFramebuffer therefore checks the extension string first.
        return genFramebuffers && bindFramebuffer && deleteFramebuffers && genRenderbuffers && bindRenderbuffer
            && deleteRenderbuffers && renderbufferStorage && framebufferRenderbuffer && checkFramebufferStatus;
    }
};

} // namespace

// Returns string literals and never null, so callers can append the result to a message without a
// check.
const char* EglErrorName(int error)
{
    switch (error) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "unknown EGL error";
    }
}

// Makes EGL calls if a display is still held, so the native display has to outlive this object
// unless Abandon was called first.
CEglContext::~CEglContext()
{
    Destroy();
}

// Destroy leaves m_sError alone, so the reason outlives the cleanup. The constant false lets a
// step write "return Fail(...)".
bool CEglContext::Fail(const std::string& what)
{
    m_sError = what;
    Destroy();
    return false;
}

bool CEglContext::FailEgl(const char* call)
{
    // The error is read while the argument is being built, before Fail runs Destroy, whose own EGL
    // calls would replace it.
    return Fail(std::string(call) + ": " + EglErrorName(eglGetError()));
}

bool CEglContext::OpenX11Display(void* x11Display, unsigned long preferredVisual)
{
    Destroy();
    m_sError.clear();
    if (!x11Display)
        return Fail("no X11 display");
    EGLDisplay display = PlatformDisplay(EGL_PLATFORM_X11_EXT, x11Display);
    // Without the platform extension the older eglGetDisplay has to work out by itself what kind
    // of native display the pointer is.
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x11Display));
    if (!UseDisplay(display))
        return FailEgl("eglInitialize (x11)");
    m_pDisplay = display;
    // Set before ChooseConfig, which puts the name into its failure message.
    m_pPlatformName = "x11";
    return ChooseConfig(EGL_WINDOW_BIT, preferredVisual);
}

// The window must have been created with the visual from NativeVisualId(). A failure here also
// closes the display, so a retry begins with OpenX11Display.
bool CEglContext::AttachX11Window(unsigned long window, int width, int height)
{
    if (!m_pDisplay || !m_pConfig)
        return Fail("no EGL display open for the window");
    if (!CreateContext())
        return false;
    EGLSurface surface = eglCreateWindowSurface(m_pDisplay, m_pConfig,
                                                static_cast<EGLNativeWindowType>(window), nullptr);
    if (surface == EGL_NO_SURFACE)
        return FailEgl("eglCreateWindowSurface");
    m_pSurface = surface;
    m_bWindow = true;
    m_pTargetName = "window";
    m_iWidth = width;
    m_iHeight = height;
    if (!MakeCurrent())
        return false;
    // The version can be read only now, since glGetString needs a current context.
    if (!CheckVersion())
        return false;
    PinDriverLibraries();
    glViewport(0, 0, width, height);
    return true;
}

// Tries the surfaceless platform and then EGL's default display. Both set m_bKeepDisplay, which
// makes ReleaseDisplay leave them initialised.
bool CEglContext::OpenOffscreenDisplay()
{
    std::string attempts;
    EGLDisplay display = PlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
    if (UseDisplay(display)) {
        m_pDisplay = display;
        m_bKeepDisplay = true;
        m_pPlatformName = "surfaceless";
        return true;
    }
    // The first reason is saved before the second attempt, because eglGetError reports only the
    // latest call. If both fail, the message can read "surfaceless platform not offered; default
    // display eglInitialize: EGL_NOT_INITIALIZED".
    attempts = display == EGL_NO_DISPLAY ? "surfaceless platform not offered"
                                         : std::string("surfaceless eglInitialize: ") + EglErrorName(eglGetError());
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (UseDisplay(display)) {
        m_pDisplay = display;
        m_bKeepDisplay = true;
        m_pPlatformName = "default display";
        return true;
    }
    attempts += std::string("; default display eglInitialize: ") + EglErrorName(eglGetError());
    return Fail(attempts);
}

// Any tries a pbuffer and then a framebuffer object, Pbuffer stops after the first and Framebuffer
// goes straight to the second. An existing context is destroyed first, even if the size is then
// refused.
bool CEglContext::CreateOffscreen(int width, int height, EOffscreen target)
{
    Destroy();
    m_sError.clear();
    if (width <= 0 || height <= 0)
        return Fail("off-screen size must be positive");
    if (!OpenOffscreenDisplay())
        return false;
    m_iWidth = width;
    m_iHeight = height;

    std::string pbufferError;
    if (target != EOffscreen::Framebuffer) {
        if (ChooseConfig(EGL_PBUFFER_BIT, 0) && CreateContext()) {
            const EGLint attrs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
            EGLSurface surface = eglCreatePbufferSurface(m_pDisplay, m_pConfig, attrs);
            if (surface != EGL_NO_SURFACE) {
                m_pSurface = surface;
                m_pTargetName = "pbuffer";
                // Once the pbuffer exists, a failure is final, also for Any; only a missing
                // configuration, context or surface leads to the framebuffer object.
                if (!MakeCurrent() || !CheckVersion())
                    return false;
                glViewport(0, 0, width, height);
                return true;
            }
            FailEgl("eglCreatePbufferSurface");
        }
        if (target == EOffscreen::Pbuffer)
            return false;
        // Fall back to a framebuffer object on a fresh display.
        pbufferError = m_sError;
        // The failed attempt ran Destroy, which dropped the display and zeroed the size, so both
        // are set up again. The display's entry is still in the map at 0 users, so eglInitialize
        // is not repeated.
        if (!OpenOffscreenDisplay())
            return Fail(pbufferError + "; " + m_sError);
        m_iWidth = width;
        m_iHeight = height;
    }

    // The framebuffer object can be created only with a context already current, and that context
    // has no EGL surface, so the display must allow making it current without one.
    const char* displayExt = eglQueryString(m_pDisplay, EGL_EXTENSIONS);
    if (!HasExtension(displayExt, "EGL_KHR_surfaceless_context"))
        return Fail((pbufferError.empty() ? "" : pbufferError + "; ")
                    + "EGL_KHR_surfaceless_context missing, no framebuffer object possible");
    if (!ChooseConfig(0, 0) || !CreateContext())
        return false;
    m_pTargetName = "framebuffer object";
    if (!MakeCurrent() || !CheckVersion() || !CreateFramebuffer())
        return false;
    return true;
}

bool CEglContext::ChooseConfig(int surfaceBits, unsigned long preferredVisual)
{
    // Depth is asked for because the frame clears the depth buffer; a
    // display without depth configurations still gets a context.
    for (int depth : {16, 0}) {
        // The sizes are minimums, and EGL lists configurations with more colour bits first: one
        // with 8 bits per channel comes before a 5-6-5 one. A surfaceBits of 0 sets no condition
        // on the surface type.
        const EGLint attrs[] = {
            EGL_SURFACE_TYPE, surfaceBits,
            EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
            EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5,
            EGL_DEPTH_SIZE, depth,
            EGL_NONE,
        };
        EGLConfig configs[256];
        EGLint count = 0;
        if (!eglChooseConfig(m_pDisplay, attrs, configs, 256, &count))
            return FailEgl("eglChooseConfig");
        if (count <= 0)
            continue;
        // Without a match the first configuration is taken, so the resulting visual can differ
        // from the preferred one. The search covers the current depth only: if some configuration
        // has 16 bits of depth, one without depth is not considered, even if its visual fits.
        int chosen = 0;
        if (preferredVisual != 0) {
            for (int i = 0; i < count; ++i) {
                EGLint visual = 0;
                if (eglGetConfigAttrib(m_pDisplay, configs[i], EGL_NATIVE_VISUAL_ID, &visual)
                    && static_cast<unsigned long>(visual) == preferredVisual) {
                    chosen = i;
                    break;
                }
            }
        }
        m_pConfig = configs[chosen];
        EGLint visual = 0;
        eglGetConfigAttrib(m_pDisplay, m_pConfig, EGL_NATIVE_VISUAL_ID, &visual);
        m_ulNativeVisual = static_cast<unsigned long>(visual);
        return true;
    }
    return Fail(std::string("no OpenGL ES 1 configuration for a ")
                + (surfaceBits == EGL_WINDOW_BIT ? "window" : surfaceBits == EGL_PBUFFER_BIT ? "pbuffer" : "context")
                + " on the " + m_pPlatformName + " display");
}

bool CEglContext::CreateContext()
{
    // Selects the API that eglCreateContext makes a context for; the setting belongs to the
    // calling thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return FailEgl("eglBindAPI");
    const EGLint attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(m_pDisplay, m_pConfig, EGL_NO_CONTEXT, attrs);
    if (context == EGL_NO_CONTEXT)
        return FailEgl("eglCreateContext");
    m_pContext = context;
    return true;
}

bool CEglContext::CheckVersion()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version)
        return Fail("glGetString(GL_VERSION) gave nothing");
    // Both prefixes are 15 characters long, up to and including the dot, so the minor version is
    // free: "OpenGL ES-CM 1.1" passes, "OpenGL ES 3.2" does not. CM and CL are the Common and
    // Common-Lite profiles.
    if (std::strncmp(version, "OpenGL ES-CM 1.", 15) != 0 && std::strncmp(version, "OpenGL ES-CL 1.", 15) != 0)
        return Fail(std::string("not an OpenGL ES 1.x context: ") + version);
    return true;
}

bool CEglContext::CreateFramebuffer()
{
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    SFramebufferOes fbo;
    if (!HasExtension(ext, "GL_OES_framebuffer_object") || !fbo.Load())
        return Fail("GL_OES_framebuffer_object missing");
    // RGB565 is the format the framebuffer extension itself guarantees; 8 bits per channel need a
    // further extension.
    const GLenum colourFormat = HasExtension(ext, "GL_OES_rgb8_rgba8") ? GL_RGBA8_OES : GL_RGB565_OES;
    GLuint ids[2] = {0, 0};
    fbo.genFramebuffers(1, ids);
    // The ids go into the members at once, so that Destroy can delete them if a later step fails.
    // The array is then reused for the two renderbuffers.
    m_uiFramebuffer = ids[0];
    fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, m_uiFramebuffer);
    fbo.genRenderbuffers(2, ids);
    m_uiColourBuffer = ids[0];
    m_uiDepthBuffer = ids[1];
    // Storage is allocated for whichever renderbuffer is bound, so each is bound before its
    // storage call. Both take the same size, which the extension requires for a complete
    // framebuffer.
    fbo.bindRenderbuffer(GL_RENDERBUFFER_OES, m_uiColourBuffer);
    fbo.renderbufferStorage(GL_RENDERBUFFER_OES, colourFormat, m_iWidth, m_iHeight);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, m_uiColourBuffer);
    fbo.bindRenderbuffer(GL_RENDERBUFFER_OES, m_uiDepthBuffer);
    fbo.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_iWidth, m_iHeight);
    fbo.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_uiDepthBuffer);
    const GLenum status = fbo.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES)
        return Fail("framebuffer object incomplete: status " + std::to_string(status));
    // The framebuffer stays bound and later drawing lands in it. The viewport is set by hand
    // because there was no surface to take a size from.
    glViewport(0, 0, m_iWidth, m_iHeight);
    return true;
}

// A failure destroys the context, unlike one in SwapBuffers, which only records the reason and
// keeps everything.
bool CEglContext::MakeCurrent()
{
    if (!m_pContext)
        return Fail("no context");
    EGLSurface surface = m_pSurface ? m_pSurface : EGL_NO_SURFACE;
    if (!eglMakeCurrent(m_pDisplay, surface, surface, m_pContext))
        return FailEgl("eglMakeCurrent");
    return true;
}

bool CEglContext::SwapBuffers()
{
    if (!m_pContext) {
        m_sError = "no context";
        return false;
    }
    // Off screen there is nothing to present, so the call waits until the drawing is complete and
    // the pixels can be read.
    if (!m_bWindow) {
        glFinish();
        return true;
    }
    if (!eglSwapBuffers(m_pDisplay, m_pSurface)) {
        m_sError = std::string("eglSwapBuffers: ") + EglErrorName(eglGetError());
        return false;
    }
    return true;
}

void CEglContext::Destroy()
{
    if (m_pDisplay) {
        // GL deletes act on the current context, so they run only if that is ours; otherwise the
        // objects go when the context is destroyed, as it shares them with no other.
        if (m_uiFramebuffer && eglGetCurrentContext() == m_pContext) {
            SFramebufferOes fbo;
            if (fbo.Load()) {
                fbo.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
                const GLuint buffers[2] = {m_uiColourBuffer, m_uiDepthBuffer};
                fbo.deleteRenderbuffers(2, buffers);
                fbo.deleteFramebuffers(1, &m_uiFramebuffer);
            }
        }
        // A context that is still current would only be marked for deletion. The second test is
        // needed because without any context both sides of the comparison are null.
        if (eglGetCurrentContext() == m_pContext && m_pContext)
            eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_pSurface)
            eglDestroySurface(m_pDisplay, m_pSurface);
        if (m_pContext)
            eglDestroyContext(m_pDisplay, m_pContext);
        // Comes last, since the calls above need an initialised display, and before m_pDisplay is
        // cleared, since it is the key into the map.
        ReleaseDisplay();
    }
    m_pDisplay = nullptr;
    m_pConfig = nullptr;
    m_pContext = nullptr;
    m_pSurface = nullptr;
    m_bKeepDisplay = false;
    m_bWindow = false;
    m_uiFramebuffer = 0;
    m_uiColourBuffer = 0;
    m_uiDepthBuffer = 0;
    m_iWidth = 0;
    m_iHeight = 0;
    m_ulNativeVisual = 0;
    m_pTargetName = "";
}

void CEglContext::Abandon()
{
    // Removes the entry whatever its count, so no other context will terminate this display. With
    // m_pDisplay null, Destroy skips its EGL calls and just clears the members.
    DisplayUsers().erase(m_pDisplay);
    m_pDisplay = nullptr;
    Destroy();
}

void CEglContext::ReleaseDisplay()
{
    auto& users = DisplayUsers();
    auto it = users.find(m_pDisplay);
    if (it == users.end())
        return;
    // With two contexts on one display, the first release takes the count from 2 to 1 and stops
    // here; the second reaches 0 and goes on.
    if (--it->second > 0)
        return;
    // The off-screen display stays initialised for the rest of the process:
    // terminating it unloads Mesa's driver, whose static data still points at
    // blocks it never frees, and every later context would load it again.
    if (m_bKeepDisplay) {
        // The entry stays at 0 so that the next UseDisplay finds it and skips eglInitialize.
        it->second = 0;
        return;
    }
    users.erase(it);
    eglTerminate(m_pDisplay);
    eglReleaseThread();
}

} // namespace platform
