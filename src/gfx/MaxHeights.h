#pragma once
// The greatest element height of each row, by which the passes extend
// their row ranges: filled when a layer is bound, raised (never lowered)
// as heights grow. A map side is at most kMaxYTableRows.
#include <cstdint>

struct T_GFX_MAP_ELEMENT;

constexpr int kMaxYTableRows = 1024;
extern uint8_t g_uMaxYTable[kMaxYTableRows];

// Rows 0 to side - 1; a side outside 1 to 1024 changes nothing.
void CalcMaxHeights(const T_GFX_MAP_ELEMENT* layer, int side);
