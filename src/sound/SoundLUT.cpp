/*
 * Adds up the variant counts at compile time to get a table of sample runs. Each run starts where
 * the one before it ends, so changing a count shifts the later sound ids to other samples. The
 * static asserts tie the result to the size of the bank, and g_sSoundLUT exports it.
 */
#include "sound/SoundLUT.h"

namespace {

// Variants per sound id, in id order.
constexpr int kVariants[SOUND_COUNT] = {
    1, 10, 1, 1, 3, 3, 1, 1, 1, 1,  // 0 SOUND_NO_SOUND .. 9
    1, 1, 3, 2, 1, 2, 2, 3, 4, 3,   // 10 .. 19 SOUND_FIGHT_BOW
    1, 1, 2, 2, 1, 1, 2, 2, 2, 2,   // 20 SOUND_WORK_MILLDRIVE .. 29 SOUND_ANIMAL_DOLPHIN
    2, 2, 2, 1, 1, 3, 1, 2, 1, 2,   // 30 SOUND_ANIMAL_DUG .. 39 SOUND_WORK_SMITH_HAMMER
    2, 6, 2, 1, 1, 1, 2, 1, 1, 2,   // 40 SOUND_WORK_SMITH_COOL .. 49 SOUND_FIGHT_FIREBALL
    2, 3, 1, 1, 2, 1, 1, 1, 1, 1,   // 50 SOUND_WORK_MINER .. 59 SOUND_MAGIC_MAGIC05
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 60 .. 69
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 70 .. 79
    1, 1, 1, 1, 1, 1, 1, 2, 1, 1,   // 80 SOUND_AMB_DESERT .. 89 SOUND_CRUSH_BIGBUILDING
    1, 1, 1, 1, 1, 1, 2,            // 90 .. 96 SOUND_WORK_TREEFALL
};

constexpr std::array<SSoundLUTEntry, SOUND_COUNT> MakeLUT()
{
    std::array<SSoundLUTEntry, SOUND_COUNT> lut{};
    int first = 0;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        // Id 0 has one variant and takes sample 0, id 1 has ten and takes 1 to 10, so id 2 starts
        // at 11.
        lut[id] = SSoundLUTEntry{first, kVariants[id], 0};
        first += kVariants[id];
    }
    return lut;
}

constexpr std::array<SSoundLUTEntry, SOUND_COUNT> kLUT = MakeLUT();

// 148 + 2 = 150: a count changed alone breaks the build here.
static_assert(kLUT[SOUND_COUNT - 1].m_iFirstSample + kLUT[SOUND_COUNT - 1].m_iVariants == kSoundSampleCount,
              "the runs fill the sample bank");
static_assert(kLUT[SOUND_AMB_BIRD].m_iFirstSample == 1 && kLUT[SOUND_WORK_TREEFALL].m_iFirstSample == 148);

} // namespace

const std::array<SSoundLUTEntry, SOUND_COUNT> g_sSoundLUT = kLUT;
