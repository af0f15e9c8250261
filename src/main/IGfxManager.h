#pragma once
// The sprite and graphics-file manager as the shell sees it (implemented by
// the gfx subsystem, created through SubsystemFactories, null when absent).
class IGfxManager {
public:
    virtual ~IGfxManager() = default;

    // True when the graphics files could be opened.
    virtual bool OpenGFXFiles() = 0;
    virtual void EnableGfxFile(int file, int count, bool persistent, int flags) = 0;
    virtual void DisableGfxFile(int file) = 0;
    virtual bool IsGfxFileEnabled(int file) const = 0;
    virtual void LoadPersistentSprites() = 0;
    virtual void NextFrame() = 0;
    // One pass of releasing sprites no longer in use; pass counts down.
    virtual void UnloadUnusedSprites(int pass) = 0;
    virtual void UnloadAllSprites() = 0;
    // The first animation (gfx job) of a people-unit type; 0 when none.
    virtual int GetHomlingFirstJob(unsigned int race, unsigned int type) { return 0; }
    // The frame count of a people-unit animation in a direction.
    virtual int GetHomlingJobFrameCount(unsigned int race, unsigned int job, unsigned int direction) { return 0; }
};

extern IGfxManager* g_pGfxManager;
