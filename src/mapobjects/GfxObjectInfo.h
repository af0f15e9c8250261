#pragma once
// The draw record of one map object, which the renderer asks each entity
// for (GetGfxInfos) and draws from. The entity classes fill the fields they
// use; the renderer owns the meaning of the sprite fields.
#include <cstdint>

struct SGfxPatchObject;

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
    // Sprite slots drawn with the object: its job effect, two effects and
    // the owner's flag, each with its offsets; the player logo.
    struct SSlot {
        uint32_t m_uJob = 0;
        uint32_t m_uFrame = 0;
        int32_t m_iOffsetX = 0;
        int32_t m_iOffsetY = 0;
    };
    SSlot m_sJobEffect;
    SSlot m_aEffects[2];
    SSlot m_sOwnerFlag;
    int32_t m_iLogoPlayer = 0;
    int32_t m_iLogoValue = 0;
    // The overlay entries of a building picture (a worker at the door, piles).
    static constexpr int kPatchSlots = 4;
    SGfxPatchObject* m_apPatches[kPatchSlots] = {};
};

// One overlay entry of a building picture (a worker at the door, a pile).
struct SGfxPatchObject {
    int32_t m_iOffsetX = 0;
    int32_t m_iOffsetY = 0;
    uint32_t m_uJob = 0;
    uint32_t m_uFrame = 0;
    uint8_t m_uDirection = 0;
    uint8_t m_bVisible = 0;
};
