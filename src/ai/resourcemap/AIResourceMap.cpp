#include "ai/resourcemap/AIResourceMap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "baselib/ConfigStaticVarInt.h"
#include "baselib/DbgReport.h"
#include "world/WorldManager.h"

uint8_t CAIResourceMap::m_cData[CAIResourceMap::kRows][CAIResourceMap::kColumns][CAIResourceMap::kRecordSize] = {};
int CAIResourceMap::s_iInitialized = 0;
int CAIResourceMap::s_iSide = 0;
int CAIResourceMap::s_iSquares = 0;
int CAIResourceMap::s_iSquaresPerUpdate = 0;
int CAIResourceMap::s_iCursorX = 0;
int CAIResourceMap::s_iCursorY = 0;
CAIResourceMap g_cAIResourceMap;

CStaticConfigVarInt g_cResourceMapPlainTrees("ANIMAL_DATA", "PLAIN_TREES", 1);
CStaticConfigVarInt g_cResourceMapLightTrees("ANIMAL_DATA", "LIGHT_TREES", 6);
CStaticConfigVarInt g_cResourceMapDeepTrees("ANIMAL_DATA", "DEEP_TREES", 15);

namespace {

constexpr int kSquareSide = CAIResourceMap::kSquareSide;
constexpr int kElements = kSquareSide * kSquareSide;
constexpr int kCountMax = 255;
constexpr int kSteepFrom = 8;
constexpr uint8_t kNotFree = 0x01 | 0x08 | 0x40;
constexpr uint8_t kDark = 0x04;

// Ground class by the high nibble of the landscape type; 7 is counted nowhere.
constexpr int kGroundClass[16] = {7, 1, 4, 7, 2, 7, 7, 7, 7, 3, 7, 7, 7, 7, 7, 7};

// Land bit of each landscape nibble that occurs in a square.
constexpr uint8_t kNibbleBit[16] = {0x02, 0, 0x20, 0, 0x08, 0x10, 0x04, 0, 0x40, 0, 0, 0, 0, 0, 0, 0};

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

int InnerSlope(const T_GFX_MAP_ELEMENT* land, int w, int i)
{
    const int a = std::abs(land[i - 1].m_uGfx0 - land[i + 1].m_uGfx0);
    const int b = std::abs(land[i - w].m_uGfx0 - land[i + w].m_uGfx0);
    const int c = std::abs(land[i - w - 1].m_uGfx0 - land[i + w + 1].m_uGfx0);
    return std::max(a, std::max(b, c));
}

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
    int water = 0, dark = 0, flat = 0, steep = 0;
    int class1 = 0, class2 = 0, class3 = 0, class4 = 0;
    unsigned int seen = 0;  // landscape nibbles that occur
    int sums[CAIResourceMap::kKinds] = {};

    void Add(const SLandCount& o)
    {
        water += o.water, dark += o.dark, flat += o.flat, steep += o.steep;
        class1 += o.class1, class2 += o.class2, class3 += o.class3, class4 += o.class4;
        seen |= o.seen;
        for (int k = 0; k < CAIResourceMap::kKinds; ++k)
            sums[k] += o.sums[k];
    }
};

inline void AddGround(SLandCount& c, const T_GFX_MAP_ELEMENT* land, const uint8_t* flagLayer, int w, int h, int x, int y)
{
    const int i = x + y * w;
    const int nibble = land[i].m_uLandscapeType >> 4;
    c.water += nibble == 0;
    c.seen |= 1u << nibble;
    const uint8_t flags = flagLayer[i];
    if (flags & kNotFree)
        return;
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
    if ((byte & 0x0F) && (byte >> 4) < CAIResourceMap::kKinds)
        c.sums[byte >> 4] += byte & 0x0F;
}

// One row of a square: AddGround and AddResource for its 16 elements. Off
// the map's one-element margin it is done without branches, every count in
// a local (the land bytes differ from element to element, so branches would
// guess wrong); the resource sums go to four sets by column, so that no
// addition waits on the one before.
void CountRow(SLandCount& c, const T_GFX_MAP_ELEMENT* land, const uint8_t* flagLayer, const uint8_t* resources, int w,
              int h, int x0, int y)
{
    if (y == 0 || y == h - 1 || x0 == 0 || x0 + kSquareSide >= w) {
        for (int x = x0; x < x0 + kSquareSide; ++x) {
            AddGround(c, land, flagLayer, w, h, x, y);
            AddResource(c, resources[x + y * w]);
        }
        return;
    }
    int water = 0, dark = 0, flat = 0, class1 = 0, class2 = 0, class3 = 0, class4 = 0;
    unsigned int seen = 0;
    int sums[4][CAIResourceMap::kKinds] = {};
    const int row = y * w;
    for (int x = x0; x < x0 + kSquareSide; ++x) {
        const int i = row + x;
        const int nibble = land[i].m_uLandscapeType >> 4;
        water += nibble == 0;
        seen |= 1u << nibble;
        const uint8_t flags = flagLayer[i];
        const int free = (flags & kNotFree) == 0;
        const int ground = free & ((flags & kDark) == 0);
        dark += free - ground;
        const int grass = ground & (nibble == 1);
        class1 += grass;
        flat += grass & (InnerSlope(land, w, i) < kSteepFrom);
        class2 += ground & (nibble == 4);
        class3 += ground & (nibble == 9);
        class4 += ground & (nibble == 2);
        const uint8_t r = resources[i];
        const int kind = r >> 4;
        const int known = kind < CAIResourceMap::kKinds;
        sums[x & 3][kind & (CAIResourceMap::kKinds - 1)] += (r & 0x0F) & -known;
    }
    c.water += water, c.dark += dark, c.flat += flat, c.steep += class1 - flat;
    c.class1 += class1, c.class2 += class2, c.class3 += class3, c.class4 += class4;
    c.seen |= seen;
    for (int k = 0; k < CAIResourceMap::kKinds; ++k)
        c.sums[k] += sums[0][k] + sums[1][k] + sums[2][k] + sums[3][k];
}

// Bytes 32..39 of a record; with the shortcut a square of only water
// counts no ground.
void StoreLand(uint8_t* record, const SLandCount& c, bool waterShortcut)
{
    const bool none = waterShortcut && c.water == kElements;
    const int counts[7] = {c.dark, c.class1, c.class2, c.class3, c.class4, c.flat, c.steep};
    for (int k = 0; k < 7; ++k)
        record[CAIResourceMap::kDarkCount + k] = none ? 0 : static_cast<uint8_t>(std::min(counts[k], kCountMax));
    uint8_t bits = c.water < kElements ? 0x01 : 0;
    for (int n = 0; n < 16; ++n)
        if (c.seen & 1u << n)
            bits |= kNibbleBit[n];
    record[CAIResourceMap::kLandBits] = bits;
}

void StoreSums(uint8_t* record, const SLandCount& c)
{
    for (int k = 0; k < CAIResourceMap::kKinds; ++k)
        SetWord(record, CAIResourceMap::kResourceSums + 2 * k, c.sums[k]);
}

} // namespace

int CAIResourceMap::Word(const uint8_t* record, int offset)
{
    uint16_t v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

void CAIResourceMap::Init()
{
    s_iInitialized = 0;
    s_iSide = g_cWorld.HasLayers() ? static_cast<int>(g_cWorld.Width()) : 0;
    s_iSquares = s_iSide / kSquareSide;
    s_iSquaresPerUpdate = (s_iSquares * s_iSquares + kRefreshRuns - 1) / kRefreshRuns;
    s_iCursorX = 0;
    s_iCursorY = 0;
    std::memset(m_cData, 0, sizeof m_cData);
    const int height = g_cWorld.HasLayers() ? static_cast<int>(g_cWorld.Height()) : 0;
    if (s_iSide != height || s_iSide > kColumns * kSquareSide || s_iSide % kSquareSide != 0 || s_iSide == 0) {
        QWSupportDbgReport(DBG_ERROR, __FILE__, __LINE__, "CInit(): Invalid map width or height!");
        s_iSquares = 0;
        s_iSquaresPerUpdate = 0;
        return;
    }
    // In element rows, one row of squares at a time: the layers are read
    // in the order they lie in memory.
    const T_GFX_MAP_ELEMENT* land = g_cWorld.m_pLandscape->m_pData;
    const uint8_t* flagLayer = g_cWorld.m_pFlags->m_pData;
    const uint8_t* resources = g_cWorld.m_pResources->m_pData;
    for (int sy = 0; sy < s_iSquares; ++sy) {
        SLandCount counts[kColumns];
        for (int y = sy * kSquareSide; y < (sy + 1) * kSquareSide; ++y)
            for (int sx = 0; sx < s_iSquares; ++sx)
                CountRow(counts[sx], land, flagLayer, resources, s_iSide, s_iSide, sx * kSquareSide, y);
        for (int sx = 0; sx < s_iSquares; ++sx) {
            StoreSums(Record(sx, sy), counts[sx]);
            StoreLand(Record(sx, sy), counts[sx], true);
        }
    }
    for (int sy = 0; sy < s_iSquares; ++sy)
        for (int sx = 0; sx < s_iSquares; ++sx)
            ComputeArea(sx, sy);
    s_iInitialized = 1;
}

void CAIResourceMap::Done()
{
    s_iInitialized = 0;
}

void CAIResourceMap::Update()
{
    if (!s_iInitialized)
        return;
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
        const int row = g_cWorld.WorldIdx(sx * kSquareSide, y);
        for (int i = row; i < row + kSquareSide; ++i)
            AddResource(c, resources[i]);
    }
    StoreSums(Record(sx, sy), c);
}

void CAIResourceMap::ComputeArea(int sx, int sy)
{
    int sums[kKinds] = {};
    uint8_t around = 0;
    for (int y = sy - 1; y <= sy + 1; ++y)
        for (int x = sx - 1; x <= sx + 1; ++x) {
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

void CAIResourceMap::CountLand(int sx, int sy, bool waterShortcut)
{
    const T_GFX_MAP_ELEMENT* land = g_cWorld.m_pLandscape->m_pData;
    const uint8_t* flagLayer = g_cWorld.m_pFlags->m_pData;
    const int w = static_cast<int>(g_cWorld.Width());
    const int h = static_cast<int>(g_cWorld.Height());
    SLandCount c;
    for (int y = sy * kSquareSide; y < (sy + 1) * kSquareSide; ++y)
        for (int x = sx * kSquareSide; x < (sx + 1) * kSquareSide; ++x)
            AddGround(c, land, flagLayer, w, h, x, y);
    StoreLand(Record(sx, sy), c, waterShortcut);
}
