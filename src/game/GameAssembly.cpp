#include "game/GameAssembly.h"

#include <cstring>

#include "Menus/GUIManager.h"
#include "Pathing/PathingInstall.h"
#include "Script/ScriptSubsystem.h"
#include "ai/AIMainInstall.h"
#include "ai/EconomyAIInstall.h"
#include "game/AssemblyCheck.h"
#include "game/NatureLifeInstall.h"
#include "gfx/GfxSubsystem.h"
#include "gfx/MinimapHandler.h"
#include "gfx/TextureFactories.h"
#include "logic/LogicInstall.h"
#include "main/GameRunHooks.h"
#include "main/SubsystemFactories.h"
#include "main/SwfFileHooks.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/Homling/HomlingSubsystem.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "mapobjects/Pile/PileServices.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "mapobjects/nature/NatureSubsystem.h"
#include "sound/SoundFactories.h"
#include "swf/get_fontfile.h"
#include "swf/vx_file_hooks.h"
#include "world/WorldSubsystem.h"

namespace {

SSubsystemSet s_sInstalled{false, false, false};
bool s_bSimulation = false;

// The simulation every game has, in this order: the later installers chain
// what the earlier ones put there (the logic's tick runs the map objects',
// the tiling ends before the world).
void InstallSimulation()
{
    InstallWorldSubsystem();
    InstallMapObjectSubsystem();
    InstallPathing();
    InstallLogic();
    InstallBuildingSubsystem();
    InstallPileEntityServices();
    InstallPileSubsystem();
    InstallBuildingRoles();
    InstallHomlingSubsystem();
    InstallNatureSubsystem();
    // The computer players, with the resource map the animals read.
    InstallPlayerAI();
    InstallNatureLife();
    InstallScriptSubsystem();
    // Computer players' eco-sector holders make their economy AI through these.
    InstallEconomyAI();
    // The renderer's entries and its gfx manager: frame counts and first jobs
    // time the units and building animations, drawing or not.
    InstallGfxServices();
    InstallGfxManagerFactory();
    // The check names the entries still empty when a game starts.
    GameRunHooks().GameStarted = &TraceAssemblyAtGameStart;
}

void InstallDrawing()
{
    InstallTextureFactories();
    InstallGfxEngineFactory();
    // The minimap's colours and the sprite preload serve only the picture.
    InstallMinimapHandlerHooks();
}

void InstallSound()
{
    InstallSoundSubsystem(SubsystemFactories());
}

void InstallMenus()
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
    InstallMenusSubsystem();
}

} // namespace

void InstallGameSubsystems(const SSubsystemSet& set)
{
    if (!s_bSimulation) {
        InstallSimulation();
        s_bSimulation = true;
    }
    if (set.drawing && !s_sInstalled.drawing) {
        InstallDrawing();
        s_sInstalled.drawing = true;
    }
    if (set.sound && !s_sInstalled.sound) {
        InstallSound();
        s_sInstalled.sound = true;
    }
    if (set.menus && !s_sInstalled.menus) {
        InstallMenus();
        s_sInstalled.menus = true;
    }
}

const SSubsystemSet& InstalledSubsystems()
{
    return s_sInstalled;
}

const std::vector<const char*>& PartNames()
{
    static const std::vector<const char*> s_names = {"drawing", "sound", "menus"};
    return s_names;
}

bool HasPart(const SSubsystemSet& set, const char* part)
{
    if (std::strcmp(part, "drawing") == 0)
        return set.drawing;
    if (std::strcmp(part, "sound") == 0)
        return set.sound;
    return std::strcmp(part, "menus") == 0 && set.menus;
}

const std::vector<std::string>& EntriesOfPart(const char* part)
{
    static const std::vector<std::string> s_drawing = {
        "SubsystemFactories.LoadTexture",
        "SubsystemFactories.CreateRenderTargetTexture",
        "SubsystemFactories.CreateImageTexture",
        "SubsystemFactories.GfxInterfaceVersion",
        "SubsystemFactories.CreateGfxEngine",
        "GameStateHooks.MinimapInit",
        "GameStateHooks.MinimapFilterKeys",
        "GameStateHooks.PreloadObjectLayer",
        "GameRunHooks.UpdateAlliances",
    };
    static const std::vector<std::string> s_sound = {
        "SubsystemFactories.CreateSoundSystem",        "SubsystemFactories.CreateSoundManager",
        "SubsystemFactories.SoundUpdateOtherAudioStates", "SubsystemFactories.SoundDeactivateContext",
        "SubsystemFactories.SoundPauseMusic",          "SubsystemFactories.SoundResumeMusic",
        "SubsystemFactories.SoundResumeSounds",
    };
    static const std::vector<std::string> s_menus = {
        "SubsystemFactories.CreateGUIManager",
        "SaveGameChunks.138",
    };
    static const std::vector<std::string> s_none;
    if (std::strcmp(part, "drawing") == 0)
        return s_drawing;
    if (std::strcmp(part, "sound") == 0)
        return s_sound;
    return std::strcmp(part, "menus") == 0 ? s_menus : s_none;
}
