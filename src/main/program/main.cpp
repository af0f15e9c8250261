// The game program: the shell with every subsystem installed through the
// game's one assembly.
#include "game/GameAssembly.h"
#include "main/Main.h"
#include "main/ShellVideo.h"

#include "ScreenshotMode.h"

int main(int argc, char** argv)
{
    InstallGameSubsystems(SSubsystemSet::Program());

    SMainHooks hooks;
    if (WantsHeadless())
        hooks.video = &HeadlessVideo();
    CScreenshotMode screenshot;
    if (screenshot.Configure())
        screenshot.Install(hooks);
    const int rc = HomlingsMain(argc, argv, &hooks);
    return screenshot.ExitCode(rc);
}
