#pragma once
// The configuration record of an animal type or an ambient effect, read
// from the group named after the type (configuration "Config/Animals.cfg").
#include <cstdint>

struct SAnimalData {
    int32_t m_iLandType = 0;
    uint8_t m_uHuntable = 0;
    uint8_t m_uRunaway = 0;
    int32_t m_iMinTrees = 0;
    int32_t m_iMaxTrees = 0;
    int32_t m_iSpeedDivider = 0;  // stored only
    int32_t m_iRace = -1;         // -1: any
    int32_t m_iSearchRadius = 0;
    // Living animals of a race-bound type that is not huntable.
    int32_t m_iLiving = 0;
    int32_t m_iSound = 0;
    uint8_t m_uSoundChance = 0;   // percent; 100 always
};

// The animal types the land animals take and those shown only as effects.
namespace AnimalType {
inline constexpr int kNone = 0, kBoar = 1, kDarkBug = 2, kDarkBugBig = 3, kDeerFe = 4, kDeerMa = 5, kFox = 6,
                     kChicken = 7, kJaguar = 8, kRabbit = 9, kDolphin = 10, kNessy = 11, kShark = 12,
                     kWildBear = 13, kWolf = 14, kFish = 15, kRabbit2 = 16;
inline constexpr int kCount = 17;
} // namespace AnimalType
