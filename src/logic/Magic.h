#pragma once
// Mana and spell casting of the three spell-casting races: the mana
// balance, the current cost of each spell slot (it grows with each paid
// cast), the count of casts, the range of a cast and the delayed cast of
// a priest. One object, g_cMagic (g_pMagic); every operation takes the
// player number and works on the player's CPlayerMagicData, whose words
// are read and written only through its mask pairs. An invalid player
// (outside 1 to the number of players) gets 0 and changes nothing.
#include <cstdint>

#include "logic/IMagic.h"

class CPlayerMagicData;
class CMagicSpell;

class CMagic final : public IMagic {
public:
    static constexpr int kSlots = 8;
    static constexpr int kRaces = 3;
    static constexpr uint32_t kDelayedCastTicks = 12;
    static constexpr int kFarSlot = 4;       // the Maya slot that reaches any target
    static constexpr int kFarRange = 2048;
    static constexpr int kMaxPossibleCasts = 99;
    static constexpr int kEffectTypes = 85;
    static constexpr int kSounds = 96;

    // Casting flags.
    static constexpr uint32_t kCastFree = 0x1;
    static constexpr uint32_t kCastHalfPrice = 0x2;
    static constexpr uint32_t kCastNoRangeCheck = 0x4;
    static constexpr uint32_t kCastRaceBits = 0x7000000;
    static constexpr uint32_t kCastRaceFromFlags = 0x8000000;
    static constexpr uint32_t kCastDelayed = 0x10000000;

    static constexpr int kAIEventSpellCast = 1;

    // Every player's data cleared and stale, costs at their race's base
    // (the Zovi Vurud keep cleared costs).
    static void InitMagicData();
    static void InitPlayerMagicData(int player);

    static int GetCurrentManaAmount(int player);
    static int TotalAmountOfCollectedMana(int player);
    // 1 for an invalid player or slot or a cost not above 0.
    static int GetCurrentSpellCategoryCost(int player, int slot);
    static int GetCurrentSpellCategoryCounter(int player, int slot);
    // Mana minus the cost needed; negative means too little mana.
    static int CheckManaForCastSpell(int player, int slot, uint32_t flags);
    static int GetSpellRange(int player, int slot);
    static int MagicGetSpellRange(int race, int slot);
    // The race's convert-good pair, each 0 when not a good.
    static void GetConvertGoodInfo(int player, int& source, int& result);

    static void IncreaseMana(int player, int amount);
    static void IncreaseManaByDonation(int player);
    static void IncreaseManaByBigTemple(int player);
    // Mana less the amount, 0 when it has less (unsigned compare).
    static void DecreaseMana(int player, int amount);
    // 0 and nothing changed when the mana is below the amount, else 1.
    static int CheckAndDecreaseMana(int player, int amount);
    static void DecreaseManaAfterWarmachineShot(int player);

    // How often the slot can be cast with the present mana (0 to 99),
    // cached until mana or a cost changes.
    static int CalculatePossibleNumberOfCastSpell(int player, int slot, uint32_t flags);
    // 1 cast (or booked, with kCastDelayed), 0 refused, -1 too little mana.
    static int CastSpell(int player, int slot, int x, int y, uint32_t flags, int casterId);
    // The booked half of a delayed cast, 12 ticks later.
    void ExecuteCastSpell(int casterId, unsigned int packed1, unsigned int packed2) override;

protected:
    int DoCastSpell(int player, int slot, int x, int y, uint32_t flags, int casterId) override
    {
        return CastSpell(player, slot, x, y, flags, casterId);
    }
    int SpellRange(int race, int slot) override { return MagicGetSpellRange(race, slot); }

public:
    static void DbgPrint(int) {}

    // The cost after a paid cast: grown by increase/256, at least by 1, at most cap.
    static int GrownCost(int cost, int increase, int cap);
    static int CostCap(int race, int slot);
    // The race of a valid player, -1 for an invalid one.
    static int RaceOf(int player);

private:
    static CPlayerMagicData* DataOf(int player);
    static void Touch(CPlayerMagicData& d);
    static void SetMana(CPlayerMagicData& d, int64_t mana);
    // The context of a cast: count drawn, radius and duration read.
    static void BuildContext(CMagicSpell& spell, int player, int race, int slot, int x, int y, uint32_t flags,
                             int caster);
};

extern CMagic g_cMagic;

// g_pMagic and the vehicles' and game run's entries.
void InstallMagic();
