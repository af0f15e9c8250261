#pragma once
// One job trigger of a race from "GameData/BuildingTrigger.bin": an
// animation and an effect with their sounds that a building role fires by
// number while its worker works.
#include <cstdint>

struct STriggerInfo {
    int32_t m_iAnimation = 0;  // 0 or less: none
    uint8_t m_uState = 0;      // the role's animation state 0..9
    uint8_t m_uDefine = 0;
    uint8_t m_uFrameCount = 0;  // 0: from the sprite data
    int32_t m_iSound = 0;
    uint8_t m_uSoundChance = 0;  // percent
    uint8_t m_uSoundFrame = 0;
    int32_t m_iEffect = 0;  // 0 or less: none
    int16_t m_iEffectX = 0;
    int16_t m_iEffectY = 0;
    uint8_t m_uEffectDuration = 0;
    uint8_t m_uEffectFlags = 0;  // non-zero: lead-in first; bit 0: main and closing phases
    int32_t m_iEffectSound = 0;
    uint8_t m_uEffectSoundChance = 0;
    uint8_t m_uEffectSoundFrame = 0;
};
