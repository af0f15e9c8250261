/*
 * Gives other source files access to tuning integers that are each defined once, in
 * AIConfigVars.cpp. Code can use a value directly through its variable or walk the single values
 * through AIConfigInts. The three-level values are not part of that walk; their addresses are in
 * the script variable table. The objects have constructors, so a static initialiser in another
 * source file may run before them and should not read them.
 */
#pragma once
// The named integers of configuration group "AI": the single values the
// computer players read, and the three-level values behind the per-player
// tuning rows (AIPlayersScriptVars.h).
#include <cstddef>

#include "ai/AIConfigIntEx.h"

// The single values stand in the same order here, in their definitions and in the table behind
// AIConfigInts. Keeping the three alike makes a forgotten entry easy to spot.
extern CAIConfigInt g_cAIDTBowmanToSwordsmanRatio256;
extern CAIConfigInt g_cAIDTFightersMin;
extern CAIConfigInt g_cAIDTGardenerMax1A256;
extern CAIConfigInt g_cAIDTGardenerMax1B;
extern CAIConfigInt g_cAIDTGardenerMax2A256;
extern CAIConfigInt g_cAIDTGardenerMax2B;
extern CAIConfigInt g_cAIDTGardenerMax;
extern CAIConfigInt g_cAIDTShamanMax1A256;
extern CAIConfigInt g_cAIDTShamanMax1B;
extern CAIConfigInt g_cAIDTShamanMax2A256;
extern CAIConfigInt g_cAIDTShamanMax2B;
extern CAIConfigInt g_cAIDTShamanMax;
extern CAIConfigInt g_cAIDarkTribeCostMushroomFarmer;
extern CAIConfigInt g_cAIDarkTribeCostDarkGardener;
extern CAIConfigInt g_cAIDarkTribeCostShaman;
extern CAIConfigInt g_cAIDarkTribeCostSwordsman;
extern CAIConfigInt g_cAIDarkTribeCostBowman;
extern CAIConfigInt g_cAIDarkTribeMushroomFarmCreationDelay;
extern CAIConfigInt g_cAISquadMinFighters;
extern CAIConfigInt g_cAISquadMinExtraFighters;
extern CAIConfigInt g_cAISquadMaxRecruits;
extern CAIConfigInt g_cAIProtectPorts;
extern CAIConfigInt g_cAIPortTowerMaxDist;
extern CAIConfigInt g_cAIUseWarShipsMode;
extern CAIConfigInt g_cAIMinNoWarShipsMode1;
extern CAIConfigInt g_cAIMaxNoWarShipsMode1;
extern CAIConfigInt g_cAIUseWarMachines;
extern CAIConfigInt g_cAIRomanMilitarySpellChanceAttack;
extern CAIConfigInt g_cAIRomanMilitarySpellChanceDefence;
extern CAIConfigInt g_cAIRomanMilitarySpellChanceSoldier;
extern CAIConfigInt g_cAIRomanMilitarySpellChanceNone;
extern CAIConfigInt g_cAIVikingMilitarySpellChanceAttack;
extern CAIConfigInt g_cAIVikingMilitarySpellChanceDefence;
extern CAIConfigInt g_cAIVikingMilitarySpellChanceSoldier;
extern CAIConfigInt g_cAIVikingMilitarySpellChanceNone;
// The Viking group has this fifth value besides the four chances; the Roman and Maya groups have
// no counterpart.
extern CAIConfigInt g_cAIVikingMilitarySpellThorsHammer;
extern CAIConfigInt g_cAIMayaMilitarySpellChanceAttack;
extern CAIConfigInt g_cAIMayaMilitarySpellChanceDefence;
extern CAIConfigInt g_cAIMayaMilitarySpellChanceSoldier;
extern CAIConfigInt g_cAIMayaMilitarySpellChanceNone;

// Each of these holds three numbers, so a reader has to pick a level. Their order matches the rows
// of s_sAIPlayerScriptVarInfos.
extern CAIConfigIntEx g_cAIVarAttackMode;
extern CAIConfigIntEx g_cAIVarAttackDelay;
extern CAIConfigIntEx g_cAIVarAttackChancePartial;
extern CAIConfigIntEx g_cAIVarAttackThresholdPartial;
extern CAIConfigIntEx g_cAIVarAttackThresholdTotal;
extern CAIConfigIntEx g_cAIVarSoldierLimitAbsolute;
extern CAIConfigIntEx g_cAIVarSoldierLimitRelative;
extern CAIConfigIntEx g_cAIVarWarmachineMode;
extern CAIConfigIntEx g_cAIVarMagicMode;
extern CAIConfigIntEx g_cAIVarSpellMask;
extern CAIConfigIntEx g_cAIVarSpellFlags;
extern CAIConfigIntEx g_cAIVarDTManaPerSphere;
extern CAIConfigIntEx g_cAIVarDTMaxFarmsBase;
extern CAIConfigIntEx g_cAIVarDTMaxFarmsPerHour;
extern CAIConfigIntEx g_cAIVarDTExtraManaBaseAmount;
extern CAIConfigIntEx g_cAIVarDTExtraManaAmountPerFarm2;
extern CAIConfigIntEx g_cAIVarDTExtraManaDelay;
extern CAIConfigIntEx g_cAIVarDTExtraManaLimit;
extern CAIConfigIntEx g_cAIVarUsePioneers;

// The single values in table order (40).
CAIConfigInt* const* AIConfigInts(size_t& count);
