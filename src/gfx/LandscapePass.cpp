#include "gfx/LandscapePass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/HeightAndTypeTable.h"
#include "gfx/InterfaceD3D.h"
#include "gfx/LandscapeTypes.h"
#include "gfx/MaxHeights.h"
#include "main/IGfxEngine.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"

SLandscapePassStats g_sLandscapeStats;

namespace {

constexpr float kPageWidth = 1.0f / 8;
constexpr float kStep = 1.0f / 64;        // one triangle width in u, one row in v
constexpr float kHalfStep = 1.0f / 128;
constexpr float kScreenW = 480.0f;
constexpr float kScreenH = 320.0f;
constexpr int kOutsideType = 7;
constexpr int kRoadA = 28;
constexpr int kRoadB = 29;
constexpr int kGrass = 16;
constexpr int kSand = 48;
constexpr int kWild = 99;  // what 0, 96, 97 and 98 count as in the three-way choice
constexpr int kRoadPage = 21;
constexpr int kThreeWayPage = 5;
// A column writes at most two split triangles: 12 vertices and indices.
constexpr int kFlushReserve = 16;

// One element as a pass reads it.
struct SAttr {
    float lift;
    int type;
    uint32_t colour;
    bool dark;
    bool redraw;
};

struct SVertex {
    float x;
    float y;
    uint32_t colour;
    float u;
    float v;
};

// The write state of the running pass (the batch lives in the back end).
// The write positions are counts: the next vertex (g_pVertex) is vertex
// number vertexNumber, the next index (g_pCurLandscapeIndex) index number
// indexCount.
struct SBatch {
    S3DVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    int capacity = 0;                      // vertices, and indices
    int indexMax = 0;                      // g_pLandscapeIndexMax
    int indexCount = 0;
    int vertexNumber = 0;                  // g_iCurVertexIndex
    int solid = 0;                         // g_iSolidTriangles
    ITexture* atlas = nullptr;
};

// The state of the band being drawn (the running pass keeps it on its
// stack: it is read for every triangle).
struct SBand {
    bool halfLine = false;                 // g_bHalfLine
    float subX = 0.0f;                     // g_fPatternSuboffsetX
    float subY = 0.0f;                     // g_fPatternSuboffsetY
    float upperY = 0.0f;
    float lowerY = 0.0f;
};

SBatch s_sBatch;

bool IsRoad(int t) { return t == kRoadA || t == kRoadB; }
bool IsRiver(int t) { return t >= 96 && t <= 99; }

// Inlined with the pass's loop, which reads every element in view twice.
[[gnu::always_inline]] inline SAttr ReadElement(int col, int row, int fade, bool delta)
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    if (col < 0 || row < 0 || col >= s.m_iMapSide || row >= s.m_iMapSide)
        return {0.0f, kOutsideType, g_cHeightAndTypeTable.ShadeColor(1), false, false};
    T_GFX_MAP_ELEMENT& e = s.m_pCells[col + row * s.m_iMapSide];
    SAttr a;
    a.lift = static_cast<float>(GfxCell::Height(e)) * 0.0515625f * g_fVertexSize / 65536.0f;
    a.type = RENDER_LANDSCAPE_TYPES[static_cast<size_t>(GfxCell::Ground(e))];
    const int shade = GfxCell::IsDarkCrossing(e) ? 0 : GfxCell::Shade(e);
    const int oldFog = GfxCell::OldFog(e);
    const int newFog = GfxCell::NewFog(e);
    a.colour = g_cHeightAndTypeTable.LitColor(fade, shade, oldFog, newFog);
    // Roads vanish under dark fog.
    if (IsRoad(a.type) && (g_cHeightAndTypeTable.LitColor(fade, GfxCell::kFlatShade, oldFog, newFog) & 0xFF) < 60)
        a.type = kGrass;
    a.dark = GfxCell::IsDarkLand(e);
    a.redraw = false;
    // The delta pass clears the bits after its last band: an element is
    // read by the bands above and below it.
    if (delta)
        a.redraw = GfxCell::NeedsRedraw(e) || oldFog != newFog;
    return a;
}

void Flush()
{
    SBatch& b = s_sBatch;
    const int indexCount = b.indexCount;
    if (b.vertexNumber > 0 && indexCount > 0 && g_pDriver) {
        g_pDriver->setActiveTexture(b.atlas);
        g_pDriver->drawIndexedTriangleList(b.vertices, static_cast<unsigned int>(b.vertexNumber), b.indices,
                                           static_cast<unsigned int>(indexCount / 3));
        ++g_sLandscapeStats.draws;
    }
    b.indexCount = 0;
    b.vertexNumber = 0;
    b.solid = 0;
}

[[gnu::always_inline]] inline void Store(S3DVertex& out, const SVertex& v, bool withCoordinates)
{
    out.x = v.x;
    out.y = v.y;
    out.colour = v.colour;
    if (withCoordinates) {
        out.u = v.u;
        out.v = v.v;
    }
}

// Appends one triangle; shared: its first two vertices are the last two
// written (only their positions and colours are written again). Inlined:
// the vertices stay in registers on their way into the batch.
[[gnu::always_inline]] inline void Emit(SVertex v0, SVertex v1, SVertex v2, bool up, bool shared)
{
    SBatch& b = s_sBatch;
    if (b.indexCount + 6 > b.capacity || b.vertexNumber + 6 > b.capacity)
        Flush();
    const bool reuse = shared && b.vertexNumber >= 2;
    if (reuse)
        b.vertexNumber -= 2;
    // Vertices and indices are aligned as their types are (the allocator's
    // blocks): said once here, not tested again for every value written.
    S3DVertex* out = std::assume_aligned<alignof(S3DVertex)>(b.vertices + b.vertexNumber);
    Store(out[0], v0, !reuse);
    Store(out[1], v1, !reuse);
    Store(out[2], v2, true);
    g_sLandscapeStats.vertices += reuse ? 1 : 3;
    const auto n = static_cast<uint16_t>(b.vertexNumber);
    uint16_t* const index = std::assume_aligned<alignof(uint16_t)>(b.indices + b.indexCount);
    index[0] = up ? n : static_cast<uint16_t>(n + 1);
    index[1] = up ? static_cast<uint16_t>(n + 1) : n;
    index[2] = static_cast<uint16_t>(n + 2);
    b.indexCount += 3;
    b.vertexNumber += 3;
    ++g_sLandscapeStats.triangles;
}

uint32_t MeanColour(uint32_t a, uint32_t b)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
    return out;
}

// Cuts a tiled triangle at the page edge by the vertical line through its
// middle vertex (TL of the up triangle, BR of the down one); the second part
// starts at the page's left edge.
// edgeY is the row y of the cut edge (the lower row for the up triangle),
// nearLift and farLift the lifts of its two ends.
void EmitSplit(SVertex nearV, SVertex middle, SVertex farV, float edgeY, float nearLift, float farLift, bool up, float pu)
{
    // Up (BL, TL, BR): near BL, middle TL, far BR. Down (TL, BR, TR): near
    // TL, middle BR, far TR.
    SVertex m;
    m.x = middle.x;
    m.y = edgeY - (nearLift + farLift) / 2;
    m.colour = MeanColour(nearV.colour, farV.colour);
    m.v = farV.v;
    m.u = pu + kPageWidth;
    Emit(nearV, middle, m, up, false);
    SVertex m2 = m, middle2 = middle, far2 = farV;
    m2.u = pu;
    middle2.u = pu;
    far2.u = pu + kHalfStep;
    Emit(m2, middle2, far2, up, false);
}

struct SPatternChoice {
    int page;
    int column;
    int row;
    int sub;
};

// The stored points of a sub-triangle for the triangle's vertices: the up
// triangle's BL, TL, BR take the second, third and first, the down
// triangle's TL, BR, TR the third, second and first.
void PatternCoordinates(const SPatternChoice& c, bool up, SVertex v[3])
{
    const int page = std::clamp(c.page, 0, CInterfaceD3D::kPages - 1);
    const int col = std::clamp(c.column, 0, CInterfaceD3D::kHexagons - 1);
    const int row = std::clamp(c.row, 0, CInterfaceD3D::kHexagons - 1);
    const CInterfaceD3D::SUV* p = CInterfaceD3D::PatternTripleVertices[page][col][row][c.sub];
    const int order[2][3] = {{2, 1, 0}, {1, 2, 0}};
    for (int i = 0; i < 3; ++i) {
        v[i].u = p[order[up ? 1 : 0][i]].u;
        v[i].v = p[order[up ? 1 : 0][i]].v;
    }
}

// The sub-triangle of the centre vertex by its place in the triangle.
int SubTriangle(bool up, int centre)
{
    static const int kUp[3] = {4, 0, 2};    // BL, TL, BR
    static const int kDown[3] = {5, 3, 1};  // TL, BR, TR
    return up ? kUp[centre] : kDown[centre];
}

SPatternChoice ThreeWay(const int k[3], bool up, int dark)
{
    // (TL, BL, BR) of the up triangle, (TL, BR, TR) of the down one.
    const int a = up ? k[1] : k[0];
    const int b = up ? k[0] : k[1];
    const int c = k[2];
    struct SRow {
        int a, b, c, upSub, downSub, dc;
    };
    static const SRow kRows[] = {{kGrass, kSand, kWild, 2, 1, 0}, {kSand, kWild, kGrass, 4, 3, 0},
                                 {kSand, kGrass, kWild, 2, 1, 1}, {kGrass, kWild, kSand, 4, 3, 1},
                                 {kWild, kSand, kGrass, 0, 5, 1}};
    int sub = up ? 0 : 5;
    int dc = 0;
    for (const SRow& r : kRows)
        if (r.a == a && r.b == b && r.c == c) {
            sub = up ? r.upSub : r.downSub;
            dc = r.dc;
            break;
        }
    return {kThreeWayPage + dark, 2 + dc, 2, sub};
}

SPatternChoice CrossingPattern(int background, int centreType, int centre, bool up, int parity, int dark)
{
    const CHeightAndTypeTable::SPattern& e = g_cHeightAndTypeTable.Pattern(
        LandTypeTranslation[static_cast<size_t>(background & 0xFF)], LandTypeTranslation[static_cast<size_t>(centreType & 0xFF)]);
    const int row = e.row + (e.flags == CHeightAndTypeTable::kAlternating ? parity : 0);
    return {e.page + dark, e.column, row, SubTriangle(up, centre)};
}

// Background and centre by the sharing rule: -1 when all three differ.
int SharedCentre(const int t[3])
{
    if (t[0] == t[1])
        return 2;
    if (t[0] == t[2])
        return 1;
    if (t[1] == t[2])
        return 0;
    return -1;
}

SPatternChoice ChoosePattern(const SAttr a[3], bool up, int parity, int dark)
{
    int t[3] = {a[0].type, a[1].type, a[2].type};
    const bool has28 = t[0] == kRoadA || t[1] == kRoadA || t[2] == kRoadA;
    const bool has29 = t[0] == kRoadB || t[1] == kRoadB || t[2] == kRoadB;
    if (has28 && has29)
        for (int& v : t)
            if (v == kRoadA)
                v = kRoadB;
    int centre = SharedCentre(t);
    if (centre >= 0)
        return CrossingPattern(t[(centre + 1) % 3], t[centre], centre, up, parity, dark);
    int rivers = 0;
    int highest = 0;
    for (int v : t)
        if (IsRiver(v)) {
            ++rivers;
            highest = std::max(highest, v);
        }
    if (rivers == 2) {
        for (int i = 0; i < 3; ++i)
            if (!IsRiver(t[i]))
                return CrossingPattern(highest, t[i], i, up, parity, dark);
    }
    int k[3];
    for (int i = 0; i < 3; ++i)
        k[i] = (t[i] == 0 || t[i] == 96 || t[i] == 97 || t[i] == 98) ? kWild : t[i];
    if (k[0] == kWild && k[1] == kWild && k[2] == kWild) {
        const int tl = up ? 1 : 0;
        const int v = up ? 0 : 2;
        return CrossingPattern(t[tl], t[v], v, up, parity, dark);
    }
    centre = SharedCentre(k);
    if (centre >= 0)
        return CrossingPattern(k[(centre + 1) % 3], k[centre], centre, up, parity, dark);
    return ThreeWay(k, up, dark);
}

[[gnu::always_inline]] inline void TiledCoordinates(SVertex& v0, SVertex& v1, SVertex& v2, const SBand& band, bool up,
                                                    float pu, float pv)
{
    const float sx = band.subX;
    const float top = pv - band.subY;
    const float bottom = top - kStep;
    if (up) {
        v0.u = pu + sx;
        v0.v = bottom;
        v1.u = pu + sx + kHalfStep;
        v1.v = top;
        v2.u = pu + sx + kStep;
        v2.v = bottom;
    } else {
        v0.u = pu + sx + kHalfStep;
        v0.v = top;
        v1.u = pu + sx + kStep;
        v1.v = bottom;
        v2.u = pu + sx + 3 * kHalfStep;
        v2.v = top;
    }
}

// A pattern triangle: its pattern's stored points, no sharing.
void DrawPatternTriangle(SVertex v0, SVertex v1, SVertex v2, SAttr a0, SAttr a1, SAttr a2, bool up, int parity, int dark)
{
    s_sBatch.solid = 0;
    const SAttr a[3] = {a0, a1, a2};
    SVertex v[3] = {v0, v1, v2};
    PatternCoordinates(ChoosePattern(a, up, parity, dark), up, v);
    Emit(v[0], v[1], v[2], up, false);
}

// How a triangle is textured: a tiled page (solid: it may share vertices)
// or, with page -1, a pattern.
struct STexture {
    int page;
    bool solid;
    int dark;
    float pu;
    float pv;
};

[[gnu::always_inline]] inline STexture Classify(const SAttr& a0, const SAttr& a1, const SAttr& a2)
{
    const bool anyDark = a0.dark | a1.dark | a2.dark;
    const bool allDark = a0.dark & a1.dark & a2.dark;
    const int dark = anyDark ? LandscapeTypes::kDarkPageOffset : 0;
    int tiledPage = -1;
    bool solid = false;
    if (a0.type == a1.type && a1.type == a2.type && TEXTURE_PAGE_MAP[static_cast<size_t>(a0.type)] >= 0) {
        tiledPage = TEXTURE_PAGE_MAP[static_cast<size_t>(a0.type)] + dark;
        solid = dark == 0 || allDark;
    } else if (IsRoad(a0.type) && IsRoad(a1.type) && IsRoad(a2.type)) {
        tiledPage = kRoadPage + dark;
    }
    if (tiledPage < 0)
        return {-1, false, dark, 0.0f, 0.0f};
    tiledPage = std::clamp(tiledPage, 0, CInterfaceD3D::kPages - 1);
    return {tiledPage, solid, dark, CInterfaceD3D::TexturePageOffsets[tiledPage].u,
            CInterfaceD3D::TexturePageOffsets[tiledPage].v};
}

// One triangle: its page and coordinates, shared vertices, page-edge moves
// and splits. Inlined into the pass's loop: it runs for every triangle in
// view, so its vertices and attributes stay in registers.
[[gnu::always_inline]] inline void DrawTriangle(SVertex v0, SVertex v1, SVertex v2, const SAttr& a0, const SAttr& a1,
                                                const SAttr& a2, const STexture& texture, const SBand& band, bool up,
                                                int parity)
{
    SBatch& b = s_sBatch;
    if (texture.page < 0) {
        DrawPatternTriangle(v0, v1, v2, a0, a1, a2, up, parity, texture.dark);
        return;
    }
    const bool solid = texture.solid;
    const float pu = texture.pu;
    TiledCoordinates(v0, v1, v2, band, up, pu, texture.pv);
    const float sx = band.subX;
    bool split = false;
    if (up) {
        split = band.halfLine && sx + kStep > kPageWidth;
    } else if (sx + 3 * kHalfStep > kPageWidth) {
        if (band.halfLine) {
            v0.u -= kPageWidth;
            v1.u -= kPageWidth;
            v2.u -= kPageWidth;
        } else {
            split = true;
        }
    }
    if (!solid) {
        b.solid = 0;
    } else {
        ++b.solid;
    }
    if (split) {
        EmitSplit(v0, v1, v2, up ? band.lowerY : band.upperY, a0.lift, a2.lift, up, pu);
        return;
    }
    Emit(v0, v1, v2, up, solid && b.solid > 1);
}

// How a band of the running pass is drawn.
enum class EBand { kFull, kPartial, kSkip, kStop };

struct SPlan {
    bool reuse = false;
    bool delta = false;
    int dx = 0;
    int dy = 0;
    int firstRow = 0;  // the delta pass: bands first .. last
    int lastRow = -1;
    bool limitSet = false;
    int limit = 0;
};

EBand LimitRule(SPlan& p, int r)
{
    if (!p.limitSet) {
        p.limitSet = true;
        if (r < 0 || r >= GfxEngineSetup.m_iMapSide) {
            p.limit = 0;
            return p.dx == 0 ? EBand::kStop : EBand::kPartial;
        }
        p.limit = r + g_uMaxYTable[r] / 5;
    }
    if (r <= p.limit)
        return EBand::kFull;
    return p.dx == 0 ? EBand::kStop : EBand::kPartial;
}

EBand PlanBand(SPlan& p, int r, float y, float w)
{
    if (p.delta) {
        if (r < p.firstRow)
            return EBand::kSkip;
        return r > p.lastRow ? EBand::kStop : EBand::kFull;
    }
    if (!p.reuse)
        return EBand::kFull;
    if (p.dy > 0) {
        if (y + w / 2 < kScreenH - static_cast<float>(p.dy))
            return p.dx == 0 ? EBand::kSkip : EBand::kPartial;
        return EBand::kFull;
    }
    if (p.dy < 0) {
        if (y - w < static_cast<float>(-p.dy))
            return EBand::kFull;
        return LimitRule(p, r);
    }
    if (y + w / 2 < kScreenH)
        return EBand::kPartial;
    return LimitRule(p, r);
}

void BeginBatch(CInterfaceD3D& d3d)
{
    SBatch& b = s_sBatch;
    b.vertices = d3d.m_pLandscapeVertices;
    b.indices = d3d.m_pLandscapeIndices;
    b.capacity = d3d.m_iEngineDataCount;
    b.indexMax = b.capacity - kFlushReserve;
    b.atlas = d3d.m_pLandAtlas;
    b.indexCount = 0;
    b.vertexNumber = 0;
    b.solid = 0;
}

// The bands of one pass.
void RunBands(int cellX, int cellY, SPlan& plan)
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    const float w = static_cast<float>(s.m_iTriangleSize) / 65536.0f;
    const float h = static_cast<float>(s.m_iHalfTriangleSize) / 65536.0f;
    const int64_t h16 = std::max(s.m_iHalfTriangleSize, 1);
    int end = cellY + 2 + static_cast<int>((h16 + 320 * 65536LL) / h16);
    if (end + 3 >= 0 && end + 3 < s.m_iMapSide)
        end += g_uMaxYTable[end + 3] / 5;
    const int columns = static_cast<int>(std::floor(kScreenW / w + 4)) + 1;
    const int lowerHalf = (cellY + end) / 2;
    const bool delta = plan.delta;
    const SAttr outside = ReadElement(-1, -1, 0, delta);
    const STexture outsideTexture = Classify(outside, outside, outside);
    for (int r = cellY; r < end; ++r) {
        SBand band;
        band.upperY = static_cast<float>(r - cellY - 1) * h - static_cast<float>(s.m_iFineScrollY);
        band.lowerY = band.upperY + h;
        const EBand kind = PlanBand(plan, r, band.upperY, w);
        if (kind == EBand::kStop)
            break;
        if (kind == EBand::kSkip)
            continue;
        int first = 0;
        int last = columns;
        if (kind == EBand::kPartial) {
            const int keep = static_cast<int>((kScreenW - static_cast<float>(std::abs(plan.dx))) / w);
            if (plan.dx > 0)
                first = std::min(keep, columns);
            else
                last = std::max(columns - keep, 0);
        }
        band.halfLine = r >= 0 ? (r & 1) != 0 : (r & 1) == 0;
        const int upperFade = r < g_iFadeYBorder ? 0 : g_iFogFadeStep;
        int lowerFade = r + 1 < g_iFadeYBorder ? 0 : g_iFogFadeStep;
        if (r == g_iFadeYBorder - 1)
            lowerFade = 15;
        const int c0 = cellX + r / 2 + (band.halfLine ? 1 : 0) + first;
        float x = -static_cast<float>(s.m_iFineScrollX) - w - (band.halfLine ? 0.0f : w / 2) + static_cast<float>(first) * w;
        const int m = cellX + first;
        band.subY = static_cast<float>(std::abs(r) % 8) / 64;
        band.subX = static_cast<float>(m % 8) / 64 + (band.halfLine ? kHalfStep : 0.0f);
        if (m % 8 < 0)
            band.subX += kPageWidth;
        ++g_sLandscapeStats.bandsDrawn;
        if (g_sLandscapeStats.bandsDrawn == 1)
            g_sLandscapeStats.firstBand = r;
        g_sLandscapeStats.lastBand = r;
        bool allCulled = true;
        // Where a column's four elements all lie off the map (a band whose two
        // rows do, or two columns left or right of it) every element reads
        // as the outside: neither elements nor textures need to be looked at.
        const bool outsideBand = (r < 0 || r >= s.m_iMapSide) && (r + 1 < 0 || r + 1 >= s.m_iMapSide);
        SAttr tl = outsideBand ? outside : ReadElement(c0, r, upperFade, delta);
        SAttr bl = outsideBand ? outside : ReadElement(c0, r + 1, lowerFade, delta);
        for (int i = first; i < last; ++i) {
            const int c = c0 + (i - first);
            const bool offMap = outsideBand || c < -1 || c >= s.m_iMapSide;
            const SAttr tr = offMap ? outside : ReadElement(c + 1, r, upperFade, delta);
            const SAttr br = offMap ? outside : ReadElement(c + 1, r + 1, lowerFade, delta);
            const int parity = c & 1;
            SVertex vBL{x - w / 2, band.lowerY - bl.lift, bl.colour, 0, 0};
            SVertex vTL{x, band.upperY - tl.lift, tl.colour, 0, 0};
            SVertex vBR{x + w / 2, band.lowerY - br.lift, br.colour, 0, 0};
            SVertex vTR{x + w, band.upperY - tr.lift, tr.colour, 0, 0};
            const bool upCulled = vTL.y > kScreenH || (vBL.y < 0 && vBR.y < 0) || x + w / 2 < 0 || x - w / 2 > kScreenW;
            if (upCulled || (delta && !(bl.redraw || tl.redraw || br.redraw)))
                s_sBatch.solid = 0;
            else
                DrawTriangle(vBL, vTL, vBR, bl, tl, br, offMap ? outsideTexture : Classify(bl, tl, br), band, true,
                             parity);
            const bool downCulled = vBR.y < 0 || (vTL.y > kScreenH && vTR.y > kScreenH) || x > kScreenW || x + w < 0;
            if (downCulled || (delta && !(tl.redraw || br.redraw || tr.redraw)))
                s_sBatch.solid = 0;
            else
                DrawTriangle(vTL, vBR, vTR, tl, br, tr, offMap ? outsideTexture : Classify(tl, br, tr), band, false,
                             parity);
            allCulled = allCulled && upCulled && (delta || downCulled);
            if (s_sBatch.indexCount >= s_sBatch.indexMax)
                Flush();
            band.subX += kStep;
            if (band.subX >= kPageWidth)
                band.subX -= kPageWidth;
            x += w;
            tl = tr;
            bl = br;
        }
        if (r > lowerHalf && allCulled && last > first)
            break;
    }
    if (s_sBatch.vertexNumber > 0)
        Flush();
}

bool CanDraw()
{
    return D3DObjectPtr && D3DObjectPtr->m_pLandscapeVertices && GfxEngineSetup.m_pCells && g_pDriver;
}

// The moved picture: the main target drawn into the scratch target shifted
// by (-dx, -dy), which then becomes the main target.
void MovePicture(CInterfaceD3D& d3d, int dx, int dy)
{
    g_pDriver->setRenderTarget(d3d.m_pSecondaryTarget, false, false);
    const float side = static_cast<float>(CInterfaceD3D::kTargetSide);
    const float left = static_cast<float>(std::max(0, -dx));
    const float right = static_cast<float>(std::min(480, 480 - dx));
    const float top = static_cast<float>(std::max(0, -dy));
    const float bottom = static_cast<float>(std::min(320, 320 - dy));
    auto u = [&](float x) { return (x + static_cast<float>(dx)) / side; };
    auto v = [&](float y) { return 1.0f - (y + static_cast<float>(dy)) / side; };
    const S3DVertex quad[4] = {{left, top, 0xFFFFFFFFu, u(left), v(top)},
                               {right, top, 0xFFFFFFFFu, u(right), v(top)},
                               {left, bottom, 0xFFFFFFFFu, u(left), v(bottom)},
                               {right, bottom, 0xFFFFFFFFu, u(right), v(bottom)}};
    static const uint16_t kIndices[6] = {0, 2, 1, 1, 2, 3};
    g_pDriver->setActiveTexture(d3d.m_pMainTarget);
    g_pDriver->drawIndexedTriangleList(quad, 4, kIndices, 2);
    ++g_sLandscapeStats.draws;
    d3d.SwapLandscapeTargets();
}

// Scroll bookkeeping of the full pass: where the last full redraw and the
// last call were, and the motion applied since the full redraw.
struct SScroll {
    int startFieldX = 0, startPixelX = 0, startFieldY = 0, startPixelY = 0;
    int lastFieldX = 0, lastPixelX = 0, lastFieldY = 0, lastPixelY = 0;
    int movedX = 0, movedY = 0;
};
SScroll s_sScroll;

int Pixels(int cells, int size16)
{
    return static_cast<int>((static_cast<int64_t>(cells) * size16) >> 16);
}

} // namespace

int DrawTexturedLandscape(int cellX, int cellY)
{
    g_sLandscapeStats = SLandscapePassStats();
    if (!CanDraw())
        return 1;
    SGfxEngineSetup& s = GfxEngineSetup;
    CInterfaceD3D& d3d = *D3DObjectPtr;
    SScroll& sc = s_sScroll;
    const int px = s.m_iFineScrollX;
    const int py = s.m_iFineScrollY;
    // Without both targets there is no picture to move: everything is drawn.
    const bool targets = d3d.HasFramebufferTargets();
    SPlan plan;
    if (!s.m_bRedrawLandscape && targets) {
        int dx = Pixels(cellX - sc.lastFieldX, s.m_iTriangleSize) - (sc.lastPixelX - px);
        const int totalX = Pixels(cellX - sc.startFieldX, s.m_iTriangleSize) - (sc.startPixelX - px);
        if (dx + sc.movedX != totalX)
            dx = totalX - sc.movedX;
        sc.movedX = totalX;
        int dy = Pixels(cellY - sc.lastFieldY, s.m_iHalfTriangleSize) - (sc.lastPixelY - py);
        const int totalY = Pixels(cellY - sc.startFieldY, s.m_iHalfTriangleSize) - (sc.startPixelY - py);
        if (dy + sc.movedY != totalY)
            dy = totalY - sc.movedY;
        sc.movedY = totalY;
        if (std::abs(dx) > 479 || std::abs(dy) > 479) {
            s.m_bRedrawLandscape = 1;
        } else {
            sc.lastFieldX = cellX;
            sc.lastPixelX = px;
            sc.lastFieldY = cellY;
            sc.lastPixelY = py;
            if (dx == 0 && dy == 0)
                return 1;
            plan.reuse = true;
            plan.dx = dx;
            plan.dy = dy;
        }
    }
    BeginBatch(d3d);
    if (plan.reuse) {
        MovePicture(d3d, plan.dx, plan.dy);
        g_sLandscapeStats.reused = true;
    } else {
        sc.startFieldX = sc.lastFieldX = cellX;
        sc.startPixelX = sc.lastPixelX = px;
        sc.startFieldY = sc.lastFieldY = cellY;
        sc.startPixelY = sc.lastPixelY = py;
        sc.movedX = sc.movedY = 0;
        if (targets)
            g_pDriver->setRenderTarget(d3d.m_pMainTarget, true, false);
        g_sLandscapeStats.full = true;
    }
    RunBands(cellX, cellY, plan);
    return 1;
}

int DrawTexturedLandscapeDelta(int cellX, int cellY)
{
    g_sLandscapeStats = SLandscapePassStats();
    const SGfxEngineSetup& s = GfxEngineSetup;
    if (s.m_iFirstDirtyRow == GfxEngine::kNoRow || !CanDraw())
        return 1;
    CInterfaceD3D& d3d = *D3DObjectPtr;
    if (d3d.HasFramebufferTargets())
        g_pDriver->setRenderTarget(d3d.m_pMainTarget, false, false);
    SPlan plan;
    plan.delta = true;
    plan.firstRow = s.m_iFirstDirtyRow - 2;
    plan.lastRow = s.m_iLastDirtyRow + 2;
    BeginBatch(d3d);
    RunBands(cellX, cellY, plan);
    const int side = s.m_iMapSide;
    for (int row = std::max(plan.firstRow, 0); row <= std::min(plan.lastRow, side - 1); ++row)
        for (int col = 0; col < side; ++col)
            GfxCell::ClearRedraw(s.m_pCells[col + row * side]);
    return 1;
}
