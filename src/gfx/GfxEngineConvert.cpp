// Cells to screen pixels and back. Positions are 16.16 fixed point and wrap
// at 32 bits as the fixed-point values always have; the products are taken
// in 64 bits first so that the wrap is defined.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "baselib/Trace.h"
#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

// One height unit lifts 0.825 pixels at 16-pixel triangles.
const float kLiftPerHeight = std::bit_cast<float>(0x3D533333u);
// The vertical miss per height unit of the search.
const float kSearchHeightFactor = std::bit_cast<float>(0x3FD33333u);
constexpr int kRefineBudget = 5;
// Steps 3 and 4 of the refinement can go round in circles on steep land:
// the walk stops when it comes back to a cell it has left, and after this
// many steps in all; the final choice then decides.
constexpr int kMaxRefineSteps = 32;
// In squared pixels: a candidate 173 pixels away (29929) can still win, one 174 pixels away
// (30276) cannot.
constexpr int64_t kFarAway = 30000;

int s_iLastSearchSteps = 0;

int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// The whole pixels of a 16.16 value, read as a signed 16-bit number.
int Pixels(int32_t v)
{
    // Fractions round down, not toward zero: -0.5 is 0xFFFF8000, whose upper half 0xFFFF reads as
    // -1.
    return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
}

// One copy of the set-up per conversion. T and H are 16.16 sizes, held in 64 bits for the
// products; Ti and Hi are their whole pixels, as are fx and fy.
struct SView {
    int64_t T, H;
    int Ti, Hi, fx, fy, cx, cy, W;
    const T_GFX_MAP_ELEMENT* cells;
};

SView View()
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    SView v;
    v.T = s.m_iTriangleSize;
    v.H = s.m_iHalfTriangleSize;
    v.Ti = s.m_iTriangleSize >> 16;
    v.Hi = s.m_iHalfTriangleSize >> 16;
    v.fx = s.m_iFineScrollX;
    v.fy = s.m_iFineScrollY;
    v.cx = s.m_iScrollColumn;
    v.cy = s.m_iScrollRow;
    v.W = s.m_iMapSide;
    v.cells = s.m_pCells;
    return v;
}

bool OnMap(const SView& v, int x, int y)
{
    return x >= 0 && y >= 0 && x < v.W && y < v.W;
}

// The whole-pixel part of 30 triangle widths.
int C30(const SView& v)
{
    return static_cast<int16_t>(static_cast<uint32_t>(Wrap(15 * v.T)) >> 15);
}

int64_t RowBaseX(const SView& v, int y)
{
    const int64_t base = static_cast<int64_t>(-v.fx - v.Ti - C30(v)) * 65536;
    return (y & 1) ? base : base - v.H;
}

int64_t CellX(const SView& v, int x, int y)
{
    // The 30 widths added here cancel C30 in the row base, up to the fraction C30 drops. Each row
    // lies half a triangle left of the one above: with 16-pixel triangles and no fine scroll,
    // column cx is at -24, -32 and -40 pixels in rows 0, 1 and 2.
    return RowBaseX(v, y) + v.T * (static_cast<int64_t>(x) - v.cx + 30 - y / 2 - (y & 1));
}

int64_t CellYFlat(const SView& v, int y)
{
    return v.H * (static_cast<int64_t>(y) - v.cy - 1) - static_cast<int64_t>(v.fy) * 65536;
}

int32_t LiftAt(const SView& v, int x, int y)
{
    return OnMap(v, x, y) ? HeightLift(GfxCell::Height(v.cells[x + y * v.W])) : 0;
}

} // namespace

int32_t HeightLift(int height)
{
    return static_cast<int32_t>(static_cast<float>(height) * kLiftPerHeight * g_fVertexSize);
}

int LastSearchSteps()
{
    return s_iLastSearchSteps;
}

void ConvertMapIndexToScreenPosition(int x, int y, int& sx, int& sy)
{
    const SView v = View();
    if (!v.cells) {
        sx = sy = 0;
        return;
    }
    // A cell off the map still gets its place on the lattice, lifted by the height of cell 0.
    const int height = GfxCell::Height(OnMap(v, x, y) ? v.cells[x + y * v.W] : v.cells[0]);
    sx = Pixels(Wrap(CellX(v, x, y)));
    sy = Pixels(Wrap(CellYFlat(v, y) - HeightLift(height)));
}

void ConvertMapIndexToScreenPosition(int x, int y, int& sx, int& sy, int& up, int& down)
{
    const SView v = View();
    if (!v.cells || !OnMap(v, x, y)) {
        sx = sy = 0;
        up = down = v.Hi / 2;
        return;
    }
    // The lift is cut to whole pixels before it is subtracted, so sy can be one greater than from
    // the overload above: a flat 10 with a lift of 0.825 gives 10 here and 9 there.
    const int own = LiftAt(v, x, y) >> 16;
    sx = Pixels(Wrap(CellX(v, x, y)));
    sy = Pixels(Wrap(CellYFlat(v, y) - static_cast<int64_t>(own) * 65536));
    // Both cells of the row above must exist. The smaller lift is the nearer one on screen: with
    // Hi 8, own 4 and neighbours at 2 and 6, up is (2 - 4 + 8) / 2 = 3, half the way to it.
    if (x > 0 && y > 0)
        up = (std::min(LiftAt(v, x - 1, y - 1) >> 16, LiftAt(v, x, y - 1) >> 16) - own + v.Hi) / 2;
    else
        up = v.Hi / 2;
    if (x < v.W - 1 && y < v.W - 1)
        down = (std::max(LiftAt(v, x, y + 1) >> 16, LiftAt(v, x + 1, y + 1) >> 16) - own + v.Hi) / 2;
    else
        down = v.Hi / 2;
}

// 0 means off the map, with sx and sy left untouched; 1 on the map but outside the output; 3
// inside it.
int CGfxEngine::GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy)
{
    const int side = GfxEngineSetup.m_iMapSide;
    if (x < 0 || y < 0 || x >= side || y >= side)
        return 0;
    ConvertMapIndexToScreenPosition(x, y, sx, sy);
    return sx < 0 || sy < 0 || sx >= kOutputWidth || sy >= kOutputHeight ? 1 : 3;
}

void CGfxEngine::ConvertMapPositionToWorldScreenOffsets(int x, int y, float& wx, float& wy)
{
    const SView v = View();
    const int h = v.cells && OnMap(v, x, y) ? GfxCell::Height(v.cells[x + y * v.W]) : 0;
    // Neither scroll nor zoom enters. Cell (4, 2) at height 10 gives wx = (4 - 1) * 16 = 48 and wy
    // = 16 - 8 = 8, its lift of 8.25 being cut to 8.
    wx = (static_cast<float>(x) - 0.5f * static_cast<float>(y)) * 16.0f;
    wy = static_cast<float>(y) * 8.0f -
         static_cast<float>(static_cast<int>(static_cast<float>(h) * kLiftPerHeight * 16.0f));
}

// Starts from the entity's own cell and shifts it toward the neighbour in its direction by
// m_uStepRemaining / 256 of the way. The result is 1 even without an entity or a map, when both
// offsets are 0.
int CGfxEngine::GetMovingEntityScreenOffsets(int id, int& sx, int& sy)
{
    const SView v = View();
    const IEntity* entity = CMapObjectMgr::GetEntity(id);
    if (!entity || !v.cells) {
        sx = sy = 0;
        return 1;
    }
    const auto position = static_cast<uint32_t>(entity->m_iPosition);
    const int x = static_cast<int>(position & 0xFFFF);
    const int y = static_cast<int16_t>(position >> 16);
    int d = 0;
    int p = 0;
    if (const auto* moving = dynamic_cast<const IMovingEntity*>(entity)) {
        d = static_cast<int8_t>(moving->m_uDirection);
        p = moving->m_uStepRemaining;
    }
    const int64_t own = LiftAt(v, x, y);
    const int64_t X = Wrap(CellX(v, x, y)) & ~0xFFFF;
    const int64_t Y = Wrap(CellYFlat(v, y) - own) & ~0xFFFF;
    // The pull toward the neighbour in the walk direction; a neighbour off
    // the map has no lift.
    static const int kNeighbour[6][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, 0}, {1, 1}, {0, 1}};
    int64_t a;
    int64_t b;
    if (d >= 0 && d < 6) {
        const int64_t L = LiftAt(v, x + kNeighbour[d][0], y + kNeighbour[d][1]);
        static const int kPullX[6] = {2, 1, -1, -2, -1, 1};  // in half triangles
        static const int kPullY[6] = {0, 1, 1, 0, -1, -1};   // in rows
        a = kPullX[d] == 2 ? v.T : kPullX[d] == -2 ? -v.T : kPullX[d] * (v.T / 2);
        b = kPullY[d] * v.H + L - own;
    } else {
        // Any other direction pulls toward the screen's corner (0, 0).
        a = X;
        b = Y - own;
    }
    // The pull is subtracted, so a positive one goes left or up: direction 0 with 16-pixel
    // triangles and p = 128 moves sx 8 pixels to the left.
    sx = static_cast<int>(Wrap(X - ((p * a) >> 8)) >> 16);
    sy = static_cast<int>(Wrap(Y - ((p * b) >> 8)) >> 16);
    return 1;
}

int CGfxEngine::GetClosestMapPoint(int sx, int sy, int& x, int& y)
{
    return SearchMapPoint(sx, sy, x, y);
}

// Guesses a cell from the flat lattice, walks from it against the heights, then takes the nearest
// of seven cells. Returns the cell index, or -1: with x and y at 0 when there is no map or the
// walk leaves it, clamped to the map when the first guess is already outside.
int SearchMapPoint(int sx, int sy, int& x, int& y)
{
    const SView v = View();
    s_iLastSearchSteps = 0;
    if (!v.cells || v.Ti <= 0) {
        x = y = 0;
        return -1;
    }
    // First guess from the flat lattice.
    y = static_cast<int>(v.cy + 1 + (2 * (static_cast<int64_t>(sy) + v.fy + (v.H >> 17))) / v.Ti);
    int64_t base = -v.fx - v.Ti - C30(v);
    if (!(y & 1))
        base -= v.T >> 17;
    x = static_cast<int>(v.cx - 30 + y / 2 + ((v.T >> 17) - base + v.fx + sx) / v.Ti);
    if (!OnMap(v, x, y)) {
        x = std::clamp(x, 0, v.W - 1);
        y = std::clamp(y, 0, v.W - 1);
        return -1;
    }
    // Refine against the heights.
    int budget = kRefineBudget;
    // The extra pixel keeps a point midway between two columns from moving x to and fro: with Ti
    // 16, sx from X - 9 to X + 8 leaves the column alone.
    const int tol = v.Ti / 2 + 1;
    int visited[kMaxRefineSteps];
    for (int step = 0; step < kMaxRefineSteps; ++step) {
        s_iLastSearchSteps = step + 1;
        visited[step] = x + y * v.W;
        int X, Y, up, down;
        ConvertMapIndexToScreenPosition(x, y, X, Y, up, down);
        // The vertical miss in height units, 0.825 pixels each at Ti 16. A miss of 40 pixels gives
        // u = 48, u / 7 = 6 and k = 4 rows; below 12 pixels k is 0.
        const int u = static_cast<int>(static_cast<float>(sy - Y) /
                                       (static_cast<float>(v.Ti) * 0.03125f * kSearchHeightFactor));
        int k = static_cast<int>(static_cast<float>(u / 7) * 0.75f);
        const float miss = static_cast<float>(sx - X) / static_cast<float>(v.Ti);
        const int g = static_cast<int>(miss < 0.0f ? miss - 0.5f : miss + 0.5f);
        if (k != 0 && (sy < Y - up || sy >= Y + down)) {
            y += k;
            // Each row down lies half a triangle further left, so two rows need one more column to
            // stay near the same sx.
            x += k / 2;
        } else if (k <= 1 && g != 0 && (sx < X - tol || sx >= X + tol)) {
            x += g;
        } else if ((Y - up <= sy && sy <= Y + down) || --budget < 0) {
            break;
        } else {
            // Only k = 0 gets here: the point is outside the band but too near for a jump, so the
            // walk goes one row toward it and spends one of the budget.
            if (k == 0)
                k = u < 0 ? -1 : 1;
            y += k;
        }
        if (!OnMap(v, x, y)) {
            QWSupportTracePrintF(1, "GFX ENGINE: Error while calculating coordinates!");
            x = y = 0;
            return -1;
        }
        const int cell = x + y * v.W;
        bool again = false;
        for (int i = 0; i <= step && !again; ++i)
            again = visited[i] == cell;
        if (again)
            break;
    }
    // The nearest of the cell and six around it; ties go to the earlier.
    static const int kCandidates[7][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, 1}, {0, 1}};
    // The centre cell is on the map and wins by default, so the index returned is valid even when
    // no candidate is near enough. Candidates off the map score kFarAway, which the strict
    // comparison never accepts.
    int best = 0;
    int64_t bestDistance = kFarAway;
    for (int i = 0; i < 7; ++i) {
        const int cx = x + kCandidates[i][0], cy = y + kCandidates[i][1];
        int64_t d = kFarAway;
        if (OnMap(v, cx, cy)) {
            int px, py;
            ConvertMapIndexToScreenPosition(cx, cy, px, py);
            const int64_t dx = sx - px, dy = sy - py;
            d = dx * dx + dy * dy;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    x += kCandidates[best][0];
    y += kCandidates[best][1];
    return x + y * v.W;
}
