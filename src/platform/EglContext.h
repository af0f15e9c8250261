#pragma once
// One OpenGL ES 1.1 context with the surface it draws on, made through EGL:
// either on an X11 window, or off screen on Mesa's surfaceless platform.
// SDL 1.2 can only make desktop GL contexts, so this is how the game gets
// its ES context. EGL handles are kept as plain pointers so that this header
// pulls in neither EGL nor X11.
#include <string>

namespace platform {

class CEglContext {
public:
    // Where an off-screen context draws.
    enum class EOffscreen {
        Any,           // a pbuffer when the display offers one, else a framebuffer object
        Pbuffer,       // an EGL pbuffer surface
        Framebuffer,   // no EGL surface; a framebuffer object of GL_OES_framebuffer_object
    };

    CEglContext() = default;
    ~CEglContext();
    CEglContext(const CEglContext&) = delete;
    CEglContext& operator=(const CEglContext&) = delete;

    // Window contexts come in two steps, because the window must be made
    // with the visual of the chosen configuration:
    // 1. the EGL display of an Xlib Display* and a configuration, preferring
    //    one whose native visual is preferredVisual (0: no preference);
    bool OpenX11Display(void* x11Display, unsigned long preferredVisual);
    // 2. the context and the window surface on the window (an XID), made current.
    bool AttachX11Window(unsigned long window, int width, int height);
    // The native visual id of the chosen configuration (after OpenX11Display).
    unsigned long NativeVisualId() const { return m_ulNativeVisual; }

    // Off-screen context of width x height pixels, made current.
    bool CreateOffscreen(int width, int height, EOffscreen target = EOffscreen::Any);

    bool IsValid() const { return m_pContext != nullptr; }
    bool MakeCurrent();
    // Presents the back buffer of a window surface; off screen it finishes
    // the drawing. False with the reason in Error().
    bool SwapBuffers();
    // Releases the context, the surface and the display; safe to repeat.
    void Destroy();
    // Forgets every handle without calling EGL: for when the native display
    // has already been closed under it (the process is ending).
    void Abandon();

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    // "x11", "surfaceless" or "default display".
    const char* PlatformName() const { return m_pPlatformName; }
    // "window", "pbuffer" or "framebuffer object".
    const char* TargetName() const { return m_pTargetName; }
    // Why the last step failed, e.g. "eglCreateContext: EGL_BAD_CONFIG".
    const std::string& Error() const { return m_sError; }

private:
    bool Fail(const std::string& what);
    bool FailEgl(const char* call);
    bool OpenOffscreenDisplay();
    bool ChooseConfig(int surfaceBits, unsigned long preferredVisual);
    bool CreateContext();
    bool CheckVersion();
    bool CreateFramebuffer();
    void ReleaseDisplay();

    void* m_pDisplay = nullptr;
    void* m_pConfig = nullptr;
    void* m_pContext = nullptr;
    void* m_pSurface = nullptr;
    bool m_bKeepDisplay = false;   // off-screen displays stay initialised
    bool m_bWindow = false;
    unsigned int m_uiFramebuffer = 0;
    unsigned int m_uiColourBuffer = 0;
    unsigned int m_uiDepthBuffer = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    unsigned long m_ulNativeVisual = 0;
    const char* m_pPlatformName = "";
    const char* m_pTargetName = "";
    std::string m_sError;
};

// Name of an EGL error code, e.g. "EGL_BAD_ALLOC".
const char* EglErrorName(int error);

} // namespace platform
