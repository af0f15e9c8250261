#pragma once
// The sprite and graphics-file manager as the shell sees it (implemented by
// the gfx subsystem, created through SubsystemFactories, null when absent).
// The getters, frame counts and first jobs answer neutral values here, so
// that a program without the renderer still runs.
struct SBuildingFX;
struct SGfxObjectInfo;
struct SGfxPatchObject;

// The box of an entity's sprite in screen pixels at the current zoom.
struct SGfxBoundingBox {
    int width = 0;
    int height = 0;
    int halfWidth = 0;
    int halfHeight = 0;
};

class IGfxManager {
public:
    virtual ~IGfxManager() = default;

    // Non-zero when the graphics files could be opened.
    virtual int OpenGFXFiles() = 0;
    // Loads the index files of a gfx set of a kind; version 0xFFFFFFFF takes
    // any. 1 when all are loaded.
    virtual int EnableGfxFile(unsigned int set, int kind, bool persistent, unsigned int version) = 0;
    virtual void DisableGfxFile(int set) = 0;
    virtual bool IsGfxFileEnabled(int set) const = 0;
    virtual void LoadPersistentSprites() = 0;
    virtual void NextFrame() = 0;
    // Releases the sprites no longer in use; nothing when count is below 1.
    virtual void UnloadUnusedSprites(int count) = 0;
    virtual void UnloadAllSprites() = 0;

    // First jobs of the index sets; 0 when unknown (a people-unit type
    // whose set is not loaded: 1).
    virtual int GetHomlingFirstJob(unsigned int race, unsigned int type) { return 0; }
    virtual int GetObjectFirstJob(unsigned int type) { return 0; }
    virtual int GetAnimalFirstJob(unsigned int type) { return 0; }
    virtual int GetVehicleFirstJob(unsigned int race, unsigned int type) { return 0; }
    virtual int GetBuildingFirstJob(int race, int type) { return 0; }

    // Frame counts from the sprite data; 0 when unknown (the callers take
    // at least 1).
    virtual int GetHomlingJobFrameCount(unsigned int race, unsigned int job, unsigned int direction) { return 0; }
    virtual int GetVehicleFrameCount(unsigned int race, unsigned int type) { return 0; }
    virtual int GetAnimalFrameCount(int type) { return 0; }
    virtual int GetEffectFrameCount(int effect) { return 0; }
    virtual int GetObjectFrameCount(int job) { return 0; }
    virtual int GetBuildingJobFrameCount(int race, int job) { return 0; }

    // Draw records: the sprite frames of a map object from its game values.
    virtual void GetHomlingGfxInfo(SGfxObjectInfo& info, int colour, int race, int job, int step, int direction) {}
    virtual void GetPatchHomlingGfxInfo(SGfxPatchObject& patch, int colour, int race, int job, int step,
                                        int direction)
    {
    }
    // flags: 1 the finished building, 2 the second frame or the
    // construction picture, 8 the animation of a manned military building.
    virtual void GetBuildingGfxInfo(SGfxObjectInfo& info, int race, int type, int flags, SBuildingFX* effects) {}
    virtual void GetObjectGfxInfo(SGfxObjectInfo& info, int job, int step, int variant) {}
    virtual void GetPileGfxInfo(SGfxObjectInfo& info, int kind, int amount, int variant) {}
    virtual void GetPatchPileGfxInfo(SGfxPatchObject& patch, int kind, int amount, int variant) {}
    virtual void GetVehicleGfxInfo(SGfxObjectInfo& info, int colour, int race, int type, int direction, int step,
                                   int secondType, int secondStep)
    {
    }
    virtual void GetAnimalGfxInfo(SGfxObjectInfo& info, int type, int direction, int step) {}
    virtual void GetEffectGfxInfo(SGfxObjectInfo& info, int effect, int animation, int step) {}
    virtual void GetUserLogoGfxInfo(SGfxObjectInfo& info, int player, int value) {}
    // kind 1 a people unit, 2 and 4 ships and wheeled vehicles, 8 a building.
    virtual void GetBoundingBox(SGfxBoundingBox& box, unsigned int kind, unsigned int race, unsigned int type) {}
};

extern IGfxManager* g_pGfxManager;
