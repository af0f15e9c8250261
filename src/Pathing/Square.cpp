/*
 * Turns one 16 by 16 square of the map into tiles. A fill method writes a type word or kNoTile for
 * each element, CalcSquareComponents groups equal neighbours into components and areas, and
 * CalcSquareTiles reserves a tile per non-empty area, writes its id into the layer and fills the
 * record. The steps hand their results on through the members of the object, so they must run in
 * this order for one square before another is begun. The normal fill reads both tile-id layers, so
 * it must come before the catapult layer of the square is overwritten with tile ids.
 */
#include "Pathing/Square.h"

#include "Pathing/TilesEx.h"
#include "Pathing/TilingWorld.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/LandscapeProperties.h"
#include "world/WaterFlags.h"
#include "world/Y16X16.h"

CSquare s_cSquare;

// The owner comes from the tile the element holds now, so the normal layer must still carry ids of
// valid records when a square is filled again. For non-land the shore, coastal and obstacle state
// is read from flag bits in the catapult layer.
void CSquare::InitAndFillTypeMapNormal(int x0, int y0)
{
    m_iX0 = x0;
    m_iY0 = y0;
    m_iNonLand = m_iWithoutTile = 0;
    const unsigned short* layer0 = ITiling::m_pTileIds[TILING_TYPE_NORMAL];
    const unsigned short* layer1 = ITiling::m_pTileIds[TILING_TYPE_CATAPULT];
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int x = x0 + i, y = y0 + j;
            const int idx = CTilingWorld::Index(x, y);
            const int owner = TileType::Owner(CTiles::m_cTiles[layer0[idx]].m_uType);
            const uint8_t prop = g_cLandscapeProperties[CTilingWorld::LandscapeType(idx)];
            const uint32_t t = TileType::Normal(owner, x, y, prop);
            // 64 bits wide, so that kNoTile (-1) cannot equal a 32-bit type word, not even one
            // with all bits set.
            int64_t v;
            if (prop & LANDSCAPE_PROP_LAND) {
                v = CTilingWorld::IsBlocked(idx) ? int64_t{kNoTile} : int64_t{t};
            } else {
                ++m_iNonLand;
                const uint16_t water = layer1[idx];
                // Shore is tested first, so an element with both a shore and an obstacle flag
                // still gets a tile.
                if (water & WATER_FLAG_SHORE)
                    v = (t & ~TileType::kWater) | TileType::kShore;
                else if (water & (WATER_FLAG_COASTAL | WATER_FLAG_OBSTACLE))
                    v = kNoTile;
                else
                    v = t;
            }
            if (v == kNoTile)
                ++m_iWithoutTile;
            m_iType[j][i] = v;
        }
}

void CSquare::InitAndFillTypeMapCatapult(int x0, int y0)
{
    m_iX0 = x0;
    m_iY0 = y0;
    m_iWithoutTile = 0;
    const int w = CTilingWorld::m_uWorldWidthHeight;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int x = x0 + i, y = y0 + j;
            // The margin is tested before the surrounding indices are formed; elements in the two
            // outermost rows and columns count as without tile.
            bool free = x >= 2 && y >= 2 && x < w - 2 && y < w - 2;
            if (free) {
                const int idx = CTilingWorld::Index(x, y);
                for (int k = 0; k < 19 && free; ++k)
                    free = !CTilingWorld::IsBlocked(idx + CTilingWorld::m_iWorldSurroundingRelIndices[k]);
            }
            if (!free)
                ++m_iWithoutTile;
            m_iType[j][i] = free ? static_cast<int64_t>(TileType::Catapult(x, y)) : kNoTile;
        }
}

int CSquare::NewComponent(uint32_t type)
{
    const int k = m_iComponents++;
    // An area of -1 marks a run that is still open, until EndRun or ConnectAreas gives it one.
    m_iComponentArea[k] = -1;
    m_uComponentType[k] = type;
    return k;
}

// Gives a finished run its own area unless ConnectAreas has already put it in one; k is -1 when no
// run was open.
void CSquare::EndRun(int k)
{
    if (k < 0 || m_iComponentArea[k] >= 0)
        return;
    const int a = m_iAreas++;
    m_iComponentArea[k] = static_cast<int16_t>(a);
    m_iAreaComponentCount[a] = 1;
    m_uAreaComponents[a][0] = static_cast<uint8_t>(k);
}

// The other component must already have an area, which holds for the row above because each row
// closes its last run. An open k just joins; otherwise the higher area is emptied into the lower
// one and stays behind with count 0, so later loops must skip empty areas.
void CSquare::ConnectAreas(int k, int other)
{
    const int a = m_iComponentArea[other];
    const int b = m_iComponentArea[k];
    if (b < 0) {
        m_iComponentArea[k] = static_cast<int16_t>(a);
        m_uAreaComponents[a][m_iAreaComponentCount[a]++] = static_cast<uint8_t>(k);
        return;
    }
    if (a == b)
        return;
    const int low = a < b ? a : b, high = a < b ? b : a;
    for (int i = 0; i < m_iAreaComponentCount[high]; ++i) {
        const int c = m_uAreaComponents[high][i];
        m_iComponentArea[c] = static_cast<int16_t>(low);
        m_uAreaComponents[low][m_iAreaComponentCount[low]++] = static_cast<uint8_t>(c);
    }
    m_iAreaComponentCount[high] = 0;
}

// Looks only at the left, upper left and upper neighbours; the other three hex directions are
// covered when those elements look back. Example with rows A B A and A A A: the first row makes
// components 0, 1, 2 in areas 0, 1, 2. The second continues component 0 and meets component 2 at
// its third element, so area 0 becomes {0, 2} and area 2 is emptied.
void CSquare::CalcSquareComponents()
{
    m_iComponents = m_iAreas = 0;
    for (int j = 0; j < kSide; ++j) {
        int cur = -1;
        for (int i = 0; i < kSide; ++i) {
            const int64_t t = m_iType[j][i];
            if (t == kNoTile) {
                EndRun(cur);
                cur = -1;
                m_iComponent[j][i] = -1;
                continue;
            }
            const bool upLeft = j > 0 && i > 0 && m_iType[j - 1][i - 1] == t;
            const bool up = j > 0 && m_iType[j - 1][i] == t;
            if (cur < 0) {
                if (upLeft)
                    cur = m_iComponent[j - 1][i - 1];
                else if (up)
                    cur = m_iComponent[j - 1][i];
                else
                    cur = NewComponent(static_cast<uint32_t>(t));
            } else {
                if (m_iType[j][i - 1] != t) {
                    EndRun(cur);
                    cur = NewComponent(static_cast<uint32_t>(t));
                }
                // If both upper neighbours have this type, they are adjacent in their row and
                // share a component, so connecting one of them is enough.
                if (upLeft && m_iComponent[j - 1][i - 1] != cur)
                    ConnectAreas(cur, m_iComponent[j - 1][i - 1]);
                else if (up && m_iComponent[j - 1][i] != cur)
                    ConnectAreas(cur, m_iComponent[j - 1][i]);
            }
            m_iComponent[j][i] = static_cast<int16_t>(cur);
        }
        EndRun(cur);
    }
}

// An emptied area gets 0 and uses up no id: with first 100 and the middle one of three areas
// empty, the tiles are 100, 0, 101 and the result is 2.
int CSquare::CalcComponentTileIndices(int first)
{
    int n = 0;
    for (int a = 0; a < m_iAreas; ++a)
        m_iAreaTile[a] = m_iAreaComponentCount[a] > 0 ? first + n++ : 0;
    return n;
}

void CSquare::CalcSquareTiles(T_TILING_TYPE type)
{
    int areas = 0;
    for (int a = 0; a < m_iAreas; ++a)
        if (m_iAreaComponentCount[a] > 0)
            ++areas;
    if (areas == 0)
        return;
    // Works only in push-back mode, which hands out consecutive ids as the numbering below needs.
    const int first = CTilesEx::PushTilesBackUndef(areas);
    if (!first)
        return;  // out of tiles: the elements keep what they hold
    CalcComponentTileIndices(first);
    for (int a = 0; a < m_iAreas; ++a)
        m_iAccCount[a] = m_iAccX[a] = m_iAccY[a] = 0;
    unsigned short* layer = ITiling::m_pTileIds[type];
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int k = m_iComponent[j][i];
            if (k < 0)
                continue;
            const int a = m_iComponentArea[k];
            layer[CTilingWorld::Index(m_iX0 + i, m_iY0 + j)] = static_cast<unsigned short>(m_iAreaTile[a]);
            ++m_iAccCount[a];
            m_iAccX[a] += i;
            m_iAccY[a] += j;
        }
    const int w = CTilingWorld::m_uWorldWidthHeight;
    for (int a = 0; a < m_iAreas; ++a) {
        const int tile = m_iAreaTile[a];
        if (!tile)
            continue;
        const int n = m_iAccCount[a];
        // The mean is rounded down: columns 3 and 4 with origin 32 give 32 + 7 / 2 = 35. An area
        // that kept its components has at least one element, so n is not 0.
        const int mx = m_iX0 + m_iAccX[a] / n, my = m_iY0 + m_iAccY[a] / n;
        int32_t pos = Y16X16::Pack(mx, my);
        // The mean of a bent or ring-shaped area may lie outside it, so the hex points are tried
        // in table order for an element with this id. This needs the ids written above; without a
        // hit the mean stays.
        if (layer[CTilingWorld::Index(mx, my)] != tile) {
            for (int r = 1; r < kHexPoints8Count; ++r) {
                const int x = mx + g_sSurroundingHexPoints8[r].dx, y = my + g_sSurroundingHexPoints8[r].dy;
                if (x < 0 || y < 0 || x >= w || y >= w)
                    continue;
                if (layer[CTilingWorld::Index(x, y)] == tile) {
                    pos = Y16X16::Pack(x, y);
                    break;
                }
            }
        }
        STile& t = CTiles::m_cTiles[tile];
        t = STile{};
        // Areas join only equal type words, so the first component's type stands for the whole
        // area.
        t.m_uType = TileType::WithSize(m_uComponentType[m_uAreaComponents[a][0]], n > TileType::kMaxSize ? TileType::kMaxSize : n);
        t.m_uPosition = static_cast<uint32_t>(pos);
    }
}
