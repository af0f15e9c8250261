#pragma once
// A developer switch of the placement test (set by the scripts' debug
// table): while non-zero, a port or shipyard is not checked one element
// further out.
#include <cstdint>

extern uint8_t g_bDbgDisableAdditionalWaterBuildingCheck;
