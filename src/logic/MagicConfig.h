#pragma once
// The configuration group "Magic": every tunable value of the spells. The
// arrays are indexed by spell slot; races 0 Roman, 1 Viking, 2 Maya. The
// readers clamp where a value has limits (see the accessors).
#include "baselib/ConfigStaticIntArray.h"
#include "baselib/ConfigStaticVarInt.h"

using CMagicSlotArray = TStaticConfigIntArrayBase<8>;

struct SMagicRaceConfig {
    CMagicSlotArray* m_pEffects;
    CMagicSlotArray* m_pSounds;
    CMagicSlotArray* m_pCosts;
    CMagicSlotArray* m_pRadii;
    CMagicSlotArray* m_pLimitsMin;
    CMagicSlotArray* m_pLimitsMax;
    CMagicSlotArray* m_pDurations;
    CMagicSlotArray* m_pPresentGoods;
    CMagicSlotArray* m_pPresentChances;
    CMagicSlotArray* m_pPresentAmounts;
    CStaticConfigVarInt* m_pConvertSrc;
    CStaticConfigVarInt* m_pConvertDst;
    CStaticConfigVarInt* m_pTerrainSrc;
    CStaticConfigVarInt* m_pTerrainDst;
};

namespace MagicConfig {

constexpr int kRaces = 3;

// Race 0 to 2 (others read the Roman values).
const SMagicRaceConfig& Race(int race);

extern CStaticConfigVarInt g_cLightningBoltDamageMin;
extern CStaticConfigVarInt g_cLightningBoltDamageMax;
extern CStaticConfigVarInt g_cShieldDmgDecrease256;
extern CStaticConfigVarInt g_cBloodlustDmgIncrease256;
extern CStaticConfigVarInt g_cFasterCropsDecrease256;
extern CStaticConfigVarInt g_cVikingWarmachineShotCost;
extern CStaticConfigVarInt g_cVikingWarmachineShotDmg;
extern CStaticConfigVarInt g_cSpellCostIncrease;
extern CStaticConfigVarInt g_cSpellCostMaxIncrease;
extern CStaticConfigVarInt g_cManaPerDonation;
extern CStaticConfigVarInt g_cManaPerBigTemple;
extern CStaticConfigVarInt g_cDefaultSpellRange;

// The clamped readings.
int BaseCost(int race, int slot);         // 1..1000
int Radius(int race, int slot);           // 0..30
int DurationTicks(int race, int slot);    // 20 x min(value, 600), 20 below 1
int VikingShotCost();                     // 1..999
int ManaPerDonation();                    // 1..99
int ManaPerBigTemple();                   // 0..999
int DefaultRange();                       // 5..50

} // namespace MagicConfig

// The damage code of the units and the plants' growth read these values.
extern const int* g_pMagicShieldDmgDecrease256;
extern const int* g_pMagicBloodlustDmgIncrease256;
extern const int* g_pMagicFasterCropsDecrease256;
