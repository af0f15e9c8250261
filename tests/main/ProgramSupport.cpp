/*
 * Runs the game either inside the test process or as a child, and reads back what it leaves
 * behind. An in-process run hands hooks to the game's main function, and the per-pass hook finds
 * the test's callback through one file-wide pointer, so two such runs cannot overlap. Events
 * pushed here go into the SDL queue of the test process and so reach in-process runs only. Child
 * runs are layered: the check mode links the program into the data folder, the virtual-display
 * wrapper repeats failed starts, and a fork-and-exec helper collects output, exit code and signal.
 */
#include "ProgramSupport.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ShellTestSupport.h"
#include "main/ShellVideo.h"
#include "support/TempDir.h"

namespace {

// Set only while RunHomlingsInProcess runs; it leads the plain function AfterPass to the
// std::function of that call.
std::function<void(int)>* g_pAfterPass = nullptr;

void AfterPass(int pass, void*)
{
    if (g_pAfterPass)
        (*g_pAfterPass)(pass);
}

// Takes the place of the real delay, so passes follow one another without sleeping.
void NoDelay(uint32_t) {}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

CDummySdlDrivers::CDummySdlDrivers()
{
    for (SSaved& s : m_aSaved) {
        // An unset variable differs from an empty one, so had is kept beside the text and the
        // destructor can unset again. The text is copied because setenv may invalidate what getenv
        // returned.
        if (const char* old = std::getenv(s.name)) {
            s.value = old;
            s.had = true;
        }
        setenv(s.name, "dummy", 1);
    }
}

CDummySdlDrivers::~CDummySdlDrivers()
{
    for (SSaved& s : m_aSaved) {
        if (s.had)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}

int RunHomlingsInProcess(const std::string& executable, const std::function<void(int pass)>& afterPass)
{
    std::function<void(int)> callback = afterPass;
    g_pAfterPass = &callback;
    SMainHooks hooks;
    hooks.video = &HeadlessVideo();
    hooks.delay = &NoDelay;
    hooks.afterPass = &AfterPass;
    std::string arg0 = executable;
    char* argv[] = {arg0.data(), nullptr};
    const int rc = HomlingsMain(1, argv, &hooks);
    // The callback is a local of this call, so the pointer must not outlive it.
    g_pAfterPass = nullptr;
    return rc;
}

void PushQuit()
{
    SDL_Event e;
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void PushActivation(bool gained)
{
    SDL_Event e;
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gained ? 1 : 0;
    e.active.state = SDL_APPACTIVE;
    SDL_PushEvent(&e);
}

void PushMouse(int type, int x, int y)
{
    SDL_Event e;
    e.type = static_cast<Uint8>(type);
    if (type == SDL_MOUSEMOTION) {
        // The state mask has the left button held, so a motion event is a drag and not a bare
        // move.
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON(1);
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        e.motion.xrel = 0;
        e.motion.yrel = 0;
    } else {
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
    }
    SDL_PushEvent(&e);
}

bool RunChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, SChildResult& result,
              int timeoutSeconds)
{
    char outTemplate[] = "/tmp/homlings-child-out-XXXXXX";
    char errTemplate[] = "/tmp/homlings-child-err-XXXXXX";
    // mkstemp writes the real names over the X's, and the arrays serve again below for reading and
    // unlinking. With files instead of pipes the child can write any amount while the parent only
    // waits.
    const int outFd = mkstemp(outTemplate);
    const int errFd = mkstemp(errTemplate);
    if (outFd < 0 || errFd < 0 || argv.empty())
        return false;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Pointers are taken only once envStrings is full, since a growing vector would move its
    // strings. putenv keeps the pointer itself, so the strings must live until exec.
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        for (char* e : envp)
            putenv(e);
        // The program starts as from a shell: no signal blocked or ignored
        // that this test process or its libraries set up.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig)
            signal(sig, SIG_DFL);
        // Nor any descriptor of this process.
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        // A child that hangs is ended by its own alarm, which survives exec.
        alarm(static_cast<unsigned int>(timeoutSeconds));
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers
        // inherited from the test process.
        _exit(127);
    }
    close(outFd);
    close(errFd);
    if (pid < 0)
        return false;
    int status = 0;
    pid_t done = 0;
    do
        done = waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    // A child ended by its alarm gives exitCode -1 and signal SIGALRM, yet the function returns
    // true, so callers have to look at the exit code.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = ReadAll(outTemplate);
    result.err = ReadAll(errTemplate);
    unlink(outTemplate);
    unlink(errTemplate);
    return done == pid;
}

bool RunUnderXvfb(const std::string& xvfbRun, const std::string& executable,
                  const std::map<std::string, std::string>& env, SChildResult& r, int timeoutSeconds)
{
    // xvfb-run picks a free display by looking; two started at once on the
    // same machine may pick the same one, and the later server fails to start.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!RunChild({xvfbRun, "-a", "-s", "-screen 0 640x640x24 -noreset", executable}, env, r, timeoutSeconds))
            return false;
        // A lost display shows only in the error text, from xvfb-run or from SDL in the program.
        // After the fifth attempt the last result is handed on with true.
        if (r.err.find("xvfb-run: error") == std::string::npos && r.err.find("SDL error") == std::string::npos)
            break;
    }
    return true;
}

std::string ProgramPath()
{
    const char* dir = std::getenv("HOMLINGS_BUILD_DIR");
    if (!dir || !*dir)
        return {};
    const std::string path = std::string(dir) + "/homlings";
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

std::string CheckModeUnavailable()
{
    if (ProgramPath().empty())
        return "the program is not built (HOMLINGS_BUILD_DIR)";
    if (FindOnPath("xvfb-run").empty())
        return "xvfb-run is not installed";
    return {};
}

bool RunCheckModeUnderXvfb(const CDataFolderScope& data, std::map<std::string, std::string> env, SChildResult& r,
                           std::string& why, int timeoutSeconds)
{
    std::error_code error;
    // Fails when the link already exists, so each data folder serves one run.
    std::filesystem::create_symlink(ProgramPath(), data.Executable(), error);
    if (error) {
        why = "cannot link the program: " + error.message();
        return false;
    }
    // emplace keeps a driver the caller has already chosen.
    env.emplace("SDL_AUDIODRIVER", "dummy");
    if (!RunUnderXvfb(FindOnPath("xvfb-run"), data.Executable(), env, r, timeoutSeconds)) {
        why = "the program did not end";
        return false;
    }
    return true;
}

bool ReadPpm(const std::string& path, SPpmPicture& p)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    const std::string head(bytes.begin(), bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 32)));
    int max = 0;
    int consumed = 0;
    // %n does not count as a field, hence 3. For "P6", "480 320" and "255" on lines of their own,
    // consumed is 14, the pixels start at 15 after one white space byte, and the file must hold 15
    // + 460800 bytes exactly. An empty file fails here too.
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &max, &consumed) != 3 || max != 255)
        return false;
    const size_t start = static_cast<size_t>(consumed) + 1;
    const size_t n = static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3;
    if (bytes.size() != start + n)
        return false;
    p.rgb.assign(bytes.begin() + static_cast<long>(start), bytes.end());
    return true;
}
