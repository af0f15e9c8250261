/*
 * Maintains the derived bits of a square landscape layer stored row by row: it checks which ground
 * types may meet, keeps the dark-land flag and its crossing bits, and computes slope shades.
 * SetCrossingSystemMapAccess has to bind the layer first, since the other functions work through
 * the pointer and side it stores. SetDarkLandFlag changes one element and lets
 * EnsureDarkCrossingBit recompute it and its neighbours; the two share the update range that
 * reports the rows. RefreshShading is independent of this and reads only heights.
 */
#include "gfx/CrossingSystem.h"

#include <array>
#include <cstddef>
#include <initializer_list>

#include "gfx/GfxCell.h"

namespace {

int s_iWorldSize = 0;
T_GFX_MAP_ELEMENT* s_pWorldGfxLayer = nullptr;
int s_iWorldSizeQuad = 0;
int s_iUpdateRangeStart = 0;
int s_iUpdateRangeEnd = 0;

struct SRow {
    int type;
    std::initializer_list<int> neighbours;
};

// The lists are one-sided: 96 may be placed beside 0, as its list holds 0, but 0 may not be placed
// beside 96. A type without a row may be placed only beside itself.
const SRow kAllowed[] = {
    {0, {8, 0, 1}},
    {1, {0, 1, 2}},
    {2, {1, 2, 3}},
    {3, {2, 3, 4}},
    {4, {3, 4, 5}},
    {5, {4, 5, 6}},
    {6, {5, 6, 7}},
    {7, {6, 7}},
    {8, {48, 8, 0}},
    {16, {16, 20, 114, 21, 17, 48, 96, 97, 98, 99, 23, 25, 18, 28, 29}},
    {17, {16, 17, 33}},
    {18, {16, 18}},
    {20, {16, 20, 65}},
    {21, {16, 21, 81}},
    {23, {16, 23, 145}},
    {24, {25, 24}},
    {25, {16, 25, 24}},
    {28, {16, 28, 29}},
    {29, {16, 29, 28}},
    {32, {33, 32, 35}},
    {33, {17, 33, 32}},
    {35, {32, 35, 129}},
    {48, {16, 48, 8}},
    {64, {65, 64}},
    {65, {20, 65, 64}},
    {80, {81, 80}},
    {81, {21, 81, 80}},
    {96, {16, 96, 97, 98, 99, 0, 48, 8}},
    {97, {16, 96, 97, 98, 99, 0, 48, 8}},
    {98, {16, 96, 97, 98, 99, 0, 48, 8}},
    {99, {16, 96, 97, 98, 99, 0, 48, 8}},
    {112, {113, 112}},
    {113, {114, 113, 112}},
    {114, {16, 114, 113}},
    {128, {129, 128}},
    {129, {35, 129, 128}},
    {144, {145, 144}},
    {145, {23, 145, 144}},
};

using Table = std::array<std::array<int16_t, 16>, 256>;

Table BuildTable()
{
    Table t;
    // The -1 fill ends each list. The longest, for type 16, has 15 entries; a list of more than 16
    // would be written past its row.
    for (auto& row : t)
        row.fill(-1);
    for (const SRow& r : kAllowed) {
        std::size_t i = 0;
        for (int n : r.neighbours)
            t[static_cast<std::size_t>(r.type)][i++] = static_cast<int16_t>(n);
    }
    return t;
}

bool OnMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < s_iWorldSize && y < s_iWorldSize;
}

T_GFX_MAP_ELEMENT& At(int x, int y)
{
    return s_pWorldGfxLayer[x + y * s_iWorldSize];
}

bool Allowed(int type, int neighbour)
{
    for (int16_t n : AllowedCrossings[type]) {
        if (n < 0)
            return false;
        if (n == neighbour)
            return true;
    }
    return false;
}

} // namespace

const std::array<std::array<int16_t, 16>, 256> AllowedCrossings = BuildTable();

void SetCrossingSystemMapAccess(int side, T_GFX_MAP_ELEMENT* layer)
{
    s_iWorldSize = side;
    s_pWorldGfxLayer = layer;
    s_iWorldSizeQuad = side * side;
}

int CheckField(int x, int y, int index, int type)
{
    (void)index;
    // Six neighbours, not eight: the fields at (1, -1) and (-1, 1) do not count as touching in
    // this grid.
    static const int kNeighbours[6][2] = {{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}};
    int present[6];
    int count = 0;
    for (const auto& d : kNeighbours) {
        const int nx = x + d[0], ny = y + d[1];
        if (!OnMap(nx, ny))
            continue;
        T_GFX_MAP_ELEMENT& e = At(nx, ny);
        GfxCell::MarkRedraw(e);
        present[count++] = GfxCell::Ground(e);
    }
    // Comes after the marking loop, so the neighbours are redrawn even for a type that has no
    // table row to index.
    if (type < 0 || type > 255)
        return 0;
    for (int i = 0; i < count; ++i)
        if (present[i] != type && !Allowed(type, present[i]))
            return 0;
    return 1;
}

void SetDarkLandFlag(int x, int y, bool dark, int& start, int& end)
{
    const int index = x + y * s_iWorldSize;
    T_GFX_MAP_ELEMENT& e = s_pWorldGfxLayer[index];
    // Water never becomes dark land.
    GfxCell::SetBit2(e, GfxCell::kDarkLandBit, dark && GfxCell::Ground(e) > 7);
    GfxCell::MarkRedraw(e);
    // The range starts as this one row and grows in EnsureDarkCrossingBit to y - 1 and y + 1, or
    // less at the map's edge.
    s_iUpdateRangeStart = s_iUpdateRangeEnd = y;
    EnsureDarkCrossingBit(index, x, y, false);
    start = s_iUpdateRangeStart;
    end = s_iUpdateRangeEnd;
}

void EnsureDarkCrossingBit(int index, int x, int y, bool onlyThis)
{
    (void)index;
    if (!OnMap(x, y))
        return;
    if (y < s_iUpdateRangeStart)
        s_iUpdateRangeStart = y;
    if (y > s_iUpdateRangeEnd)
        s_iUpdateRangeEnd = y;
    T_GFX_MAP_ELEMENT& e = At(x, y);
    static const int kRing[6][2] = {{-1, -1}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}};
    int count = GfxCell::IsDarkLand(e) ? 1 : 0;
    for (const auto& d : kRing) {
        const int nx = x + d[0], ny = y + d[1];
        if (!OnMap(nx, ny))
            continue;
        T_GFX_MAP_ELEMENT& n = At(nx, ny);
        if (GfxCell::IsDarkLand(n))
            ++count;
        GfxCell::MarkRedraw(n);
    }
    // The count covers the element and its ring, 0 to 7. A single dark element gives each of its
    // neighbours a count of 1 and so the crossing bit, but gets none itself because it is dark.
    GfxCell::SetBit2(e, GfxCell::kDarkCrossingBit, count != 0 && count != 7 && !GfxCell::IsDarkLand(e));
    if (onlyThis)
        return;
    static const int kOrder[6][2] = {{1, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, -1}, {0, -1}};
    for (const auto& d : kOrder) {
        const int nx = x + d[0], ny = y + d[1];
        // Passing true ends the recursion after one step; a neighbour off the map returns before
        // it can widen the range.
        EnsureDarkCrossingBit(nx + ny * s_iWorldSize, nx, ny, true);
    }
}

namespace {

void ShadeOne(int index)
{
    const int y = index / s_iWorldSize;
    T_GFX_MAP_ELEMENT& e = s_pWorldGfxLayer[index];
    // On the first and last row the element's own height stands in for the missing neighbour.
    const int above = y > 0 ? GfxCell::Height(s_pWorldGfxLayer[index - s_iWorldSize]) : GfxCell::Height(e);
    const int below = y < s_iWorldSize - 1 ? GfxCell::Height(s_pWorldGfxLayer[index + s_iWorldSize]) : GfxCell::Height(e);
    // Steep slopes wrap around modulo 16, as the shades always have.
    const int d = above - below;
    // Halves rounding down, below zero too: 3 gives 1, and -3 gives -2 where plain division would
    // give -1.
    const int half = d >= 0 ? d / 2 : -((-d + 1) / 2);
    const int shade = above == below ? GfxCell::kFlatShade : ((GfxCell::kFlatShade + half) % 16 + 16) % 16;
    GfxCell::SetShade(e, shade);
    GfxCell::MarkRedraw(e);
}

} // namespace

void RefreshShading(int index, bool onlyThis)
{
    // The index test also keeps ShadeOne from dividing by a side of 0, because s_iWorldSizeQuad is
    // then 0 and every index fails.
    if (!s_pWorldGfxLayer || index < 0 || index >= s_iWorldSizeQuad)
        return;
    ShadeOne(index);
    if (onlyThis)
        return;
    // A shade is taken from the heights above and below, so a changed height shows in the shades
    // of those two rows.
    const int y = index / s_iWorldSize;
    if (y > 0)
        ShadeOne(index - s_iWorldSize);
    if (y < s_iWorldSize - 1)
        ShadeOne(index + s_iWorldSize);
}
