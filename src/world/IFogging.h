#pragma once
// The fog of war as the world and its readers see it: which map elements
// the local player sees now. The fog implements it and sets g_pFogging while
// it exists; the tiling starts, advances and ends it.
#include "world/GfxMapElement.h"

class IFogging {
public:
    virtual ~IFogging() = default;
    // False off the map.
    virtual bool IsPositionVisible(int x, int y) const = 0;
    // Called by the tiling when it is built, per tick and when it ends; a
    // fog that only answers visibility does nothing.
    virtual void Init(T_GFX_MAP_ELEMENT* gfx, unsigned char* fog) {}
    virtual void Done() {}
    virtual void Update() {}
    // An element changed hands.
    virtual void UpdateOwnerFogging(int x, int y, int owner) {}
};

// The fog of the running game, or null.
extern IFogging* g_pFogging;
