/*
 * Keeps the tunable numbers of the spells, each registered under the group "Magic" with a name and
 * starting values, and hands them to the rest of the logic. The per-race values are tied together
 * in a table of pointers; Race() picks the row and the small readers below it pick the slot.
 * Limits are applied at each reading and never written back, so a stored number may lie outside
 * the range its reader returns. Values without a reader here are used raw, and whoever reads them
 * must cope with any number. Race and slot numbers out of range fall back to 0 instead of leaving
 * the tables.
 */
#include "logic/MagicConfig.h"

#include <algorithm>

namespace {

using A8 = TStaticConfigIntArray<8>;

A8 s_aEffectsRoman("Magic", "SpellEffectsRoman", 24, 27, 48, 30, 39, 49, 35, 36);
// The last entry is 0, which CMagicSpell::ShowSpellEffect takes as no effect. It then plays no
// sound either, whatever the sound array holds for that slot.
A8 s_aEffectsViking("Magic", "SpellEffectsViking", 24, 27, 42, 30, 44, 33, 46, 0);
A8 s_aEffectsMaya("Magic", "SpellEffectsMaya", 24, 27, 37, 30, 38, 40, 41, 47);
A8 s_aSoundsRoman("Magic", "SpellSoundEffectsRoman", 65, 67, 74, 64, 72, 75, 68, 83);
A8 s_aSoundsViking("Magic", "SpellSoundEffectsViking", 65, 67, 73, 64, 82, 70, 60, 62);
A8 s_aSoundsMaya("Magic", "SpellSoundEffectsMaya", 65, 67, 66, 64, 0, 84, 81, 71);
A8 s_aCostsRoman("Magic", "SpellCostsRoman", 10, 20, 15, 30, 20, 40, 20, 30);
A8 s_aCostsViking("Magic", "SpellCostsViking", 10, 20, 30, 30, 20, 40, 20, 40);
A8 s_aCostsMaya("Magic", "SpellCostsMaya", 10, 20, 30, 30, 20, 40, 20, 40);
A8 s_aRadiiRoman("Magic", "SpellRadiiRoman", 8, 8, 8, 8, 8, 8, 8, 8);
// Slot 2 holds 50, but Radius() limits it to 30.
A8 s_aRadiiViking("Magic", "SpellRadiiViking", 8, 8, 50, 8, 8, 8, 8, 8);
A8 s_aRadiiMaya("Magic", "SpellRadiiMaya", 8, 8, 8, 8, 8, 8, 8, 8);
A8 s_aMinRoman("Magic", "SpellLimitsMinRoman", 3, 10, 40, 10, 10, 10, 10, 40);
A8 s_aMinViking("Magic", "SpellLimitsMinViking", 3, 10, 3, 10, 10, 10, 10, 10);
A8 s_aMinMaya("Magic", "SpellLimitsMinMaya", 3, 10, 10, 10, 10, 10, 10, 4);
A8 s_aMaxRoman("Magic", "SpellLimitsMaxRoman", 5, 10, 60, 10, 10, 10, 10, 60);
A8 s_aMaxViking("Magic", "SpellLimitsMaxViking", 5, 10, 6, 10, 10, 10, 10, 10);
A8 s_aMaxMaya("Magic", "SpellLimitsMaxMaya", 5, 10, 10, 10, 10, 10, 10, 8);
A8 s_aDurRoman("Magic", "SpellDurationsRoman", 20, 20, 20, 20, 20, 20, 20, 20);
A8 s_aDurViking("Magic", "SpellDurationsViking", 20, 20, 50, 20, 20, 20, 20, 20);
// A 0 does not mean endless: DurationTicks() turns it into 20 ticks.
A8 s_aDurMaya("Magic", "SpellDurationsMaya", 20, 20, 20, 20, 20, 20, 20, 0);
A8 s_aGoodsRoman("Magic", "PresentGoodsRoman", 7, 32, 20, 14, 34, 8, 25, 18);
A8 s_aGoodsViking("Magic", "PresentGoodsViking", 7, 32, 20, 14, 34, 8, 25, 18);
A8 s_aGoodsMaya("Magic", "PresentGoodsMaya", 7, 32, 20, 14, 34, 8, 25, 18);
// Running thresholds, not single chances: the roll goes from 0 to the last entry minus 1 and takes
// the first entry above it. A roll of 300 passes 125 and 250 and stops at 375, index 2. Keep the
// entries ascending; equal steps give equal chances.
A8 s_aChancesRoman("Magic", "PresentChancesRoman", 125, 250, 375, 500, 625, 750, 875, 1000);
A8 s_aChancesViking("Magic", "PresentChancesViking", 125, 250, 375, 500, 625, 750, 875, 1000);
A8 s_aChancesMaya("Magic", "PresentChancesMaya", 125, 250, 375, 500, 625, 750, 875, 1000);
// Upper ends of the pile size, not fixed sizes: 8 gives 4 to 8 pieces, 6 gives 3 to 6 and 4 gives
// 2 to 4.
A8 s_aAmountsRoman("Magic", "PresentAmountsRoman", 8, 8, 6, 6, 4, 4, 4, 4);
A8 s_aAmountsViking("Magic", "PresentAmountsViking", 8, 8, 6, 6, 4, 4, 4, 4);
A8 s_aAmountsMaya("Magic", "PresentAmountsMaya", 8, 8, 6, 6, 4, 4, 4, 4);

CStaticConfigVarInt s_cConvertRomanSrc("Magic", "ConvertGoodRomanSrc", 11);
CStaticConfigVarInt s_cConvertRomanDst("Magic", "ConvertGoodRomanDst", 32);
CStaticConfigVarInt s_cConvertVikingSrc("Magic", "ConvertGoodVikingSrc", 32);
CStaticConfigVarInt s_cConvertVikingDst("Magic", "ConvertGoodVikingDst", 20);
CStaticConfigVarInt s_cConvertMayaSrc("Magic", "ConvertGoodMayaSrc", 7);
CStaticConfigVarInt s_cConvertMayaDst("Magic", "ConvertGoodMayaDst", 14);
// Only the upper four bits of a source are compared with the ground, so 80 stands for the types 80
// to 95.
CStaticConfigVarInt s_cTerrainRomanSrc("Magic", "TerrainRomanSrc", 80);
CStaticConfigVarInt s_cTerrainRomanDst("Magic", "TerrainRomanDst", 16);
CStaticConfigVarInt s_cTerrainVikingSrc("Magic", "TerrainVikingSrc", 64);
CStaticConfigVarInt s_cTerrainVikingDst("Magic", "TerrainVikingDst", 16);
CStaticConfigVarInt s_cTerrainMayaSrc("Magic", "TerrainMayaSrc", 16);
CStaticConfigVarInt s_cTerrainMayaDst("Magic", "TerrainMayaDst", 64);

// Filled by position, so each row must follow the field order of SMagicRaceConfig and the rows the
// race order. Neighbouring fields share a type, and a swapped pair would still compile.
const SMagicRaceConfig s_aRaces[MagicConfig::kRaces] = {
    {&s_aEffectsRoman, &s_aSoundsRoman, &s_aCostsRoman, &s_aRadiiRoman, &s_aMinRoman, &s_aMaxRoman, &s_aDurRoman,
     &s_aGoodsRoman, &s_aChancesRoman, &s_aAmountsRoman, &s_cConvertRomanSrc, &s_cConvertRomanDst,
     &s_cTerrainRomanSrc, &s_cTerrainRomanDst},
    {&s_aEffectsViking, &s_aSoundsViking, &s_aCostsViking, &s_aRadiiViking, &s_aMinViking, &s_aMaxViking,
     &s_aDurViking, &s_aGoodsViking, &s_aChancesViking, &s_aAmountsViking, &s_cConvertVikingSrc,
     &s_cConvertVikingDst, &s_cTerrainVikingSrc, &s_cTerrainVikingDst},
    {&s_aEffectsMaya, &s_aSoundsMaya, &s_aCostsMaya, &s_aRadiiMaya, &s_aMinMaya, &s_aMaxMaya, &s_aDurMaya,
     &s_aGoodsMaya, &s_aChancesMaya, &s_aAmountsMaya, &s_cConvertMayaSrc, &s_cConvertMayaDst, &s_cTerrainMayaSrc,
     &s_cTerrainMayaDst},
};

int Slot(int slot)
{
    return slot >= 0 && slot < 8 ? slot : 0;
}

} // namespace

namespace MagicConfig {

// Equal minimum and maximum give a fixed damage. The spell itself raises the minimum to 1.
CStaticConfigVarInt g_cLightningBoltDamageMin("Magic", "LightningBoltDamageMin", 100);
CStaticConfigVarInt g_cLightningBoltDamageMax("Magic", "LightningBoltDamageMax", 100);
CStaticConfigVarInt g_cShieldDmgDecrease256("Magic", "ShieldDmgDecrease256", 128);
CStaticConfigVarInt g_cBloodlustDmgIncrease256("Magic", "BloodlustDmgIncrease256", 256);
CStaticConfigVarInt g_cFasterCropsDecrease256("Magic", "FasterCropsDecrease256", 128);
CStaticConfigVarInt g_cVikingWarmachineShotCost("Magic", "VikingWarmachineShotCost", 15);
// Registered with the group; no rule reads it.
CStaticConfigVarInt g_cVikingWarmachineShotDmg("Magic", "VikingWarmachineShotDmg", 100);
CStaticConfigVarInt g_cSpellCostIncrease("Magic", "SpellCostIncrease", 25);
CStaticConfigVarInt g_cSpellCostMaxIncrease("Magic", "SpellCostMaxIncrease", 400);
CStaticConfigVarInt g_cManaPerDonation("Magic", "ManaPerDonation", 1);
CStaticConfigVarInt g_cManaPerBigTemple("Magic", "ManaPerBigTemple", 8);
CStaticConfigVarInt g_cDefaultSpellRange("Magic", "DefaultSpellRange", 15);

const SMagicRaceConfig& Race(int race)
{
    return s_aRaces[race >= 0 && race < kRaces ? race : 0];
}

int BaseCost(int race, int slot)
{
    return std::clamp((*Race(race).m_pCosts)[static_cast<unsigned>(Slot(slot))], 1, 1000);
}

int Radius(int race, int slot)
{
    return std::clamp((*Race(race).m_pRadii)[static_cast<unsigned>(Slot(slot))], 0, 30);
}

int DurationTicks(int race, int slot)
{
    const int v = (*Race(race).m_pDurations)[static_cast<unsigned>(Slot(slot))];
    // The limit is applied before the multiplication, so a huge setting cannot overflow: 50 gives
    // 1000 ticks, 700 gives 12000.
    return v < 1 ? 20 : 20 * std::min(v, 600);
}

int VikingShotCost()
{
    return std::clamp(g_cVikingWarmachineShotCost.m_iValue, 1, 999);
}

int ManaPerDonation()
{
    return std::clamp(g_cManaPerDonation.m_iValue, 1, 99);
}

int ManaPerBigTemple()
{
    // Unlike a donation, a temple may be set to bring nothing.
    return std::clamp(g_cManaPerBigTemple.m_iValue, 0, 999);
}

int DefaultRange()
{
    return std::clamp(g_cDefaultSpellRange.m_iValue, 5, 50);
}

} // namespace MagicConfig

// Addresses, not copies, so readers follow the configured value when it changes after start-up.
const int* g_pMagicShieldDmgDecrease256 = &MagicConfig::g_cShieldDmgDecrease256.m_iValue;
const int* g_pMagicBloodlustDmgIncrease256 = &MagicConfig::g_cBloodlustDmgIncrease256.m_iValue;
const int* g_pMagicFasterCropsDecrease256 = &MagicConfig::g_cFasterCropsDecrease256.m_iValue;
