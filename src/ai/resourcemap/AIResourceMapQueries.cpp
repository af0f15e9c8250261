// The notices that keep the resource map current between refreshes, the
// land-type question of the animals and the resource value of a record.
#include "ai/resourcemap/AIResourceMap.h"

#include <cstdint>
#include <cstring>

#include "baselib/ConfigStaticVarInt.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSquareSide = CAIResourceMap::kSquareSide;
constexpr int kDarkFrom = 100;

bool IsFlowerType(int type)
{
    return type >= 184 && type <= 188;
}

bool IsFlower(int pileId)
{
    const IEntity* e = CMapObjectMgr::GetEntity(pileId);
    return e && e->m_uKind == ENTITY_KIND_DECORATION && IsFlowerType(e->m_uType);
}

// In row order: a flower before the first element off the map. A row of
// the square inside the map without any pile id is passed at once, and so
// is a whole square inside the map (the order of its rows does not matter).
bool HoldsFlower(int sx, int sy)
{
    const int x0 = sx * kSquareSide;
    const int y0 = sy * kSquareSide;
    if (g_cWorld.IsOnMap(x0, y0) && g_cWorld.IsOnMap(x0 + kSquareSide - 1, y0 + kSquareSide - 1)) {
        // A row of ids as four words: one test a row.
        static_assert(kSquareSide * sizeof(uint16_t) == 4 * sizeof(uint64_t), "a row is four words");
        const uint16_t* row = g_cWorld.m_pPileIds->m_pData + g_cWorld.WorldIdx(x0, y0);
        uint64_t any = 0;
        for (int y = 0; y < kSquareSide; ++y, row += g_cWorld.Width()) {
            uint64_t words[4];
            std::memcpy(words, row, sizeof words);
            any |= words[0] | words[1] | words[2] | words[3];
        }
        if (any == 0)
            return false;
    }
    for (int y = y0; y < y0 + kSquareSide; ++y) {
        if (!g_cWorld.IsOnMap(x0, y))
            return false;
        const uint16_t* row = g_cWorld.m_pPileIds->m_pData + g_cWorld.WorldIdx(x0, y);
        if (g_cWorld.IsOnMap(x0 + kSquareSide - 1, y)) {
            unsigned any = 0;
            for (int k = 0; k < kSquareSide; ++k)
                any |= row[k];
            if (any == 0)
                continue;
        }
        for (int x = x0; x < x0 + kSquareSide; ++x) {
            if (!g_cWorld.IsOnMap(x, y))
                return false;
            if (IsFlower(row[x - x0]))
                return true;
        }
    }
    return false;
}

} // namespace

void CAIResourceMap::NotifyChange(int x, int y)
{
    if (s_iInitialized && g_cWorld.IsOnMap(x, y))
        RefreshSquare(x / kSquareSide, y / kSquareSide);
}

void CAIResourceMap::NotifyResourceChange(int x, int y, int oldByte, int newByte)
{
    if (!s_iInitialized || !g_cWorld.IsOnMap(x, y))
        return;
    const int sx = x / kSquareSide, sy = y / kSquareSide;
    const int oldKind = (oldByte >> 4) & 0x0F, newKind = (newByte >> 4) & 0x0F;
    const int oldAmount = oldByte & 0x0F, newAmount = newByte & 0x0F;
    if (oldKind >= kKinds || newKind >= kKinds) {
        RefreshSquare(sx, sy);
        return;
    }
    // Every subtraction is checked before any is made: one that would go
    // below zero refreshes the square, which recomputes all of them. The
    // area rows stop at the map's squares, so the border rows stay zero.
    bool underflow = ResourceSum(Record(sx, sy), oldKind) < oldAmount;
    for (int ay = sy - 1; ay <= sy + 1; ++ay)
        for (int ax = sx - 1; ax <= sx + 1; ++ax)
            if (IsSquare(ax, ay) && AreaSum(Record(ax, ay), oldKind) < oldAmount)
                underflow = true;
    if (underflow) {
        RefreshSquare(sx, sy);
        return;
    }
    auto change = [](uint8_t* record, int base, int oldK, int oldA, int newK, int newA) {
        uint16_t v;
        std::memcpy(&v, record + base + 2 * oldK, sizeof v);
        v = static_cast<uint16_t>(v - oldA);
        std::memcpy(record + base + 2 * oldK, &v, sizeof v);
        std::memcpy(&v, record + base + 2 * newK, sizeof v);
        v = static_cast<uint16_t>(v + newA);
        std::memcpy(record + base + 2 * newK, &v, sizeof v);
    };
    change(Record(sx, sy), kResourceSums, oldKind, oldAmount, newKind, newAmount);
    for (int ay = sy - 1; ay <= sy + 1; ++ay)
        for (int ax = sx - 1; ax <= sx + 1; ++ax)
            if (IsSquare(ax, ay))
                change(Record(ax, ay), kAreaSums, oldKind, oldAmount, newKind, newAmount);
}

void CAIResourceMap::NotifyDarkLandChange(int x, int y, bool)
{
    if (s_iInitialized && g_cWorld.IsOnMap(x, y))
        CountLand(x / kSquareSide, y / kSquareSide, false);
}

int CAIResourceMap::IsOfLandtype(int landType, int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= kColumns || sy >= kColumns)
        return 0;
    const uint8_t* r = Record(sx, sy);
    const int trees = ResourceSum(r, kTreeKind);
    const uint8_t bits = r[kLandBits];
    switch (landType) {
    case ANIMAL_LAND_GRASS: return trees < g_cResourceMapPlainTrees;
    case ANIMAL_LAND_PLAIN: return trees >= g_cResourceMapPlainTrees && trees < g_cResourceMapLightTrees;
    case ANIMAL_LAND_LIGHTFOREST: return trees >= g_cResourceMapLightTrees && trees < g_cResourceMapDeepTrees;
    case ANIMAL_LAND_DEEPFOREST: return trees >= g_cResourceMapDeepTrees;
    case ANIMAL_LAND_SNOW: return (bits & 0x40) != 0;
    case ANIMAL_LAND_ROCKS: return (bits & 0x20) != 0;
    case ANIMAL_LAND_WATER: return (bits & 0x02) != 0;
    case ANIMAL_LAND_DARK: return r[kDarkCount] > kDarkFrom;
    case ANIMAL_LAND_TOWN: return CWarMap::List(sx, sy, CWarMap::kBuildings).count != 0;
    case ANIMAL_LAND_FLOWERFX: return HoldsFlower(sx, sy);
    case ANIMAL_LAND_COAST: return (bits & 0x02) != 0 && r[kClassCounts] != 0;
    case ANIMAL_LAND_RIVER: return (bits & 0x04) != 0;
    case ANIMAL_LAND_DESERT: return (bits & 0x08) != 0;
    case ANIMAL_LAND_SWAMP: return (bits & 0x10) != 0;
    default: return 0;
    }
}

const CAIResourceEvalParams::SParams CAIResourceEvalParams::s_sParams[CAIResourceMap::kKinds] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 4},
};

int64_t CAIResourceEvalParams::Evalute9(const uint8_t* record)
{
    int64_t value = 0;
    for (int k = 0; k < CAIResourceMap::kKinds; ++k) {
        const int64_t n = CAIResourceMap::AreaSum(record, k);
        value += s_sParams[k].c0 + s_sParams[k].c1 * n + s_sParams[k].c2 * n * n;
    }
    return value;
}
