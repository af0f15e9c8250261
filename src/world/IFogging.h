#pragma once
// The fog of war as the world and its readers see it: which map elements
// the local player sees now. The fog implements it and sets g_pFogging while
// it exists; the tiling starts, advances and ends it. It is saved as one
// chunk of the saved game.
#include "baselib/IJ6Chunk.h"
#include "world/GfxMapElement.h"

class IFogging : public IJ6ChunkObject {
public:
    ~IFogging() override = default;
    // False off the map.
    virtual bool IsPositionVisible(int x, int y) const = 0;
    // Called by the tiling when it is built, per tick and when it ends; a
    // fog that only answers visibility does nothing.
    virtual void Init(T_GFX_MAP_ELEMENT* gfx, unsigned char* fog) {}
    virtual void Done() {}
    virtual void Update() {}
    // An element changed hands.
    virtual void UpdateOwnerFogging(int x, int y, int owner) {}
    // Everything from scratch, when the game's view is connected.
    virtual void Start() {}
    virtual void ResetGfxFogLayer(bool visible) {}
    // Script areas shown to the local player; radius <= 0 is ignored.
    virtual void RevealArea(int x, int y, int radius) {}
    virtual void UnrevealArea(int x, int y) {}
    virtual void UnrevealAll() {}
    // The whole map shown.
    virtual bool GetRWM() const { return false; }
    virtual void SetRWM(bool on) {}
    virtual void EnableOrDisableLandExploredCheck(bool on) {}
    virtual bool IsAlmostAllLandExplored() { return false; }
    void Load(IJ6Chunk&) override {}
    void Save(IJ6Chunk&) override {}
};

// The fog of the running game, or null.
extern IFogging* g_pFogging;
