/*
 * Keeps the players' mana and spell costs and carries out their casts. CastSpell checks a cast,
 * then either runs it at once or packs it into a future event, which ExecuteCastSpell unpacks when
 * it falls due; payment and cost growth follow as soon as the cast or the event is accepted.
 * Changes of mana or cost mark the cached cast counts stale, and
 * CalculatePossibleNumberOfCastSpell rebuilds them when asked. InstallMagic connects all this to
 * the vehicles and the game run.
 */
#include "logic/Magic.h"

#include <algorithm>
#include <climits>

#include "logic/IAIMain.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "logic/MagicConfig.h"
#include "logic/MagicSpell.h"
#include "logic/PlayerGameData.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "main/PlayerManager.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleServices.h"
#include "world/Grid.h"
#include "world/WorldManager.h"

CMagic g_cMagic;

namespace {

constexpr int kGoods = 38;

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < CMagic::kSlots;
}

int Draw()
{
    return g_pGameData ? static_cast<int>(g_pGameData->Random()) : 0;
}

// The cost growth per cast in 256ths.
int Increase(bool half)
{
    // Half price also halves the growth: 25 percent gives 64, halved to 12 percent it gives 30.
    const int percent = MagicConfig::g_cSpellCostIncrease.m_iValue >> (half ? 1 : 0);
    return percent * 256 / 100;
}

} // namespace

// Gives -1 for a player outside the game; slot 0 is never a player. The race itself is not bounded
// here, so callers that index the race tables also compare it with kRaces.
int CMagic::RaceOf(int player)
{
    if (player < 1 || player > CPlayerManager::m_iNumberOfPlayer || player >= CPlayerManager::kSlots)
        return -1;
    return CPlayerManager::m_cPlayerInfos[player].m_iRace;
}

CPlayerMagicData* CMagic::DataOf(int player)
{
    if (RaceOf(player) < 0)
        return nullptr;
    CPlayerGameData* data = CPlayerGameData::Of(player);
    return data ? &data->m_cMagic : nullptr;
}

void CMagic::Touch(CPlayerMagicData& d)
{
    // Only marks the cached cast counts; they are wiped at the next calculation.
    d.m_uFlags |= CPlayerMagicData::kFlagStale;
}

void CMagic::SetMana(CPlayerMagicData& d, int64_t mana)
{
    // Callers add and subtract in 64 bits, so nothing overflows before the clamp: mana 5 less 8
    // becomes 0, and a sum beyond INT_MAX stays at INT_MAX.
    d.SetMana(static_cast<int>(std::clamp<int64_t>(mana, 0, INT_MAX)));
    Touch(d);
}

void CMagic::InitMagicData()
{
    for (int p = 1; p < CPlayerManager::kSlots; ++p)
        InitPlayerMagicData(p);
}

void CMagic::InitPlayerMagicData(int player)
{
    CPlayerMagicData* d = DataOf(player);
    if (!d)
        return;
    d->Clear();
    Touch(*d);
    const int race = RaceOf(player);
    // A race without a cost table keeps the costs that Clear left.
    if (race >= kRaces)
        return;
    for (int s = 0; s < kSlots; ++s)
        d->SetSpellCost(s, MagicConfig::BaseCost(race, s));
}

int CMagic::GetCurrentManaAmount(int player)
{
    const CPlayerMagicData* d = DataOf(player);
    return d ? d->Mana() : 0;
}

int CMagic::TotalAmountOfCollectedMana(int player)
{
    const CPlayerMagicData* d = DataOf(player);
    return d ? d->CollectedMana() : 0;
}

int CMagic::GetCurrentSpellCategoryCost(int player, int slot)
{
    const CPlayerMagicData* d = DataOf(player);
    // The result is at least 1, even for an unknown player or slot, so a caller can divide by it.
    if (!d || !ValidSlot(slot))
        return 1;
    const int cost = d->SpellCost(slot);
    return cost > 0 ? cost : 1;
}

int CMagic::GetCurrentSpellCategoryCounter(int player, int slot)
{
    const CPlayerMagicData* d = DataOf(player);
    return d && ValidSlot(slot) ? d->CastCount(slot) : 0;
}

// Gives what would be left after the cast, negative when mana is short: 30 mana against a cost of
// 50 gives -20, at half price 5. An unknown player or slot gives 0, the same as an exact match.
int CMagic::CheckManaForCastSpell(int player, int slot, uint32_t flags)
{
    const CPlayerMagicData* d = DataOf(player);
    if (!d || !ValidSlot(slot))
        return 0;
    int needed = 0;
    if (!(flags & kCastFree))
        needed = d->SpellCost(slot) >> ((flags & kCastHalfPrice) ? 1 : 0);
    return d->Mana() - needed;
}

int CMagic::MagicGetSpellRange(int race, int slot)
{
    if (race == 2 && slot == kFarSlot)
        return kFarRange;
    return MagicConfig::DefaultRange();
}

int CMagic::GetSpellRange(int player, int slot)
{
    const int race = RaceOf(player);
    return race < 0 ? 0 : MagicGetSpellRange(race, slot);
}

void CMagic::GetConvertGoodInfo(int player, int& source, int& result)
{
    // Both results are set before any check, so the caller gets zeros on an early return; a
    // configured good outside the range also becomes 0.
    source = result = 0;
    const int race = RaceOf(player);
    if (race < 0 || race >= kRaces)
        return;
    const SMagicRaceConfig& c = MagicConfig::Race(race);
    source = c.m_pConvertSrc->m_iValue;
    result = c.m_pConvertDst->m_iValue;
    if (source < 0 || source >= kGoods)
        source = 0;
    if (result < 0 || result >= kGoods)
        result = 0;
}

void CMagic::IncreaseMana(int player, int amount)
{
    // Leaves the collected total alone, unlike the donation and the big temple below.
    if (CPlayerMagicData* d = DataOf(player))
        SetMana(*d, static_cast<int64_t>(d->Mana()) + amount);
}

void CMagic::IncreaseManaByDonation(int player)
{
    if (CPlayerMagicData* d = DataOf(player)) {
        const int n = MagicConfig::ManaPerDonation();
        SetMana(*d, static_cast<int64_t>(d->Mana()) + n);
        // The collected total is kept apart from the mana in hand, so spending does not lower it.
        d->SetCollectedMana(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(d->CollectedMana()) + n, INT_MAX)));
    }
}

void CMagic::IncreaseManaByBigTemple(int player)
{
    if (CPlayerMagicData* d = DataOf(player)) {
        const int n = MagicConfig::ManaPerBigTemple();
        SetMana(*d, static_cast<int64_t>(d->Mana()) + n);
        d->SetCollectedMana(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(d->CollectedMana()) + n, INT_MAX)));
    }
}

void CMagic::DecreaseMana(int player, int amount)
{
    if (CPlayerMagicData* d = DataOf(player)) {
        // Compared as unsigned, so a negative amount counts as a huge one and leaves 0 mana
        // instead of adding some.
        const unsigned int mana = static_cast<unsigned int>(d->Mana());
        const unsigned int take = static_cast<unsigned int>(amount);
        SetMana(*d, mana < take ? 0 : static_cast<int64_t>(mana - take));
    }
}

int CMagic::CheckAndDecreaseMana(int player, int amount)
{
    CPlayerMagicData* d = DataOf(player);
    // Takes the whole amount or nothing, and returns 1 only when it was taken.
    if (!d || d->Mana() < amount)
        return 0;
    SetMana(*d, static_cast<int64_t>(d->Mana()) - amount);
    return 1;
}

void CMagic::DecreaseManaAfterWarmachineShot(int player)
{
    // The balance is not checked first; a shortfall ends at 0 through SetMana.
    if (CPlayerMagicData* d = DataOf(player))
        SetMana(*d, static_cast<int64_t>(d->Mana()) - MagicConfig::VikingShotCost());
}

int CMagic::CostCap(int race, int slot)
{
    // The limit is a percentage on top of the base cost: an increase of 200 and a base of 40 give
    // 120.
    return (MagicConfig::g_cSpellCostMaxIncrease.m_iValue + 100) * MagicConfig::BaseCost(race, slot) / 100;
}

int CMagic::GrownCost(int cost, int increase, int cap)
{
    // Grows by at least 1, since the shift rounds small steps away: with an increase of 64, a cost
    // of 100 becomes 125 and a cost of 3 becomes 4. The cap is applied last.
    const int grown = std::max(cost + ((cost * increase) >> 8), cost + 1);
    return std::min(grown, cap);
}

int CMagic::CalculatePossibleNumberOfCastSpell(int player, int slot, uint32_t flags)
{
    CPlayerMagicData* d = DataOf(player);
    const int race = RaceOf(player);
    if (!d || race >= kRaces || !ValidSlot(slot))
        return 0;
    if (flags & kCastFree)
        return kMaxPossibleCasts;
    if (d->m_uFlags & CPlayerMagicData::kFlagStale) {
        d->m_uFlags &= ~CPlayerMagicData::kFlagStale;
        // -1 marks a slot as not counted yet, as 0 is a valid count.
        std::fill(std::begin(d->m_aiPossibleCasts), std::end(d->m_aiPossibleCasts), -1);
    }
    if (d->m_aiPossibleCasts[slot] >= 0)
        return d->m_aiPossibleCasts[slot];
    const bool half = (flags & kCastHalfPrice) != 0;
    const int shift = half ? 1 : 0;
    const int increase = Increase(half);
    const int cap = CostCap(race, slot);
    int64_t mana = d->Mana();
    int cost = d->SpellCost(slot);
    int need = cost >> shift;
    int n = 0;
    // Plays the casts through, with the cost growing after each one. With 250 mana, cost 100,
    // increase 64 and a high cap, it pays 100 and 125, then stops at 156 with 25 left: two casts.
    // The limit on n also ends the loop when the need is 0.
    while (mana >= need && n < kMaxPossibleCasts) {
        if (increase > 0)
            cost = GrownCost(cost, increase, cap);
        ++n;
        mana -= need;
        need = cost >> shift;
    }
    d->m_aiPossibleCasts[slot] = n;
    return n;
}

void CMagic::BuildContext(CMagicSpell& spell, int player, int race, int slot, int x, int y, uint32_t flags,
                          int caster)
{
    const SMagicRaceConfig& c = MagicConfig::Race(race);
    // The lower limit is held to 1 to 1000 and the upper to at most 1000. Limits 3 and 5 add
    // Draw() % 3; an upper limit not above the lower fixes the count and leaves the random state
    // untouched.
    int count = std::clamp((*c.m_pLimitsMin)[static_cast<unsigned>(slot)], 1, 1000);
    const int max = std::min((*c.m_pLimitsMax)[static_cast<unsigned>(slot)], 1000);
    if (max > 0 && max > count)
        count += Draw() % (max - count + 1);
    spell.m_iPlayer = player;
    spell.m_iRace = race;
    spell.m_iX = x;
    spell.m_iY = y;
    spell.m_iRadius = MagicConfig::Radius(race, slot);
    spell.m_iCount = count;
    spell.m_iDuration = MagicConfig::DurationTicks(race, slot);
    spell.m_uFlags = flags;
    spell.m_iCasterId = caster;
}

// Returns 1 when the cast is accepted, 0 when it is refused and -1 when mana is short. Every
// refusal comes before mana, cost or cast count change.
int CMagic::CastSpell(int player, int slot, int x, int y, uint32_t flags, int casterId)
{
    CPlayerMagicData* d = DataOf(player);
    if (!d || !ValidSlot(slot))
        return 0;
    int race = RaceOf(player);
    if (flags & kCastRaceFromFlags) {
        // The race comes from the flags instead of the player. Such a cast is free, immediate,
        // without caster or range check, but still counts for the player's slot.
        race = static_cast<int>((flags & kCastRaceBits) >> 24);
        casterId = 0;
        flags = (flags & ~(kCastDelayed | 7u)) | kCastFree | kCastNoRangeCheck;
    }
    // Checked only now because the race may have come from the flags.
    if (race < 0 || race >= kRaces)
        return 0;
    const int cost = d->SpellCost(slot);
    const bool half = (flags & kCastHalfPrice) != 0;
    const int needed = (flags & kCastFree) ? 0 : cost >> (half ? 1 : 0);
    if (d->Mana() < needed)
        return -1;
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    // Without a caster there is no distance to measure, so an id of 0 or less skips the check.
    if (!(flags & kCastNoRangeCheck) && casterId > 0) {
        const IEntity* caster = CMapObjectMgr::GetEntity(casterId);
        if (!caster || Grid::Distance(x - caster->X(), y - caster->Y()) > MagicGetSpellRange(race, slot))
            return 0;
    }
    if (!(flags & kCastDelayed)) {
        CMagicSpell spell;
        BuildContext(spell, player, race, slot, x, y, flags, casterId);
        if (spell.Cast(slot) == 0)
            return 0;
    } else {
        // A full wheel refuses the cast before anything is paid.
        IFutureEvents* wheel = g_pLogic ? g_pLogic->FutureEvents() : nullptr;
        // Must match the unpacking in ExecuteCastSpell: player in bits 0 to 7, slot in 8 to 15, x
        // above. Player 2, slot 3 and x 100 give 6554370. The second word holds y and only the
        // lower 16 bits of the flags.
        const uint32_t p1 = static_cast<uint32_t>(player) | static_cast<uint32_t>(slot) << 8 |
                            static_cast<uint32_t>(x) << 16;
        const uint32_t p2 = static_cast<uint32_t>(y) | (flags & 0xFFFFu) << 16;
        if (!wheel || wheel->AddFutureEvent32(FUTURE_EVENT_CAST_SPELL, kDelayedCastTicks,
                                              static_cast<uint32_t>(casterId), p1, p2) == 0)
            return 0;
    }
    // A delayed cast is paid here, when it is ordered; ExecuteCastSpell takes no mana.
    if (needed > 0) {
        SetMana(*d, static_cast<int64_t>(d->Mana()) - needed);
        const int increase = Increase(half);
        if (increase > 0) {
            // Growth starts from the full cost even at half price: at 25 percent, a cost of 100
            // takes 50 mana and rises by the halved growth to 111.
            d->SetSpellCost(slot, GrownCost(cost, increase, CostCap(race, slot)));
            Touch(*d);
        }
    }
    // Free casts are counted too, though they do not raise the cost.
    d->SetCastCount(slot, d->CastCount(slot) + 1);
    AIMain::PostAIEvent(kAIEventSpellCast, player, slot, x + y * 65536);
    return 1;
}

void CMagic::ExecuteCastSpell(int casterId, unsigned int packed1, unsigned int packed2)
{
    // A damaged save may carry anything: the table and the map are checked first.
    const int player = static_cast<int>(packed1 & 0xFF);
    // The race is looked up when the event falls due, as the event does not carry it.
    const int race = RaceOf(player);
    const int slot = static_cast<int>((packed1 >> 8) & 0xFF);
    const int x = static_cast<int>(packed1 >> 16);
    const int y = static_cast<int>(packed2 & 0xFFFF);
    const uint32_t flags = packed2 >> 16;
    if (race < 0 || race >= kRaces || !ValidSlot(slot) || !g_cWorld.IsOnMap(x, y))
        return;
    CMagicSpell spell;
    BuildContext(spell, player, race, slot, x, y, flags, casterId);
    spell.Cast(slot);
    // The effect is shown whatever Cast returned.
    CMagicSpell::ShowSpellEffect(race, slot, x, y);
}

namespace {

int VehicleMana(int player)
{
    return CMagic::GetCurrentManaAmount(player);
}

int VehiclePossibleSpells(int player, int slot)
{
    // Flags of 0 ask for the count at full price.
    return CMagic::CalculatePossibleNumberOfCastSpell(player, slot, 0);
}

int VehicleSpellCost(int player, int slot)
{
    return CMagic::GetCurrentSpellCategoryCost(player, slot);
}

} // namespace

void InstallMagic()
{
    g_pMagic = &g_cMagic;
    SVehicleServices& v = VehicleServices();
    v.Mana = &VehicleMana;
    v.PossibleSpells = &VehiclePossibleSpells;
    v.SpellCategoryCost = &VehicleSpellCost;
    v.VikingShotCost = &MagicConfig::VikingShotCost;
    v.DecreaseManaAfterWarmachineShot = &CMagic::DecreaseManaAfterWarmachineShot;
    // Only the hook is set here; the base costs are filled in when the game run calls it.
    GameRunHooks().InitMagicData = &CMagic::InitMagicData;
}
