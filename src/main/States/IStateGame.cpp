/*
 * Holds the running-game pointer and turns a fixed-point triangle size into percent.
 */
#include <cstdint>
#include "main/States/IStateGame.h"

IStateGame* g_pGame = nullptr;

float ZoomFactorOfTriangleSize(int triangleSize)
{
    // Widened so the subtraction cannot overflow.
    return static_cast<float>(static_cast<int64_t>(triangleSize) - 0xB0000) * 100.0f / static_cast<float>(1 << 19);
}
