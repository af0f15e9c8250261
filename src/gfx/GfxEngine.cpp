/*
 * Takes the game's settings and map layers and turns them into the state that drawing works from.
 * The setters write GfxEngineSetup and the globals below and draw nothing themselves; a change is
 * left behind as a redraw flag and a range of dirty rows. Zoom runs from SetTriangleSize through
 * the zoom factor into the table that ZoomScale reads. The cell methods need a layer from
 * SetGfxLayerAccess first. Wave and border stone frames must be announced by SetIndexWave and
 * SetIndexBorderstone before PutLandscapeObject can sort them in.
 */
#include "gfx/GfxEngine.h"

#include <algorithm>
#include <cmath>

#include "gfx/CrossingSystem.h"
#include "gfx/GfxCell.h"
#include "gfx/HeightAndTypeTable.h"
#include "gfx/InterfaceD3D.h"
#include "gfx/MaxHeights.h"
#include "gfx/MiniMap.h"
#include "baselib/Trace.h"
#include "platform/Ticks.h"
#include "world/MiniMapTables.h"

using namespace GfxEngine;

// The triangle size at which SetTriangleSize gives a zoom factor of exactly 1: 16 pixels in 16.16.
float g_fVertexSize = 1048576.0f;
int32_t g_iDestSizeTable[kZoomTable];
// Start 2000 and end -1 form an empty range: passed to WidenDirtyRows, they leave real rows as
// they are.
int32_t s_iFogRangeStart = kNoRow;
int32_t s_iFogRangeEnd = -1;
int32_t s_iOldFadingStep = 0;
int32_t g_iFogFadeStep = 0;
int32_t g_iFadeYBorder = -50000;
float s_fMapGradient = 1.0f;
float s_fMiniMapGradient = 1.0f;
float s_fStepOffsetX = 1.0f;
const uint32_t* g_pTickCounter = nullptr;
IGfxEngine::ObjectInfoCallback g_pfGetGfxObjectInfo = nullptr;
IGfxEngine::MiniMapColorCallback g_pfGetGfxMiniMapColor = nullptr;
IGfxEngine::SelectIconRow g_pfSetNumberOfNextLine = nullptr;
IGfxEngine::IconAt g_pfGetIconObjectByX = nullptr;
IGfxEffects* s_pEffectSystem = nullptr;
uint8_t g_uWaveFrames[kWaves];
int32_t g_iWaveIndices[kWaves];
SGfxObjectInfo g_pWaveGfx[kWaves][kWaveFrames];
uint8_t g_uBorderstoneFrames = 0;
int32_t g_iBorderstoneIndices = 0;
SGfxObject g_sGfxObjectCursorBuilding;
position2d<float> s_sMiniMapPos(6.0f, 6.0f);

namespace {

// How many frames each landscape object hands over; a wave keeps at most
// kWaveFrames of them and the rest are taken and dropped.
int s_aIntakeFrames[kWaves];
int s_iBorderstoneIntake = 0;

} // namespace

// Must follow each change of the zoom factor, or ZoomScale goes on with old values. At a factor of
// 1.5, entry 5 is 7.
void BuildZoomTable()
{
    const float zoom = GfxEngineSetup.m_fZoomFactor;
    for (int i = 0; i < kZoomTable; ++i)
        g_iDestSizeTable[i] = static_cast<int32_t>(static_cast<float>(i) * zoom);
}

namespace {

void ResetWaves()
{
    // Copied from one blank record: building each of the large records
    // afresh cost more than the copy.
    static const SGfxObjectInfo s_blank{};
    for (auto& wave : g_pWaveGfx)
        for (SGfxObjectInfo& frame : wave)
            frame = s_blank;
    // Object number 0 with an intake of 0 matches nothing, since PutLandscapeObject asks for a
    // positive intake.
    for (int n = 0; n < kWaves; ++n) {
        g_uWaveFrames[n] = 0;
        g_iWaveIndices[n] = 0;
        s_aIntakeFrames[n] = 0;
    }
    g_uBorderstoneFrames = 0;
    g_iBorderstoneIndices = 0;
    s_iBorderstoneIntake = 0;
}

} // namespace

int ZoomScale(int v)
{
    if (v >= 0 && v < kZoomTable)
        return g_iDestSizeTable[v];
    // Negative values mirror the positive ones and so also round towards zero: at zoom 1.5, 5
    // gives 7 and -5 gives -7. The conversion further down truncates the same way.
    if (v < 0 && v > -kZoomTable)
        return -g_iDestSizeTable[-v];
    return static_cast<int>(static_cast<float>(v) * GfxEngineSetup.m_fZoomFactor);
}

CGfxEngine::CGfxEngine()
{
    BuildZoomTable();
    ResetWaves();
    QWSupportTracePrintF(1, "GFX ENGINE: Engine object successfully created.");
}

CGfxEngine::~CGfxEngine()
{
    DeleteEngine();
    QWSupportTracePrintF(1, "GFX ENGINE: Engine object successfully destroyed.");
    // These are globals and would outlive the engine, still pointing into the game.
    g_pfGetGfxObjectInfo = nullptr;
    g_pfGetGfxMiniMapColor = nullptr;
    g_pfSetNumberOfNextLine = nullptr;
    g_pfGetIconObjectByX = nullptr;
    s_pEffectSystem = nullptr;
    g_pTickCounter = nullptr;
}

// A size below the minimum wraps to a huge unsigned number, so one comparison covers both bounds:
// 0 becomes 0xFFFE0000, far above the permitted span of 0xBC0000. A refused or repeated size
// changes nothing and causes no redraw.
void CGfxEngine::SetTriangleSize(int size)
{
    // The bounds test in unsigned arithmetic: a size near the int limit
    // must not overflow on its way to being refused.
    if (size == m_iLastTriangleSize || static_cast<uint32_t>(size) - static_cast<uint32_t>(kMinTriangleSize) >
                                           static_cast<uint32_t>(kMaxTriangleSize - kMinTriangleSize))
        return;
    m_iLastTriangleSize = size;
    SGfxEngineSetup& s = GfxEngineSetup;
    s.m_iTriangleSize = size;
    s.m_iHalfTriangleSize = size / 2;
    s.m_bRedrawLandscape = 1;
    g_fVertexSize = static_cast<float>(size);
    s.m_fZoomFactor = static_cast<float>(size) * (1.0f / 1048576.0f);
    BuildZoomTable();
}

// Works with the triangle size of the moment: after a zoom change, column and row stay those of
// the old zoom until this is called again.
void CGfxEngine::SetScrollOffsets(int px, int py)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    // Signed division and remainder: a view left of the map has column 0
    // and a negative fine scroll.
    const int64_t x = static_cast<int64_t>(px) * 32768;
    const int64_t y = static_cast<int64_t>(py) * 32768;
    // Pixels and cell sizes are both at half their 16.16 value, which cancels in the quotient; the
    // shift by 15 turns the remainder back into pixels. With a size of 0x100000, px = 40 gives
    // column 2 and fine scroll 8, and px = -5 gives column 0 and -5. Rows are half as high as
    // columns are wide, so py = 40 gives row 5.
    const int64_t columnWidth = s.m_iTriangleSize / 2;
    const int64_t rowHeight = s.m_iHalfTriangleSize / 2;
    s.m_iScrollColumn = static_cast<int32_t>(x / columnWidth);
    s.m_iFineScrollX = static_cast<int32_t>((x % columnWidth) >> 15);
    s.m_iScrollRow = static_cast<int32_t>(y / rowHeight);
    s.m_iFineScrollY = static_cast<int32_t>((y % rowHeight) >> 15);
    s.m_bScrolled = 1;
}

float CGfxEngine::GetCurrentZoomFactor()
{
    return GfxEngineSetup.m_fZoomFactor;
}

// A refused side returns 0 and leaves the earlier layer bound. The cells are not copied, so they
// must outlive their use here, up to ClearObjectLayerAccess.
int CGfxEngine::SetGfxLayerAccess(int side, T_GFX_MAP_ELEMENT* cells)
{
    // The row-height table has one entry per row.
    if (side < 1 || side > kMaxYTableRows)
        return 0;
    SGfxEngineSetup& s = GfxEngineSetup;
    s.m_bRedrawLandscape = 1;
    s.m_iMapSide = side;
    s.m_pCells = cells;
    SetCrossingSystemMapAccess(side, cells);
    CalcMaxHeights(cells, side);
    // This call and the next take no arguments, so the side and cells have to be stored before
    // them.
    SetMiniMapGradient();
    CalcMaxTimeStamps();
    return 1;
}

void CGfxEngine::SetObjectLayerAccess(ObjectInfoCallback info, uint16_t* objects, uint16_t* piles)
{
    g_pfGetGfxObjectInfo = info;
    GfxEngineSetup.m_pMapObjects = objects;
    GfxEngineSetup.m_pPiles = piles;
}

// The map side keeps its old value, so a valid index alone does not prove that there is a layer;
// the cell methods test m_pCells as well.
void CGfxEngine::ClearObjectLayerAccess()
{
    SetObjectLayerAccess(nullptr, nullptr, nullptr);
    // The world deletes its layers after this; nothing may point at them.
    GfxEngineSetup.m_pCells = nullptr;
    SetCrossingSystemMapAccess(0, nullptr);
}

void CGfxEngine::SetMiniMapColorCallback(MiniMapColorCallback colour)
{
    g_pfGetGfxMiniMapColor = colour;
}

void CGfxEngine::SetIconCallbacks(SelectIconRow selectRow, IconAt iconAt)
{
    g_pfSetNumberOfNextLine = selectRow;
    g_pfGetIconObjectByX = iconAt;
}

void CGfxEngine::EnableIconLayer(bool enable)
{
    GfxEngineSetup.m_bIconLayerOn = enable ? 1 : 0;
}

void CGfxEngine::SetTickCounterAdress(const uint32_t* tick)
{
    // The address is kept, not the value, so the counter must live as long as it is set here.
    g_pTickCounter = tick;
}

void CGfxEngine::SetEffectSystemInterfacePtr(IGfxEffects* effects)
{
    s_pEffectSystem = effects;
}

// The range only grows and has no gaps: rows 10 to 12 widened by row 40 become 10 to 40.
void CGfxEngine::WidenDirtyRows(int first, int last)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    s.m_iFirstDirtyRow = std::min(s.m_iFirstDirtyRow, first);
    s.m_iLastDirtyRow = std::max(s.m_iLastDirtyRow, last);
}

void CGfxEngine::UpdateWorldPosition(int index)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    if (!s.m_pCells || index < 0 || index >= s.m_iMapSide * s.m_iMapSide)
        return;
    RefreshShading(index, false);
    const int row = index / s.m_iMapSide;
    const auto height = static_cast<uint8_t>(GfxCell::Height(s.m_pCells[index]));
    // Only ever raised here: lowering a cell from 40 to 10 leaves its row at 40, which is still an
    // upper bound.
    g_uMaxYTable[row] = std::max(g_uMaxYTable[row], height);
    WidenDirtyRows(row, row);
    s.m_bDeltaRedraw = 1;
}

void CGfxEngine::UpdateWorldPosition(int x, int y)
{
    const int side = GfxEngineSetup.m_iMapSide;
    // Both coordinates are tested before they are joined, because a bad x can yield a valid index:
    // on a side of 100, (100, 2) would become 300, the cell (0, 3).
    if (x >= 0 && y >= 0 && x < side && y < side)
        UpdateWorldPosition(x + y * side);
}

void CGfxEngine::SetDarkLand(int x, int y, bool dark)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    // The crossing system writes where it is told: only cells of the map.
    if (!s.m_pCells || x < 0 || y < 0 || x >= s.m_iMapSide || y >= s.m_iMapSide)
        return;
    // SetDarkLandFlag reports the rows to redraw through these two.
    int first = 0;
    int last = 0;
    SetDarkLandFlag(x, y, dark, first, last);
    WidenDirtyRows(first, last);
    s.m_bDeltaRedraw = 1;
}

int CGfxEngine::CanChangeGround(int x, int y, int ground)
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    if (!s.m_pCells)
        return 0;
    return CheckField(x, y, x + y * s.m_iMapSide, ground);
}

void CGfxEngine::SetFoggingFadingStep(int step)
{
    g_iFogFadeStep = step;
    g_iFadeYBorder = -50000;
    // Compared with the last step given to this method, not with g_iFogFadeStep, which
    // SetFoggingUpdateMode sets to 15. After steps 4, update mode and 4 again, the step is back at
    // 4 but no rows are marked.
    if (step == s_iOldFadingStep)
        return;
    s_iOldFadingStep = step;
    GfxEngineSetup.m_bDeltaRedraw = 1;
    WidenDirtyRows(s_iFogRangeStart, s_iFogRangeEnd);
}

// Lasts until the next SetFoggingFadingStep, which resets the border and the step. Marks no rows
// itself.
void CGfxEngine::SetFoggingUpdateMode(int border)
{
    g_iFadeYBorder = border;
    g_iFogFadeStep = 15;
}

void CGfxEngine::SetFoggingRange(int first, int last)
{
    // A negative end empties the stored range; rows already marked dirty stay so.
    if (last < 0) {
        s_iFogRangeStart = kNoRow;
        s_iFogRangeEnd = -1;
        return;
    }
    s_iFogRangeStart = first;
    s_iFogRangeEnd = last;
    WidenDirtyRows(first, last);
}

void CGfxEngine::SetDestinationMarkerPosition(int index)
{
    GfxEngineSetup.m_iDestinationMarker = index;
    GfxEngineSetup.m_uDestinationMarkerTime = platform::GetTicks();
}

bool CGfxEngine::IsDestinationMarkerShown() const
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    // The index stays set after the time has run out; age alone hides the marker, from 5000 ms on.
    // An index of -1 hides it at once.
    return s.m_iDestinationMarker != -1 && platform::GetTicks() - s.m_uDestinationMarkerTime < kMarkerMilliseconds;
}

void CGfxEngine::DrawRectangle(const rect<int>* box, uint32_t colour)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    // A copy: the caller keeps its rectangle.
    s.m_bRectangleDrawn = box ? 1 : 0;
    s.m_sRectangle = box ? *box : rect<int>();
    // The caller's colour goes to the border only; the fill is fixed.
    s.m_uRectangleFillColour = 0x33FFFFFFu;
    s.m_uRectangleBorderColour = colour;
}

void CGfxEngine::SetGfxObject(const SGfxObject* cursor)
{
    if (cursor)
        g_sGfxObjectCursorBuilding = *cursor;
    else
        g_sGfxObjectCursorBuilding.m_iId = -1;
}

// Returns 0 for an index outside 0 to 7 and leaves the colour untouched.
int CGfxEngine::GetPlayerColor(int index, SMiniMapColor& colour)
{
    if (index < 0 || index > 7)
        return 0;
    for (int k = 0; k < 3; ++k)
        colour.m_uComponents[k] = sDefaultColors[index][k];
    return 1;
}

// Waves are numbered from 1, slots from 0. With 25 frames, 20 are kept, but the intake stays 25 so
// that PutLandscapeObject also consumes the last five.
void CGfxEngine::SetIndexWave(int wave, int object, int frames)
{
    if (wave < 1 || wave > kWaves)
        return;
    const int n = std::max(frames, 0);
    g_iWaveIndices[wave - 1] = object;
    g_uWaveFrames[wave - 1] = static_cast<uint8_t>(std::min(n, kWaveFrames));
    s_aIntakeFrames[wave - 1] = n;
}

void CGfxEngine::SetIndexBorderstone(int object, int frames)
{
    // Limited to 255 so that the count fits its byte.
    const int n = std::clamp(frames, 0, 255);
    g_iBorderstoneIndices = object;
    g_uBorderstoneFrames = static_cast<uint8_t>(n);
    s_iBorderstoneIntake = n;
}

// Called once per frame. The object number matters only for the first frame of a run; after that,
// calls are taken by count alone, so the announced frames must arrive without others in between.
// Gives 1 for objects it does not know, too.
int CGfxEngine::PutLandscapeObject(int object, const SGfxObjectInfo* info)
{
    if (m_iWaveSlot == -1) {
        // An object of no frames starts nothing: the next one shares its number.
        for (int n = 0; n < kWaves && m_iWaveSlot == -1; ++n)
            if (s_aIntakeFrames[n] > 0 && g_iWaveIndices[n] == object) {
                m_iWaveSlot = n;
                m_iFramesLeft = s_aIntakeFrames[n];
            }
        if (m_iWaveSlot == -1 && s_iBorderstoneIntake > 0 && object == g_iBorderstoneIndices) {
            m_iWaveSlot = kBorderstoneSlot;
            m_iFramesLeft = s_iBorderstoneIntake;
        }
        if (m_iWaveSlot == -1)
            return 1;
    }
    if (m_iWaveSlot != kBorderstoneSlot) {
        // Counts up as the frames left count down: with an intake of 25, 25 left is frame 0 and 5
        // left is frame 20, the first one dropped. A null info still uses up its frame and leaves
        // that record unchanged.
        const int frame = s_aIntakeFrames[m_iWaveSlot] - m_iFramesLeft;
        if (info && frame < kWaveFrames)
            g_pWaveGfx[m_iWaveSlot][frame] = *info;
    }
    // The border stones are drawn from the object sprite; their frames are only counted.
    if (--m_iFramesLeft <= 0)
        m_iWaveSlot = -1;
    return 1;
}
