/*
 * Fills the three ground-type tables from short pair lists. The builders are constexpr and yield
 * constant initialisers, so the tables hold their values before any dynamic initialisation reads
 * them.
 */
#include "gfx/LandscapeTypes.h"

#include <array>

namespace {

using LandscapeTypes::kTypes;

struct SPair {
    uint8_t type;
    int value;
};

constexpr std::array<uint8_t, kTypes> RenderTypes()
{
    std::array<uint8_t, kTypes> t{};
    for (int i = 0; i < kTypes; ++i)
        t[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    t[8] = 48;  // coast is drawn as sand
    return t;
}

constexpr SPair kSolidPages[] = {{7, 4},    {18, 1},   {24, 2},  {28, 20}, {29, 21}, {32, 8},  {48, 7},
                                 {64, 10},  {80, 15},  {128, 17}, {144, 13}, {250, 3}};
constexpr uint8_t kNoSolidPage[] = {0,  1,  2,  3,  4,  5,  6,  17, 20,  21,  23,
                                    25, 33, 35, 65, 81, 96, 97, 98, 99, 129, 145};

// A type in neither list keeps page 0 from the zeroed array, as type 8 does; only the types of
// kNoSolidPage get -1. The two lists share no type, so the order of the loops does not matter.
constexpr std::array<int8_t, kTypes> PageMap()
{
    std::array<int8_t, kTypes> t{};
    for (const SPair& p : kSolidPages)
        t[p.type] = static_cast<int8_t>(p.value);
    for (uint8_t type : kNoSolidPage)
        t[type] = -1;
    return t;
}

constexpr SPair kTranslation[] = {
    {0, 9},    {1, 10},   {2, 11},   {3, 12},   {4, 13},   {5, 14},   {6, 15},   {7, 16},   {8, 29},   {17, 19},
    {18, 32},  {20, 17},  {21, 18},  {23, 22},  {24, 30},  {25, 31},  {28, 33},  {29, 34},  {32, 3},   {33, 25},
    {35, 21},  {48, 6},   {64, 1},   {65, 23},  {80, 2},   {81, 24},  {96, 35},  {97, 36},  {98, 37},  {99, 38},
    {112, 4},  {113, 26}, {114, 20}, {128, 5},  {129, 27}, {144, 7},  {145, 28}};

// Unlisted types get index 0. No listed type uses 0, so it stays distinct from the real entries.
constexpr std::array<uint8_t, kTypes> Translation()
{
    std::array<uint8_t, kTypes> t{};
    for (const SPair& p : kTranslation)
        t[p.type] = static_cast<uint8_t>(p.value);
    return t;
}

} // namespace

const std::array<uint8_t, kTypes> RENDER_LANDSCAPE_TYPES = RenderTypes();
const std::array<int8_t, kTypes> TEXTURE_PAGE_MAP = PageMap();
const std::array<uint8_t, kTypes> LandTypeTranslation = Translation();
