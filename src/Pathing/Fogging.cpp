/*
 * Turns allied land and entity sight into the fog values shown on the map. Start builds the static
 * values, after which Update alternates between two phases, doing one band per call. In the first,
 * entities and revealed areas lower the dynamic values; in the second, these move into the
 * landscape elements and are set back to the static ones for the next scan. UpdateOwnerFogging
 * changes static values in between, when land changes hands. Init must supply both layers before
 * Start, which otherwise returns with the phase at 0 and leaves Update idle.
 */
#include "Pathing/Fogging.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Pathing/PathingServices.h"
#include "Utils/ByteOrder.h"
#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "Pathing/TilingWorld.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "world/Alliances.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/OwnerMap.h"

CFogging s_cFogging;

namespace {

constexpr uint8_t kStaticMask = 0x07;
constexpr uint8_t kDynamicMask = 0x38;

// Copies the static value over the dynamic one. The shift also pushes the low two bits of the old
// dynamic value into bits 6-7: 0x1A (static 2, dynamic 3) becomes 0xD2, with both top bits set.
uint8_t Reinitialised(uint8_t b)
{
    return static_cast<uint8_t>((b & kStaticMask) | (b << 3));
}

int Dynamic(uint8_t b)
{
    return (b >> 3) & 7;
}

uint8_t WithDynamic(uint8_t b, int v)
{
    return static_cast<uint8_t>((b & ~kDynamicMask) | (v << 3));
}

} // namespace

CFogging::CFogging()
    : m_vRowMin(static_cast<size_t>(CSpiralOffsets::m_uMaxDists[CSpiralOffsets::kMaxRing]) + 1),
      m_vRowMax(static_cast<size_t>(CSpiralOffsets::m_uMaxDists[CSpiralOffsets::kMaxRing]) + 1)
{
}

void CFogging::Init(T_GFX_MAP_ELEMENT* elements, unsigned char* fogLayer)
{
    Done();
    m_pElements = elements;
    m_pFogLayer = fogLayer;
    // One width serves for both directions, as the map is square. With either layer missing it is
    // 0, so loops over the map do nothing.
    m_iWidth = (elements && fogLayer) ? CTilingWorld::m_uWorldWidthHeight : 0;
    m_vRevealAreas.clear();
    m_bRWM = false;
}

void CFogging::Done()
{
    m_iBand = 0;
    m_bLoaded = false;
    m_iPhase = 0;
    m_pElements = nullptr;
    m_pFogLayer = nullptr;
    m_iWidth = 0;
}

uint32_t CFogging::LocalAllyMask() const
{
    return CAlliances::AllyMaskOf(CPlayerManager::m_iLocalPlayer);
}

bool CFogging::IsAllyOwner(int owner) const
{
    return owner >= 1 && owner <= 8 && (LocalAllyMask() >> (owner - 1) & 1);
}

// Tile ids below kOwnerTiles are themselves the owner number; for higher ones the owner is taken
// from the tile's type, and an invalid id gives 0.
int CFogging::ElementOwner(int index) const
{
    const unsigned id = ITiling::m_pTileIds[0] ? ITiling::m_pTileIds[0][index] : 0;
    if (id < static_cast<unsigned>(TileId::kOwnerTiles))
        return static_cast<int>(id);
    return TileId::IsValid(id) ? TileType::Owner(CTiles::m_cTiles[id].m_uType) : 0;
}

void CFogging::CalcYRange(int band, int bands, int& from, int& to) const
{
    // Rounded up so that the bands cover each row, which can leave the last ones empty: 256 rows
    // in 50 bands make 6 a band, band 42 gets 252 to 256 and band 43 gets 258 to 256, over which
    // the callers' loops do not run.
    const int rows = (m_iWidth + bands - 1) / bands;
    from = band * rows;
    to = std::min(from + rows, m_iWidth);
}

// Clears the dynamic value inside the sight circle by row spans, then lays six fading rings around
// it. Static values are left alone.
void CFogging::UpdateEntityFogging(int x, int y, int radius)
{
    if (!m_pFogLayer || radius < 0)
        return;
    const int r = std::min(radius, kMaxRadius);
    const int w = m_iWidth;
    const int len = CSpiralOffsets::m_uMaxDists[r];
    for (int dy = 0; dy <= len; ++dy) {
        // An inverted span marks a row the circle does not reach; the fill below skips it.
        m_vRowMin[dy] = 127;
        m_vRowMax[dy] = -128;
    }
    for (int k = CSpiralOffsets::First(r); k <= CSpiralOffsets::Last(r); ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        // Only the lower half is gathered, since the upper half is its mirror image through the
        // centre.
        if (o.dy < 0 || o.dy > len)
            continue;
        m_vRowMin[o.dy] = std::min(m_vRowMin[o.dy], o.dx);
        m_vRowMax[o.dy] = std::max(m_vRowMax[o.dy], o.dx);
    }
    const int top = y - std::min(len, y), bottom = y + std::min(len, w - 1 - y);
    for (int row = top; row <= bottom; ++row) {
        const int dy = row - y, a = dy < 0 ? -dy : dy;
        if (m_vRowMin[a] > m_vRowMax[a])
            continue;
        // Above the centre the span is negated and its ends swapped: columns -2 to 4 at three rows
        // below become -4 to 2 at three rows above.
        int from = dy < 0 ? -m_vRowMax[a] : m_vRowMin[a];
        int to = dy < 0 ? -m_vRowMin[a] : m_vRowMax[a];
        from = std::max(0, x + from);
        to = std::min(w - 1, x + to);
        unsigned char* line = m_pFogLayer + static_cast<ptrdiff_t>(row) * w;
        for (int c = from; c <= to; ++c)
            line[c] &= static_cast<unsigned char>(~kDynamicMask);
    }
    for (int k = 1; k <= 6; ++k)
        for (int i = CSpiralOffsets::Last(r + k - 1) + 1; i <= CSpiralOffsets::Last(r + k); ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
            const int ex = x + o.dx, ey = y + o.dy;
            if (ex < 0 || ey < 0 || ex >= w || ey >= w)
                continue;
            uint8_t& b = m_pFogLayer[ex + ey * w];
            // Values are only ever lowered, so where sights overlap the brighter one wins in
            // whatever order entities come. With radius 10, ring 13 gets at most 3.
            if (Dynamic(b) > k)
                b = WithDynamic(b, k);
        }
}

// Bands must run in order from 0, because each one starts at the cursor the one before left
// behind.
void CFogging::CalculateDynamicLayer(int band)
{
    const SPathingServices& services = PathingServices();
    if (!services.LastUsedEntityId || !services.EntitySight)
        return;
    const int last = services.LastUsedEntityId();
    // Rounded up so that kSightBands bands reach the last id: with 120 as last id this is 3, band
    // 0 takes ids 0 to 3, band 1 takes 4 to 6, band 39 ends at 120 and the rest find nothing to
    // do.
    const int per = (last + kSightBands - 1) / kSightBands;
    if (band == 0)
        m_iEntityCursor = 0;
    const int to = std::min((band + 1) * per, last);
    const uint32_t allies = LocalAllyMask();
    for (int id = m_iEntityCursor; id <= to; ++id) {
        int x = 0, y = 0;
        const int r = services.EntitySight(id, allies, x, y);
        if (r > 0)
            UpdateEntityFogging(x, y, r);
    }
    m_iEntityCursor = to + 1;
}

void CFogging::ClearDynamicFoggingAndCalcStatic()
{
    const int w = m_iWidth;
    // Also clears the dynamic bits and bits 6-7, which the plain whole-byte writes further down
    // rely on.
    std::memset(m_pFogLayer, 7, static_cast<size_t>(w) * w);
    const uint32_t allies = LocalAllyMask();
    const int squares = w / 16;
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            if (!(COwnerMap::Square(sx, sy)[0] & allies))
                continue;
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i) {
                    const int index = sx * 16 + i + (sy * 16 + j) * w;
                    if (IsAllyOwner(ElementOwner(index)))
                        m_pFogLayer[index] = 0;
                }
        }
    // A second pass, because all allied elements must already be 0 before the rings around them
    // are laid.
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            if (COwnerMap::Square(sx, sy)[0] == 0)
                continue;
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i) {
                    const int x = sx * 16 + i, y = sy * 16 + j;
                    if (m_pFogLayer[x + y * w] != 0)
                        continue;
                    bool changed = false;
                    for (const SNeighborPoint& n : g_sNeighborPoints) {
                        const int ex = x + n.dx, ey = y + n.dy;
                        if (ex < 0 || ey < 0 || ex >= w || ey >= w)
                            continue;
                        uint8_t& b = m_pFogLayer[ex + ey * w];
                        // Allied neighbours at 0 stay untouched. An element whose neighbours are
                        // all 0 or 1 already skips the long walk over the outer rings.
                        if (b > 1) {
                            b = 1;
                            changed = true;
                        }
                    }
                    if (changed)
                        SmoothFullBrightStaticFog(x, y);
                }
        }
}

// Lowers rings 2 to 6 to their ring number; the caller has done ring 1. It compares and writes
// whole bytes, so the dynamic bits must still be zero.
void CFogging::SmoothFullBrightStaticFog(int x, int y)
{
    const int w = m_iWidth;
    for (int k = CSpiralOffsets::First(2); k <= CSpiralOffsets::Last(6); ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        if (ex < 0 || ey < 0 || ex >= w || ey >= w)
            continue;
        uint8_t& b = m_pFogLayer[ex + ey * w];
        if (b > o.ring)
            b = o.ring;
    }
}

void CFogging::InitializeDynamicLayer(int fromRow, int toRow)
{
    for (int i = fromRow * m_iWidth; i < toRow * m_iWidth; ++i)
        m_pFogLayer[i] = Reinitialised(m_pFogLayer[i]);
}

void CFogging::SetDynamicLayerToFullBright(int fromRow, int toRow)
{
    for (int i = fromRow * m_iWidth; i < toRow * m_iWidth; ++i)
        m_pFogLayer[i] &= static_cast<unsigned char>(~kDynamicMask);
}

void CFogging::SetWholeGfxLayerAndInitializeDynamicLayer()
{
    const int n = m_iWidth * m_iWidth;
    for (int i = 0; i < n; ++i) {
        // Read before the next line overwrites it with the static value.
        const int d = Dynamic(m_pFogLayer[i]);
        m_pFogLayer[i] = Reinitialised(m_pFogLayer[i]);
        uint8_t& g = m_pElements[i].m_uGfx3;
        // Old and new value are made equal, so the first display has nothing to fade.
        g = static_cast<uint8_t>((g & 0xC0) | d | (d << 3));
    }
}

void CFogging::ResetGfxFogLayer(bool visible)
{
    if (!m_pElements)
        return;
    const int v = visible ? 0 : 7;
    for (int i = 0; i < m_iWidth * m_iWidth; ++i) {
        uint8_t& g = m_pElements[i].m_uGfx3;
        g = static_cast<uint8_t>((g & 0xC0) | v | (v << 3));
    }
}

void CFogging::Start()
{
    if (!m_pFogLayer || !m_pElements)
        return;
    // The order matters: the dynamic layer starts from the static values, and sight then lowers
    // it. All bands run at once here, so that a first picture is ready.
    ClearDynamicFoggingAndCalcStatic();
    InitializeDynamicLayer(0, m_iWidth);
    for (int band = 0; band < kSightBands; ++band)
        CalculateDynamicLayer(band);
    // With m_bLoaded set, the landscape elements keep the values they hold.
    if (!m_bLoaded)
        SetWholeGfxLayerAndInitializeDynamicLayer();
    if (g_pGfxEngine)
        g_pGfxEngine->SetFoggingFadingStep(0);
    m_iBand = 0;
    m_iPhase = 1;
    m_iFadeStep = 0;
    SetRWM(false);
    m_iRWMCycles = 0;
    EnableOrDisableLandExploredCheck(false);
}

void CFogging::FadeStep()
{
    if (m_iFadeStep < kMaxFadeStep)
        ++m_iFadeStep;
    if (g_pGfxEngine)
        g_pGfxEngine->SetFoggingFadingStep(m_iFadeStep);
}

void CFogging::Update()
{
    if (!m_pFogLayer || !m_pElements || m_iPhase == 0)
        return;
    const bool rwm = GetRWM();
    // While RWM is on, only cycles 1 and 2 do work. The first brings the new values of the groups
    // it writes to 0, the second carries that 0 into the old values; after that nothing is left to
    // change.
    const bool works = !rwm || m_iRWMCycles == 1 || m_iRWMCycles == 2;
    if (m_iPhase == 1) {
        if (works) {
            FadeStep();
            if (!rwm) {
                CalculateDynamicLayer(m_iBand);
            } else {
                int from = 0, to = 0;
                CalcYRange(m_iBand, kSightBands, from, to);
                SetDynamicLayerToFullBright(from, to);
            }
        }
        // Bands are counted even when no work is done, so a cycle keeps its length.
        if (++m_iBand < kSightBands)
            return;
        // Revealed areas are applied once per cycle, before the second phase reads the dynamic
        // values and resets them.
        if (!rwm)
            for (const SRevealArea& a : m_vRevealAreas)
                UpdateEntityFogging(a.x, a.y, a.radius);
        m_iPhase = 2;
        m_iBand = 0;
        // Start values for the minimum and maximum to come; a last row still at -1 means that no
        // row changed.
        m_iFirstChangedRow = 0x4000;
        m_iLastChangedRow = -1;
        return;
    }
    if (works) {
        int from = 0, to = 0;
        CalcYRange(m_iBand, kGfxBands, from, to);
        UpdateGfxLayerAndInitializeDynamicLayer(from, to);
        if (g_pGfxEngine)
            g_pGfxEngine->SetFoggingUpdateMode(to);
    }
    if (++m_iBand < kGfxBands)
        return;
    // Done after the last band, when the new values of the entire map have been written.
    if (m_bLandExploredCheck)
        UpdateLandExplorationState();
    if (g_pGfxEngine) {
        if (m_iLastChangedRow >= 0)
            g_pGfxEngine->SetFoggingRange(m_iFirstChangedRow, m_iLastChangedRow);
        else
            g_pGfxEngine->SetFoggingRange(0, -1);
    }
    m_iFadeStep = 0;
    m_iBand = 0;
    m_iPhase = 1;
    // Stops at 3, past the two working cycles.
    if (rwm && m_iRWMCycles < 3)
        ++m_iRWMCycles;
}

// Handles four elements at a time. The sight of the finished cycle is taken from the word before
// the dynamic bits are reset, and the fading below uses that copy.
void CFogging::UpdateGfxLayerAndInitializeDynamicLayer(int fromRow, int toRow)
{
    const int w = m_iWidth;
    for (int row = fromRow; row < toRow; ++row) {
        bool changed = false;
        uint8_t* f = m_pFogLayer + row * w;
        T_GFX_MAP_ELEMENT* g = m_pElements + row * w;
        for (int x = 0; x + 3 < w; x += 4, f += 4, g += 4) {
            // Four fog bytes as one word.
            const uint32_t v = ByteOrder::GetLE32(f);
            const uint32_t statics = v & 0x07070707u, seen = (v >> 3) & 0x07070707u;
            uint32_t now = v;
            // When both values agree in all four bytes, the word already is what a reset would
            // give and needs no write. A rebuilt word has bits 6-7 clear, so the test below lets
            // it through.
            if (seen != statics) {
                now = statics | (statics << 3);
                ByteOrder::PutLE32(f, now);
            }
            // Bits left in 6-7 by re-initialising hold the group back.
            if ((now & 0xC0u) == 0xC0u)
                continue;
            for (int k = 0; k < 4; ++k) {
                const int s = static_cast<int>(seen >> (8 * k)) & 7;
                const int p = (g[k].m_uGfx3 >> 3) & 7;
                // The smaller of the sight value and the larger of the last shown value and 3. An
                // element last shown at 0 and now unseen (7) goes to 3, one at 7 stays 7, one at 5
                // with sight 6 stays 5, and sight 1 gives 1 at once.
                const int n = s < (p > 3 ? p : 3) ? s : (p > 3 ? p : 3);
                // The previous new value becomes the old one, giving the renderer both ends of the
                // fade.
                g[k].m_uGfx3 = static_cast<uint8_t>((g[k].m_uGfx3 & 0xC0) | p | (n << 3));
                changed |= n != p;
            }
        }
        if (changed) {
            m_iFirstChangedRow = std::min(m_iFirstChangedRow, row);
            m_iLastChangedRow = std::max(m_iLastChangedRow, row);
        }
    }
}

void CFogging::UpdateOwnerFogging(int x, int y, int owner)
{
    const int w = m_iWidth;
    if (!m_pFogLayer || x < 0 || y < 0 || x >= w || y >= w)
        return;
    uint8_t& b = m_pFogLayer[x + y * w];
    if (IsAllyOwner(owner)) {
        // Already allied land, with its rings in place.
        if ((b & kStaticMask) == 0)
            return;
        b = static_cast<uint8_t>(b & kDynamicMask);
        for (int k = 1; k <= CSpiralOffsets::Last(6); ++k) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
            const int ex = x + o.dx, ey = y + o.dy;
            if (ex < 0 || ey < 0 || ex >= w || ey >= w)
                continue;
            uint8_t& n = m_pFogLayer[ex + ey * w];
            // Only the static part is compared and lowered, so the sight gathered in this cycle
            // survives.
            if ((n & kStaticMask) > o.ring)
                n = static_cast<uint8_t>((n & kDynamicMask) | o.ring);
        }
        return;
    }
    // Values from 3 up are not dimmed further; only allied land and its two nearest rings need
    // work.
    if ((b & kStaticMask) >= 3)
        return;
    // Set before the loop, so that the searches below no longer take this element for allied land.
    b = static_cast<uint8_t>((b & ~kStaticMask) | 3);
    // Entries 0 to 18 are the element and its two nearest rings, 1 + 6 + 12.
    for (int k = 0; k <= 18; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        if (ex < 0 || ey < 0 || ex >= w || ey >= w)
            continue;
        uint8_t& e = m_pFogLayer[ex + ey * w];
        if ((e & kStaticMask) == 0)
            continue;
        int value = 3;
        // The spiral runs outwards, so the first allied element found is the nearest. One next
        // door gives 1, one two steps away 2, and none within two steps leaves 3.
        for (int j = 1; j <= 18; ++j) {
            const SSpiralOffset& q = CSpiralOffsets::m_sOffsets[j];
            const int nx = ex + q.dx, ny = ey + q.dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= w)
                continue;
            if ((m_pFogLayer[nx + ny * w] & kStaticMask) == 0) {
                value = q.ring;
                break;
            }
        }
        e = static_cast<uint8_t>((e & ~kStaticMask) | value);
    }
}

void CFogging::RevealArea(int x, int y, int radius)
{
    if (radius <= 0)
        return;
    radius = std::min(radius, kMaxRadius);
    // An area already at this position takes the new radius, so each position is listed once.
    for (SRevealArea& a : m_vRevealAreas)
        if (a.x == x && a.y == y) {
            a.radius = radius;
            return;
        }
    m_vRevealAreas.push_back({x, y, radius});
}

void CFogging::UnrevealArea(int x, int y)
{
    m_vRevealAreas.erase(std::remove_if(m_vRevealAreas.begin(), m_vRevealAreas.end(),
                                        [x, y](const SRevealArea& a) { return a.x == x && a.y == y; }),
                         m_vRevealAreas.end());
}

bool CFogging::IsPositionVisible(int x, int y) const
{
    const int w = m_iWidth;
    if (!m_pElements || x < 0 || y < 0 || x >= w || y >= w)
        return false;
    // Before Start there is no fog and each position on the map counts as visible.
    if (m_iPhase == 0)
        return true;
    const uint8_t g = m_pElements[x + y * w].m_uGfx3;
    const int oldValue = g & 7, newValue = (g >> 3) & 7;
    int shown;
    // While the fade runs the old value still counts; the new one takes over only at the last
    // step, 15.
    if (m_iPhase == 1)
        shown = m_iFadeStep > 14 ? newValue : oldValue;
    else
        shown = y < m_iLastChangedRow ? newValue : oldValue;
    // Value 3, land seen before, is no longer visible.
    return shown < 3;
}

void CFogging::EnableOrDisableLandExploredCheck(bool on)
{
    m_bLandExploredCheck = on;
    m_iExploreX = 0;
    m_iExploreY = 0;
}

bool CFogging::IsAlmostAllLandExplored()
{
    // The cursor passes the last row of squares only once UpdateLandExplorationState has accepted
    // all squares.
    return m_iWidth > 0 && m_iExploreY >= m_iWidth / 16;
}

int CFogging::IsSquareLandExploredVW(int sc, int sr) const
{
    const int s = m_iWidth / 16;
    // Distance in squares to the nearest map edge, counting from 1: with 16 squares a side,
    // columns 0 and 15 give 1, and columns 2 and 13 give at most 3.
    const int e = std::min({sc + 1, s - sc, sr + 1, s - sr});
    // The two outermost rings of squares always count as explored.
    if (e <= 2)
        return 1;
    // The third ring passes with up to 127 dark elements of its 256, squares further in with up to
    // 23.
    const int limit = e == 3 ? 128 : 24;
    const unsigned char* flags = CTilingWorld::m_pWorldFlagBitsLayer;
    int dark = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const int index = sc * 16 + i + (sr * 16 + j) * m_iWidth;
            if (flags && (flags[index] & 1))
                continue;
            // Dark means a new value of 4 or more, so land seen before counts as explored.
            if (((m_pElements[index].m_uGfx3 >> 3) & 7) >= 4 && ++dark >= limit)
                return 0;
        }
    return 1;
}

int CFogging::UpdateLandExplorationState()
{
    if (!m_pElements)
        return 0;
    const int s = m_iWidth / 16;
    // Goes on from the square that last failed. Squares passed earlier are not looked at again
    // until EnableOrDisableLandExploredCheck resets the cursor, and one call can pass many
    // squares.
    while (m_iExploreY < s) {
        if (!IsSquareLandExploredVW(m_iExploreX, m_iExploreY))
            return 0;
        if (++m_iExploreX >= s) {
            m_iExploreX = 0;
            ++m_iExploreY;
        }
    }
    return 1;
}
