#pragma once
// Which effect samples each sound id plays: a run of consecutive samples,
// one of which is picked at random. The first sample of every run is
// derived from the variant counts, so the runs cannot overlap or leave gaps.
#include <array>

#include "main/SoundIds.h"

struct SSoundLUTEntry {
    int m_iFirstSample;
    int m_iVariants;
    int m_iUnused;
};

constexpr int kSoundSampleCount = 150;

extern const std::array<SSoundLUTEntry, SOUND_COUNT> g_sSoundLUT;
