// The real window: SDL 1.2 opens it, EGL puts the OpenGL ES 1.1 context on
// it, and what is cleared and swapped is what the X server shows. Runs on the
// display when there is one, else on a virtual X server (Xvfb, the server of
// xvfb-run) started for it, else skips.
#include "platform/GLWindow.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/EglContext.h"
#include "platform/Rgba.h"
#include "support/FindOnPath.h"
#include "support/TempDir.h"

using platform::CGLWindow;
using platform::SRgba;

namespace {

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A virtual X server of our own. It picks a free display itself and says
// which (-displayfd), so that servers started back to back or side by side
// never race for a number.
class CXvfbServer {
public:
    // Its messages go to logPath.
    CXvfbServer(const std::string& program, const std::string& logPath)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // Nothing may allocate between fork and exec.
        const std::string fd = std::to_string(fds[1]);
        m_iPid = fork();
        if (m_iPid == 0) {
            close(fds[0]);
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            // -noreset: SDL probes the display with a connection it closes at
            // once, and a server that resets when its last client leaves
            // refuses the next one while it does.
            execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_iPid < 0) {
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        char c = 0;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_sDisplay = ":" + number;
    }
    ~CXvfbServer()
    {
        if (m_iPid > 0) {
            kill(m_iPid, SIGTERM);
            waitpid(m_iPid, nullptr, 0);
        }
    }
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    // ":N", or empty when the server did not come up.
    const std::string& Display() const { return m_sDisplay; }

private:
    pid_t m_iPid = -1;
    std::string m_sDisplay;
};

SRgba WindowPixel(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// SDL video up for one test, down after it.
class SdlVideo {
public:
    SdlVideo() : m_bOk(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) >= 0) {}
    ~SdlVideo()
    {
        CGLWindow::Close();
        SDL_Quit();
    }
    bool Ok() const { return m_bOk; }

private:
    bool m_bOk;
};

TEST(GLWindowOnDisplay, ClearsSwapsAndTheWindowShowsIt)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    // The raw portrait surface: GL draws on the window itself.
    setenv("HOMLINGS_PORTRAIT", "1", 1);
    SdlVideo video;
    ASSERT_TRUE(video.Ok()) << SDL_GetError();

    SDL_Surface* surface = CGLWindow::Open(320, 480, "Device Emulator");
    unsetenv("HOMLINGS_PORTRAIT");
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    ASSERT_TRUE(CGLWindow::IsOpen());
    EXPECT_FALSE(CGLWindow::IsTurned());
    EXPECT_EQ(surface->w, 320);
    EXPECT_EQ(surface->h, 480);
    EXPECT_EQ(surface->flags & SDL_FULLSCREEN, 0u) << "a desktop window, never full screen";
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Device Emulator");

    platform::CEglContext* context = CGLWindow::Context();
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->TargetName(), "window");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES-CM 1.", 0), 0u) << version;

    // Two frames of different colours: each swap must reach the window.
    struct SFrame {
        float r, g, b;
        SRgba expected;
    };
    const SFrame frames[] = {{0.2f, 0.4f, 0.6f, {51, 102, 153, 255}}, {1.0f, 0.0f, 1.0f, {255, 0, 255, 255}}};
    for (const SFrame& f : frames) {
        glClearColor(f.r, f.g, f.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        uint8_t px[4] = {0, 0, 0, 0};
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ((SRgba{px[0], px[1], px[2], px[3]}), f.expected) << "back buffer";
        ASSERT_TRUE(CGLWindow::SwapBuffers()) << SDL_GetError();

        std::vector<uint8_t> shown;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(CGLWindow::Capture(shown, width, height));
        ASSERT_EQ(width, 320);
        ASSERT_EQ(height, 480);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{160, 240}, std::pair{319, 479}})
            EXPECT_TRUE(NearlyEqual(WindowPixel(shown, width, x, y), f.expected, 4))
                << "window at " << x << "," << y << " shows " << WindowPixel(shown, width, x, y);
    }

    TempDir dir;
    EXPECT_TRUE(CGLWindow::Screenshot(dir.File("window.png")));
    EXPECT_GT(ReadFileBytes(dir.File("window.png")).size(), 8u);

    CGLWindow::Close();
    EXPECT_FALSE(CGLWindow::IsOpen());
    EXPECT_EQ(CGLWindow::Context(), nullptr);
    EXPECT_FALSE(CGLWindow::SwapBuffers());
}

// As a player holds the phone: the window is the surface turned by the
// orientation, and pointer positions turn back into surface positions.
TEST(GLWindowOnDisplay, TheTurnedWindowShowsTheSurfaceOnItsSide)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    unsetenv("HOMLINGS_PORTRAIT");
    SdlVideo video;
    ASSERT_TRUE(video.Ok()) << SDL_GetError();
    SDL_Surface* surface = CGLWindow::Open(320, 480, "Device Emulator");
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_TRUE(CGLWindow::IsTurned());
    EXPECT_EQ(surface->w, 480);
    EXPECT_EQ(surface->h, 320);
    ASSERT_NE(CGLWindow::Context(), nullptr);
    EXPECT_STRNE(CGLWindow::Context()->TargetName(), "window") << "GL draws off screen";

    const SRgba blue{0, 0, 255, 255};
    const SRgba red{255, 0, 0, 255};
    struct SCase {
        int orientation;
        int stripX, stripY;  // a window pixel showing the surface's top rows
        int toX, toY;        // window (100, 50) in surface coordinates
    };
    // 1: window (x, y) shows surface (319 - y, x); 3: surface (y, 479 - x).
    for (const SCase& c : {SCase{1, 10, 160, 270, 100}, SCase{3, 470, 160, 50, 380}}) {
        SCOPED_TRACE(c.orientation);
        CGLWindow::SetOrientation(c.orientation);
        // Blue, with the top 40 rows of the portrait surface red (GL rows
        // count from the bottom).
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 440, 320, 40);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(CGLWindow::SwapBuffers()) << SDL_GetError();
        std::vector<uint8_t> shown;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(CGLWindow::Capture(shown, width, height));
        ASSERT_EQ(width, 480);
        ASSERT_EQ(height, 320);
        EXPECT_TRUE(NearlyEqual(WindowPixel(shown, width, c.stripX, c.stripY), red, 4))
            << WindowPixel(shown, width, c.stripX, c.stripY);
        EXPECT_TRUE(NearlyEqual(WindowPixel(shown, width, 240, 160), blue, 4)) << WindowPixel(shown, width, 240, 160);
        int x = 100;
        int y = 50;
        CGLWindow::WindowToSurface(x, y);
        EXPECT_EQ(x, c.toX);
        EXPECT_EQ(y, c.toY);
    }
    CGLWindow::SetOrientation(1);
    CGLWindow::Close();
    int x = 100;
    int y = 50;
    CGLWindow::WindowToSurface(x, y);
    EXPECT_EQ(x, 100) << "unchanged without a turned window";
}

TEST(GLWindowUnderXvfb, RunsTheWindowCheckOnAVirtualDisplay)
{
    if (HaveDisplay())
        GTEST_SKIP() << "a display is there; GLWindowOnDisplay runs on it";
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "neither an X display nor Xvfb";
    TempDir dir;
    const std::string log = dir.File("xvfb.log");
    CXvfbServer server(xvfb, log);
    auto serverLog = [&log] {
        const std::vector<uint8_t> bytes = ReadFileBytes(log);
        return std::string(bytes.begin(), bytes.end());
    };
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start:\n" << serverLog();

    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string command = "DISPLAY=" + server.Display() + " '" + self
                                + "' --gtest_filter=GLWindowOnDisplay.* 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child))
        output += buffer;
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output << "\non " << server.Display() << ", Xvfb said:\n" << serverLog();
    EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

TEST(GLWindow, RefusesWithoutSdlVideo)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(CGLWindow::Open(320, 480, "Device Emulator"), nullptr);
    EXPECT_STREQ(SDL_GetError(), "SDL video is not initialised");
    EXPECT_FALSE(CGLWindow::IsOpen());
}

TEST(GLWindow, RefusesAVideoDriverWithoutX11Window)
{
    // SDL's dummy driver opens a video mode but has no window for GL.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const bool up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) >= 0;
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(up) << SDL_GetError();
    EXPECT_EQ(CGLWindow::Open(320, 480, nullptr), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("no X11 window"), std::string::npos) << SDL_GetError();
    EXPECT_FALSE(CGLWindow::IsOpen());
    SDL_Quit();
}

} // namespace
