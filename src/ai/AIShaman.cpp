/*
 * Finds shaman targets by scanning for enemy civilians and, in the wide search, scoring enemy
 * buildings in the start position's land sector. The wide search stores team, enemy mask and
 * sector in the shared object, and the scoring methods read them from there, so they depend on the
 * latest such search. Both searches change x and y only when they return 1.
 */
#include "ai/AIShaman.h"

#include "ai/IAIEnvironment.h"
#include "mapobjects/Scanner.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSquareSide = 16;

CAIShaman s_cAIShaman;

int SectorAt(int x, int y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    // Off the map the sector is 0, which cannot match a search because that needs a positive
    // sector.
    if (x < 0 || y < 0 || x >= w || y >= w)
        return 0;
    return IAIEnvironment::WorldSectorId(x + y * w);
}

} // namespace

IAIShaman* g_pAIShaman = &s_cAIShaman;

const int32_t CAIShaman::s_iAITargetBuildingsForShamans[kTargetTypes] = {41, 4, 1};

int CAIShaman::EvaluateTargetPosition(int x, int y) const
{
    const int n = CScanner::CountCiviliansAndFindNearestInSector(x, y, kCivilianRadius, m_iEnemyMask, nullptr);
    int foreign = 0;
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    if (x >= 0 && y >= 0 && x < w && y < w && x / kSquareSide < CInfluMap::kColumns &&
        y / kSquareSide < CInfluMap::kRows - 2) {
        const uint16_t* v = CInfluMap::Square(x / kSquareSide, y / kSquareSide);
        // The own team's entry is taken off entry 0; with a team outside 1 to 8 nothing is
        // subtracted.
        foreign = static_cast<int>(v[0]) - (m_iTeam >= 1 && m_iTeam <= 8 ? static_cast<int>(v[m_iTeam]) : 0);
    }
    // Any civilian at all earns a bonus of 100: 3 civilians and foreign 40 give 24 + 40 + 100 =
    // 164, none gives 40.
    return 8 * n + foreign + (n > 0 ? 100 : 0);
}

void CAIShaman::FindBetterTargetBuilding(int player, int type, int& x, int& y, int& best) const
{
    for (int id = IAIEnvironment::BuildingGetFirstBuildingId(player, type); id > 0;
         id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id)) {
        const int ensign = IAIEnvironment::BuildingPackedEnsignPosition(id);
        const int ex = Y16X16::X(ensign), ey = Y16X16::Y(ensign);
        if (SectorAt(ex, ey) != m_iSector)
            continue;
        const int score = EvaluateTargetPosition(ex, ey);
        // The caller's best carries over between calls, so a later type must score strictly higher
        // to replace an earlier find.
        if (score > best) {
            best = score;
            x = ex;
            y = ey;
        }
    }
}

int CAIShaman::FindGlobalTargetForShaman(int player, uint32_t playerMask, int& x, int& y)
{
    m_iPlayer = player;
    m_iTeam = player >= 1 && player <= 8 ? CAlliances::m_sData[CAlliances::Team(player)] : 0;
    m_iEnemyMask = static_cast<int32_t>(CAlliances::EnemyMaskOf(player));
    m_iStartX = x;
    m_iStartY = y;
    m_iSector = SectorAt(x, y);
    if (m_iSector <= 0)
        return 0;
    // Picks which building type is tried first. With k 2 the order is 1, 41 and then 4.
    const uint32_t k = (IAIEnvironment::NextRandomState() >> 16) % kTargetTypes;
    const int highest = IAIEnvironment::PlayerHighestPlayerId();
    // The mask has 32 bits, so shifting for a player above 32 would be undefined.
    for (int p = 1; p <= highest && p <= 32; ++p) {
        if (!(playerMask >> (p - 1) & 1u))
            continue;
        int best = 0, bx = 0, by = 0;
        FindBetterTargetBuilding(p, s_iAITargetBuildingsForShamans[k % kTargetTypes], bx, by, best);
        FindBetterTargetBuilding(p, s_iAITargetBuildingsForShamans[(k + 1) % kTargetTypes], bx, by, best);
        // The third type is a fallback, tried only when the first two scored nothing above 0.
        if (best == 0)
            FindBetterTargetBuilding(p, s_iAITargetBuildingsForShamans[(k + 2) % kTargetTypes], bx, by, best);
        if (best > 0) {
            x = bx;
            y = by;
            return 1;
        }
    }
    return 0;
}

int CAIShaman::FindNearTargetForShaman(int player, int radius, int& x, int& y)
{
    // Stays negative when the scan finds no civilian, which is how failure is recognised.
    int nearest = -1;
    CScanner::CountCiviliansAndFindNearestInSector(x, y, radius, static_cast<int>(CAlliances::EnemyMaskOf(player)),
                                                   &nearest);
    if (nearest < 0)
        return 0;
    x = Y16X16::X(nearest);
    y = Y16X16::Y(nearest);
    return 1;
}
