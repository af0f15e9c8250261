#pragma once
// Running the program: in this process through HomlingsMain (SDL's dummy
// video driver for the events, an off-screen GL context, the test's clock),
// or as the built binary in a child process.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/Main.h"
#include "support/FindOnPath.h"

// SDL video and audio on their dummy drivers while it lives (no display and
// no sound device needed).
class CDummySdlDrivers {
public:
    CDummySdlDrivers();
    ~CDummySdlDrivers();
    CDummySdlDrivers(const CDummySdlDrivers&) = delete;
    CDummySdlDrivers& operator=(const CDummySdlDrivers&) = delete;

private:
    struct SSaved {
        const char* name;
        std::string value;
        bool had = false;
    };
    SSaved m_aSaved[2] = {{"SDL_VIDEODRIVER", {}, false}, {"SDL_AUDIODRIVER", {}, false}};
};

// HomlingsMain with argv[0] = executable and a callback after every pass.
int RunHomlingsInProcess(const std::string& executable, const std::function<void(int pass)>& afterPass);

// Pushes an SDL event of the given kind.
void PushQuit();
void PushActivation(bool gained);
void PushMouse(int type, int x, int y);

struct SChildResult {
    int exitCode = -1;      // -1 when it did not exit normally
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs argv (argv[0] is also the program's own path) with extra environment
// variables; true when it could be started and was waited for.
bool RunChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, SChildResult& result,
              int timeoutSeconds = 120);

// The executable under a virtual X server of its own (xvfb-run -a, one
// 640 x 640 screen); a start that lost the race for a free display to
// another one is tried again, up to five times.
bool RunUnderXvfb(const std::string& xvfbRun, const std::string& executable,
                  const std::map<std::string, std::string>& env, SChildResult& result, int timeoutSeconds = 120);

// The built program, from HOMLINGS_BUILD_DIR; empty when unknown.
std::string ProgramPath();

// The built program in its check mode under a virtual X server of its own,
// started as <data folder>/homlings (a link to the built one) with the
// environment given and sound on the dummy driver; false with the reason
// when it could not be run to its end. The reason a run cannot be made on
// this machine (program not built, no xvfb-run), or empty.
class CDataFolderScope;
std::string CheckModeUnavailable();
bool RunCheckModeUnderXvfb(const CDataFolderScope& data, std::map<std::string, std::string> env, SChildResult& result,
                           std::string& why, int timeoutSeconds = 300);

// A screenshot of the check mode: a binary PPM, rows from the top.
struct SPpmPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};
bool ReadPpm(const std::string& path, SPpmPicture& picture);
