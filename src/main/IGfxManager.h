#pragma once
// The sprite and graphics-file manager as the shell sees it (implemented by
// the gfx subsystem, created through SubsystemFactories, null when absent).
struct SBuildingFX;
struct SGfxObjectInfo;
struct SGfxPatchObject;

// The sprite bounding box of an entity's graphics.
struct SGfxBoundingBox {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
};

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

    // Sprite look-ups of the game logic: fill the sprite fields of a draw
    // record; frame counts are at least what the sprite data holds (0 when
    // unknown, the callers take at least 1).
    virtual void GetEffectGfxInfo(SGfxObjectInfo& info, int effect, int direction, int frame) {}
    virtual int GetEffectFrameCount(int effect) { return 0; }
    virtual void GetObjectGfxInfo(SGfxObjectInfo& info, int object, int frame, int variant) {}
    virtual int GetObjectFrameCount(int object) { return 0; }
    virtual void GetAnimalGfxInfo(SGfxObjectInfo& info, int type, int direction, int frame) {}
    virtual int GetAnimalFrameCount(int type) { return 0; }
    virtual void GetHomlingGfxInfo(SGfxObjectInfo& info, int colour, int race, int job, int frame, int direction) {}
    virtual void GetPileGfxInfo(SGfxObjectInfo& info, int good, int amount, int variant) {}
    virtual void GetPatchPileGfxInfo(SGfxPatchObject& patch, int good, int amount, int variant) {}
    virtual int GetBuildingJobFrameCount(int race, int animation) { return 0; }
    // Mode 1 the finished building, 2 and 3 the construction pictures.
    virtual void GetBuildingGfxInfo(SGfxObjectInfo& info, int race, int type, int mode, SBuildingFX* effects) {}
    virtual int GetBuildingFirstJob(int race, int type) { return 0; }
    virtual void GetUserLogoGfxInfo(SGfxObjectInfo& info, int player, int value) {}
    virtual SGfxBoundingBox GetBoundingBox(const SGfxObjectInfo& info) { return {}; }
};

extern IGfxManager* g_pGfxManager;
