/*
 * Condenses the map into one record per square of 16 by 16 elements: resource sums, ground counts
 * and land bits, plus sums and bits over the 3 by 3 squares around it. Prepare checks the map and
 * clears the records, and Count, which must follow it, fills them from the world's layers. After
 * that Update renews the resource sums a few squares at a time behind a cursor, while ground is
 * recounted through CountLand alone. The SSE2 paths and the plain loops must give the same counts.
 */
#include "ai/resourcemap/AIResourceMap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "baselib/ConfigStaticVarInt.h"
#include "baselib/DbgReport.h"
#include "world/WorldManager.h"

// Sized for the largest map. Squares beyond a smaller map stay zero, which ComputeArea relies on.
uint8_t CAIResourceMap::m_cData[CAIResourceMap::kRows][CAIResourceMap::kColumns][CAIResourceMap::kRecordSize] = {};
// Set once Prepare has accepted the map; Count and Update do nothing while it is 0.
int CAIResourceMap::s_iInitialized = 0;
int CAIResourceMap::s_iSide = 0;
int CAIResourceMap::s_iSquares = 0;
int CAIResourceMap::s_iSquaresPerUpdate = 0;
// The next square Update will refresh, kept from call to call.
int CAIResourceMap::s_iCursorX = 0;
int CAIResourceMap::s_iCursorY = 0;
CAIResourceMap g_cAIResourceMap;

CStaticConfigVarInt g_cResourceMapPlainTrees("ANIMAL_DATA", "PLAIN_TREES", 1);
CStaticConfigVarInt g_cResourceMapLightTrees("ANIMAL_DATA", "LIGHT_TREES", 6);
CStaticConfigVarInt g_cResourceMapDeepTrees("ANIMAL_DATA", "DEEP_TREES", 15);

namespace {

constexpr int kSquareSide = CAIResourceMap::kSquareSide;
constexpr int kElements = kSquareSide * kSquareSide;
// The counts are stored in bytes, but a square has 256 elements: a square wholly of one class is
// stored as 255.
constexpr int kCountMax = 255;
constexpr int kSteepFrom = 8;
// An element with one of these flags is left out of the dark and class counts, though its
// landscape still counts for water and the land bits.
constexpr uint8_t kNotFree = 0x01 | 0x08 | 0x40;
constexpr uint8_t kDark = 0x04;

// Ground class by the high nibble of the landscape type; 7 is counted nowhere.
constexpr int kGroundClass[16] = {7, 1, 4, 7, 2, 7, 7, 7, 7, 3, 7, 7, 7, 7, 7, 7};

// Land bit of each landscape nibble that occurs in a square.
constexpr uint8_t kNibbleBit[16] = {0x02, 0, 0x20, 0, 0x08, 0x10, 0x04, 0, 0x40, 0, 0, 0, 0, 0, 0, 0};

// Stores the low 16 bits; memcpy lets the offset be unaligned. The sums fit: a square holds at
// most 256 * 15 = 3840 of a kind, and nine squares 34560, which needs the word to be read back as
// unsigned.
void SetWord(uint8_t* record, int offset, int value)
{
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(record + offset, &v, sizeof v);
}

int Height(int x, int y, int ownHeight)
{
    // Off the map the element's own height stands in.
    if (!g_cWorld.IsOnMap(x, y))
        return ownHeight;
    return g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uGfx0;
}

// The largest height difference across the element: left to right, up to down and along one
// diagonal. Its own height plays no part: neighbours of 10 and 19 give 9 whatever lies between.
// All the neighbours read must exist, so this is not for the map's edge.
int InnerSlope(const T_GFX_MAP_ELEMENT* land, int w, int i)
{
    const int a = std::abs(land[i - 1].m_uGfx0 - land[i + 1].m_uGfx0);
    const int b = std::abs(land[i - w].m_uGfx0 - land[i + w].m_uGfx0);
    const int c = std::abs(land[i - w - 1].m_uGfx0 - land[i + w + 1].m_uGfx0);
    return std::max(a, std::max(b, c));
}

// The same three differences with the missing neighbours replaced by the element's own height: in
// column 0, a height of 20 beside 26 gives 6 across.
[[gnu::noinline]] int EdgeSlope(const T_GFX_MAP_ELEMENT* land, int w, int x, int y)
{
    const int own = land[x + y * w].m_uGfx0;
    const int a = std::abs(Height(x - 1, y, own) - Height(x + 1, y, own));
    const int b = std::abs(Height(x, y - 1, own) - Height(x, y + 1, own));
    const int c = std::abs(Height(x - 1, y - 1, own) - Height(x + 1, y + 1, own));
    return std::max(a, std::max(b, c));
}

// Inside the map's one-element margin the neighbours are read directly.
int Slope(const T_GFX_MAP_ELEMENT* land, int w, int h, int x, int y)
{
    if (x > 0 && y > 0 && x < w - 1 && y < h - 1)
        return InnerSlope(land, w, x + y * w);
    return EdgeSlope(land, w, x, y);
}

// The ground of one square, counted element by element.
struct SLandCount {
    // Water is counted whatever the flags say, dark only where the element is free.
    int water = 0, dark = 0, flat = 0, steep = 0;
    // Flat and steep together make up class1; the other classes have no slope test.
    int class1 = 0, class2 = 0, class3 = 0, class4 = 0;
    uint8_t bits = 0;  // land bits of the landscape nibbles that occur
    int sums[CAIResourceMap::kKinds] = {};

    void Add(const SLandCount& o)
    {
        water += o.water, dark += o.dark, flat += o.flat, steep += o.steep;
        class1 += o.class1, class2 += o.class2, class3 += o.class3, class4 += o.class4;
        bits |= o.bits;
        for (int k = 0; k < CAIResourceMap::kKinds; ++k)
            sums[k] += o.sums[k];
    }
};

inline void AddGround(SLandCount& c, const T_GFX_MAP_ELEMENT* land, const uint8_t* flagLayer, int w, int h, int x, int y)
{
    // Water and land bits are taken before the flags are tested, so blocked elements still show
    // what land occurs. CountSegment follows the same order of tests.
    const int i = x + y * w;
    const int nibble = land[i].m_uLandscapeType >> 4;
    c.water += nibble == 0;
    c.bits |= kNibbleBit[nibble];
    const uint8_t flags = flagLayer[i];
    if (flags & kNotFree)
        return;
    // A dark element belongs to no ground class, whatever its landscape.
    if (flags & kDark) {
        ++c.dark;
        return;
    }
    switch (kGroundClass[nibble]) {
    case 1: {
        ++c.class1;
        const int flat = Slope(land, w, h, x, y) < kSteepFrom;
        c.flat += flat;
        c.steep += 1 - flat;
        break;
    }
    case 2: ++c.class2; break;
    case 3: ++c.class3; break;
    case 4: ++c.class4; break;
    default: break;
    }
}

// Most elements hold nothing: skipping them keeps the sums out of a chain
// of dependent additions.
inline void AddResource(SLandCount& c, uint8_t byte)
{
    // The high nibble is the kind and the low one the amount: 0x35 adds 5 to kind 3. Kinds from
    // kKinds up are dropped, which also keeps the index within sums.
    if ((byte & 0x0F) && (byte >> 4) < CAIResourceMap::kKinds)
        c.sums[byte >> 4] += byte & 0x0F;
}

constexpr int kMaxSide = CAIResourceMap::kColumns * kSquareSide;

// Subtracts the smaller from the larger, so the result fits a byte without wrapping.
uint8_t AbsDiff(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>(std::max(a, b) - std::min(a, b));
}

// The heights of columns from..to - 1 of row y, in a byte row of their own.
void Heights(uint8_t* out, const T_GFX_MAP_ELEMENT* land, int w, int y, int from, int to)
{
    const T_GFX_MAP_ELEMENT* row = land + y * w;
    int x = from;
#if defined(__SSE2__)
    // The height is the low byte of each four-byte element.
    const __m128i low = _mm_set1_epi32(0xFF);
    // From 0 to 17 the blocks start at 0 and 1, and x ends at 17, leaving the plain loop nothing
    // to do. Ranges under sixteen columns go through that loop alone, as a block moved back would
    // start before from.
    for (; x < to && to - from >= 16; x += 16) {
        // The last sixteen overlap the ones before: the same bytes again.
        x = std::min(x, to - 16);
        const __m128i* in = reinterpret_cast<const __m128i*>(row + x);
        const __m128i a = _mm_and_si128(_mm_loadu_si128(in), low);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(in + 1), low);
        const __m128i c = _mm_and_si128(_mm_loadu_si128(in + 2), low);
        const __m128i d = _mm_and_si128(_mm_loadu_si128(in + 3), low);
        // Each value is at most 255 after the mask, so neither pack saturates and the order of the
        // columns is kept.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
#endif
    for (; x < to; ++x)
        out[x] = row[x].m_uGfx0;
}

// Elements of squares sx0..sx1 - 1 (counts[0] the first) in map row y:
// one of the map's first or last row, element by element.
void CountEdgeRow(SLandCount* counts, const T_GFX_MAP_ELEMENT* land, const uint8_t* flagLayer, const uint8_t* resources,
                  int w, int h, int y, int sx0, int sx1)
{
    // Goes through AddGround, whose slope test copes with missing neighbours; the row above or
    // below may not exist here.
    for (int sx = sx0; sx < sx1; ++sx)
        for (int x = sx * kSquareSide; x < (sx + 1) * kSquareSide; ++x) {
            AddGround(counts[sx - sx0], land, flagLayer, w, h, x, y);
            if (resources)
                AddResource(counts[sx - sx0], resources[x + y * w]);
        }
}

#if defined(__SSE2__)
// The 0xFF bytes of a mask, counted.
inline int CountMask(__m128i mask)
{
    // Each 0xFF becomes 1, and the sum of differences against zero adds them up in two halves of
    // eight bytes, held in words 0 and 4.
    const __m128i s = _mm_sad_epu8(_mm_and_si128(mask, _mm_set1_epi8(1)), _mm_setzero_si128());
    return _mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4);
}

inline int SumBytes(__m128i v)
{
    const __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
    return _mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4);
}

inline bool Any(__m128i mask)
{
    return _mm_movemask_epi8(mask) != 0;
}
#endif

// The resource bytes of sixteen elements in a row.
void AddResources(SLandCount& c, const uint8_t* resources)
{
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(resources));
    // SSE2 has no byte shift, so bits of the neighbouring byte slide in and the mask removes them:
    // 0xA735 becomes 0x0A73, then 0x0A03.
    const __m128i kind = _mm_and_si128(_mm_srli_epi16(r, 4), low);
    const __m128i amount = _mm_and_si128(r, low);
    // One pass per kind: amounts of other kinds are masked to zero before the sum. A kind from
    // kKinds up matches no pass and is dropped, as in AddResource.
    for (int k = 0; k < CAIResourceMap::kKinds; ++k)
        c.sums[k] += SumBytes(_mm_and_si128(amount, _mm_cmpeq_epi8(kind, _mm_set1_epi8(static_cast<char>(k)))));
#else
    for (int k = 0; k < kSquareSide; ++k)
        AddResource(c, resources[k]);
#endif
}

// Sixteen elements of a row inside the map (flat: 1 where the element's
// slope is below steep). The land bytes differ from element to element, so
// no test is a branch; with SSE2 the sixteen go through in vector
// registers. Without resources the sums are left alone.
void CountSegment(SLandCount& c, const T_GFX_MAP_ELEMENT* land, const uint8_t* flags, const uint8_t* resources,
                  const uint8_t* flat)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i words[4];
    // The landscape type is the second byte of the four-byte element, so its high nibble starts at
    // bit 12.
    for (int k = 0; k < 4; ++k)
        words[k] = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(land) + k), 12),
                                 _mm_set1_epi32(0x0F));
    const __m128i nibble =
        _mm_packus_epi16(_mm_packs_epi32(words[0], words[1]), _mm_packs_epi32(words[2], words[3]));
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags));
    const __m128i free = _mm_cmpeq_epi8(_mm_and_si128(f, _mm_set1_epi8(kNotFree)), zero);
    // Ground is free and not dark. Each class test is combined with it, the water test is not.
    const __m128i ground = _mm_and_si128(free, _mm_cmpeq_epi8(_mm_and_si128(f, _mm_set1_epi8(kDark)), zero));
    auto is = [&nibble](int n) { return _mm_cmpeq_epi8(nibble, _mm_set1_epi8(static_cast<char>(n))); };
    const __m128i grass = _mm_and_si128(ground, is(1));
    // The 0 or 1 bytes of flat are turned into full masks by the comparison with zero.
    const __m128i flatGrass =
        _mm_and_si128(grass, _mm_cmpgt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flat)), zero));
    const __m128i water = is(0);
    c.water += CountMask(water);
    // Free elements that are not ground, which leaves the dark ones.
    c.dark += CountMask(_mm_andnot_si128(ground, free));
    const int class1 = CountMask(grass), flatCount = CountMask(flatGrass);
    c.class1 += class1;
    c.flat += flatCount;
    c.steep += class1 - flatCount;
    // The nibbles 1, 4, 9 and 2 repeat kGroundClass for classes 1 to 4, here and in the plain
    // loop; a change to that table must be made in both.
    c.class2 += CountMask(_mm_and_si128(ground, is(4)));
    c.class3 += CountMask(_mm_and_si128(ground, is(9)));
    c.class4 += CountMask(_mm_and_si128(ground, is(2)));
    // These pairs repeat kNibbleBit and must change along with it.
    c.bits |= static_cast<uint8_t>((Any(water) ? 0x02 : 0) | (Any(is(2)) ? 0x20 : 0) | (Any(is(4)) ? 0x08 : 0) |
                                   (Any(is(5)) ? 0x10 : 0) | (Any(is(6)) ? 0x04 : 0) | (Any(is(8)) ? 0x40 : 0));
    if (resources)
        AddResources(c, resources);
#else
    // Byte counters are enough, as each grows by at most 1 for each of sixteen elements.
    uint8_t water = 0, dark = 0, flatGrass = 0, class1 = 0, class2 = 0, class3 = 0, class4 = 0;
    for (int k = 0; k < kSquareSide; ++k) {
        const uint8_t nibble = land[k].m_uLandscapeType >> 4;
        const uint8_t free = (flags[k] & kNotFree) == 0;
        // Both operands are 0 or 1, so the bitwise and works as a logical one without a branch.
        const uint8_t ground = free & ((flags[k] & kDark) == 0);
        water += nibble == 0;
        dark += free - ground;
        const uint8_t grass = ground & (nibble == 1);
        class1 += grass;
        flatGrass += grass & flat[k];
        class2 += ground & (nibble == 4);
        class3 += ground & (nibble == 9);
        class4 += ground & (nibble == 2);
        c.bits |= kNibbleBit[nibble];
    }
    c.water += water, c.dark += dark, c.flat += flatGrass, c.steep += class1 - flatGrass;
    c.class1 += class1, c.class2 += class2, c.class3 += class3, c.class4 += class4;
    if (resources)
        AddResources(c, resources);
#endif
}

// The same for a row inside the map, with the heights of rows y - 1, y and
// y + 1 in byte rows (up, mid, down; columns sx0 * 16 - 1 to sx1 * 16 as
// far as the map goes): the slopes first, for the whole row at once.
void CountInnerRow(SLandCount* counts, const T_GFX_MAP_ELEMENT* land, const uint8_t* flagLayer,
                   const uint8_t* resources, const uint8_t* up, const uint8_t* mid, const uint8_t* down, int w, int y,
                   int sx0, int sx1)
{
    const int x0 = sx0 * kSquareSide, x1 = sx1 * kSquareSide;
    uint8_t flat[kMaxSide];
    // The map's first and last columns lack a neighbour and are left to EdgeSlope below.
    const int inner0 = std::max(x0, 1), inner1 = std::min(x1, w - 1);
    int x = inner0;
#if defined(__SSE2__)
    // Sixteen at a time: the reads stay within columns x - 1 to x + 16.
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // Unsigned subtraction stops at zero, so one of the two directions is 0 and the other the
    // difference: 10 and 19 give 0 or 9, which is 9.
    auto diff = [](__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); };
    const __m128i steepLess = _mm_set1_epi8(kSteepFrom - 1);
    // A single square at the map's left edge has 15 inner columns and so takes the plain loop.
    for (; x < inner1 && inner1 - inner0 >= 16; x += 16) {
        x = std::min(x, inner1 - 16);  // the last sixteen overlap the ones before
        const __m128i a = diff(load(mid + x - 1), load(mid + x + 1));
        const __m128i b = diff(load(up + x), load(down + x));
        const __m128i c = diff(load(up + x - 1), load(down + x + 1));
        const __m128i m = _mm_max_epu8(a, _mm_max_epu8(b, c));
        // SSE2 has no unsigned byte comparison, so the slope is tested by whether the minimum with
        // 7 leaves it unchanged: 7 stays 7 and is flat, 8 becomes 7 and is steep.
        const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(m, steepLess), m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(flat + x), _mm_and_si128(below, _mm_set1_epi8(1)));
    }
#endif
    for (; x < inner1; ++x) {
        const uint8_t a = AbsDiff(mid[x - 1], mid[x + 1]);
        const uint8_t b = AbsDiff(up[x], down[x]);
        const uint8_t c = AbsDiff(up[x - 1], down[x + 1]);
        flat[x] = std::max(a, std::max(b, c)) < kSteepFrom;
    }
    // Filled before the segments are counted, since CountSegment reads all sixteen flat bytes of
    // each square.
    if (x0 == 0)
        flat[0] = EdgeSlope(land, w, 0, y) < kSteepFrom;
    if (x1 == w)
        flat[w - 1] = EdgeSlope(land, w, w - 1, y) < kSteepFrom;
    for (int sx = sx0; sx < sx1; ++sx) {
        const int i = y * w + sx * kSquareSide;
        CountSegment(counts[sx - sx0], land + i, flagLayer + i, resources ? resources + i : nullptr,
                     flat + sx * kSquareSide);
    }
}

// Squares sx0..sx1 - 1 of square row sy (counts[0] the first), row by row.
void CountSquares(SLandCount* counts, const T_GFX_MAP_ELEMENT* land, const uint8_t* flagLayer, const uint8_t* resources,
                  int w, int h, int sy, int sx0, int sx1)
{
    // Three rows of heights that move down the square, so that each map row is unpacked once for
    // all the squares counted together.
    uint8_t rows[3][kMaxSide];
    // One column more on either side for the slopes of the outermost elements, cut off at the
    // map's edge.
    const int from = std::max(sx0 * kSquareSide - 1, 0), to = std::min(sx1 * kSquareSide + 1, w);
    const int y0 = sy * kSquareSide;
    uint8_t* up = rows[0];
    uint8_t* mid = rows[1];
    uint8_t* down = rows[2];
    // In the map's first row up stays unfilled; that row goes to CountEdgeRow, which doesn't read
    // it.
    if (y0 > 0)
        Heights(up, land, w, y0 - 1, from, to);
    Heights(mid, land, w, y0, from, to);
    for (int y = y0; y < y0 + kSquareSide; ++y) {
        // After the map's last row there is nothing to load. The buffer then holds an older row,
        // which the edge path leaves unread.
        if (y + 1 < h)
            Heights(down, land, w, y + 1, from, to);
        if (y == 0 || y == h - 1)
            CountEdgeRow(counts, land, flagLayer, resources, w, h, y, sx0, sx1);
        else
            CountInnerRow(counts, land, flagLayer, resources, up, mid, down, w, y, sx0, sx1);
        // The pointers rotate and no bytes are copied: mid becomes up, down becomes mid, and the
        // old up is overwritten by the next load.
        uint8_t* spare = up;
        up = mid;
        mid = down;
        down = spare;
    }
}

// Bytes 32..39 of a record; with the shortcut a square of only water
// counts no ground.
void StoreLand(uint8_t* record, const SLandCount& c, bool waterShortcut)
{
    // Water elements belong to no class, so in a square of 256 of them the one count this can
    // suppress is dark.
    const bool none = waterShortcut && c.water == kElements;
    // The order is that of the record's bytes from kDarkCount on and must stay in step with its
    // layout.
    const int counts[7] = {c.dark, c.class1, c.class2, c.class3, c.class4, c.flat, c.steep};
    for (int k = 0; k < 7; ++k)
        record[CAIResourceMap::kDarkCount + k] = none ? 0 : static_cast<uint8_t>(std::min(counts[k], kCountMax));
    // Bit 0x01 says that at least one element is not water; the others come from the nibbles that
    // occur.
    record[CAIResourceMap::kLandBits] = static_cast<uint8_t>((c.water < kElements ? 0x01 : 0) | c.bits);
}

void StoreSums(uint8_t* record, const SLandCount& c)
{
    for (int k = 0; k < CAIResourceMap::kKinds; ++k)
        SetWord(record, CAIResourceMap::kResourceSums + 2 * k, c.sums[k]);
}

} // namespace

// Reads what SetWord stored, in the same byte order, and widens it unsigned to 0..65535.
int CAIResourceMap::Word(const uint8_t* record, int offset)
{
    uint16_t v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

void CAIResourceMap::Init()
{
    Prepare();
    Count();
}

// Resets everything, then accepts the map if it is square, not empty, a multiple of 16 elements
// wide and no wider than the records allow. The row buffers and the use of one side for both width
// and height depend on these checks.
void CAIResourceMap::Prepare()
{
    s_iInitialized = 0;
    s_iSide = g_cWorld.HasLayers() ? static_cast<int>(g_cWorld.Width()) : 0;
    s_iSquares = s_iSide / kSquareSide;
    // Rounded up, so that kRefreshRuns updates reach every square: 100 squares over 30 runs would
    // make 4 a call.
    s_iSquaresPerUpdate = (s_iSquares * s_iSquares + kRefreshRuns - 1) / kRefreshRuns;
    s_iCursorX = 0;
    s_iCursorY = 0;
    std::memset(m_cData, 0, sizeof m_cData);
    const int height = g_cWorld.HasLayers() ? static_cast<int>(g_cWorld.Height()) : 0;
    if (s_iSide != height || s_iSide > kColumns * kSquareSide || s_iSide % kSquareSide != 0 || s_iSide == 0) {
        QWSupportDbgReport(DBG_ERROR, __FILE__, __LINE__, "CInit(): Invalid map width or height!");
        // The side was already divided into squares above, so a rejected map must have the counts
        // taken back to zero.
        s_iSquares = 0;
        s_iSquaresPerUpdate = 0;
        return;
    }
    s_iInitialized = 1;
}

void CAIResourceMap::Count()
{
    if (!s_iInitialized)
        return;
    // In element rows, one row of squares at a time: the layers are read
    // in the order they lie in memory.
    const T_GFX_MAP_ELEMENT* land = g_cWorld.m_pLandscape->m_pData;
    const uint8_t* flagLayer = g_cWorld.m_pFlags->m_pData;
    const uint8_t* resources = g_cWorld.m_pResources->m_pData;
    for (int sy = 0; sy < s_iSquares; ++sy) {
        // Built anew, and so zeroed, for each row of squares.
        SLandCount counts[kColumns];
        CountSquares(counts, land, flagLayer, resources, s_iSide, s_iSide, sy, 0, s_iSquares);
        for (int sx = 0; sx < s_iSquares; ++sx) {
            StoreSums(Record(sx, sy), counts[sx]);
            StoreLand(Record(sx, sy), counts[sx], true);
        }
    }
    // A pass of its own, because an area reads the squares of the next row too, whose records must
    // be complete first.
    for (int sy = 0; sy < s_iSquares; ++sy)
        for (int sx = 0; sx < s_iSquares; ++sx)
            ComputeArea(sx, sy);
}

// The records keep their contents; the next Prepare clears them.
void CAIResourceMap::Done()
{
    s_iInitialized = 0;
}

void CAIResourceMap::Update()
{
    if (!s_iInitialized)
        return;
    // The cursor runs along a row of squares, then goes to the next, and starts over after the
    // last. A call may wrap round in its middle.
    for (int i = 0; i < s_iSquaresPerUpdate; ++i) {
        RefreshSquare(s_iCursorX, s_iCursorY);
        if (++s_iCursorX >= s_iSquares) {
            s_iCursorX = 0;
            if (++s_iCursorY >= s_iSquares)
                s_iCursorY = 0;
        }
    }
}

void CAIResourceMap::RefreshSquare(int sx, int sy)
{
    // The square's own sum must be renewed first: it is part of its own area and of up to eight
    // neighbours' areas, all of which are then added up again.
    ComputeResourceSums(sx, sy);
    for (int y = sy - 1; y <= sy + 1; ++y)
        for (int x = sx - 1; x <= sx + 1; ++x)
            if (IsSquare(x, y))
                ComputeArea(x, y);
}

void CAIResourceMap::ComputeResourceSums(int sx, int sy)
{
    SLandCount c;
    const uint8_t* resources = g_cWorld.m_pResources->m_pData;
    for (int y = sy * kSquareSide; y < (sy + 1) * kSquareSide; ++y) {
        // One call takes a whole row of the square, as its sixteen bytes lie next to each other.
        AddResources(c, resources + g_cWorld.WorldIdx(sx * kSquareSide, y));
    }
    StoreSums(Record(sx, sy), c);
}

// Adds up the stored sums of the square and its neighbours, without reading the map, so it is as
// fresh as those records are.
void CAIResourceMap::ComputeArea(int sx, int sy)
{
    int sums[kKinds] = {};
    uint8_t around = 0;
    for (int y = sy - 1; y <= sy + 1; ++y)
        for (int x = sx - 1; x <= sx + 1; ++x) {
            // The limit is the table's, not the map's: squares past a smaller map are read as well
            // and add zero.
            if (x < 0 || y < 0 || x >= kColumns || y >= kColumns)
                continue;
            const uint8_t* r = Record(x, y);
            for (int k = 0; k < kKinds; ++k)
                sums[k] += ResourceSum(r, k);
            around |= r[kLandBits];
        }
    uint8_t* record = Record(sx, sy);
    for (int k = 0; k < kKinds; ++k)
        SetWord(record, kAreaSums + 2 * k, sums[k]);
    record[kLandBitsAround] = around;
}

// Recounts the ground of one square from the layers. Its resource sums are left as they are, and
// so are the land bits around it, which change when ComputeArea next runs for the squares
// concerned.
void CAIResourceMap::CountLand(int sx, int sy, bool waterShortcut)
{
    const T_GFX_MAP_ELEMENT* land = g_cWorld.m_pLandscape->m_pData;
    const uint8_t* flagLayer = g_cWorld.m_pFlags->m_pData;
    const int w = static_cast<int>(g_cWorld.Width());
    const int h = static_cast<int>(g_cWorld.Height());
    SLandCount c;
    // A range of one square, so the single count serves as the array; the null resources make the
    // count skip the sums.
    CountSquares(&c, land, flagLayer, nullptr, w, h, sy, sx, sx + 1);
    StoreLand(Record(sx, sy), c, waterShortcut);
}
