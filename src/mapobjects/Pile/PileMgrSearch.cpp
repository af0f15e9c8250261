// The pile manager's searches: the nearest source pile of an offer list,
// goods dropped on the ground, and the goods of one race seen by another.
#include <algorithm>

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/IPileRole.h"
#include "mapobjects/RaceTypes.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

struct SGoodPair {
    int32_t foreign;
    int32_t own;
};

constexpr int kPairsPerRace = 9;

// Per race the goods it does not use and its own good in their place,
// ended by a pair whose first value is 0.
constexpr SGoodPair kGoodConvertTable[RACE_COUNT][kPairsPerRace] = {
    {{GOOD_AGAVE, GOOD_GRAIN},
     {GOOD_BATTLEAXE, GOOD_SWORD},
     {GOOD_BLOWGUN, GOOD_BOW},
     {GOOD_GOAT, GOOD_SHEEP},
     {GOOD_HONEY, GOOD_GRAIN},
     {GOOD_MEAD, GOOD_WINE},
     {GOOD_TEQUILA, GOOD_WINE},
     {GOOD_PIG, GOOD_SHEEP},
     {0, 0}},
    {{GOOD_AGAVE, GOOD_HONEY},
     {GOOD_BLOWGUN, GOOD_BATTLEAXE},
     {GOOD_GOAT, GOOD_PIG},
     {GOOD_SHEEP, GOOD_PIG},
     {GOOD_TEQUILA, GOOD_MEAD},
     {GOOD_WINE, GOOD_MEAD},
     {0, 0}},
    {{GOOD_BATTLEAXE, GOOD_BLOWGUN},
     {GOOD_HONEY, GOOD_AGAVE},
     {GOOD_MEAD, GOOD_TEQUILA},
     {GOOD_SHEEP, GOOD_GOAT},
     {GOOD_PIG, GOOD_GOAT},
     {GOOD_WINE, GOOD_TEQUILA},
     {0, 0}},
    {{0, 0}},
};

// The good as the owner of the element sees it.
int GoodForElement(int good, int index)
{
    const int owner = WorldOwnerId(index);
    if (owner <= 0 || owner >= CPlayerManager::kSlots)
        return good;
    return CPileMgr::ConvertGoodType(good, CPlayerManager::m_cPlayerInfos[owner].m_iRace);
}

// Walkable land, owned or not: goods may lie outside every economy.
bool FreeForDrop(int index)
{
    return (g_cWorld.Flags(index) & CPileMgr::kDropBlockingFlags) == 0 && g_cWorld.RawPileId(index) == 0 &&
           g_cWorld.MapObjectId(index) == 0 && CTiles::LandSectorIdAt(index) != 0;
}

} // namespace

int CPileMgr::ConvertGoodType(int good, int race)
{
    if (race < 0 || race >= RACE_COUNT)
        return good;
    for (const SGoodPair& p : kGoodConvertTable[race]) {
        if (p.foreign == 0)
            break;
        if (p.foreign == good)
            return p.own;
    }
    return good;
}

int CPileMgr::GetNearestPile(int first, int x, int y) const
{
    unsigned int best = ~0u;
    int bestId = 0;
    // The links come from the sectors; a damaged list must not hold the walk.
    int steps = 0;
    for (CPile* p = PileAt(first); p && steps <= kMaxPiles; p = PileAt(p->m_uClassValue2), ++steps) {
        if (p->Amount() == p->m_uAmountLeaving)
            continue;
        int d = Grid::Distance(x - p->X(), y - p->Y());
        if (IPileRole* role = p->Role())
            role->ReassessDistance(p, d);
        if (static_cast<unsigned int>(d) < best) {
            best = static_cast<unsigned int>(d);
            bestId = p->m_uId;
        }
    }
    return bestId;
}

int CPileMgr::GetNearestPileIDOfferGood(int player, int x, int y, int good) const
{
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    const CEcoSector* sector = g_cESMgr.GetEcoSector(CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x, y)));
    if (!sector || sector->m_uPlayer != player)
        return 0;
    return GetNearestPile(sector->GetGoodOffer(good), x, y);
}

int CPileMgr::SearchSpaceForGoods(int x, int y, int good, int n)
{
    int left = n;
    int placed = 0;
    const auto& offsets = CSpiralOffsets::m_sOffsets;
    for (int i = 0; i < kDropSteps && left > 0; ++i) {
        const int px = x + offsets[static_cast<size_t>(i)].dx, py = y + offsets[static_cast<size_t>(i)].dy;
        if (g_cWorld.IsOnMap(px, py)) {
            const int index = g_cWorld.WorldIdx(px, py);
            CPile* p = PileAt(g_cWorld.RawPileId(index));
            if (p && p->m_uRoleId == kRoleLoose && p->m_uGood == GoodForElement(good, index) &&
                p->Amount() + p->m_uAmountComing < CPile::kMaxAmount) {
                const int add = p->IncreaseUnforeseen(
                    std::min(CPile::kMaxAmount - p->Amount() - p->m_uAmountComing, left));
                left -= add;
                placed += add;
            }
        }
        if (i < kDropLag || left <= 0)
            continue;
        const int bx = x + offsets[static_cast<size_t>(i - kDropLag)].dx;
        const int by = y + offsets[static_cast<size_t>(i - kDropLag)].dy;
        if (!g_cWorld.IsOnMap(bx, by) || !FreeForDrop(g_cWorld.WorldIdx(bx, by)))
            continue;
        // Callers drop at most 8; more would overfill the pile, so the rest
        // looks on.
        const int a = std::min(left, static_cast<int>(CPile::kMaxAmount));
        if (!AddPile(bx, by, GoodForElement(good, g_cWorld.WorldIdx(bx, by)), a, kRoleLoose))
            break;
        placed += a;
        left -= a;
    }
    return placed;
}
