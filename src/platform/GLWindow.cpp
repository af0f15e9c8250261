#include "platform/GLWindow.h"

#include "platform/EglContext.h"
#include "platform/PngWriter.h"
#include "Utils/AsanPoison.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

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
    int width = 0;           // the window
    int height = 0;
    bool open = false;
    bool atExitRegistered = false;

    // Turned presentation: GL draws the surface off screen, and each
    // frame is read back and put into the window turned.
    bool turned = false;
    int orientation = 1;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    GC gc = nullptr;
    XImage* image = nullptr;          // the window's picture; its data is frame below
    std::vector<uint8_t> frame;       // the image's pixels
    std::vector<uint8_t> surface;     // the surface read back, bottom row first
    int redShift = 0, redBits = 0, greenShift = 0, greenBits = 0, blueShift = 0, blueBits = 0;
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

// The window shows the raw portrait surface only on request.
bool WantsPortrait()
{
    const char* v = std::getenv("HOMLINGS_PORTRAIT");
    return v && v[0] == '1';
}

// The surface pixel the window pixel (x, y) shows: the landscape picture
// upright, the way the driver turned it onto the surface. False where the
// window shows no part of the surface.
bool SurfacePixelOf(const SWindowState& st, int x, int y, int& sx, int& sy)
{
    switch (st.orientation) {
    case 1:  // landscape (x, y) lies at surface (W - y, x)
        sx = st.surfaceWidth - 1 - y;
        sy = x;
        break;
    case 3:  // at surface (y, H - x)
        sx = y;
        sy = st.surfaceHeight - 1 - x;
        break;
    default:
        sx = x;
        sy = y;
        break;
    }
    return sx >= 0 && sy >= 0 && sx < st.surfaceWidth && sy < st.surfaceHeight;
}

// The window's picture: an XImage of the parent's visual over our buffer.
bool MakePresentationImage(SWindowState& st, Visual* visual, int depth)
{
    MaskShape(visual->red_mask, st.redShift, st.redBits);
    MaskShape(visual->green_mask, st.greenShift, st.greenBits);
    MaskShape(visual->blue_mask, st.blueShift, st.blueBits);
    if (!st.redBits || !st.greenBits || !st.blueBits)
        return false;
    st.image = XCreateImage(st.display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                            static_cast<unsigned>(st.width), static_cast<unsigned>(st.height), 32, 0);
    if (!st.image)
        return false;
    st.frame.assign(static_cast<size_t>(st.image->bytes_per_line) * static_cast<size_t>(st.height), 0);
    st.image->data = reinterpret_cast<char*>(st.frame.data());
    st.gc = XCreateGC(st.display, st.child, 0, nullptr);
    return st.gc != nullptr;
}

unsigned long PackPixel(const SWindowState& st, const uint8_t* rgba)
{
    auto part = [](uint8_t v, int shift, int bits) {
        return static_cast<unsigned long>(bits >= 8 ? v << (bits - 8) : v >> (8 - bits)) << shift;
    };
    return part(rgba[0], st.redShift, st.redBits) | part(rgba[1], st.greenShift, st.greenBits) |
           part(rgba[2], st.blueShift, st.blueBits);
}

// Reads the frame back and shows it turned in the window.
bool PresentTurned(SWindowState& st)
{
    const size_t row = static_cast<size_t>(st.surfaceWidth) * 4;
    st.surface.resize(row * static_cast<size_t>(st.surfaceHeight));
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, st.surfaceWidth, st.surfaceHeight, GL_RGBA, GL_UNSIGNED_BYTE, st.surface.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    if (!st.context.SwapBuffers())
        return false;
    static const uint8_t kBlack[4] = {0, 0, 0, 255};
    // Whole 32-bit pixels in the order this machine stores them, else
    // Xlib's packing.
    const bool fast = st.image->bits_per_pixel == 32 && st.image->byte_order == LSBFirst &&
                      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (int y = 0; y < st.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(st.frame.data() + static_cast<size_t>(y) * st.image->bytes_per_line);
        for (int x = 0; x < st.width; ++x) {
            int sx = 0;
            int sy = 0;
            const uint8_t* in = SurfacePixelOf(st, x, y, sx, sy)
                                    ? &st.surface[static_cast<size_t>(st.surfaceHeight - 1 - sy) * row +
                                                  static_cast<size_t>(sx) * 4]
                                    : kBlack;
            if (fast)
                out[x] = static_cast<uint32_t>(PackPixel(st, in));
            else
                XPutPixel(st.image, x, y, PackPixel(st, in));
        }
    }
    XPutImage(st.display, st.child, st.gc, st.image, 0, 0, 0, 0, static_cast<unsigned>(st.width),
              static_cast<unsigned>(st.height));
    XFlush(st.display);
    return true;
}

void FinishOpen()
{
    SWindowState& st = State();
    st.open = true;
    if (!st.atExitRegistered) {
        // Registered after main's atexit(SDL_Quit), so it runs before it.
        std::atexit(CloseAtExit);
        st.atExitRegistered = true;
    }
}


bool OpenTurned(int width, int height, Window parent, const XWindowAttributes& parentAttrs)
{
    SWindowState& st = State();
    XSetWindowAttributes attrs;
    attrs.border_pixel = 0;
    attrs.background_pixmap = None;
    attrs.event_mask = 0;
    attrs.colormap = parentAttrs.colormap;
    st.child = XCreateWindow(st.display, parent, 0, 0, static_cast<unsigned>(st.width),
                             static_cast<unsigned>(st.height), 0, parentAttrs.depth, InputOutput, parentAttrs.visual,
                             CWBorderPixel | CWBackPixmap | CWEventMask | CWColormap, &attrs);
    if (!st.child) {
        FailOpen("cannot create the X11 window for the picture");
        return false;
    }
    if (!MakePresentationImage(st, parentAttrs.visual, parentAttrs.depth)) {
        FailOpen("the X11 window's visual has no colour masks to show the picture in");
        return false;
    }
    XMapWindow(st.display, st.child);
    XSync(st.display, False);
    if (!st.context.CreateOffscreen(width, height)) {
        FailOpen("OpenGL ES: " + st.context.Error());
        return false;
    }
    FinishOpen();
    return true;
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

    // Turned, the window is the surface on its side.
    st.turned = !WantsPortrait();
    st.surfaceWidth = width;
    st.surfaceHeight = height;
    const int windowWidth = st.turned ? height : width;
    const int windowHeight = st.turned ? width : height;

    // A plain window: SDL_OPENGL would make a desktop GL context, and
    // SDL_FULLSCREEN would change the desktop's video mode.
    SDL_Surface* surface = SDL_SetVideoMode(windowWidth, windowHeight, 0, SDL_SWSURFACE);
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
    st.width = windowWidth;
    st.height = windowHeight;
    if (st.turned)
        return OpenTurned(width, height, parent, parentAttrs) ? surface : nullptr;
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
    FinishOpen();
    return surface;
}

void CGLWindow::SetOrientation(int orientation)
{
    State().orientation = orientation;
}

bool CGLWindow::IsTurned()
{
    const SWindowState& st = State();
    return st.open && st.turned;
}

void CGLWindow::WindowToSurface(int& x, int& y)
{
    const SWindowState& st = State();
    if (!st.open || !st.turned)
        return;
    const int wx = x;
    const int wy = y;
    switch (st.orientation) {
    case 1:  // the device turns (x, y) into (y, W - x)
        x = st.surfaceWidth - wy;
        y = wx;
        break;
    case 3:  // and into (H - y, x)
        x = wy;
        y = st.surfaceHeight - wx;
        break;
    default:
        break;
    }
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
    if (st.turned ? !PresentTurned(st) : !st.context.SwapBuffers()) {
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
        if (st.gc)
            XFreeGC(st.display, st.gc);
        if (st.image) {
            st.image->data = nullptr;  // the buffer is ours
            XDestroyImage(st.image);
        }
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
    st.gc = nullptr;
    st.image = nullptr;
    st.frame.clear();
    st.surface.clear();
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
