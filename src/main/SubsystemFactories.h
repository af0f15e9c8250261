#pragma once
// How the shell creates the objects of the subsystems above it. The shell
// lies below the renderer, the sound layer and the menus, so it cannot name
// their classes; each of them installs its factories here before start-up
// (the program's main does it for the subsystems it links). A factory left
// empty means the subsystem is not in this program: the shell then creates
// nothing, traces that, and goes on as it does when the subsystem fails.
class CFileEx;
class IGfxEngine;
class IGfxManager;
class IGUIManager;
class IPlayerGameData;
class ISoundManager;
class ISoundSystem;
class ITexture;
template <typename T>
struct dimension2d;
enum ECOLOR_FORMAT : int;

struct SSubsystemFactories {
    // The gfx engine's interface version and its factory.
    int (*GfxInterfaceVersion)() = nullptr;
    IGfxEngine* (*CreateGfxEngine)() = nullptr;
    IGfxManager* (*CreateGfxManager)() = nullptr;
    // A texture from an open file stream positioned at a texture, holding
    // one reference (without a GL texture when the data is not one); null
    // when no texture can be made.
    ITexture* (*LoadTexture)(CFileEx& file, const char* name, int commit) = nullptr;
    // An empty render target of that size, and a texture of a zeroed image
    // of that size and format, uploaded; each holding one reference.
    ITexture* (*CreateRenderTargetTexture)(const dimension2d<int>& size, const char* name) = nullptr;
    ITexture* (*CreateImageTexture)(const dimension2d<int>& size, const char* name, ECOLOR_FORMAT format) = nullptr;
    IGUIManager* (*CreateGUIManager)() = nullptr;
    ISoundSystem* (*CreateSoundSystem)() = nullptr;
    ISoundManager* (*CreateSoundManager)() = nullptr;
    // The sound layer's class operations, which act with or without a
    // manager (ISoundManager's static operations call them).
    void (*SoundUpdateOtherAudioStates)() = nullptr;
    void (*SoundDeactivateContext)(int kind) = nullptr;
    void (*SoundPauseMusic)() = nullptr;
    void (*SoundResumeMusic)(bool keepSilent) = nullptr;
    void (*SoundResumeSounds)() = nullptr;
    // One per-player data record of the economy for the player table.
    IPlayerGameData* (*CreatePlayerGameData)() = nullptr;
};

// The one registry of the process.
SSubsystemFactories& SubsystemFactories();
