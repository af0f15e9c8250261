/*
 * Defines the computer players' tuning integers with their keys and defaults and lists them in two
 * tables. Constructing an object hands the group, its key and its defaults to the configuration
 * base class. The 40 single values are reached through AIConfigInts, the 19 three-level values
 * through s_sAIPlayerScriptVarInfos, which adds two bounds to each. A new value needs its
 * definition here, its extern declaration in the header and its table row; without the row it
 * still links but is absent from the list.
 */
#include "ai/AIConfigVars.h"

#include "ai/AIPlayersScriptVars.h"

// Defined beside the descriptors that the AI root's Init reads, so the
// program links them all and each registers with the configuration store.

CAIConfigInt g_cAIDTBowmanToSwordsmanRatio256("DTBowmanToSwordsmanRatio256", 128);
CAIConfigInt g_cAIDTFightersMin("DTFightersMin", 10);
CAIConfigInt g_cAIDTGardenerMax1A256("DTGardenerMax1A256", 16);
CAIConfigInt g_cAIDTGardenerMax1B("DTGardenerMax1B", 0);
CAIConfigInt g_cAIDTGardenerMax2A256("DTGardenerMax2A256", 8);
CAIConfigInt g_cAIDTGardenerMax2B("DTGardenerMax2B", 5);
CAIConfigInt g_cAIDTGardenerMax("DTGardenerMax", 20);
// The five shaman limits start with the same numbers as the five gardener limits (16, 0, 8, 5,
// 20), but they are separate objects, so tuning one set leaves the other alone.
CAIConfigInt g_cAIDTShamanMax1A256("DTShamanMax1A256", 16);
CAIConfigInt g_cAIDTShamanMax1B("DTShamanMax1B", 0);
CAIConfigInt g_cAIDTShamanMax2A256("DTShamanMax2A256", 8);
CAIConfigInt g_cAIDTShamanMax2B("DTShamanMax2B", 5);
CAIConfigInt g_cAIDTShamanMax("DTShamanMax", 20);
// The keys here begin with DT where the variables say DarkTribe, and the farm delay's key also
// drops the word Creation. Search configuration data for the quoted key, not for the variable
// name.
CAIConfigInt g_cAIDarkTribeCostMushroomFarmer("DTCostMushroomFarmer", 5);
CAIConfigInt g_cAIDarkTribeCostDarkGardener("DTCostDarkGardener", 5);
CAIConfigInt g_cAIDarkTribeCostShaman("DTCostShaman", 10);
// The key is spelled DTCostSwordman, without the s of the variable name; a configured value has to
// use that spelling to be found.
CAIConfigInt g_cAIDarkTribeCostSwordsman("DTCostSwordman", 15);
CAIConfigInt g_cAIDarkTribeCostBowman("DTCostBowman", 15);
CAIConfigInt g_cAIDarkTribeMushroomFarmCreationDelay("DTMushroomFarmDelay", 300);
CAIConfigInt g_cAISquadMinFighters("SquadMinFighters", 10);
CAIConfigInt g_cAISquadMinExtraFighters("SquadMinExtraFighters", 2);
CAIConfigInt g_cAISquadMaxRecruits("SquadMaxRecruits", 5);
CAIConfigInt g_cAIProtectPorts("ProtectPorts", 1);
CAIConfigInt g_cAIPortTowerMaxDist("PortTowerMaxDist", 12);
CAIConfigInt g_cAIUseWarShipsMode("UseWarShipsMode", 1);
CAIConfigInt g_cAIMinNoWarShipsMode1("MinNoWarShipsMode1", 2);
CAIConfigInt g_cAIMaxNoWarShipsMode1("MaxNoWarShipsMode1", 10);
CAIConfigInt g_cAIUseWarMachines("UseWarMachines", 1);
// The four chances of each race share the default 5, and each has its own key, so they can be
// tuned apart.
CAIConfigInt g_cAIRomanMilitarySpellChanceAttack("RomanMilitarySpellChanceAttack", 5);
CAIConfigInt g_cAIRomanMilitarySpellChanceDefence("RomanMilitarySpellChanceDefence", 5);
CAIConfigInt g_cAIRomanMilitarySpellChanceSoldier("RomanMilitarySpellChanceSoldier", 5);
CAIConfigInt g_cAIRomanMilitarySpellChanceNone("RomanMilitarySpellChanceNone", 5);
CAIConfigInt g_cAIVikingMilitarySpellChanceAttack("VikingMilitarySpellChanceAttack", 5);
CAIConfigInt g_cAIVikingMilitarySpellChanceDefence("VikingMilitarySpellChanceDefence", 5);
CAIConfigInt g_cAIVikingMilitarySpellChanceSoldier("VikingMilitarySpellChanceSoldier", 5);
CAIConfigInt g_cAIVikingMilitarySpellChanceNone("VikingMilitarySpellChanceNone", 5);
CAIConfigInt g_cAIVikingMilitarySpellThorsHammer("VikingMilitarySpellThorsHammer", 15);
CAIConfigInt g_cAIMayaMilitarySpellChanceAttack("MayaMilitarySpellChanceAttack", 5);
CAIConfigInt g_cAIMayaMilitarySpellChanceDefence("MayaMilitarySpellChanceDefence", 5);
CAIConfigInt g_cAIMayaMilitarySpellChanceSoldier("MayaMilitarySpellChanceSoldier", 5);
CAIConfigInt g_cAIMayaMilitarySpellChanceNone("MayaMilitarySpellChanceNone", 5);

// The three numbers are the easy, normal and hard defaults. All are written out in this block, so
// the constructor's fallback to an easier level does not come into play.
CAIConfigIntEx g_cAIVarAttackMode("AttackMode", 2, 2, 2);
CAIConfigIntEx g_cAIVarAttackDelay("AttackDelay", 75, 45, 30);
CAIConfigIntEx g_cAIVarAttackChancePartial("AttackChancePartial", 20, 20, 20);
CAIConfigIntEx g_cAIVarAttackThresholdPartial("AttackThresholdPartial", 175, 175, 175);
CAIConfigIntEx g_cAIVarAttackThresholdTotal("AttackThresholdTotal", 225, 225, 225);
// The hard 0 is a real default and not an omitted one: only INT_MIN makes the constructor copy the
// normal value, so the levels stay 250, 500 and 0.
CAIConfigIntEx g_cAIVarSoldierLimitAbsolute("SoldierLimitAbsolute", 250, 500, 0);
CAIConfigIntEx g_cAIVarSoldierLimitRelative("SoldierLimitRelative", 200, 250, 0);
CAIConfigIntEx g_cAIVarWarmachineMode("WarmachineMode", 0, 0, 0);
CAIConfigIntEx g_cAIVarMagicMode("MagicMode", 0, 0, 0);
// 127 sets bits 0 to 6 and 255 sets bits 0 to 7, so the easy level lacks just bit 7. The table's
// bound of 255 leaves room for these eight bits.
CAIConfigIntEx g_cAIVarSpellMask("SpellMask", 127, 255, 255);
CAIConfigIntEx g_cAIVarSpellFlags("SpellFlags", 0, 0, 0);
CAIConfigIntEx g_cAIVarDTManaPerSphere("DTManaPerSphere", 2, 6, 8);
CAIConfigIntEx g_cAIVarDTMaxFarmsBase("DTMaxFarmsBase", 3, 5, 0);
CAIConfigIntEx g_cAIVarDTMaxFarmsPerHour("DTMaxFarmsPerHour", 12, 15, 0);
CAIConfigIntEx g_cAIVarDTExtraManaBaseAmount("DTExtraManaBaseAmount", 1, 2, 3);
CAIConfigIntEx g_cAIVarDTExtraManaAmountPerFarm2("DTExtraManaAmountPerFarm2", 1, 2, 3);
CAIConfigIntEx g_cAIVarDTExtraManaDelay("DTExtraManaDelay", 60, 60, 60);
CAIConfigIntEx g_cAIVarDTExtraManaLimit("DTExtraManaLimit", 100, 200, 0);
CAIConfigIntEx g_cAIVarUsePioneers("UsePioneers", 1, 2, 2);

// Each row pairs a three-level value with two numbers that enclose its three defaults. Some
// defaults sit right on the upper one, such as 20 for AttackChancePartial and 2 for UsePioneers,
// so raising those means widening the row too. The array length comes from the enumeration count:
// a surplus row fails to compile, while a missing one leaves a zeroed row at the end.
const SAIPlayerScriptVarInfo s_sAIPlayerScriptVarInfos[AI_PLAYER_SCRIPT_VAR_COUNT] = {
    {&g_cAIVarAttackMode, 0, 3},
    {&g_cAIVarAttackDelay, 1, 600},
    {&g_cAIVarAttackChancePartial, 1, 20},
    {&g_cAIVarAttackThresholdPartial, 1, 1000},
    {&g_cAIVarAttackThresholdTotal, 1, 1000},
    {&g_cAIVarSoldierLimitAbsolute, 0, 10000},
    {&g_cAIVarSoldierLimitRelative, 0, 1000},
    {&g_cAIVarWarmachineMode, 0, 99},
    {&g_cAIVarMagicMode, 0, 99},
    {&g_cAIVarSpellMask, 0, 255},
    {&g_cAIVarSpellFlags, 0, 2147483647},
    {&g_cAIVarDTManaPerSphere, 1, 1000},
    {&g_cAIVarDTMaxFarmsBase, 0, 1000},
    {&g_cAIVarDTMaxFarmsPerHour, 0, 1000},
    {&g_cAIVarDTExtraManaBaseAmount, 0, 1000},
    {&g_cAIVarDTExtraManaAmountPerFarm2, 0, 1000},
    {&g_cAIVarDTExtraManaDelay, 1, 1000},
    {&g_cAIVarDTExtraManaLimit, 0, 10000},
    {&g_cAIVarUsePioneers, 0, 2},
};

namespace {

// Holds addresses only, so the table itself does not depend on the order in which the objects are
// constructed.
CAIConfigInt* const s_pAIConfigInts[] = {
    &g_cAIDTBowmanToSwordsmanRatio256,
    &g_cAIDTFightersMin,
    &g_cAIDTGardenerMax1A256,
    &g_cAIDTGardenerMax1B,
    &g_cAIDTGardenerMax2A256,
    &g_cAIDTGardenerMax2B,
    &g_cAIDTGardenerMax,
    &g_cAIDTShamanMax1A256,
    &g_cAIDTShamanMax1B,
    &g_cAIDTShamanMax2A256,
    &g_cAIDTShamanMax2B,
    &g_cAIDTShamanMax,
    &g_cAIDarkTribeCostMushroomFarmer,
    &g_cAIDarkTribeCostDarkGardener,
    &g_cAIDarkTribeCostShaman,
    &g_cAIDarkTribeCostSwordsman,
    &g_cAIDarkTribeCostBowman,
    &g_cAIDarkTribeMushroomFarmCreationDelay,
    &g_cAISquadMinFighters,
    &g_cAISquadMinExtraFighters,
    &g_cAISquadMaxRecruits,
    &g_cAIProtectPorts,
    &g_cAIPortTowerMaxDist,
    &g_cAIUseWarShipsMode,
    &g_cAIMinNoWarShipsMode1,
    &g_cAIMaxNoWarShipsMode1,
    &g_cAIUseWarMachines,
    &g_cAIRomanMilitarySpellChanceAttack,
    &g_cAIRomanMilitarySpellChanceDefence,
    &g_cAIRomanMilitarySpellChanceSoldier,
    &g_cAIRomanMilitarySpellChanceNone,
    &g_cAIVikingMilitarySpellChanceAttack,
    &g_cAIVikingMilitarySpellChanceDefence,
    &g_cAIVikingMilitarySpellChanceSoldier,
    &g_cAIVikingMilitarySpellChanceNone,
    &g_cAIVikingMilitarySpellThorsHammer,
    &g_cAIMayaMilitarySpellChanceAttack,
    &g_cAIMayaMilitarySpellChanceDefence,
    &g_cAIMayaMilitarySpellChanceSoldier,
    &g_cAIMayaMilitarySpellChanceNone,
};

} // namespace

CAIConfigInt* const* AIConfigInts(size_t& count)
{
    // The count follows from the array, so adding a row needs no change here. The caller gets a
    // pointer to static storage and must not free it.
    count = sizeof s_pAIConfigInts / sizeof s_pAIConfigInts[0];
    return s_pAIConfigInts;
}
