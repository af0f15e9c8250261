#include "platform/GLWindow.h"

#include "platform/EglContext.h"
#include "platform/PngWriter.h"
#include "Utils/AsanPoison.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#if defined(HOMLINGS_ASAN)
// SDL 1.2 makes an X input context at video start whose strings Xlib never
// frees; any program that opens this window would fail the leak check for it.
// Xlib has no frame pointers, so the short stacks of the leak check end in
// it and only its name can be matched.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n";
}
#endif

namespace platform {

namespace {

struct SWindowState {
    CEglContext context;
    Display* display = nullptr;
    Window child = 0;
    Colormap colormap = 0;   // ours to free, 0 when the parent's is used
    int width = 0;
    int height = 0;
    bool open = false;
    bool atExitRegistered = false;
};

SWindowState& State()
{
    static SWindowState s_state;
    return s_state;
}

void CloseAtExit()
{
    CGLWindow::Close();
}

SDL_Surface* FailOpen(const std::string& why)
{
    CGLWindow::Close();
    SDL_SetError("%s", why.c_str());
    return nullptr;
}

// Position of the lowest set bit and the number of bits of a colour mask.
void MaskShape(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (!mask)
        return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
}

// XGetImage fails with an X error when part of the window is off screen;
// the default handler would end the process.
bool g_bXError = false;
int NoteXError(Display*, XErrorEvent*)
{
    g_bXError = true;
    return 0;
}

uint8_t Channel(unsigned long pixel, int shift, int bits)
{
    if (bits <= 0)
        return 0;
    const unsigned long value = (pixel >> shift) & ((1UL << bits) - 1);
    return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1UL << bits) - 1));
}

} // namespace

SDL_Surface* CGLWindow::Open(int width, int height, const char* caption)
{
    SWindowState& st = State();
    if (st.open)
        return FailOpen("the GL window is already open");
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return FailOpen("SDL video is not initialised");
    if (width <= 0 || height <= 0)
        return FailOpen("window size must be positive");

    // A plain window: SDL_OPENGL would make a desktop GL context, and
    // SDL_FULLSCREEN would change the desktop's video mode.
    SDL_Surface* surface = SDL_SetVideoMode(width, height, 0, SDL_SWSURFACE);
    if (!surface)
        return nullptr; // SDL's own reason stays in SDL_GetError()
    if (caption)
        SDL_WM_SetCaption(caption, nullptr);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return FailOpen("SDL's video driver gives no X11 window for the OpenGL ES context");
    // SDL draws and reads events on two connections; GL goes through the
    // drawing one, which needs no locking against SDL's event handling.
    Display* display = info.info.x11.gfxdisplay ? info.info.x11.gfxdisplay : info.info.x11.display;
    const Window parent = info.info.x11.window;
    if (!display || !parent)
        return FailOpen("SDL's X11 window is missing");

    XWindowAttributes parentAttrs;
    if (!XGetWindowAttributes(display, parent, &parentAttrs))
        return FailOpen("cannot read SDL's X11 window");
    const VisualID parentVisual = XVisualIDFromVisual(parentAttrs.visual);

    st.display = display;
    st.width = width;
    st.height = height;
    if (!st.context.OpenX11Display(display, parentVisual))
        return FailOpen("OpenGL ES: " + st.context.Error());

    Visual* visual = parentAttrs.visual;
    int depth = parentAttrs.depth;
    XVisualInfo wanted;
    wanted.visualid = st.context.NativeVisualId();
    int found = 0;
    XVisualInfo* match = wanted.visualid ? XGetVisualInfo(display, VisualIDMask, &wanted, &found) : nullptr;
    if (match && found > 0) {
        visual = match[0].visual;
        depth = match[0].depth;
    }
    if (match)
        XFree(match);

    XSetWindowAttributes attrs;
    attrs.border_pixel = 0;
    attrs.background_pixmap = None; // the server never clears the picture on an expose
    attrs.event_mask = 0;           // every input event goes on to SDL's window
    if (visual == parentAttrs.visual) {
        attrs.colormap = parentAttrs.colormap;
    } else {
        st.colormap = XCreateColormap(display, parent, visual, AllocNone);
        attrs.colormap = st.colormap;
    }
    st.child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             depth, InputOutput, visual, CWBorderPixel | CWBackPixmap | CWEventMask | CWColormap,
                             &attrs);
    if (!st.child)
        return FailOpen("cannot create the X11 window for GL");
    XMapWindow(display, st.child);
    XSync(display, False);

    if (!st.context.AttachX11Window(st.child, width, height))
        return FailOpen("OpenGL ES: " + st.context.Error());
    st.open = true;
    if (!st.atExitRegistered) {
        // Registered after main's atexit(SDL_Quit), so it runs before it.
        std::atexit(CloseAtExit);
        st.atExitRegistered = true;
    }
    return surface;
}

bool CGLWindow::IsOpen()
{
    return State().open;
}

bool CGLWindow::SwapBuffers()
{
    SWindowState& st = State();
    if (!st.open) {
        SDL_SetError("the GL window is not open");
        return false;
    }
    if (!st.context.SwapBuffers()) {
        SDL_SetError("%s", st.context.Error().c_str());
        return false;
    }
    return true;
}

void CGLWindow::Close()
{
    SWindowState& st = State();
    if (st.display && !SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL_Quit has closed the X connection already: nothing can be released.
        st.context.Abandon();
    } else if (st.display) {
        st.context.Destroy();
        if (st.child)
            XDestroyWindow(st.display, st.child);
        if (st.colormap)
            XFreeColormap(st.display, st.colormap);
        XSync(st.display, False);
    } else {
        st.context.Destroy();
    }
    st.display = nullptr;
    st.child = 0;
    st.colormap = 0;
    st.width = 0;
    st.height = 0;
    st.open = false;
}

CEglContext* CGLWindow::Context()
{
    SWindowState& st = State();
    return st.open ? &st.context : nullptr;
}

bool CGLWindow::Capture(std::vector<uint8_t>& rgba, int& width, int& height)
{
    SWindowState& st = State();
    if (!st.open)
        return false;
    XSync(st.display, False);
    g_bXError = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteXError);
    XImage* image = XGetImage(st.display, st.child, 0, 0, static_cast<unsigned>(st.width),
                              static_cast<unsigned>(st.height), AllPlanes, ZPixmap);
    XSync(st.display, False);
    XSetErrorHandler(previous);
    if (!image || g_bXError) {
        if (image)
            XDestroyImage(image);
        return false;
    }
    int rs, rb, gs, gb, bs, bb;
    MaskShape(image->red_mask, rs, rb);
    MaskShape(image->green_mask, gs, gb);
    MaskShape(image->blue_mask, bs, bb);
    width = st.width;
    height = st.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            out[0] = Channel(pixel, rs, rb);
            out[1] = Channel(pixel, gs, gb);
            out[2] = Channel(pixel, bs, bb);
            out[3] = 255;
        }
    }
    XDestroyImage(image);
    return true;
}

bool CGLWindow::Screenshot(const std::string& pngPath)
{
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    return Capture(rgba, width, height) && WritePng(pngPath, width, height, rgba, false);
}

} // namespace platform
