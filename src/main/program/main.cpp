// The game program: the shell with the subsystems linked into it.
#include "Menus/GUIManager.h"
#include "Pathing/PathingInstall.h"
#include "logic/LogicInstall.h"
#include "mapobjects/Pile/PileServices.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "gfx/GfxSubsystem.h"
#include "gfx/TextureFactories.h"
#include "main/Main.h"
#include "main/ShellVideo.h"
#include "main/SubsystemFactories.h"
#include "main/SwfFileHooks.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "sound/SoundFactories.h"
#include "swf/get_fontfile.h"
#include "swf/vx_file_hooks.h"
#include "world/WorldSubsystem.h"

#include "ScreenshotMode.h"

namespace {

void InstallSwfFileHooks()
{
    swfrt::file_hooks hooks{};
    hooks.open = &fs_open_func;
    hooks.read = &fs_read_func;
    hooks.write = &fs_write_func;
    hooks.seek = &fs_seek_func;
    hooks.seek_to_end = &fs_seek_to_end_func;
    hooks.tell = &fs_tell_func;
    hooks.get_eof = &fs_get_eof_func;
    hooks.close = &fs_close_func;
    swfrt::set_file_hooks(hooks);
    swfrt::register_fontfile_callback(&get_fontfile);
}

} // namespace

int main(int argc, char** argv)
{
    InstallSwfFileHooks();
    InstallSoundSubsystem(SubsystemFactories());
    InstallTextureFactories();
    InstallGfxFactories();
    InstallGfxServices();
    InstallWorldSubsystem();
    InstallMapObjectSubsystem();
    InstallPathing();
    InstallLogic();
    InstallBuildingSubsystem();
    InstallPileEntityServices();
    InstallPileSubsystem();
    InstallMenusSubsystem();

    SMainHooks hooks;
    if (WantsHeadless())
        hooks.video = &HeadlessVideo();
    CScreenshotMode screenshot;
    if (screenshot.Configure())
        screenshot.Install(hooks);
    return HomlingsMain(argc, argv, &hooks);
}
