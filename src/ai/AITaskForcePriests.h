#pragma once
// Up to two priests escorting a squad: while they walk with it, one of them
// casts a military spell of the race when the fight around it calls for
// it, at most once per 45 to 76 ticks, checked every 30 ticks otherwise.
// The three races differ in which spell they pick and on whom.
#include <cstdint>

#include "ai/AITaskForceEx.h"

struct SCountFightersResult;

class CAITaskForcePriests : public CAITaskForceEx {
public:
    // Spell indexes of a race's table.
    static constexpr int SPELL_DEFENCE = 4;
    static constexpr int SPELL_ATTACK = 5;
    static constexpr int SPELL_SOLDIER = 6;
    static constexpr int SPELL_SPECIAL = 7;
    static constexpr int kPriestWarriorType = 6;
    static constexpr int kFighterRadius = 20;
    static constexpr uint32_t kIdleCheck = 30;
    static constexpr uint32_t kCastPause = 45;

    // Races 0 (Roman), 1 (Viking), 2 (Maya); null for another.
    static CAITaskForcePriests* CreatePriestsTaskForce(int race, int player, int type, uint32_t flags);

    int NewCommand(int command, int goal, int flags) override;
    int IsAddEntityOk(int id) override;
    void Execute() override;

    // The spells the player may cast now (bit per spell).
    uint32_t AllowedSpells() const;
    // A spell or -1.
    virtual int ChooseMilitarySpell(const SCountFightersResult& fighters, uint32_t spellMask) = 0;
    // A packed target or -1.
    virtual int ChooseMilitarySpellDestination(int spell, int x, int y, int spare) = 0;

    uint32_t m_uNextSpellTick = 0;

protected:
    CAITaskForcePriests(int player, int type, uint32_t flags);

    // Steps 2 to 6 of the choice shared by the races after their thinning;
    // the four chances in the order defence, attack, soldier, none.
    static int ChooseByWeights(uint32_t mask, int defence, int attack, int soldier, int none);
    // Fewer than five enemy fighters pass with e fifths.
    static bool EnoughEnemies(int enemies);
    // A roll of bits 16 to 31 of a fresh draw.
    static uint32_t Roll();
};

class CAITaskForcePriestsRoman final : public CAITaskForcePriests {
public:
    CAITaskForcePriestsRoman(int player, int type, uint32_t flags) : CAITaskForcePriests(player, type, flags) {}
    int ChooseMilitarySpell(const SCountFightersResult& fighters, uint32_t spellMask) override;
    int ChooseMilitarySpellDestination(int spell, int x, int y, int spare) override;
};

class CAITaskForcePriestsViking final : public CAITaskForcePriests {
public:
    CAITaskForcePriestsViking(int player, int type, uint32_t flags) : CAITaskForcePriests(player, type, flags) {}
    int ChooseMilitarySpell(const SCountFightersResult& fighters, uint32_t spellMask) override;
    int ChooseMilitarySpellDestination(int spell, int x, int y, int spare) override;
};

class CAITaskForcePriestsMaya final : public CAITaskForcePriests {
public:
    CAITaskForcePriestsMaya(int player, int type, uint32_t flags) : CAITaskForcePriests(player, type, flags) {}
    int ChooseMilitarySpell(const SCountFightersResult& fighters, uint32_t spellMask) override;
    int ChooseMilitarySpellDestination(int spell, int x, int y, int spare) override;
};

// The class maker for the task-force registry: the kind of the player's race.
CAITaskForce* CreatePriestsTaskForceOfPlayer(int player, int type);
