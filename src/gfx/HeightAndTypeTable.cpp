/*
 * Fills the lookup tables for ground crossings and for ground colours under shade and fog, all
 * from the constructor of one global object. The shade colours must come first, because each lit
 * colour is mixed from them; the crossing patterns depend on neither. ComputeLitColor does the
 * arithmetic for one combination and BuildLitColors runs it over all of them, so that a reader
 * needs only an index.
 */
#include "gfx/HeightAndTypeTable.h"

#include <algorithm>
#include <cstring>

// Levels 0 to 7 are tenths of 255 rounded down, so level 2 is 76; from 8 on the shade is full.
// ComputeLitColor does not use level 0, which has a colour of its own.
const uint8_t s_uShadeTable[16] = {25, 51, 76, 102, 127, 153, 178, 204, 255, 255, 255, 255, 255, 255, 255, 255};

// Constructed during static initialisation. It can rely on the shade table and the pattern list
// because both are constants.
CHeightAndTypeTable g_cHeightAndTypeTable;

namespace {

struct SEntry {
    // The pair is ordered: {0, 6} and {6, 0} are separate entries with different places on the
    // page.
    uint8_t first;
    uint8_t second;
    uint8_t column;
    uint8_t row;
    uint8_t page;
    bool alternating;
};

constexpr bool A = true;   // the row alternates
constexpr bool P = false;  // plain

// Every crossing pattern that is not all zero.
constexpr SEntry kPatterns[] = {
    {0, 6, 3, 0, 3, A},    {0, 9, 3, 0, 18, A},   {0, 17, 2, 2, 11, A},  {0, 18, 2, 0, 14, A},
    {0, 19, 2, 0, 9, A},   {0, 22, 2, 2, 12, A},  {0, 31, 1, 0, 3, A},   {0, 32, 3, 2, 3, A},
    {0, 33, 1, 0, 19, A},  {0, 34, 3, 0, 19, A},  {0, 35, 0, 0, 18, A},  {0, 36, 1, 0, 18, A},
    {0, 37, 2, 0, 18, A},  {0, 38, 3, 0, 18, A},  {1, 23, 3, 0, 11, A},  {2, 24, 3, 2, 14, A},
    {3, 21, 2, 0, 16, A},  {3, 25, 3, 2, 9, A},   {5, 27, 3, 2, 16, A},  {6, 0, 2, 0, 3, A},
    {6, 9, 0, 2, 5, A},    {7, 28, 3, 0, 12, A},  {9, 0, 3, 2, 18, A},   {9, 6, 1, 2, 5, A},
    {9, 9, 0, 0, 5, P},    {9, 10, 0, 0, 6, P},   {9, 38, 0, 0, 5, P},   {10, 9, 0, 1, 6, P},
    {10, 10, 1, 0, 5, P},  {10, 11, 1, 0, 6, P},  {11, 10, 1, 1, 6, P},  {11, 11, 2, 0, 5, P},
    {11, 12, 2, 0, 6, P},  {12, 11, 2, 1, 6, P},  {12, 12, 3, 0, 5, P},  {12, 13, 3, 0, 6, P},
    {13, 12, 3, 1, 6, P},  {13, 13, 0, 1, 5, P},  {13, 14, 0, 2, 6, P},  {14, 13, 0, 3, 6, P},
    {14, 14, 1, 1, 5, P},  {14, 15, 1, 2, 6, P},  {15, 14, 1, 3, 6, P},  {15, 15, 2, 1, 5, P},
    {15, 16, 2, 2, 6, P},  {16, 13, 2, 3, 5, P},  {16, 14, 2, 2, 5, P},  {16, 15, 2, 3, 6, P},
    {17, 0, 3, 2, 11, A},  {17, 17, 0, 0, 11, P}, {17, 23, 0, 2, 11, A}, {18, 0, 3, 0, 14, A},
    {18, 18, 0, 0, 14, P}, {18, 24, 0, 2, 14, A}, {19, 0, 3, 0, 9, A},   {19, 19, 0, 0, 9, P},
    {19, 25, 0, 2, 9, A},  {21, 3, 3, 0, 16, A},  {21, 21, 0, 0, 16, P}, {21, 27, 0, 2, 16, A},
    {22, 0, 3, 2, 12, A},  {22, 22, 0, 0, 12, P}, {22, 28, 0, 2, 12, A}, {23, 1, 2, 0, 11, A},
    {23, 17, 1, 2, 11, A}, {23, 23, 1, 0, 11, P}, {24, 2, 2, 2, 14, A},  {24, 18, 1, 2, 14, A},
    {24, 24, 1, 0, 14, P}, {25, 3, 2, 2, 9, A},   {25, 19, 1, 2, 9, A},  {25, 25, 1, 0, 9, P},
    {27, 5, 2, 2, 16, A},  {27, 21, 1, 2, 16, A}, {27, 27, 1, 0, 16, P}, {28, 7, 2, 0, 12, A},
    {28, 22, 1, 2, 12, A}, {28, 28, 1, 0, 12, P}, {30, 31, 1, 2, 3, A},  {31, 0, 0, 0, 3, A},
    {31, 30, 0, 2, 3, A},  {31, 31, 0, 1, 9, P},  {32, 0, 2, 2, 3, A},   {33, 0, 0, 0, 19, A},
    {34, 0, 2, 0, 19, A},  {35, 0, 0, 2, 18, A},  {35, 35, 0, 0, 5, P},  {35, 36, 0, 0, 5, P},
    {35, 37, 0, 0, 5, P},  {35, 38, 0, 0, 5, P},  {36, 0, 1, 2, 18, A},  {36, 35, 0, 0, 5, P},
    {36, 36, 0, 0, 5, P},  {36, 37, 0, 0, 5, P},  {36, 38, 0, 0, 5, P},  {37, 0, 2, 2, 18, A},
    {37, 35, 0, 0, 5, P},  {37, 36, 0, 0, 5, P},  {37, 37, 0, 0, 5, P},  {37, 38, 0, 0, 5, P},
    {38, 0, 3, 2, 18, A},  {38, 9, 0, 0, 5, P},   {38, 35, 0, 0, 5, P},  {38, 36, 0, 0, 5, P},
    {38, 37, 0, 0, 5, P},  {38, 38, 0, 0, 5, P},
};

int Red(uint32_t colour)
{
    // One channel is enough for the fog: the entries it reads are grey except entry 0, whose red
    // is 71.
    return static_cast<int>(colour & 0xFF);
}

} // namespace

CHeightAndTypeTable::CHeightAndTypeTable()
{
    InitShadeTables();
    BuildPatterns();
    BuildLitColors();
}

void CHeightAndTypeTable::InitShadeTables()
{
    static const uint8_t kGreys[8] = {0, 0, 10, 22, 35, 63, 102, 165};
    // The first grey is not used, as entry 0 is set by itself and the loop starts at 1.
    m_uShadeColors[0] = Pack(71, 36, 73);
    for (int i = 1; i < 8; ++i)
        m_uShadeColors[i] = Pack(kGreys[i], kGreys[i], kGreys[i]);
    for (int i = 8; i < 16; ++i)
        m_uShadeColors[i] = Pack(255, 255, 255);
    for (int i = 16; i < 25; ++i)
        m_uShadeColors[i] = Pack(0, 0, 0);
    // A brown ramp down from (71, 48, 23) at entry 31, 8.875 less per entry.
    const float start[3] = {71.0f, 48.0f, 23.0f};
    for (int i = 25; i < kShadeColors; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            // Entry 28 lies three steps down, 26.625 less: 71 and 48 end as 44 and 21 after
            // scaling, while 23 would turn negative and is held at 0.
            const float v = std::max(0.0f, start[k] - 8.875f * static_cast<float>(31 - i));
            c[k] = static_cast<int>(v / 256.0f * 255.0f);
        }
        m_uShadeColors[i] = Pack(c[0], c[1], c[2]);
    }
}

void CHeightAndTypeTable::BuildPatterns()
{
    // Pairs missing from the list stay all zero. The list names types up to 38, so both dimensions
    // must hold at least 39.
    std::memset(m_sPatterns, 0, sizeof m_sPatterns);
    for (const SEntry& e : kPatterns)
        m_sPatterns[e.first][e.second] = {e.column, e.row, e.page, e.alternating ? kAlternating : kPlain};
}

// Fade 0 takes the old fog alone and 15 the new fog alone. Fog 0 on both sides gives factor 1 and
// leaves the shade colour as it is; fog 7 on both sides reaches the black entry 1 and gives black.
uint32_t CHeightAndTypeTable::ComputeLitColor(int fade, int shade, int oldFog, int newFog) const
{
    const int g = oldFog * (15 - fade) + newFog * fade;
    const float t = static_cast<float>(g) / 105.0f;
    // The fog takes full effect at 0.3 already; the cap keeps the division by 0.3 below from going
    // past 1.
    const float u = std::min(t, 0.3f);
    // q counts sixteenths of a fog level. Old fog 7, new fog 0 and fade 5 give g 70 and q 74, so i
    // is 4 and f is 10, and x is (5 * 35 + 10 * 22) / 16 = 24.
    const int q = (16 * g) / 15;
    const int i = 8 - q / 16;
    const int f = q % 16;
    const int c0 = Red(m_uShadeColors[i]);
    const int c1 = i > 0 ? Red(m_uShadeColors[i - 1]) : c0;
    // The weights add up to 15, not 16: the fog never quite reaches a level.
    int x = ((15 - f) * c0 + f * c1) / 16;
    // The fog level may not be brighter than the shade itself.
    x = std::min(x, shade == 0 ? 71 : static_cast<int>(s_uShadeTable[shade]));
    // Slides from 1 without fog to x / 255 once u reaches 0.3; with x 24 that is about 0.094.
    const float factor = 1.0f - u * (1.0f - static_cast<float>(x) / 255.0f) / 0.3f;
    int base[3];
    if (shade == 0) {
        base[0] = 71;
        base[1] = 36;
        base[2] = 73;
    } else {
        base[0] = base[1] = base[2] = s_uShadeTable[shade];
    }
    int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<int>(static_cast<float>(base[k]) * factor);
    return Pack(c[0], c[1], c[2]);
}

void CHeightAndTypeTable::BuildLitColors()
{
    // The index order is fade, shade, old fog, new fog. Swapping the last two would make a fade
    // run backwards.
    for (int j = 0; j < kFadeSteps; ++j)
        for (int k = 0; k < kShades; ++k)
            for (int o = 0; o < kFogValues; ++o)
                for (int n = 0; n < kFogValues; ++n)
                    m_uLitColors[j][k][o][n] = ComputeLitColor(j, k, o, n);
}
