#pragma once
// The ground tests of ambient life, by element. The distance-2 elements are
// the twelve spiral offsets 7 to 18, numbered 0 to 11 in that order; an
// element off the map fails every test.
#include <cstdint>

namespace AmbientGround {

inline constexpr int kRing2First = 7;
inline constexpr int kRing2Count = 12;

// The spiral offset of distance-2 number k (0..11).
int Ring2Dx(int k);
int Ring2Dy(int k);

// Landscape high nibble 1.
bool IsGrass(int x, int y);
// Grass with grass among the distance-2 elements.
bool CheckButterflyUnderground(int x, int y);
bool CheckButterflyUndergroundFast(int x, int y);
// Land a bird flies over (landscape 16..47 or 112..127, not dark) with
// such land among the distance-2 elements.
bool CheckBirdUnderground(int x, int y);
// Open sea (landscape 7, third gfx byte without 0x20) here and on every
// distance-2 element inside the map.
bool CheckSeagullUnderground(int x, int y);
// Landscape high nibble 0 or 3.
bool CheckSeagullUndergroundFast(int x, int y);

} // namespace AmbientGround
