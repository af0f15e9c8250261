#pragma once
// The draw record of one map object, which the renderer asks each entity
// for (GetGfxInfos) and draws from. The entity classes fill the fields they
// use; the renderer owns the meaning of the sprite fields.
#include <cstdint>

struct SGfxObjectInfo {
    uint32_t m_uColor = 0;               // player colour
    uint32_t m_uRace = 0;
    uint32_t m_uJob = 0;                 // animation of the sprite set
    uint32_t m_uFrame = 0;
    uint8_t m_uDirection = 0;            // facing direction 0 to 5
    uint8_t m_uObjectClass = 0;          // 4 wheeled vehicles, 2 ships, ...
    uint8_t m_uStepRemaining = 0;        // drawing between two elements
    uint8_t m_bVisible = 0;
    uint16_t m_uConstruction = 0;        // 0 to 0xFFFE
    uint16_t m_uSelectionAccessory = 0;
    uint16_t m_uHealthAccessory = 0;
    uint16_t m_uAmmunitionAccessory = 0;
    uint32_t m_uSecondJob = 0;           // a second picture when not 0
    uint32_t m_uSecondFrame = 0;
};
