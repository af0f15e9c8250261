/*
 * Holds the per-player counters as flat arrays and changes them in step with the game. Feeders
 * find a player's record, check the type, then move the count of that type together with its
 * total. Update derives the rest from those counts: land shares first, then the fighting
 * strengths, and last a one-time copy of the goods once a team has won. Init must run when the
 * number of players and their races are known, because the base of each strength comes from them.
 */
#include "logic/Statistic.h"

#include <algorithm>
#include <cstring>

#include "baselib/ConfigStaticVarInt.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyTypes.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "logic/IAIMain.h"
#include "logic/IHomlingMgr.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "world/ITiling.h"

using namespace StatIdx;

// Defined here, beside g_cStatistic which the logic references, so the linker keeps them.
CStaticConfigVarInt s_cFightingStrengthDivisor("Logic", "FightingStrengthDivisor", 1000);
CStaticConfigVarInt s_cDbgIgnoreFightingStrength("Logic", "DbgIgnoreFightingStrength", 0);

CStatistic g_cStatistic;
bool CStatistic::m_bWonStateSaved = false;

namespace {

// A player outside the manager's slots reads as race 0, so callers need no check of their own.
int PlayerRace(int player)
{
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
}

bool InRange(int v, int count)
{
    return v >= 0 && v < count;
}

// Without a Homling manager every type is class 0, which AddHomling then counts as a civilian.
int WarriorClass(int type)
{
    return g_pHomlingMgr ? g_pHomlingMgr->HomlingWarriorType(type) : 0;
}

// Decides what kSoldiers and GetProducedSoldiers count. The excluded classes other than 0 belong
// to neither soldiers nor civilians, so those two counters need not add up to kAllHomlings.
bool IsSoldierClass(int c)
{
    return c != 0 && c != 1 && c != 6 && c != 7 && c != 14;
}

} // namespace

CStatistic::CStatistic()
{
    Clear();
}

// Turns the material built in into offence and defence around a neutral 256, then raises the two
// maxima. It reads nothing but this player's record and global settings, so it can be repeated at
// will and yields the same result for the same counts.
int CStatistic::SPlayerStatistic::CalculateFightingStrength(int player)
{
    int32_t* v = m_aValue;
    int offence = 256;
    int defence = 256;
    // A base of 256 marks a player whose strength does not depend on material: both values stay
    // 256. Init gives it to the dark race alone, since its formula for the others yields at most
    // 153.
    if (v[kStrengthBase] != 256) {
        // Eyecatcher material is already part of this sum, because AddBuilding books it in both
        // groups. Gold counts double.
        const int a = v[kBoards] + v[kStones] + 2 * v[kGoldBars];
        const int e = v[kEyeBoards] + v[kEyeStones] + 2 * v[kEyeGoldBars];
        const int control = InRange(player, CPlayerManager::kSlots) ? CPlayerManager::m_cPlayerInfos[player].m_iControl : 0;
        const bool strongAI = (control == 2 || control == 3) && g_pAIMain && g_pAIMain->IsInitialised() &&
                              g_pAIMain->GetDifficultyLevel(player) > 1;
        // A strong AI gets all its material twice; anyone else gets it once, with the eyecatcher
        // part two more times. For 60 ordinary boards and 10 eyecatcher boards, a is 70 and e is
        // 10, so s is 140 or 90.
        const int s = strongAI ? 2 * a : a + 2 * e;
        // A configured divisor below 1 would divide by zero or turn the sign, so 1000 takes its
        // place.
        int d = s_cFightingStrengthDivisor.m_iValue;
        if (d < 1)
            d = 1000;
        int l = v[kStrengthBase] + (s * 256 + 127) / d;
        // Growth flattens in steps: full up to 128, half up to 256, a quarter up to 320, then an
        // eighth up to the cap of 384. With base 128, divisor 1000 and s 2000, l starts at 128 +
        // 512 = 640; x is 256, y is 64 and l ends at 320. The cap is reached from a starting value
        // of 1152.
        if (l > 128) {
            const int x = (l - 128) >> 1;
            l = 128 + x;
            if (l > 256) {
                const int y = (x - 128) >> 1;
                l = 256 + y;
                if (l > 320)
                    l = std::min(320 + ((y - 64) >> 1), 384);
            }
        }
        // In game mode 3 offence is a quarter of l but at least 1, and defence does not grow: l
        // 128 gives 32 and 256.
        if (g_pGameData && g_pGameData->m_iGameMode == 3) {
            offence = l <= 3 ? 1 : l >> 2;
            defence = 256;
        } else {
            offence = l;
            // Defence never drops below 256 and gains half of what l has above it, so l 320 gives
            // 288.
            defence = l > 256 ? 256 + ((l - 256) >> 1) : 256;
        }
    }
    v[kDefence] = defence;
    v[kOffence] = offence;
    v[kMaxDefence] = std::max(v[kMaxDefence], defence);
    v[kMaxOffence] = std::max(v[kMaxOffence], offence);
    return offence;
}

// The feeders' check of the player: null tells them to leave without a change.
CStatistic::SPlayerStatistic* CStatistic::Record(int player)
{
    return InRange(player, kSlots) ? &m_aPlayer[player] : nullptr;
}

// Guards the whole record, not a single block: a type past the end of its block would read the
// neighbouring counter. Callers that pass on a type from outside must check it first, as GetGood
// does.
int CStatistic::Value(int player, int index) const
{
    return InRange(player, kSlots) && InRange(index, kCount) ? m_aPlayer[player].m_aValue[index] : 0;
}

void CStatistic::Clear()
{
    std::memset(m_aPlayer, 0, sizeof(m_aPlayer));
}

// Starts a new game's counters. Slot 0 and the slots above the number of players stay zero,
// strength base included.
void CStatistic::Init()
{
    Clear();
    // A later game of the same run must freeze its own economy counts.
    m_bWonStateSaved = false;
    const int n = std::clamp(static_cast<int>(CPlayerManager::m_iNumberOfPlayer), 0, CPlayerManager::kMaxPlayers);
    if (n == 0)
        return;
    for (int p = 1; p <= n; ++p) {
        // The more players, the smaller the base: 128 for two, 96 for four, 64 for eight. The base
        // has to be set before the strength is calculated from it.
        m_aPlayer[p].m_aValue[kStrengthBase] = PlayerRace(p) == RACE_DARK ? 256 : 768 / (n + 4);
        m_aPlayer[p].CalculateFightingStrength(p);
    }
    for (int p = 1; p <= n; ++p)
        m_aPlayer[p].CalculateFightingStrength(p);
}

// Books what the players own at the start as produced. The counts per type are overwritten but the
// totals are added to, so it fits one call while the produced counts are still zero; a second call
// would raise the totals alone.
void CStatistic::UpdateStartStatistic()
{
    struct SRange {
        int from, to, all, count;
    };
    static constexpr SRange kRanges[] = {
        {kHomlings, kProducedHomlings, kAllProducedHomlings, EconomyTypes::kHomlingTypes},
        {kBuildings, kProducedBuildings, kAllProducedBuildings, BUILDING_TYPE_COUNT},
        {kVehicles, kProducedVehicles, kAllProducedVehicles, EconomyTypes::kVehicleTypes},
        {kGoods, kProducedGoods, kAllProducedGoods, GOOD_TYPE_COUNT},
    };
    // Goes over all possible players, not just those in the game; unused records hold zeros.
    // kMaxPlayers must stay below kSlots for this index.
    for (int p = 1; p <= CPlayerManager::kMaxPlayers; ++p) {
        int32_t* v = m_aPlayer[p].m_aValue;
        for (const SRange& r : kRanges) {
            int sum = 0;
            for (int t = 0; t < r.count; ++t) {
                v[r.to + t] = v[r.from + t];
                sum += v[r.from + t];
            }
            v[r.all] += sum;
        }
    }
}

void CStatistic::UpdateLandShares()
{
    const int n = std::clamp(static_cast<int>(CPlayerManager::m_iNumberOfPlayer), 0, CPlayerManager::kMaxPlayers);
    for (int p = 1; p <= n; ++p) {
        int32_t* v = m_aPlayer[p].m_aValue;
        const int owned = g_pTiling ? g_pTiling->NumberOfOwnedLandElements(p) : 0;
        const int land = g_pTiling ? g_pTiling->NumberOfLandElements() : 0;
        // The product is widened to 64 bits so that a large map cannot overflow it, and the
        // percentage is rounded down: 1 element of 3 gives 33. If the map reports no land, the
        // plain owned count is stored instead of dividing by zero.
        v[kLandShare] = land != 0 ? static_cast<int>(static_cast<int64_t>(owned) * 100 / land) : owned;
        v[kMaxLandShare] = std::max(v[kMaxLandShare], v[kLandShare]);
    }
}

// The freeze comes last and happens once per game, at the first refresh that sees a winning team.
void CStatistic::Update()
{
    UpdateLandShares();
    const int n = std::clamp(static_cast<int>(CPlayerManager::m_iNumberOfPlayer), 0, CPlayerManager::kMaxPlayers);
    // Mana reads 0 until the magic keeps it.
    for (int p = 1; p <= n; ++p) {
        m_aPlayer[p].m_aValue[kMana] = 0;
        m_aPlayer[p].m_aValue[kCollectedMana] = 0;
    }
    for (int p = 1; p <= n; ++p)
        m_aPlayer[p].CalculateFightingStrength(p);
    if (g_pGameType && g_pGameType->m_iWinningTeam > 0 && !m_bWonStateSaved)
        FreezeEcoStatistic();
}

// Refreshes the source as well as this object. The won flag is shared by all instances, so a
// freeze set off here is made in the source's records and reaches this object through the copy.
void CStatistic::Update(CStatistic& source)
{
    source.Update();
    std::memcpy(m_aPlayer, source.m_aPlayer, sizeof(m_aPlayer));
}

void CStatistic::FreezeEcoStatistic()
{
    if (m_bWonStateSaved)
        return;
    m_bWonStateSaved = true;
    // Takes every slot, since after this AddGood no longer touches the frozen block. Both blocks
    // must list the goods in the same order and number.
    for (SPlayerStatistic& r : m_aPlayer)
        std::memcpy(&r.m_aValue[kFrozenGoods], &r.m_aValue[kGoods], sizeof(int32_t) * GOOD_TYPE_COUNT);
}

// Not a plain reader: it recomputes the shares of all players in the game and may raise their
// maxima.
int CStatistic::GetLandSizePercent(int player)
{
    UpdateLandShares();
    return Value(player, kLandShare);
}

int CStatistic::UsedBuildingMaterial(int player) const
{
    return Value(player, kMaterial);
}

void CStatistic::AddGood(int player, int good, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(good, GOOD_TYPE_COUNT))
        return;
    r->m_aValue[kGoods + good] += n;
    r->m_aValue[kAllGoods] += n;
    // Until the win the frozen count follows each addition. DecGood does not touch it: after
    // adding 5 and taking 2 the goods show 3 and the frozen count 5, and adding 1 more sets both
    // to 4.
    if (!m_bWonStateSaved)
        r->m_aValue[kFrozenGoods + good] = r->m_aValue[kGoods + good];
}

void CStatistic::DecGood(int player, int good, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(good, GOOD_TYPE_COUNT))
        return;
    // Takes no more than is there, and the same amount from the total, so the total stays the sum
    // of the types: with 3 held and n 5 both fall by 3.
    const int m = std::min(r->m_aValue[kGoods + good], n);
    r->m_aValue[kGoods + good] -= m;
    r->m_aValue[kAllGoods] -= m;
}

void CStatistic::AddProducedGoods(int player, int good, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(good, GOOD_TYPE_COUNT))
        return;
    r->m_aValue[kProducedGoods + good] += n;
    r->m_aValue[kAllProducedGoods] += n;
}

void CStatistic::AddHomling(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    r->m_aValue[kHomlings + type] += 1;
    r->m_aValue[kAllHomlings] += 1;
    const int c = WarriorClass(type);
    if (c == 0)
        r->m_aValue[kCivilians] += 1;
    if (IsSoldierClass(c))
        r->m_aValue[kSoldiers] += 1;
}

// Must be given the type the Homling was counted under, because the class derived from it picks
// the further counters to lower. Each counter stops at zero by itself.
void CStatistic::DecHomling(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    auto dec = [](int32_t& v) {
        if (v > 0)
            --v;
    };
    dec(r->m_aValue[kHomlings + type]);
    dec(r->m_aValue[kAllHomlings]);
    const int c = WarriorClass(type);
    if (c == 0)
        dec(r->m_aValue[kCivilians]);
    if (IsSoldierClass(c))
        dec(r->m_aValue[kSoldiers]);
}

void CStatistic::AddProducedHomling(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    r->m_aValue[kProducedHomlings + type] += 1;
    r->m_aValue[kAllProducedHomlings] += 1;
}

// Production is kept per type without a soldier total, so the sum is built from the classes on
// each call.
int CStatistic::GetProducedSoldiers(int player) const
{
    int n = 0;
    for (int type = 0; type < EconomyTypes::kHomlingTypes; ++type)
        if (IsSoldierClass(WarriorClass(type)))
            n += Value(player, kProducedHomlings + type);
    return n;
}

// Also serves removal, with a negative n that takes back count and material alike. The costs are
// looked up on every call, so a removal cancels the addition only while the player's race and the
// cost table are the same. Without a table entry the building still counts, but with no material.
void CStatistic::AddBuilding(int player, int type, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, BUILDING_TYPE_COUNT))
        return;
    int32_t* v = r->m_aValue;
    v[kBuildings + type] += n;
    v[kAllBuildings] += n;
    const SBuildingInfos* info = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(PlayerRace(player), type) : nullptr;
    const int stones = info ? info->m_iStoneCost : 0;
    const int boards = info ? info->m_iBoardCost : 0;
    const int gold = info ? info->m_iGoldCost : 0;
    v[kBoards] += n * boards;
    v[kStones] += n * stones;
    v[kGoldBars] += n * gold;
    // Gold counts once here, unlike in the fighting strength.
    v[kMaterial] += n * (stones + boards + gold);
    // Relies on the twelve eyecatcher types having consecutive numbers.
    if (type >= BUILDING_EYECATCHER01 && type <= BUILDING_EYECATCHER12) {
        v[kEyeBoards] += n * boards;
        v[kEyeStones] += n * stones;
        v[kEyeGoldBars] += n * gold;
    }
    // The strength follows at once, so the maxima can also record a peak between two refreshes.
    r->CalculateFightingStrength(player);
}

void CStatistic::AddProducedBuilding(int player, int type, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, BUILDING_TYPE_COUNT))
        return;
    r->m_aValue[kProducedBuildings + type] += n;
    r->m_aValue[kAllProducedBuildings] += n;
}

// Counts the capture for both sides, each on its own: if one player is out of range, the other is
// still counted. The owned building counts are not moved here.
void CStatistic::AddCaptureBuilding(int capturer, int previousOwner, int type)
{
    if (!InRange(type, BUILDING_TYPE_COUNT))
        return;
    if (SPlayerStatistic* r = Record(capturer))
        r->m_aValue[kCaptured + type] += 1;
    if (SPlayerStatistic* r = Record(previousOwner))
        r->m_aValue[kLostToCapture + type] += 1;
}

void CStatistic::ChangeResidenceSpace(int player, int delta)
{
    if (SPlayerStatistic* r = Record(player))
        r->m_aValue[kResidenceSpace] += delta;
}

void CStatistic::AddVehicle(int player, int type, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kVehicleTypes))
        return;
    r->m_aValue[kVehicles + type] += n;
    r->m_aValue[kAllVehicles] += n;
}

// Limited like DecGood, so neither the type's count nor the total is taken down by more than the
// type holds.
void CStatistic::DecVehicle(int player, int type, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kVehicleTypes))
        return;
    const int m = std::min(r->m_aValue[kVehicles + type], n);
    r->m_aValue[kVehicles + type] -= m;
    r->m_aValue[kAllVehicles] -= m;
}

void CStatistic::AddProducedVehicle(int player, int type, int n)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kVehicleTypes))
        return;
    r->m_aValue[kProducedVehicles + type] += n;
    r->m_aValue[kAllProducedVehicles] += n;
}

void CStatistic::IncKillsOfType(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    r->m_aValue[kKills + type] += 1;
    r->m_aValue[kAllKills] += 1;
}

void CStatistic::IncLossesOfType(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    r->m_aValue[kLosses + type] += 1;
    r->m_aValue[kAllLosses] += 1;
}

void CStatistic::IncBuildingLosses(int player)
{
    if (SPlayerStatistic* r = Record(player))
        r->m_aValue[kBuildingLosses] += 1;
}

// The type is checked against the Homling range because the vehicle kill and loss blocks are as
// wide as the Homling ones.
void CStatistic::IncKillsVehicleOfType(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    r->m_aValue[kVehicleKills + type] += 1;
    r->m_aValue[kAllVehicleKills] += 1;
}

void CStatistic::IncLossesVehicleOfType(int player, int type)
{
    SPlayerStatistic* r = Record(player);
    if (!r || !InRange(type, EconomyTypes::kHomlingTypes))
        return;
    r->m_aValue[kVehicleLosses + type] += 1;
    r->m_aValue[kAllVehicleLosses] += 1;
}

int CStatistic::GetGood(int player, int good) const
{
    return InRange(good, GOOD_TYPE_COUNT) ? Value(player, kGoods + good) : 0;
}

// Sums classes 1 to 6 from the current counts. This is another set than the kSoldiers counter,
// which leaves out 1 and 6 but takes in classes above 7, so the two results can differ.
int CStatistic::GetSoldiers(int player) const
{
    int sum = 0;
    for (int t = 0; t < EconomyTypes::kHomlingTypes; ++t) {
        const int c = WarriorClass(t);
        if (c >= 1 && c <= 6)
            sum += Value(player, kHomlings + t);
    }
    return sum;
}

// Built from produced counts, so a tower lost later still counts; the mine and food totals below
// likewise ignore what was used up.
int CStatistic::GetTotalTowers(int player) const
{
    return Value(player, kProducedBuildings + BUILDING_GUARDTOWERSMALL) +
           Value(player, kProducedBuildings + BUILDING_GUARDTOWERBIG) + Value(player, kProducedBuildings + BUILDING_CASTLE);
}

int CStatistic::GetTotalMineProduction(int player) const
{
    return Value(player, kProducedGoods + GOOD_COAL) + Value(player, kProducedGoods + GOOD_GOLDORE) +
           Value(player, kProducedGoods + GOOD_IRONORE) + Value(player, kProducedGoods + GOOD_SULFUR);
}

int CStatistic::GetTotalFood(int player) const
{
    return Value(player, kProducedGoods + GOOD_BREAD) + Value(player, kProducedGoods + GOOD_FISH) +
           Value(player, kProducedGoods + GOOD_MEAT);
}

// One bed is needed per carrier; other Homling types do not count.
int CStatistic::GetResidenceNeed(int player) const
{
    return Value(player, kHomlings + EconomyTypes::kHomlingCarrier);
}

// Asks the economy sectors for the beds and does not read the kResidenceSpace counter.
int CStatistic::GetResidenceSpace(int player) const
{
    return g_cESMgr.GetNrOfCurrentTotalBeds(player);
}
