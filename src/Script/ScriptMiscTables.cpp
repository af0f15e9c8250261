// The tables Magic, Effects, Sounds and Statistic.
#include "Script/ScriptTableSupport.h"
#include "Script/ScriptTables.h"
#include "logic/Effects.h"
#include "logic/Logic.h"
#include "logic/Magic.h"
#include "logic/PlayerGameData.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/ISoundManager.h"
#include "main/PlayerManager.h"
#include "world/ITiling.h"

using namespace ScriptArgs;

namespace {

// The three counts are exclusive limits: valid spells run from 0 to 7, effects from 0 to 85 and
// sounds from 0 to 96.
constexpr int kSpells = 8;
constexpr int kEffectTypes = 86;
constexpr int kSounds = 97;
constexpr uint32_t kScriptedCast = 0x8000000u;

// Casts a spell for a player at a position. A negative race stands for the player's own race, and
// refused arguments give 0 without a cast.
void MagicCastSpell()
{
    const int player = Int(1), spell = Int(3), x = Int(4), y = Int(5);
    int race = Int(2);
    if (!PlayerInGame(player) || race > 3 || spell < 0 || spell >= kSpells || !ValidPosition(x, y)) {
        Result(0);
        return;
    }
    if (race < 0)
        race = CPlayerManager::m_cPlayerInfos[player].m_iRace;
    // Checked again because the race may just have come from the player's info, which the first
    // test did not cover.
    if (race < 0 || race > 3) {
        Result(0);
        return;
    }
    // The race goes in above the low 24 bits: race 2 gives 0x2000000 + 0x8000000 = 0xA000000.
    // Races up to 3 stay below the scripted bit, so the sum never carries into it; a race of 8 or
    // more would.
    const uint32_t flags = static_cast<uint32_t>(race) * 0x1000000u + kScriptedCast;
    Result(CMagic::CastSpell(player, spell, x, y, flags, 0));
}

void MagicCurrentManaAmount()
{
    const int player = Int(1);
    Result(PlayerInGame(player) ? CMagic::GetCurrentManaAmount(player) : 0);
}

void MagicDbgPrt()
{
    (void)Int(1);
}

void MagicIncreaseMana()
{
    const int player = Int(1), amount = Int(2);
    if (!PlayerInRange(player))
        return;
    // Amounts of 0 and below are passed on only in the tutorial; elsewhere they are ignored.
    if (amount < 1 && !(g_pGameData && g_pGameData->IsTutorial()))
        return;
    CMagic::IncreaseMana(player, amount);
}

void EffectsAddEffect()
{
    const int type = Int(1), x = Int(3), y = Int(4), delay = Int(5);
    int sound = Int(2);
    if (type < 0 || type >= kEffectTypes || !ValidPosition(x, y) || !g_pLogic || !g_pLogic->Effects())
        return;
    // A bad sound number falls back to 0 and the effect still appears, whereas a bad type or
    // position drops the effect altogether.
    if (sound < 0 || sound >= kSounds)
        sound = 0;
    g_pLogic->Effects()->AddEffect(static_cast<EFFECT_TYPES>(type), sound, x, y,
                                   static_cast<unsigned int>(delay < 0 ? 0 : delay), 0, false);
}

void SoundsPlaySound()
{
    const int id = Int(1);
    // Numbers outside the range are ignored, as is the call when there is no sound manager.
    if (id >= 0 && id < kSounds && g_pSoundManager)
        g_pSoundManager->PlaySoundFX(id);
}

// Shared by BuildingsCaptured and GoodsProduced, which answer 0 for any player.
void StatisticAlwaysZero()
{
    Result(0);
}

void StatisticLandOwnedByPlayer()
{
    const int player = Int(1);
    // A lacking tiling counts as no land, so the test below covers both the null pointer and the
    // division by zero.
    const int land = g_pTiling ? g_pTiling->NumberOfLandElements() : 0;
    if (!PlayerInGame(player) || land <= 0) {
        Result(0);
        return;
    }
    // The statistic keeps a whole percentage already: the percentage with
    // its fraction comes from the owned elements themselves.
    Result(static_cast<double>(g_pTiling->NumberOfOwnedLandElements(player)) * 100.0 / land);
}

void StatisticManaCollected()
{
    const int player = Int(1);
    Result(PlayerInGame(player) ? CMagic::TotalAmountOfCollectedMana(player) : 0);
}

void StatisticMushroomFarmsDestroyed()
{
    // The data is looked up only for a player in the game; without data the answer is 0.
    // StatisticServantsFreed works the same way.
    const CPlayerGameData* data = PlayerInGame(Int(1)) ? CPlayerGameData::Of(Int(1)) : nullptr;
    Result(data ? data->m_iMushroomFarmsDestroyed : 0);
}

void StatisticServantsFreed()
{
    const CPlayerGameData* data = PlayerInGame(Int(1)) ? CPlayerGameData::Of(Int(1)) : nullptr;
    Result(data ? data->m_iServantsFreed : 0);
}

void StatisticSpellsCast()
{
    const int player = Int(1), spell = Int(2);
    // The spell must be checked along with the player, as it selects the counter; either one out
    // of range gives 0.
    Result(PlayerInGame(player) && spell >= 0 && spell < kSpells ? CMagic::GetCurrentSpellCategoryCounter(player, spell)
                                                                 : 0);
}

void StatisticUnitsDestroyed()
{
    const int player = Int(1);
    Result(PlayerInGame(player) ? g_cStatistic.GetKills(player) : 0);
}

} // namespace

const CLua::SFuncInfo s_sMagicFuncs[] = {
    {"CastSpell", &MagicCastSpell},
    {"CurrentManaAmount", &MagicCurrentManaAmount},
    {"DbgPrt", &MagicDbgPrt},
    {"IncreaseMana", &MagicIncreaseMana},
    {nullptr, nullptr},
};

const CLua::SFuncInfo s_sEffectsFuncs[] = {
    {"AddEffect", &EffectsAddEffect},
    {nullptr, nullptr},
};

const CLua::SFuncInfo s_sSoundsFuncs[] = {
    {"PlaySound", &SoundsPlaySound},
    {nullptr, nullptr},
};

// Functions are found by name, so the order is free, but the null pair has to stay at the end.
const CLua::SFuncInfo s_sStatisticFuncs[] = {
    {"BuildingsCaptured", &StatisticAlwaysZero},
    {"GoodsProduced", &StatisticAlwaysZero},
    {"LandOwnedByPlayer", &StatisticLandOwnedByPlayer},
    {"ManaCollected", &StatisticManaCollected},
    {"MushroomFarmsDestroyed", &StatisticMushroomFarmsDestroyed},
    {"ServantsFreed", &StatisticServantsFreed},
    {"SpellsCast", &StatisticSpellsCast},
    {"UnitsDestroyed", &StatisticUnitsDestroyed},
    {nullptr, nullptr},
};
