#include "gfx/MaxHeights.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/GfxCell.h"

uint8_t g_uMaxYTable[kMaxYTableRows];

namespace {

// A bound layer of a million elements is read whole, so a row is taken 128
// elements per step without a branch or a loop inside the step: the checked
// builds then check one copy per block instead of every access, pointer
// step and comparison. With SSE2 the step is 32 sixteen-byte maxima;
// elsewhere the block's 64 64-bit words of two elements are compared lane
// by lane.

// The height bytes of the two elements of a word, each moved into the low
// byte of its 32-bit lane, wherever the host's byte order puts them.
constexpr int kHeightByte = offsetof(T_GFX_MAP_ELEMENT, m_uGfx0);
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
constexpr int kHeightShift = 8 * (std::endian::native == std::endian::little ? kHeightByte : 3 - kHeightByte);

uint64_t Heights(uint64_t word)
{
    return word >> kHeightShift & 0x000000FF000000FFull;
}

// The greater of two lanes each, for lanes of 0 to 255: 256 + b - a keeps
// its bit 8 exactly when b >= a.
uint64_t LaneMax(uint64_t a, uint64_t b)
{
    const uint64_t difference = (b | 0x0000010000000100ull) - a;
    const uint64_t bGreater = (difference >> 8 & 0x0000000100000001ull) * 0xFF;
    return (b & bGreater) | (a & ~bGreater);
}

constexpr int kBlock = 128;
constexpr std::size_t kBlockWords = kBlock / 2;

struct SLanes {
    uint64_t even = 0, odd = 0;
};

// One block's words at fixed places, inlined into the row's loop so that
// the checked builds see accesses of a local array at constant offsets.
template <std::size_t... I>
[[gnu::always_inline]] inline SLanes BlockMax(SLanes lanes, const uint64_t (&words)[kBlockWords],
                                              std::index_sequence<I...>)
{
    ((lanes.even = LaneMax(lanes.even, Heights(words[2 * I])),
      lanes.odd = LaneMax(lanes.odd, Heights(words[2 * I + 1]))),
     ...);
    return lanes;
}

#if defined(__SSE2__)
constexpr std::size_t kBlockVectors = kBlock * sizeof(T_GFX_MAP_ELEMENT) / sizeof(__m128i);

// The bytewise maxima of one block's vectors: every byte keeps to its place
// in its element, so the height bytes meet only heights.
template <std::size_t... I>
[[gnu::always_inline]] inline __m128i BlockMaxBytes(__m128i most, const __m128i (&block)[kBlockVectors],
                                                   std::index_sequence<I...>)
{
    ((most = _mm_max_epu8(most, block[I])), ...);
    return most;
}

// The full blocks' greatest height, sixteen bytes a step; the row's blocks
// are copied into local ones first, which the checked builds check once.
constexpr int kMostBlocks = kMaxYTableRows / kBlock;
static_assert(kMostBlocks * kBlock == kMaxYTableRows, "a bound row is whole blocks and a rest");

int FullBlocksMax(const T_GFX_MAP_ELEMENT* row, int blocks)
{
    constexpr auto kVectors = std::make_index_sequence<kBlockVectors>();
    __m128i most = _mm_setzero_si128();
    __m128i copy[kMostBlocks][kBlockVectors];
    blocks = blocks < kMostBlocks ? blocks : kMostBlocks;
    std::memcpy(copy, row, static_cast<std::size_t>(blocks) * sizeof copy[0]);
    for (int b = 0; b < blocks; ++b)
        most = BlockMaxBytes(most, copy[b], kVectors);
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), most);
    int greatest = 0;
    for (std::size_t e = 0; e < 16; e += sizeof(T_GFX_MAP_ELEMENT))
        greatest = bytes[e + kHeightByte] > greatest ? bytes[e + kHeightByte] : greatest;
    return greatest;
}
#endif

int RowMax(const T_GFX_MAP_ELEMENT* row, int side)
{
    constexpr auto kPairs = std::make_index_sequence<kBlockWords / 2>();
    SLanes lanes;
    uint64_t words[kBlockWords];
    int x = 0;
#if defined(__SSE2__)
    const int fromBlocks = FullBlocksMax(row, side / kBlock);
    x = side / kBlock * kBlock;
#else
    const int fromBlocks = 0;
    for (; x + kBlock <= side; x += kBlock) {
        std::memcpy(words, row + x, sizeof words);
        lanes = BlockMax(lanes, words, kPairs);
    }
#endif
    // The rest's pairs, beside lanes of height 0.
    if (const int rest = (side - x) / 2) {
        std::memset(words, 0, sizeof words);
        std::memcpy(words, row + x, static_cast<std::size_t>(rest) * sizeof words[0]);
        lanes = BlockMax(lanes, words, kPairs);
        x += 2 * rest;
    }
    const uint64_t both = LaneMax(lanes.even, lanes.odd);
    const int low = static_cast<int>(both & 0xFF);
    const int high = static_cast<int>(both >> 32 & 0xFF);
    int greatest = low > high ? low : high;
    greatest = fromBlocks > greatest ? fromBlocks : greatest;
    if (x < side && GfxCell::Height(row[x]) > greatest)
        greatest = GfxCell::Height(row[x]);
    return greatest;
}

} // namespace

void CalcMaxHeights(const T_GFX_MAP_ELEMENT* layer, int side)
{
    if (!layer || side < 1 || side > kMaxYTableRows)
        return;
    for (int y = 0; y < side; ++y)
        g_uMaxYTable[y] = static_cast<uint8_t>(RowMax(layer + static_cast<long>(y) * side, side));
}
