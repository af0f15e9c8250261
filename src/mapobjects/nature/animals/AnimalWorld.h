#pragma once
// The element tests the animals make, each safe off the map (an element
// outside answers blocked, not matching).
#include <cstdint>

namespace AnimalWorld {

inline constexpr int kDx[6] = {1, 1, 0, -1, -1, 0};
inline constexpr int kDy[6] = {0, 1, 1, 0, -1, -1};
inline constexpr uint8_t kFlagBlocked = 0x01;
inline constexpr uint8_t kFlagDark = 0x04;

// The element index, -1 off the map.
int Index(int x, int y);
bool IsDark(int index);
// Landscape high nibble 1.
bool IsGrass(int index);
// Not blocked, no pile, no map object.
bool IsFree(int index);
int MapObjectAt(int index);
void SetMapObject(int index, int id);
// Clears the element only when it holds id.
void ClearMapObject(int index, int id);

} // namespace AnimalWorld
