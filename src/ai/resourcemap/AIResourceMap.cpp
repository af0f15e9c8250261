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

constexpr int kSquareSide = 16;
constexpr int kElements = kSquareSide * kSquareSide;
constexpr int kCountMax = 255;
constexpr int kSteepFrom = 8;
constexpr uint8_t kNotFree = 0x01 | 0x08 | 0x40;
constexpr uint8_t kDark = 0x04;

// Ground class by the high nibble of the landscape type; 7 is counted nowhere.
constexpr int kNoClass = 7;
constexpr int kGroundClass[16] = {7, 1, 4, 7, 2, 7, 7, 7, 7, 3, 7, 7, 7, 7, 7, 7};

// Land bit of a landscape nibble that occurs in a square.
uint8_t NibbleBit(int nibble)
{
    switch (nibble) {
    case 0: return 0x02;
    case 6: return 0x04;
    case 4: return 0x08;
    case 5: return 0x10;
    case 2: return 0x20;
    case 8: return 0x40;
    default: return 0;
    }
}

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

int Slope(int x, int y)
{
    const int own = g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uGfx0;
    const int a = std::abs(Height(x - 1, y, own) - Height(x + 1, y, own));
    const int b = std::abs(Height(x, y - 1, own) - Height(x, y + 1, own));
    const int c = std::abs(Height(x - 1, y - 1, own) - Height(x + 1, y + 1, own));
    return std::max(a, std::max(b, c));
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
    for (int sy = 0; sy < s_iSquares; ++sy)
        for (int sx = 0; sx < s_iSquares; ++sx) {
            ComputeResourceSums(sx, sy);
            CountLand(sx, sy, true);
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
    int sums[kKinds] = {};
    const uint8_t* resources = g_cWorld.m_pResources->m_pData;
    for (int y = sy * kSquareSide; y < (sy + 1) * kSquareSide; ++y) {
        const int row = g_cWorld.WorldIdx(sx * kSquareSide, y);
        for (int i = row; i < row + kSquareSide; ++i) {
            const int kind = resources[i] >> 4;
            if (kind < kKinds)
                sums[kind] += resources[i] & 0x0F;
        }
    }
    uint8_t* record = Record(sx, sy);
    for (int k = 0; k < kKinds; ++k)
        SetWord(record, kResourceSums + 2 * k, sums[k]);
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
    int water = 0;
    uint8_t bits = 0;
    int counts[7] = {};  // dark, classes 1 to 4, flat, steep
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = sy * kSquareSide; y < (sy + 1) * kSquareSide; ++y)
            for (int x = sx * kSquareSide; x < (sx + 1) * kSquareSide; ++x) {
                const int i = g_cWorld.WorldIdx(x, y);
                const int nibble = g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType >> 4;
                if (pass == 0) {
                    water += nibble == 0;
                    bits |= NibbleBit(nibble);
                    continue;
                }
                const uint8_t flags = g_cWorld.Flags(i);
                if (flags & kNotFree)
                    continue;
                if (flags & kDark) {
                    ++counts[0];
                    continue;
                }
                const int cls = kGroundClass[nibble];
                if (cls == kNoClass)
                    continue;
                ++counts[cls];
                if (cls == 1)
                    ++counts[Slope(x, y) < kSteepFrom ? 5 : 6];
            }
        if (pass == 0 && waterShortcut && water == kElements)
            break;
    }
    uint8_t* record = Record(sx, sy);
    for (int c = 0; c < 7; ++c)
        record[kDarkCount + c] = static_cast<uint8_t>(std::min(counts[c], kCountMax));
    record[kLandBits] = static_cast<uint8_t>(bits | (water < kElements ? 0x01 : 0));
}
