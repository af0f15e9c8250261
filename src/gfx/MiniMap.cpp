/*
 * Paints the map into the minimap texture by sampling it on a 160 by 160 grid, and converts
 * between view offsets and minimap pixels. DrawMiniMap paints ground first, then lays object and
 * border colours over it; a stamp per sample makes later partial refreshes leave such a colour
 * alone until the stamp has run down. CalcMaxTimeStamps supplies the stamps' starting values, so
 * it has to run once the map side is known and before drawing. GetNextLayer moves the phase from
 * which the next partial DrawMiniMap starts.
 */
#include "gfx/MiniMap.h"

#include <algorithm>
#include <cstring>

#include "gfx/GLTexture.h"
#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/InterfaceD3D.h"
#include "main/GameData.h"
#include "main/Lib3DGL.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "world/MiniMapTables.h"
#include "world/WorldManager.h"

using MiniMap::kPhases;
using MiniMap::kSamples;
using MiniMap::kStampSide;

// Visits left before a sample's object colour is looked up again; 0 leaves the sample to the
// ground pass. The index is t + kStampSide * s, in the maxima too.
uint8_t s_uObjectLayerTimeStamps[kStampSide * kStampSide];
uint8_t s_uObjectLayerTimeStampsMax[kStampSide * kStampSide];
int32_t s_iCurrentLayerX = 0;
int32_t s_iCurrentLayerY = 0;
int32_t s_iMiniMapAreaWidth = 0;
int32_t s_iMiniMapAreaHeight = 0;

const uint8_t sDefaultColors[8][3] = {{240, 21, 21}, {69, 62, 210}, {0, 200, 54},  {250, 238, 0},
                                      {190, 75, 255}, {253, 160, 36}, {33, 197, 181}, {230, 255, 255}};

namespace {

struct SGroundColour {
    uint8_t type, r, g, b;
};

constexpr SGroundColour kGroundColours[] = {
    {0, 0, 85, 110},    {1, 0, 76, 101},    {2, 0, 67, 92},     {3, 0, 58, 83},     {4, 0, 49, 74},
    {5, 0, 40, 65},     {6, 0, 31, 54},     {7, 0, 22, 47},     {8, 100, 90, 50},   {16, 0, 100, 0},
    {17, 10, 80, 10},   {18, 30, 100, 70},  {20, 50, 80, 0},    {21, 30, 80, 0},    {23, 20, 70, 40},
    {24, 40, 80, 20},   {25, 60, 100, 30},  {28, 98, 90, 90},   {29, 70, 60, 60},   {32, 40, 40, 30},
    {33, 20, 60, 20},   {35, 65, 70, 65},   {48, 100, 90, 50},  {64, 100, 70, 0},   {65, 80, 70, 0},
    {80, 60, 0, 0},     {81, 40, 50, 0},    {96, 50, 70, 100},  {97, 50, 80, 100},  {98, 60, 70, 100},
    {99, 50, 50, 100},  {128, 88, 92, 98},  {129, 76, 80, 82},  {144, 40, 25, 55},  {145, 30, 45, 50}};

// Filled during static initialisation. Ground types missing from kGroundColours stay (0, 0, 0); on
// flat ground GroundPixel still lifts them to (9, 9, 9).
struct SGroundTable {
    SGroundTable()
    {
        std::memset(g_cLandscapeColorProperties, 0, sizeof g_cLandscapeColorProperties);
        for (const SGroundColour& c : kGroundColours) {
            g_cLandscapeColorProperties[c.type][0] = c.r;
            g_cLandscapeColorProperties[c.type][1] = c.g;
            g_cLandscapeColorProperties[c.type][2] = c.b;
        }
    }
};

uint32_t PackRgb(int r, int g, int b)
{
    // Red takes the lowest byte and opaque alpha the highest: (240, 21, 21) becomes 0xFF1515F0.
    return 0xFF000000u | static_cast<uint32_t>(b & 0xFF) << 16 | static_cast<uint32_t>(g & 0xFF) << 8 |
           static_cast<uint32_t>(r & 0xFF);
}

// The locked minimap texture: its pixels, or null.
struct SLockedMap {
    // The cast gives null for a missing texture or one of another class; pixels then stays null
    // and Put draws nothing.
    explicit SLockedMap(ITexture* t) : texture(dynamic_cast<CGLTexture*>(t))
    {
        if (!texture)
            return;
        pixels = static_cast<uint8_t*>(texture->lock(false));
        pitch = texture->getPitch();
        const dimension2d<int> d = texture->getSize();
        width = d.width;
        height = d.height;
    }
    ~SLockedMap()
    {
        if (texture)
            texture->unlock();
    }
    // A copy would unlock the same texture a second time.
    SLockedMap(const SLockedMap&) = delete;
    SLockedMap& operator=(const SLockedMap&) = delete;

    void Put(int s, int t, uint32_t colour)
    {
        // Every two rows shift the image one pixel to the left: sample (159, 0) lands at x = 239
        // and sample (0, 159) at x = 1.
        const int x = s - t / 2 + kSamples / 2;
        if (!pixels || x < 0 || t < 0 || x >= width || t >= height)
            return;
        std::memcpy(pixels + static_cast<size_t>(t) * static_cast<size_t>(pitch) + 4 * static_cast<size_t>(x), &colour, 4);
    }

    CGLTexture* texture;
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// Rounds to the nearest sample, so the last elements can land on 160, one past the ground grid:
// element 1023 of 1024 gives 0.5 + 159.84, cut to 160. The stamp arrays need their extra width for
// this.
int SampleOf(int element, int side)
{
    return static_cast<int>(0.5f + static_cast<float>(element) * (static_cast<float>(kSamples) / static_cast<float>(side)));
}

// Slope shifts all channels alike, dark land turns them grey, and fog other than 0 and 7 halves
// them. Type 16 (0, 100, 0) on flat ground gives (9, 100, 9) without fog, (9, 50, 9) at fog 3, and
// grey 25 as dark land without fog.
uint32_t GroundPixel(const T_GFX_MAP_ELEMENT& e)
{
    const uint8_t* c = g_cLandscapeColorProperties[GfxCell::Ground(e)];
    const int add = (GfxCell::Shade(e) - GfxCell::kFlatShade) * 8;
    int rgb[3] = {c[0] + add, c[1] + add, c[2] + add};
    if (GfxCell::IsDarkLand(e)) {
        const int grey = (2 * rgb[0] + rgb[1] + rgb[2]) / 4;
        rgb[0] = rgb[1] = rgb[2] = grey;
    }
    const int fog = GfxCell::NewFog(e);
    if (fog == 7)
        return PackRgb(9, 9, 9);
    for (int& v : rgb) {
        if (fog != 0)
            v /= 2;
        // Clamping comes last, as slope can push a channel below 0 or above 255 and PackRgb would
        // wrap it.
        v = std::clamp(v, 9, 255);
    }
    return PackRgb(rgb[0], rgb[1], rgb[2]);
}

// The colour index of a player, 0 to 7.
int ColourIndexOf(int player)
{
    if (player < 0 || player >= CPlayerManager::kSlots)
        return 0;
    return CPlayerManager::m_cPlayerInfos[player].m_iColor & 7;
}

// The triangle size is 16.16 fixed point, hence the division by 65536. The size in the game data
// takes precedence over the one in the engine setup.
float MapWidthPixels()
{
    const int triangle = g_pGameData ? g_pGameData->m_iTriangleSize : GfxEngineSetup.m_iTriangleSize;
    return static_cast<float>(GfxEngineSetup.m_iMapSide) * (static_cast<float>(triangle) / 65536.0f);
}

} // namespace

uint8_t g_cLandscapeColorProperties[256][3];
static const SGroundTable s_cGroundTable;

// A full draw also resets the phase to (0, 0). Without a texture the stamps still count and the
// result is still 1; only the pixels are dropped.
int DrawMiniMap(bool full)
{
    const SGfxEngineSetup& setup = GfxEngineSetup;
    T_GFX_MAP_ELEMENT* cells = setup.m_pCells;
    const int side = setup.m_iMapSide;
    if (!cells || side < 1)
        return 0;
    int step = kPhases;
    if (full) {
        s_iCurrentLayerX = s_iCurrentLayerY = 0;
        step = 1;
    }
    SLockedMap map(D3DObjectPtr ? D3DObjectPtr->m_pMiniMapTexture : nullptr);
    const float perSample = static_cast<float>(side) / static_cast<float>(kSamples);
    const int count = side * side;
    for (int t = s_iCurrentLayerY; t < kSamples; t += step)
        for (int s = s_iCurrentLayerX; s < kSamples; s += step) {
            // The object colour here is still held, and painting ground would erase it.
            if (!full && s_uObjectLayerTimeStamps[t + kStampSide * s] != 0)
                continue;
            // The row is rounded to a whole number before it is multiplied by the side; a fraction
            // left in it would shift the column.
            const float row = static_cast<float>(static_cast<int>(0.5f + static_cast<float>(t) * perSample));
            const int index = static_cast<int>(static_cast<float>(side) * row + static_cast<float>(s) * perSample + 0.5f);
            // Rounding can step past the last row on small maps: with side 64, t = 159 gives 63.6
            // + 0.5, which is row 64.
            if (index < 0 || index >= count)
                continue;
            map.Put(s, t, GroundPixel(cells[index]));
        }
    if (g_pfGetGfxMiniMapColor) {
        // Old stamps would keep objects from being looked up although the ground pass has just
        // painted over them.
        if (full)
            std::memset(s_uObjectLayerTimeStamps, 0, sizeof s_uObjectLayerTimeStamps);
        for (int y = s_iCurrentLayerY; y < side; y += step) {
            const int t = SampleOf(y, side);
            for (int x = s_iCurrentLayerX; x < side; x += step) {
                const int s = SampleOf(x, side);
                const int sample = t + kStampSide * s;
                uint8_t& stamp = s_uObjectLayerTimeStamps[sample];
                if (stamp != 0) {
                    // With a maximum of 4, the visits that find 4, 3 and 2 only count down; the
                    // one that finds 1 leaves 0 and looks the element up again. If nothing is
                    // found there, the stamp stays 0 and a later ground pass restores the sample.
                    const uint8_t was = stamp--;
                    if (was != 1 && was != 255)
                        continue;
                }
                const int index = x + y * side;
                const bool seen = GfxCell::NewFog(cells[index]) <= 2;
                if (const SMiniMapColor* c = g_pfGetGfxMiniMapColor(static_cast<unsigned int>(index))) {
                    if (seen) {
                        // Restarting the count holds the colour while the sample's other elements
                        // are visited, so in a full draw the first object found in a sample wins.
                        stamp = s_uObjectLayerTimeStampsMax[sample];
                        map.Put(s, t, PackRgb(static_cast<int>(c->m_uComponents[0]), static_cast<int>(c->m_uComponents[1]),
                                              static_cast<int>(c->m_uComponents[2])));
                    }
                } else if (GfxCell::IsBorderstone(cells[index]) && seen) {
                    stamp = s_uObjectLayerTimeStampsMax[sample];
                    const uint8_t* d = sDefaultColors[ColourIndexOf(WorldOwnerId(index))];
                    map.Put(s, t, PackRgb(d[0], d[1], d[2]));
                }
            }
        }
    }
    return 1;
}

// Taken as X + 8 * Y, the phase advances by 11 modulo 64. As 11 and 64 share no factor, 64 calls
// reach each phase once, in scattered order: (0, 0), (3, 1), (6, 2), (1, 4).
void GetNextLayer()
{
    int n = s_iCurrentLayerX + 11;
    while (n > kPhases - 1) {
        n -= kPhases;
        s_iCurrentLayerY = (s_iCurrentLayerY + 1) % kPhases;
    }
    s_iCurrentLayerX = n;
}

// Depends on the map side and must run again when that changes. Samples that receive no element
// keep a maximum of 0, and without cells the whole table stays 0.
void CalcMaxTimeStamps()
{
    std::memset(s_uObjectLayerTimeStampsMax, 0, sizeof s_uObjectLayerTimeStampsMax);
    const SGfxEngineSetup& setup = GfxEngineSetup;
    if (!setup.m_pCells)
        return;
    // Rows and columns fall into the samples alike: a sample (s, t) holds
    // the elements of its column sample times those of its row sample
    // (counted in 8 bits, as one count per element would wrap). The map is
    // never walked element by element.
    const int side = setup.m_iMapSide;
    int perSample[kStampSide] = {};
    int samples[kStampSide];
    int sampleCount = 0;
    for (int i = 0; i < side; ++i) {
        const int sample = SampleOf(i, side);
        if (perSample[sample]++ == 0)
            samples[sampleCount++] = sample;
    }
    // Rows of samples that hold as many elements are alike, and the samples
    // hold one of few counts: each count's row is worked out once, the
    // others copied.
    constexpr int kRowsKept = 4;
    int keptCount[kRowsKept];
    const uint8_t* keptRow[kRowsKept];
    int kept = 0;
    for (int a = 0; a < sampleCount; ++a) {
        const int s = samples[a];
        uint8_t* row = s_uObjectLayerTimeStampsMax + kStampSide * s;
        const uint8_t* same = nullptr;
        for (int k = 0; k < kept && !same; ++k)
            if (keptCount[k] == perSample[s])
                same = keptRow[k];
        if (same) {
            std::memcpy(row, same, kStampSide);
            continue;
        }
        for (int b = 0; b < sampleCount; ++b) {
            const int t = samples[b];
            // With side 1024 the counts are 4 at sample 0, 3 at sample 160 and 6 or 7 between
            // them, so a sample of 6 by 7 elements gets 42, and the four kept rows cover all
            // counts.
            row[t] = static_cast<uint8_t>(perSample[s] * perSample[t]);
        }
        // The kept pointers refer to finished rows of the table itself. Once four are kept, a row
        // with a further count is simply worked out each time.
        if (kept < kRowsKept) {
            keptCount[kept] = perSample[s];
            keptRow[kept++] = row;
        }
    }
}

// Elements per sample, samples per element, and the elements in eight samples: side 1024 gives
// 6.4, 0.15625 and 51.2.
void SetMiniMapGradient()
{
    const float side = static_cast<float>(GfxEngineSetup.m_iMapSide);
    s_fMapGradient = side / static_cast<float>(kSamples);
    s_fMiniMapGradient = static_cast<float>(kSamples) / side;
    s_fStepOffsetX = s_fMapGradient * 8.0f;
}

void SetMiniMapAreaSize()
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    // Sizes below one pixel count as 1, which keeps the divisions below from dividing by zero.
    const int w = std::max(s.m_iTriangleSize >> 16, 1);
    const int h = std::max(s.m_iHalfTriangleSize >> 16, 1);
    const float scale = static_cast<float>(kSamples) / static_cast<float>(std::max(s.m_iMapSide, 1));
    s_iMiniMapAreaWidth = static_cast<int>(scale * static_cast<float>(480 / w));
    s_iMiniMapAreaHeight = static_cast<int>(scale * static_cast<float>(320 / h));
}

// A map 16384 pixels wide with the view at (8192, 4096) gives (160, 80). The 80 is the shift that
// Put applies too, and y counts double.
void GetMinimapAreaPos(int& x, int& y)
{
    const float w = MapWidthPixels();
    const float cx = g_pGameData ? static_cast<float>(g_pGameData->m_iViewOffsetX) : 0.0f;
    const float cy = g_pGameData ? static_cast<float>(g_pGameData->m_iViewOffsetY) : 0.0f;
    if (w <= 0.0f) {
        x = y = 0;
        return;
    }
    x = static_cast<int>(cx * kSamples / w + 80 + 0.5f);
    y = static_cast<int>(cy * 2 * kSamples / w + 0.5f);
}

// The frame is pushed back inside the slanted image by moving its centre (k, e), vertically first
// because the horizontal limits depend on e.
void MarkCurrentArea()
{
    if (!g_pDriver)
        return;
    const int width = s_iMiniMapAreaWidth;
    const int height = s_iMiniMapAreaHeight;
    const int half = height / 2;
    int r = 0;
    int k = 0;
    GetMinimapAreaPos(k, r);
    int e = r;
    if (r <= half + 2)
        e = half + 3;
    else if (r > 164 - half)
        e = 164 - half;
    // The image leans left going down, so the frame's top edge decides the left limit and its
    // bottom edge the right one. Width 4, height 6 and e = 6 allow k from 81 to 234.
    const int low = width / 2 - (e - half) / 2 + 80;
    const int high = -(width / 2) - (half + e) / 2 + 240;
    k = k < low ? low : std::min(k, high);
    const int left = k - width / 2 + GfxEngineSetup.m_iMiniMapX;
    const int top = e - half + GfxEngineSetup.m_iMiniMapY;
    const position2d<int> a(left, top);
    const position2d<int> b(left + width, top);
    const position2d<int> c(left + width, top + height);
    const position2d<int> d(left, top + height);
    g_pDriver->draw2DLine(a, b, 0xFFFFFFFFu);
    g_pDriver->draw2DLine(b, c, 0xFFFFFFFFu);
    g_pDriver->draw2DLine(c, d, 0xFFFFFFFFu);
    g_pDriver->draw2DLine(d, a, 0xFFFFFFFFu);
}

// Inverts GetMinimapAreaPos: pixel (160, 80) on a map 16384 pixels wide sets the offsets to (8192,
// 4096). VerifyWorldOffset runs after both are stored, so it sees the new pair.
int GoToMinimapPosition(int x, int y)
{
    if (!g_pGameData || (g_pGame && g_pGame->IsViewLocked()))
        return 0;
    const float w = MapWidthPixels();
    g_pGameData->m_iViewOffsetX = static_cast<int>(static_cast<float>(x - 80) * w / kSamples + 0.5f);
    g_pGameData->m_iViewOffsetY = static_cast<int>(0.5f + static_cast<float>(y) * w / kSamples * 0.5f);
    if (g_pGame)
        g_pGame->VerifyWorldOffset();
    return 1;
}
