#pragma once
// The flight of each missile kind: sprite, start height, arc, speed, the
// margins cut from both ends, the direction rule and the visualiser.
#include <array>

#include "logic/EffectTypes.h"

struct SMissileInfo {
    EFFECT_TYPES m_eType;
    float m_fHeight;        // pixels added to the start's screen y
    float m_fArc;           // rise at the middle per trimmed pixel
    float m_fTicksPerPixel;
    float m_fMargin;        // pixels cut at each end
    bool m_bDirection16;    // MajorDirection16, else MajorDirection1
    int m_iVisualizer;
};

extern const std::array<SMissileInfo, EFFECT_MISSILE_COUNT> s_sMissileInfos;
