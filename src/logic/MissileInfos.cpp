/*
 * Holds the flight constants of the missile kinds, one row each.
 */
#include "logic/MissileInfos.h"

// First row: a 300 pixel path loses 50 at each end, and the remaining 200 rise 20 at the middle.
const std::array<SMissileInfo, EFFECT_MISSILE_COUNT> s_sMissileInfos = {{
    {EFFECT_FLYINGARROWS, -42.0f, 0.1f, 0.05f, 50.0f, true, 4},
    {EFFECT_FLYINGARROWS2, -32.0f, 0.05f, 0.05f, 30.0f, true, 4},
    {EFFECT_FLYINGSTONE1, -30.0f, 0.15f, 0.04f, 90.0f, false, 10},
    {EFFECT_FLYINGSTONE3, -20.0f, 0.125f, 0.04f, 90.0f, false, 10},
    {EFFECT_FLYINGSTONE2, -20.0f, 0.125f, 0.04f, 90.0f, false, 10},
    {EFFECT_BOWMAN_STONE, 0.0f, 0.0f, 0.05f, 0.0f, false, 4},
    {EFFECT_VMAGIC_THORSHAMMER, 0.0f, 0.0f, 0.0f, 0.0f, false, 2},
    {EFFECT_SLIMEBALL, -42.0f, 0.1f, 0.05f, 50.0f, false, 4},
}};
