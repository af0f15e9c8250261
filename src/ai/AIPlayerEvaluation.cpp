/*
 * Measures each player's military strength and stock into a record of 22 plain 32-bit words, and
 * saves and loads those records. EvaluatePlayer stamps the tick and then runs three independent
 * passes over goods, fighters and buildings, which query IAIEnvironment and together assign every
 * field. The fighter and building passes walk weight tables that end at a row with type 0.
 * EvaluateAllPlayers clears all slots before it fills those in use, and Save and Load copy the
 * records word by word in field order.
 */
#include "ai/AIPlayerEvaluation.h"

#include <cstring>

#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"

CAIPlayerEvaluations g_cAIPlayerEvaluations;

namespace {

// One weight row: units of this type add to the count of unitClass and, times value, to its worth.
// unitClass indexes the local arrays in EvaluateWarriors, so it must stay within 1 to 7.
struct SUnitEvalParam {
    int type, unitClass, value;
};

// Counted over all units of the type.
constexpr SUnitEvalParam s_sMilitaryUnitEvalParams[] = {
    {29, 3, 2}, {30, 3, 3}, {31, 3, 4},  // swordsmen
    {32, 4, 2}, {33, 4, 3}, {34, 4, 4},  // bowmen
    {35, 5, 3}, {36, 5, 4}, {37, 5, 5},  // medics
    {38, 5, 3}, {39, 5, 4}, {40, 5, 5},  // axe warriors
    {41, 5, 3}, {42, 5, 4}, {43, 5, 5},  // blowgun warriors
    {44, 6, 10},                         // squad leader
    {45, 7, 0},                          // priest
    {0, 0, 0},
};
// Counted over the units outside buildings.
constexpr SUnitEvalParam s_sMilitaryUnitEvalParamsEx[] = {
    {29, 1, 2}, {30, 1, 3}, {31, 1, 4}, {32, 2, 2}, {33, 2, 3}, {34, 2, 4}, {0, 0, 0},
};

// One row for a building type and its weight; like the unit tables, the list stops at type 0, so
// no real entry may use that type.
struct SBuildingEvalParam {
    int type, value;
};
constexpr SBuildingEvalParam s_sMilitaryBuildingEvalParams[] = {{46, 1}, {47, 2}, {48, 4}, {0, 0}};

constexpr int kSmallTower = 46, kBigTower = 47, kCastle = 48;
constexpr int kSitesAndFinished = 2;
// The record is 88 bytes, which gives 22 words; Save and Load both size their buffers by this.
constexpr int kWords = static_cast<int>(sizeof(CAIPlayerEvaluation) / 4);

} // namespace

void CAIPlayerEvaluation::Clear()
{
    // Works on raw bytes, as Save and Load do, so the record must stay trivially copyable: a
    // virtual method or a member such as a string would break all three.
    std::memset(this, 0, sizeof *this);
}

// Needs no Clear beforehand, because the three passes overwrite every field, so one player can be
// refreshed alone.
void CAIPlayerEvaluation::EvaluatePlayer(int player)
{
    m_iTick = static_cast<int32_t>(IAIEnvironment::m_uTickCounter);
    EvaluateGoods(player);
    EvaluateWarriors(player);
    EvaluateBuildings(player);
}

void CAIPlayerEvaluation::EvaluateGoods(int player)
{
    m_iSwords = IAIEnvironment::PlayerGoodAmount(player, GOOD_SWORD);
    m_iBows = IAIEnvironment::PlayerGoodAmount(player, GOOD_BOW);
    // Only Vikings and Mayas have a third weapon here. With 4 swords, 3 bows and 2 battle axes a
    // Viking player gets 9 weapons; for a race in the default case the total is swords plus bows.
    switch (IAIEnvironment::PlayerRace(player)) {
    case RACE_VIKING: m_iRaceWeapons = IAIEnvironment::PlayerGoodAmount(player, GOOD_BATTLEAXE); break;
    case RACE_MAYA: m_iRaceWeapons = IAIEnvironment::PlayerGoodAmount(player, GOOD_BLOWGUN); break;
    default: m_iRaceWeapons = 0; break;
    }
    m_iWeapons = m_iSwords + m_iBows + m_iRaceWeapons;
    m_iGold = IAIEnvironment::PlayerGoodAmount(player, GOOD_GOLDBAR);
}

void CAIPlayerEvaluation::EvaluateWarriors(int player)
{
    // Indexed directly by class number, so slot 0 stays unused.
    int32_t count[kClasses + 1] = {};
    int32_t value[kClasses + 1] = {};
    for (const SUnitEvalParam* p = s_sMilitaryUnitEvalParams; p->type != 0; ++p) {
        const int n = IAIEnvironment::HomlingGetNumberOfHomlings(player, p->type);
        count[p->unitClass] += n;
        value[p->unitClass] += n * p->value;
    }
    // Classes 1 and 2 count the swordsmen and bowmen of classes 3 and 4 again, but only the listed
    // ones. The two pairs overlap and must never be added together.
    for (const SUnitEvalParam* p = s_sMilitaryUnitEvalParamsEx; p->type != 0; ++p) {
        const int n = IAIEnvironment::HomlingGetNumberOfListedHomlings(player, p->type);
        count[p->unitClass] += n;
        value[p->unitClass] += n * p->value;
    }
    for (int c = 1; c <= kClasses; ++c)
        m_iClass[c - 1] = count[c];
    // The field sums take all swordsmen and bowmen, the reserve sums only the listed ones; both
    // share classes 5 to 7. Three units of type 31, one of them listed, and two of type 38 give 5
    // field units worth 3 * 4 + 2 * 3 = 18, and 3 reserve units worth 4 + 6 = 10.
    m_iFieldUnits = count[3] + count[4] + count[5] + count[6] + count[7];
    // Class 7 is left out of both value sums; its only row has value 0, so a nonzero value there
    // would have no effect until it is added here.
    m_iFieldValue = value[3] + value[4] + value[5] + value[6];
    m_iReserveUnits = count[1] + count[2] + count[5] + count[6] + count[7];
    m_iReserveValue = value[1] + value[2] + value[5] + value[6];
}

void CAIPlayerEvaluation::EvaluateBuildings(int player)
{
    m_iSmallTowers = IAIEnvironment::BuildingGetNumberOfBuildings(player, kSmallTower, kSitesAndFinished);
    m_iBigTowers = IAIEnvironment::BuildingGetNumberOfBuildings(player, kBigTower, kSitesAndFinished);
    m_iCastles = IAIEnvironment::BuildingGetNumberOfBuildings(player, kCastle, kSitesAndFinished);
    m_iMilitaryBuildings = 0;
    m_iMilitaryBuildingValue = 0;
    // The totals follow the table, while the three counts above are fixed by type, so a new table
    // row changes only the totals. Two small towers, one big tower and one castle give 4 buildings
    // worth 2 + 2 + 4 = 8.
    for (const SBuildingEvalParam* p = s_sMilitaryBuildingEvalParams; p->type != 0; ++p) {
        const int n = IAIEnvironment::BuildingGetNumberOfBuildings(player, p->type, kSitesAndFinished);
        m_iMilitaryBuildings += n;
        m_iMilitaryBuildingValue += n * p->value;
    }
}

void CAIPlayerEvaluation::DbgPrint(int player) const
{
    IAIEnvironment::DbgTracePrintF("Player %i evaluation...", player);
    // Prints classes 3 to 7, as m_iClass starts at class 1.
    IAIEnvironment::DbgTracePrintF("F-S/B/U/L, P:      %5i, %5i, %5i, %5i, %5i", m_iClass[2], m_iClass[3], m_iClass[4],
                                   m_iClass[5], m_iClass[6]);
    IAIEnvironment::DbgTracePrintF("Units (Value):     %5i, %5i", m_iFieldUnits, m_iFieldValue);
    IAIEnvironment::DbgTracePrintF("Towers & castles:  %5i, %5i, %5i", m_iSmallTowers, m_iBigTowers, m_iCastles);
    IAIEnvironment::DbgTracePrintF("Buildings (Value): %5i, %5i", m_iMilitaryBuildings, m_iMilitaryBuildingValue);
}

void CAIPlayerEvaluations::Clear()
{
    for (CAIPlayerEvaluation& e : m_aPlayers)
        e.Clear();
}

void CAIPlayerEvaluations::EvaluateAllPlayers()
{
    // Slots above the highest player id would otherwise keep the results of an earlier evaluation.
    Clear();
    const int n = IAIEnvironment::PlayerHighestPlayerId();
    // The second condition keeps a player id above 8 from running past the array.
    for (int p = 1; p <= n && p < kPlayers; ++p)
        m_aPlayers[p].EvaluatePlayer(p);
}

void CAIPlayerEvaluations::DbgPrint() const
{
    const int n = IAIEnvironment::PlayerHighestPlayerId();
    for (int p = 1; p <= n && p < kPlayers; ++p)
        m_aPlayers[p].DbgPrint(p);
}

void CAIPlayerEvaluations::Save(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kPlayers);
    // Writes all nine slots, unused ones too, so the length is fixed at 9 * 22 = 198 words. The
    // words follow the field declarations, so reordering or adding fields changes the saved
    // format.
    for (const CAIPlayerEvaluation& e : m_aPlayers) {
        int32_t w[kWords];
        std::memcpy(w, &e, sizeof w);
        for (int32_t v : w)
            chunk.SaveUnsigned32(static_cast<uint32_t>(v));
    }
    chunk.SaveSignature(kEndSignature);
}

void CAIPlayerEvaluations::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kPlayers, kPlayers);
    // Everything is read into a local copy first, so an exception partway, even at the end
    // signature, leaves the live records as they were.
    CAIPlayerEvaluation loaded[kPlayers];
    for (CAIPlayerEvaluation& e : loaded) {
        int32_t w[kWords];
        for (int32_t& v : w)
            v = static_cast<int32_t>(chunk.LoadUnsigned32());
        std::memcpy(&e, w, sizeof w);
    }
    chunk.LoadSignature(kEndSignature);
    std::memcpy(m_aPlayers, loaded, sizeof m_aPlayers);
}
