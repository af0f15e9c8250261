#pragma once
// The tiling as the world sees it. The tiling lies above the world; it
// installs itself in g_pTiling, and the world skips every call while the
// pointer is null. Without a tiling, tile layer 0 holds each element's owner
// 0 to 8, which is what the world fills it with before the tiling is built.
#include "world/GfxMapElement.h"

class ITiling {
public:
    // Builds everything from the world layers; notify is true for a new
    // game from an editor map. Initialises the ship water on layer1.
    virtual void Init(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                      unsigned short* layer1, unsigned char* fog, bool notify) = 0;
    virtual void Done() = 0;
    virtual void SetBlockedLand(int x, int y) = 0;
    virtual void ClearBlockedLand(int x, int y) = 0;
    // The owner nibble (0 to 8) of the type word of a tile id of layer 0.
    virtual int TileOwner(unsigned int tileId) const = 0;

protected:
    ~ITiling() = default;
};

extern ITiling* g_pTiling;
