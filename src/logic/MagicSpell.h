#pragma once
// The 24 spell bodies (8 per race for Romans, Vikings and Maya) and the
// context they run on, built for each cast by CMagic: player, race, target,
// radius, count, duration, casting flags and caster (the priest, or 0). A
// body returns the number of things it affected; 0 means the spell failed.
// Every draw is the game's generator.
#include <array>
#include <cstdint>

#include "logic/EffectTypes.h"

class IEntity;

class CMagicSpell {
public:
    using Body = int (CMagicSpell::*)();
    static constexpr int kRaces = 3;
    static constexpr int kSlots = 8;

    // Selection kinds (the low four bits of a unit's flags).
    static constexpr uint32_t kKindsFighters = 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5;
    static constexpr uint32_t kKindsBloodlust = 1u << 2 | 1u << 4 | 1u << 5;
    static constexpr uint32_t kKindsAll = kKindsFighters | 1u << 6 | 1u << 7;
    static constexpr uint32_t kKindBowmen = 1u << 3;
    static constexpr uint32_t kKindsRevaluation = 1u << 2 | 1u << 3 | 1u << 4;

    // The body of a race's slot; null outside the table.
    static Body BodyOf(int race, int slot);
    // Runs the body of the context's race and slot; 0 outside the table.
    int Cast(int slot);

    int SpellDoNothing() { return 0; }
    // The slot's configured effect and sound at (x, y), as after a delayed cast.
    static void ShowSpellEffect(int race, int slot, int x, int y);

    // Sets the bit on up to count units within the radius that match both
    // masks and lack it, each cleared again after the duration.
    int HomlingFlagBitChange(uint32_t playerMask, uint32_t kindMask, uint32_t bit, EFFECT_TYPES effect, int sound);

    int SpellDivinePresent();
    int SpellConvertGood();
    int SpellFoodMoreFish();
    int SpellFoodMoreGame();
    int SpellFoodFasterCrops();
    int SpellConvertTerrain();
    int SpellDefenceShield();
    int SpellDefenceFreezeFoes();
    int SpellDefenceBanFoes();
    int SpellAttackLightningBolt();
    int SpellAttackBloodlust();
    int SpellAttackPunishBowmen();
    int SpellSoldierConvertBarbarians();
    int SpellSoldierFear();
    int SpellSoldierRevaluation();
    int SpellSpecialMoreResources();
    int SpellSpecialThorsHammer();
    int SpellSpecialRainOfStone();

    static const std::array<Body, kRaces * kSlots> m_pSpellFuncs;

    // The attack warning of a lightning bolt on the local player's unit
    // (the attack warnings install it; none without them).
    static void (*s_pSendAttackMessage)(int x, int y);

    int32_t m_iPlayer = 0;
    int32_t m_iRace = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iRadius = 0;
    int32_t m_iCount = 0;
    int32_t m_iDuration = 0;
    uint32_t m_uFlags = 0;
    int32_t m_iCasterId = 0;

private:
    uint32_t AllyMask() const;
    uint32_t EnemyMask() const;
    // The five effects of the fish and resource spells around the target.
    void ShowFiveEffects(EFFECT_TYPES effect) const;
    // Kills the unit and makes one of the type for the player on its element; the new id or 0.
    static int ReplaceUnit(IEntity& unit, int player, int type);
};
