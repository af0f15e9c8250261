#pragma once
// The derived bits of the bound landscape layer: which ground types may
// border each other, the dark-land flag with the dark-crossing bits of the
// elements around it, and the slope shade. Every element touched gets its
// redraw bit. Only the gfx engine calls these, on the layer it bound.
#include <array>
#include <cstdint>

struct T_GFX_MAP_ELEMENT;

// One row per ground type: the types that may border it, ended by -1. A
// type may always border itself; the table is one-sided (a placement is
// checked against the list of the type placed).
extern const std::array<std::array<int16_t, 16>, 256> AllowedCrossings;

void SetCrossingSystemMapAccess(int side, T_GFX_MAP_ELEMENT* layer);
// 1 when type may be placed at (x, y) (index = x + y * side), else 0; the
// neighbours read are marked for redraw either way.
int CheckField(int x, int y, int index, int type);
// Sets (dark and not water) or clears the dark-land flag of (x, y) and
// updates the dark-crossing bits around it; start and end are the first
// and last row touched. (x, y) must lie on the map.
void SetDarkLandFlag(int x, int y, bool dark, int& start, int& end);
// The dark-crossing bit of (x, y) and, unless onlyThis, of its neighbours.
void EnsureDarkCrossingBit(int index, int x, int y, bool onlyThis);
// The shade of the element and, unless onlyThis, of those above and below.
void RefreshShading(int index, bool onlyThis);
