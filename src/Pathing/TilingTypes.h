#pragma once
// The two tilings, the tile ids with a meaning of their own, and the bits
// of a tile's type word.
#include <cstdint>

enum T_TILING_TYPE : int {
    TILING_TYPE_NORMAL = 0,    // land, open-water and shore tiles in layer 0
    TILING_TYPE_CATAPULT = 1,  // elements with two free steps on every side, layer 1
};

namespace TileId {
inline constexpr int kOwnerTiles = 9;      // ids 0 to 8: one per owner
inline constexpr int kFreeHead = 9;
inline constexpr int kFirst = 10;
inline constexpr int kLast = 32766;
inline constexpr int kFreeTail = 32767;
inline constexpr int kCount = 32768;
inline constexpr int kUsable = kLast - kFirst + 1;  // 32757

constexpr bool IsValid(unsigned int id) { return id >= static_cast<unsigned int>(kFirst) && id <= static_cast<unsigned int>(kLast); }
} // namespace TileId

namespace TileType {
inline constexpr uint32_t kOwnerMask = 0x0000000F;
inline constexpr uint32_t kOwnerBitsMask = 0x00001FF0;
inline constexpr uint32_t kSizeMask = 0x003FE000;
inline constexpr int kSizeShift = 13;
inline constexpr int kMaxSize = 256;
inline constexpr uint32_t kOddColumn = 0x00400000;
inline constexpr uint32_t kOddRow = 0x00800000;
inline constexpr uint32_t kShore = 0x04000000;
inline constexpr uint32_t kCatapult = 0x08000000;
inline constexpr uint32_t kLand = 0x10000000;
inline constexpr uint32_t kWater = 0x20000000;
inline constexpr uint32_t kRough = 0x40000000;
inline constexpr int kPropertyShift = 28;
// Tiles of one sector share one of these.
inline constexpr uint32_t kKindMask = 0x3C000000;
// Type words above this are no tile.
inline constexpr uint32_t kFree = 0xFFFFFFFF;
inline constexpr uint32_t kHead = 0xFFFFFFFD;
inline constexpr uint32_t kTail = 0xFFFFFFFE;

constexpr uint32_t OwnerBit(int owner) { return 0x10u << owner; }
constexpr int Owner(uint32_t type) { return static_cast<int>(type & kOwnerMask); }
constexpr int Size(uint32_t type) { return static_cast<int>((type & kSizeMask) >> kSizeShift); }
constexpr uint32_t WithSize(uint32_t type, int size) { return (type & ~kSizeMask) | (static_cast<uint32_t>(size) << kSizeShift); }
constexpr uint32_t WithoutSize(uint32_t type) { return type & ~kSizeMask; }
// The odd-column and odd-row bits of the square of element (x, y).
constexpr uint32_t SquareBits(int x, int y) { return ((x & 16) ? kOddColumn : 0) | ((y & 16) ? kOddRow : 0); }
// The type word of a land or open-water element of an owner.
constexpr uint32_t Normal(int owner, int x, int y, uint8_t property)
{
    return static_cast<uint32_t>(owner) | OwnerBit(owner) | SquareBits(x, y) | (static_cast<uint32_t>(property & 0x0F) << kPropertyShift);
}
constexpr uint32_t Catapult(int x, int y) { return kCatapult | SquareBits(x, y); }
} // namespace TileType
