#pragma once
// The draw record of one map object, which the renderer asks each entity
// for (GetGfxInfos) and draws from. The entity classes fill the fields they
// use; the renderer owns the meaning of the sprite fields.
#include <cstdint>

// What to draw: a sprite id, an animation of it and a step of that animation.
struct SFrameInfo {
    int32_t m_iSprite = 0;
    int32_t m_iAnimation = 0;
    int32_t m_iStep = 0;
};

// One overlay entry of a building picture (a worker at the door, a pile):
// a frame drawn at an offset from its owner; sprite 0 is an empty entry.
struct SGfxPatchObject {
    int32_t m_iOffsetX = 0;
    int32_t m_iOffsetY = 0;
    SFrameInfo m_sFrame;
};

// The effect animations running on a building: a building job (0 empty)
// and its step per slot.
struct SBuildingFX {
    static constexpr int kSlots = 10;
    struct SSlot {
        int32_t m_iJob = 0;
        int32_t m_iStep = 0;
    };
    SSlot m_aSlots[kSlots];
};

struct SGfxObjectInfo {
    uint32_t m_uColor = 0;               // player colour
    uint32_t m_uRace = 0;
    uint32_t m_uJob = 0;                 // animation of the sprite set
    uint32_t m_uFrame = 0;
    uint8_t m_uDirection = 0;            // facing direction 0 to 5
    uint8_t m_uObjectClass = 0;          // object kind: 4 wheeled vehicles, 2 ships; effects 1, 64, 128
    uint8_t m_uStepRemaining = 0;        // drawing between two elements
    uint8_t m_bVisible = 0;
    uint16_t m_uConstruction = 0;        // 0 to 0xFFFE
    uint16_t m_uSelectionAccessory = 0;
    uint16_t m_uHealthAccessory = 0;
    uint16_t m_uAmmunitionAccessory = 0;
    uint32_t m_uSecondJob = 0;           // a second picture when not 0
    uint32_t m_uSecondFrame = 0;
    // Where the record is drawn: unzoomed world-screen pixels and the map
    // element; layer 192 draws on top of the objects, 0 among them.
    float m_fScreenX = 0.0f;
    float m_fScreenY = 0.0f;
    int32_t m_iMapX = 0;
    int32_t m_iMapY = 0;
    uint8_t m_uLayer = 0;
    uint8_t m_uSpriteFlags = 0;          // flag 2: a Homling sprite drawn as an angel
    uint8_t m_uSelectionMarker = 0;      // 28 small ring, 29 large ring, 0 none
    uint32_t m_uConstructionMask = 0;    // the construction picture's mask value

    // The sprite frames the gfx manager's getters fill from the values
    // above. A getter sets the layer header; a null header draws nothing.
    static constexpr int kEffectLayers = SBuildingFX::kSlots;
    static constexpr int kPatches = 36;
    static constexpr int kFirstUnitPatch = 5;   // patches 5 to 25 show units on a building
    static constexpr int kLastUnitPatch = 25;
    const void* m_pLayerHeader = nullptr;
    const void* m_pPalette = nullptr;
    SFrameInfo m_sSecondBody;                   // a vehicle's second sprite
    // A moving object standing at its cell (walk direction 255) is drawn
    // moved by these pixels; on a building they place the object layer.
    int32_t m_iScreenDx = 0;
    int32_t m_iScreenDy = 0;
    SFrameInfo m_aEffectLayers[kEffectLayers];
    SFrameInfo m_sLogoLayer;                    // the player logo of a military building
    SFrameInfo m_sObjectLayer;                  // a frame of the object sprite (the owner's flag)
    SGfxPatchObject m_aPatches[kPatches];
    uint8_t m_uAlpha = 255;                     // a building's main frame
    SFrameInfo m_sMainFrame;
    SFrameInfo m_sSecondFrame{-1, 0, 0};        // a building's second sprite; -1 none
};

// The building-placement cursor the engine draws: id -1 shows none.
struct SGfxObject {
    int32_t m_iId = -1;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    SGfxObjectInfo m_sInfo;
    uint8_t m_bShown = 0;
    uint8_t m_bFlag = 0;          // the input processor's own
    int32_t m_iCostColour = 0;    // the input processor's own
};
