/*
 * Walks the map cells around the view row by row and turns border stones, waves, piles, objects
 * and effects into sprite draws, with cell positions in 16.16 fixed point until the draw.
 * RenderObjectLayer resets the shared static lists and sets s_pManager, which the drawing helpers
 * depend on. CellSteps and EffectSteps then draw what belongs between the rows and put ships, some
 * building frames, high effects and Homling markers into bounded lists, which FinalSteps draws
 * after the last row. PreloadObjectLayer walks a wider area with its own manager pointer and loads
 * sprites without touching those lists.
 */
#include "gfx/ObjectPass.h"

#include <algorithm>
#include <cstring>

#include "baselib/Trace.h"
#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxView.h"
#include "gfx/GfxManager.h"
#include "gfx/HeightAndTypeTable.h"
#include "gfx/MaxHeights.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteIds.h"
#include "main/IGfxEffects.h"
#include "main/IGfxEngine.h"
#include "main/Lib3DGL.h"
#include "main/PlayerManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "platform/Ticks.h"
#include "world/WorldManager.h"

using namespace ObjectPass;

// The three marker lists are filled by PushMarker during the row walk and drawn by FinalSteps, so
// markers lie over objects of later rows too. Entries at or beyond the matching counter are
// leftovers of earlier passes.
SHomlingMarker g_iHomlingSelections[kMarkers];
SHomlingMarker g_iHomlingMagic[kMarkers];
SHomlingMarker g_iHomlingFitness[kMarkers];
int32_t g_iHomlingSelectionCounter = 0;
int32_t g_iHomlingMagicCounter = 0;
int32_t g_iHomlingFitnessCounter = 0;
SObjectPassStats g_sObjectPassStats;

namespace {

// The kind values are compared with m_uObjectClass for equality, not tested as bits, so a record
// has exactly one kind.
constexpr uint8_t kKindHomling = 1;
constexpr uint8_t kKindShip = 2;
constexpr uint8_t kKindWheeled = 4;
constexpr uint8_t kKindBuilding = 8;
constexpr uint8_t kKindPile = 16;
constexpr uint8_t kKindAnimal = 128;
// An effect whose m_uLayer is at least this waits in s_aTopEffects until the rows are done; lower
// ones are drawn with their row.
constexpr uint8_t kTopLayer = 192;
constexpr int kBorderstoneJob = 528;
constexpr int kDestinationMarker = 95;
constexpr int kLit = 59;          // objects of the map layers show above this light
// The pile layer is looked at from light 18 on, but its records of building or pile kind still
// need more than kLit. At light 30 such a record stays undrawn while one of another kind shows.
constexpr int kPileLit = 17;
constexpr int kWaveLit = 58;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint8_t kFreeSlot = 0xFF;
// Size of s_aColumnSlot, which CellSteps indexes with the map column and no further check, so a
// map side must not exceed it.
constexpr int kMaxColumns = 1024;

struct SVehicleSlot {
    int32_t id, x, y, light;
};

struct STopEffect {
    SFrameInfo frame;
    int32_t position;  // x in the low 16 bits, y in the high 16 bits
    int32_t light;
};

// Fields of an entry: 0 the id, 1 and 2 the screen position, 3 to 5 the frame's sprite, animation
// and step, 6 the light. Ids -1 and -2 mark a queued building frame. Another id is a ship's object
// number, and its fields 3 to 5 are not written, so they must not be read.
int32_t s_aEndList[kEndEntries][kEndFields];
int s_iEndCount = 0;
SVehicleSlot s_aVehicles[kVehicleSlots];
int s_iVehicleCounter = 0;
uint8_t s_aColumnSlot[kMaxColumns];
STopEffect s_aTopEffects[kTopEffects];
int s_iTopCount = 0;
// Set anew at the start of each pass. While it is null, Draw does nothing and IsInsideView answers
// 0, so the pass still runs but shows no sprites.
CGfxManager* s_pManager = nullptr;

// Copies the low 8 bits into red, green and blue with full alpha: 59 gives 0xFF3B3B3B. Values
// above 255 wrap, so 256 would be black.
uint32_t Grey(int v)
{
    const auto c = static_cast<uint32_t>(v & 0xFF);
    return 0xFF000000u | c << 16 | c << 8 | c;
}

SFrameInfo Marker(int n)
{
    return SFrameInfo{SpriteIds::kPinned, n, 0};
}

// Makes no view test of its own; callers either tested the frame before or go through DrawInView.
void Draw(const SFrameInfo& f, int x, int y, uint32_t colour, const rect<float>* clip = nullptr)
{
    if (s_pManager)
        s_pManager->DrawSprite(f, x, y, colour, clip);
}

void DrawInView(const SFrameInfo& f, int x, int y, uint32_t colour)
{
    if (IsInsideView(x, y, f))
        Draw(f, x, y, colour);
}

using GfxView::SView;
using GfxView::OnMap;

SView View()
{
    return GfxView::Current();
}

// The height lift of a cell, 16.16; 0 off the map.
int64_t Lift(const SView& v, int x, int y)
{
    // The 0 for cells off the map lets DrawPoint ask for a neighbour beyond the edge without
    // reading outside the cell array.
    return OnMap(v, x, y) ? HeightLift(GfxCell::Height(v.cells[x + y * v.W])) : 0;
}

int FadeOfRow(int y)
{
    return y < g_iFadeYBorder ? 0 : g_iFogFadeStep;
}

// The shade is fixed, so only the row's fade step and the two fog values change the result. Off
// the map it is 0, which is below every light threshold here and so hides whatever asks.
int Light(const SView& v, int x, int y)
{
    if (!OnMap(v, x, y))
        return 0;
    const T_GFX_MAP_ELEMENT& e = v.cells[x + y * v.W];
    return static_cast<int>(
        g_cHeightAndTypeTable.LitColor(FadeOfRow(y), GfxCell::kFlatShade, GfxCell::OldFog(e), GfxCell::NewFog(e)) & 0xFF);
}

// The end row (exclusive) of the row walks before their margin.
int WalkEnd(const SView& v)
{
    // Ground beyond the lower edge can be lifted into the view, so the table adds rows according
    // to height. With cy 10 and Hi 16 the base is 10 + 20 + 3 = 33; a table value of 40 there adds
    // 5 and gives 38. The table is read only for rows inside the map.
    int r = v.cy + 320 / v.Hi + 3;
    if (r > 0 && r < v.W)
        r += g_uMaxYTable[r] >> 3;
    return r;
}

// A column lies half a cell further left with each row down, so the first column grows by one
// every two rows: row 10 starts at cx - 25, rows 11 and 12 at cx - 24. RowBaseX makes up the
// remaining half cell by parity, so both must change together.
int FirstColumn(const SView& v, int y)
{
    return v.cx - 30 + y / 2 + (y & 1);
}

int64_t RowBaseX(const SView& v, int y)
{
    // 15 * T >> 15 equals 30 * T >> 16, the width of 30 cells in whole pixels: 960 for a cell 32
    // pixels wide. With the extra Ti the row begins 31 cells left of the view, the counterpart of
    // FirstColumn.
    const int c30 = static_cast<int16_t>(static_cast<uint32_t>(15 * v.T) >> 15);
    const int64_t base = static_cast<int64_t>(-v.fx - v.Ti - c30) * 65536;
    return (y & 1) ? base : base - v.H;
}

int64_t RowY(const SView& v, int y)
{
    // Row cy + 1, not cy, lands on the top edge less the pixel offset fy; row cy lies one row
    // height above it.
    return v.H * (static_cast<int64_t>(y) - v.cy - 1) - static_cast<int64_t>(v.fy) * 65536;
}

int Whole(int64_t v)
{
    // The shift rounds down, not toward zero: minus half a pixel, -32768, becomes -1. Negative
    // positions therefore step evenly across the screen edge.
    return static_cast<int>(v >> 16);
}

void ObjectsShift(int& dx, int& dy)
{
    // Selected objects are drawn where the input processor moves them; it
    // moves none.
    dx = dy = 0;
}

// The unscaled clip that shows the part of a frame below the build line.
rect<float> BuildClip(const SFrameInfo& frame, int y, int f)
{
    // The fraction f, in 65535ths, is the part still missing from the top. With zoom 1, y 200, a
    // box from -60 to 4 and f 32768, the line is 200 - 60 + 32 = 172, so rows 172 to 204 show. A
    // zoom of 0 or less counts as 1, which keeps the divisions valid.
    const float zoom = GfxEngineSetup.m_fZoomFactor > 0 ? GfxEngineSetup.m_fZoomFactor : 1.0f;
    const SSpriteInfo box = s_pManager ? s_pManager->GetSpriteInfo(frame) : SSpriteInfo();
    const int line = y + box.top + f * (box.bottom - box.top) / 65535;
    return rect<float>(0.0f, static_cast<float>(line) / zoom, 480.0f / zoom, static_cast<float>(y + box.bottom) / zoom);
}

void PushMarker(SHomlingMarker* list, int32_t& counter, int x, int y, int marker)
{
    // What does not fit is dropped: the lists hold kMarkers each.
    if (counter >= kMarkers)
        return;
    list[counter++] = {x, y, marker};
}

// A Homling's main frame and its three markers, collected for the end.
void DrawHomling(SGfxObjectInfo* r, int x, int y, int light)
{
    // The frame is drawn now, but the markers are only collected, each after its own view test,
    // because FinalSteps draws them without testing again.
    DrawInView(r->m_sMainFrame, x, y, Grey(light));
    if (r->m_uSelectionMarker && IsInsideView(x, y, Marker(r->m_uSelectionMarker)))
        PushMarker(g_iHomlingSelections, g_iHomlingSelectionCounter, x, y, r->m_uSelectionMarker);
    if (r->m_uHealthAccessory && IsInsideView(x, y, Marker(r->m_uHealthAccessory & 0xFF)))
        PushMarker(g_iHomlingFitness, g_iHomlingFitnessCounter, x, y, r->m_uHealthAccessory & 0xFF);
    if (r->m_uAmmunitionAccessory && IsInsideView(x, y, Marker(r->m_uAmmunitionAccessory & 0xFF)))
        PushMarker(g_iHomlingMagic, g_iHomlingMagicCounter, x, y, r->m_uAmmunitionAccessory & 0xFF);
    // Cleared on the record itself even when nothing was in view, so a marker must be set again to
    // show in a later pass.
    r->m_uSelectionMarker = 0;
    r->m_uHealthAccessory = 0;
    r->m_uAmmunitionAccessory = 0;
}

// Unlike a Homling's, the selection marker is drawn at once, so objects of later cells can cover
// it.
void DrawPlain(SGfxObjectInfo* r, int x, int y, int light)
{
    DrawInView(r->m_sMainFrame, x, y, Grey(light));
    if (r->m_uSelectionMarker)
        DrawInView(Marker(r->m_uSelectionMarker), x, y, kWhite);
    r->m_uSelectionMarker = 0;
}

// Where a moving object on cell (x, y) is drawn, the fraction p / 256 of the
// way toward the neighbour of its walk direction.
void DrawPoint(const SView& v, const SGfxObjectInfo* r, int x, int y, int64_t X, int64_t rowY, int& px, int& py)
{
    const int p = r->m_uStepRemaining;
    const int d = r->m_uDirection;
    const int64_t own = rowY - Lift(v, x, y);
    const bool standing = r->m_uObjectClass == kKindHomling || r->m_uObjectClass == kKindAnimal;
    // Direction 255 means no neighbour: the record's own offset applies, in 256ths of a cell. An
    // m_iScreenDx of 128 with Ti 32 moves the sprite 16 pixels right. Ships and wheeled vehicles
    // do not take this branch.
    if (d == 255 && standing) {
        px = Whole(X + static_cast<int64_t>((r->m_iScreenDx * v.Ti) / 256) * 65536);
        py = Whole(rowY + static_cast<int64_t>((r->m_iScreenDy * v.Hi) / 256) * 65536 - Lift(v, x, y));
        return;
    }
    // The neighbour's point includes its own lift, so a moving object rises or sinks evenly along
    // the slope. The diagonal cases follow the half-cell shift between rows: (x + 1, y + 1) is
    // half a cell right, (x, y + 1) half a cell left.
    int64_t nx = 0;
    int64_t ny = 0;
    switch (d) {
    case 0: nx = X - v.T; ny = rowY - Lift(v, x - 1, y); break;
    case 1: nx = X - v.T / 2; ny = rowY - v.H - Lift(v, x - 1, y - 1); break;
    case 2: nx = X + v.T / 2; ny = rowY - v.H - Lift(v, x, y - 1); break;
    case 3: nx = X + v.T; ny = rowY - Lift(v, x + 1, y); break;
    case 4: nx = X + v.T / 2; ny = rowY + v.H - Lift(v, x + 1, y + 1); break;
    case 5: nx = X - v.T / 2; ny = rowY + v.H - Lift(v, x, y + 1); break;
    default: QWSupportTracePrintF(0, "GFX ENGINE: DATA ERROR: Illegal value in iDirection"); break;
    }
    // With p at 0 the neighbour does not matter, so even a direction that was just traced as
    // illegal leaves the object on its own cell.
    if (p == 0) {
        px = Whole(X);
        py = Whole(own);
        return;
    }
    // For direction 3, p 64 and a cell of 32 pixels, X - nx is minus 32 pixels; a quarter of that
    // is subtracted, so the object stands 8 pixels right of its cell point.
    px = Whole(X - ((p * (X - nx)) >> 8));
    py = Whole(own - ((p * (own - ny)) >> 8));
}

// Asks the callback for the object again instead of keeping a record pointer from CellSteps; only
// the id, position and light are carried over. It serves wheeled vehicles during the rows and
// ships from the end list.
void VehicleSteps(int id, int x, int y, int light)
{
    SGfxObjectInfo* r = g_pfGetGfxObjectInfo(static_cast<unsigned int>(id), -1);
    ++g_sObjectPassStats.callbacks;
    if (!r)
        return;
    // Both values are taken out and cleared before drawing, so they count for one draw. Without a
    // header neither body is drawn, but the markers below still are.
    const void* header = r->m_pLayerHeader;
    const int f = r->m_uConstruction;
    r->m_pLayerHeader = nullptr;
    r->m_uConstruction = 0;
    if (header) {
        // Here 0 and 0xFFFF both mean the whole body; values between them show the part below the
        // build line. BlitBuilding treats 0xFFFF differently and draws no body.
        if (f == 0 || f == 0xFFFF) {
            DrawInView(r->m_sMainFrame, x, y, Grey(light));
        } else if (IsInsideView(x, y, r->m_sMainFrame)) {
            const rect<float> clip = BuildClip(r->m_sMainFrame, y, f);
            Draw(r->m_sMainFrame, x, y, Grey(light), &clip);
        }
        if (r->m_sSecondBody.m_iSprite != 0) {
            DrawInView(r->m_sSecondBody, x, y, Grey(light));
            r->m_sSecondBody.m_iSprite = 0;
        }
    }
    // The selection marker is drawn in full white, while the two accessories below take the light
    // of the cell.
    if (r->m_uSelectionMarker) {
        int dx = 0, dy = 0;
        ObjectsShift(dx, dy);
        DrawInView(Marker(r->m_uSelectionMarker), x + dx, y + dy, kWhite);
        r->m_uSelectionMarker = 0;
    }
    if (r->m_uAmmunitionAccessory) {
        DrawInView(Marker(r->m_uAmmunitionAccessory & 0xFF), x, y, Grey(light));
        r->m_uAmmunitionAccessory = 0;
    }
    if (r->m_uHealthAccessory) {
        DrawInView(Marker(r->m_uHealthAccessory & 0xFF), x, y, Grey(light));
        r->m_uHealthAccessory = 0;
    }
}

// Expects a cell on the map, since it reads the cell before testing the margins. The margins keep
// waves away from the map's border, and grounds outside 1 to 7 have none.
void WaveSteps(const SView& v, int x, int y, int64_t X, int64_t rowY, int light)
{
    const T_GFX_MAP_ELEMENT& e = v.cells[x + y * v.W];
    const int ground = GfxCell::Ground(e);
    if (y <= 1 || x <= 3 || x >= v.W - 6 || y >= v.W - 8 || GfxCell::HasNoWaves(e) || ground < 1 || ground > 7)
        return;
    const uint32_t idx = static_cast<uint32_t>(x + y * v.W);
    // One step of a linear congruential generator seeded with the cell index, so a cell keeps its
    // wave from frame to frame. Cell (10, 10) on a map 100 wide has index 1010 and gets 3336: wave
    // 4 + 3336 % 5 = 5 on ground 1, and max(0, 2) = 2 on ground 2.
    const int rnd = static_cast<int>(((idx * 214013u + 2531011u) & 0x7FFFFFFFu) >> 16);
    // Adding the row puts neighbouring rows at different frames of the animation. Without a tick
    // counter the waves stand still.
    const uint32_t phase = static_cast<uint32_t>(y) + (g_pTickCounter ? *g_pTickCounter : 0u);
    // A wave with no frames yields -1, which avoids a division by zero and which BlitWave turns
    // away.
    auto frameOf = [&](int w) { return g_uWaveFrames[w] ? static_cast<int>(phase % g_uWaveFrames[w]) : -1; };
    auto lit = [&](int cx, int cy) { return Light(v, cx, cy) > kWaveLit; };
    const int waveY = Whole(rowY - v.H);
    const bool here = light > kWaveLit;
    // Ground 1 uses waves 4 to 8 and leaves out just those cells, x & 2 with y % 4 at 3, that
    // grounds 5 to 7 use.
    if (ground == 1) {
        if ((x & 2) && (y & 3) == 3)
            return;
        const int w = 4 + rnd % 5;
        if (here)
            BlitWave(light, Whole(X - v.T), waveY, w, frameOf(w));
    } else if (ground <= 4) {
        // Grounds 2 to 4 use one cell in four. Remainders 0 and 1 become wave 2, and wave 3 starts
        // two cells further left than the others. The cell three columns to the left must be lit
        // as well.
        if (!((x & 2) && (y & 2)))
            return;
        const int w = std::max(rnd % 6, 2);
        if (here && lit(x - 3, y))
            BlitWave(light, Whole(w == 3 ? X - 3 * v.T : X - v.T), waveY, w, frameOf(w));
    } else {
        // Grounds 5 to 7 use one cell in eight. Cells to both sides and below must be lit, further
        // out for wave 0. The edge tests come first because Light gives 0 off the map, which would
        // otherwise suppress the wave.
        if (!((x & 2) && (y & 3) == 3 && here))
            return;
        const int w = rnd % 6;
        if (w == 0) {
            if (!(x < v.W - 12 && y < v.W - 7 && (x < 7 || lit(x - 6, y)) && (x >= v.W - 8 || lit(x + 8, y)) &&
                  (y >= v.W - 2 || lit(x, y + 2))))
                return;
        } else if (!((x < 5 || lit(x - 4, y)) && (x >= v.W - 3 || lit(x + 4, y)) && (y >= v.W - 1 || lit(x, y + 1)))) {
            return;
        }
        BlitWave(light, Whole(X - 3 * v.T), waveY, w, frameOf(w));
    }
}

// When the list is full this points at the last entry, so the pointer stays inside the array; the
// queue in BlitBuilding checks the count before it writes.
int* NextEndEntry()
{
    return s_aEndList[std::min(s_iEndCount, kEndEntries - 1)];
}

// The order of the steps is the covering order within a cell: border stone, waves, pile, object,
// vehicle, destination marker. Coordinates must be on the map, because the layers are indexed
// without a test.
void CellSteps(const SView& v, int x, int y, int64_t X, int64_t rowY)
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    const int index = x + y * v.W;
    const T_GFX_MAP_ELEMENT& e = v.cells[index];
    const int light = Light(v, x, y);
    const int ax = Whole(X);
    const int ay = Whole(rowY - Lift(v, x, y));
    if (GfxCell::IsBorderstone(e) && light > kLit && s_pManager) {
        SGfxObjectInfo stone;
        const int owner = WorldOwnerId(index);
        // An owner outside the player slots, such as a negative one, gets colour 0 instead of an
        // index beyond the player table.
        const int colour = owner >= 0 && owner < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[owner].m_iColor : 0;
        s_pManager->GetObjectGfxInfo(stone, kBorderstoneJob, colour, 0);
        DrawInView(stone.m_sMainFrame, ax, ay, Grey(light));
    }
    WaveSteps(v, x, y, X, rowY, light);
    const int pile = s.m_pPiles[index];
    if (pile != 0 && light > kPileLit) {
        SGfxObjectInfo* r = g_pfGetGfxObjectInfo(static_cast<unsigned int>(pile), -1);
        ++g_sObjectPassStats.callbacks;
        if (r && r->m_bVisible) {
            // The building's record is reset to its defaults even when the cell is too dark to
            // draw it, so nothing set for this pass stays behind.
            if (r->m_uObjectClass == kKindBuilding) {
                if (light > kLit)
                    BlitBuilding(light, ax, ay, r, NextEndEntry(), s_iEndCount);
                *r = SGfxObjectInfo();
            } else if (r->m_uObjectClass != kKindPile || light > kLit) {
                DrawPlain(r, ax, ay, light);
            }
        }
    }
    const int object = s.m_pMapObjects[index];
    if (object != 0 && light > kLit) {
        SGfxObjectInfo* r = g_pfGetGfxObjectInfo(static_cast<unsigned int>(object), -1);
        ++g_sObjectPassStats.callbacks;
        if (r && r->m_bVisible) {
            const uint8_t kind = r->m_uObjectClass;
            if (kind == kKindBuilding) {
                BlitBuilding(light, ax, ay, r, NextEndEntry(), s_iEndCount);
                *r = SGfxObjectInfo();
            } else if (kind == kKindHomling || kind == kKindAnimal || kind == kKindShip || kind == kKindWheeled) {
                // Only these four kinds are placed between cells; other kinds are drawn at the
                // cell's own lifted point.
                int px = 0, py = 0;
                DrawPoint(v, r, x, y, X, rowY, px, py);
                if (kind == kKindHomling) {
                    DrawHomling(r, px, py, light);
                } else if (kind == kKindAnimal) {
                    DrawPlain(r, px, py, light);
                } else {
                    if (kind == kKindShip) {
                        // Ships wait for the end of the pass and so cover all rows. If the list is
                        // full, the ship is not drawn in this pass.
                        if (s_iEndCount < kEndEntries) {
                            int32_t* entry = s_aEndList[s_iEndCount++];
                            entry[0] = object;
                            entry[1] = px;
                            entry[2] = py;
                            entry[6] = light;
                        }
                    } else {
                        s_aVehicles[s_iVehicleCounter] = {object, px, py, light};
                        s_aColumnSlot[x] = static_cast<uint8_t>(s_iVehicleCounter);
                        s_iVehicleCounter = (s_iVehicleCounter + 1) % kVehicleSlots;
                        ++g_sObjectPassStats.vehicles;
                    }
                    // VehicleSteps queries the same id again and reads these fields, so they are
                    // cleared to keep values of this first query from carrying over.
                    r->m_uAmmunitionAccessory = 0;
                    r->m_uConstruction = 0;
                    r->m_pLayerHeader = nullptr;
                    r->m_sSecondBody.m_iSprite = 0;
                    r->m_uSelectionMarker = 0;
                    r->m_uHealthAccessory = 0;
                }
            } else {
                DrawPlain(r, ax, ay, light);
            }
        }
    }
    // This also picks up a vehicle stored a few lines above in the same call, so it is drawn with
    // its own cell and the column is free again for the next row.
    if (s_aColumnSlot[x] != kFreeSlot) {
        const SVehicleSlot slot = s_aVehicles[s_aColumnSlot[x]];
        s_aColumnSlot[x] = kFreeSlot;
        VehicleSteps(slot.id, slot.x, slot.y, slot.light);
    }
    // The marker shows on its cell only for a limited time after it was set. Its frame depends on
    // the local player's race: race 2 gives 95 + 2 = 97, and an invalid local player counts as
    // race 0.
    if (index == s.m_iDestinationMarker && platform::GetTicks() - s.m_uDestinationMarkerTime < CGfxEngine::kMarkerMilliseconds) {
        const int local = CPlayerManager::m_iLocalPlayer;
        const int race = local >= 0 && local < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[local].m_iRace : 0;
        DrawInView(Marker(kDestinationMarker + race), ax, ay, kWhite);
    }
}

void EffectSteps(const SView& v, int y)
{
    const float zoom = GfxEngineSetup.m_fZoomFactor;
    // NextEffect takes no argument, so the pool keeps the place in the walk; starting another walk
    // inside this loop would disturb it.
    for (SGfxObjectInfo* e = s_pEffectSystem->FirstEffect(y); e; e = s_pEffectSystem->NextEffect()) {
        const int light = Light(v, e->m_iMapX, y);
        if (light <= kLit)
            continue;
        // Effect positions are unzoomed map pixels: they are scaled first, then the view's origin
        // is subtracted. With zoom 1, m_fScreenX 500, Hi 16, cx 10, a 32-pixel cell and fx 4 this
        // gives 484 - 16 - 320 - 4 = 144.
        const int ex = static_cast<int>((e->m_fScreenX - 16) * zoom) - v.Hi - static_cast<int>((v.cx * v.T) >> 16) - v.fx;
        const int ey = static_cast<int>(zoom * (e->m_fScreenY - 8)) - static_cast<int>((v.cy * v.H) >> 16) - v.fy;
        if (e->m_uObjectClass == kKindHomling) {
            DrawHomling(e, ex, ey, light);
        } else if (e->m_uLayer < kTopLayer) {
            DrawPlain(e, ex, ey, light);
        } else if (s_iTopCount < kTopEffects) {
            // Packs both coordinates into one number: x 100 and y 50 give 50 * 65536 + 100 =
            // 3276900. The unsigned arithmetic avoids signed overflow, and a negative y survives
            // because FinalSteps shifts the signed value back.
            s_aTopEffects[s_iTopCount++] = {e->m_sMainFrame, static_cast<int32_t>(static_cast<uint32_t>(ex) + static_cast<uint32_t>(ey) * 65536u), light};
        }
    }
}

void IconLayer(const SView& v)
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    if (!s.m_bIconLayerOn || !g_pfSetNumberOfNextLine || !g_pfGetIconObjectByX)
        return;
    const int end = v.cy + 320 / v.Hi + 17;
    for (int y = v.cy - 7; y < end; ++y) {
        if (y < 0 || y >= v.W)
            continue;
        // The row has to be announced before the columns are asked for, since the icon callback
        // receives only x.
        g_pfSetNumberOfNextLine(y);
        const int x0 = FirstColumn(v, y);
        const int64_t rowY = RowY(v, y);
        int64_t X = -31 * v.T - static_cast<int64_t>(v.fx) * 65536 - ((y & 1) ? 0 : v.H);
        for (int x = x0; x <= x0 + 42 + 480 / v.Ti; ++x, X += v.T) {
            if (x < 0 || x >= v.W)
                continue;
            const int icon = g_pfGetIconObjectByX(x);
            // 255 ends the row, whereas 0 only means that this cell has no icon.
            if (icon == 255)
                break;
            if (icon != 0)
                DrawInView(Marker(icon), Whole(X), Whole(rowY - Lift(v, x, y)), kWhite);
        }
    }
}

void FinalSteps(const SView& v)
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    // The building at the cursor is drawn at full light and may queue frames of its own, so it
    // must come before the loop that empties the end list.
    if (g_sGfxObjectCursorBuilding.m_iId >= 0 && g_sGfxObjectCursorBuilding.m_bShown && g_pGfxEngine) {
        int px = 0, py = 0;
        g_pGfxEngine->GetScreenOffsetsByMapIndices(g_sGfxObjectCursorBuilding.m_iX, g_sGfxObjectCursorBuilding.m_iY, px, py);
        BlitBuilding(255, px, py, &g_sGfxObjectCursorBuilding.m_sInfo, NextEndEntry(), s_iEndCount);
    }
    for (int i = 0; i < s_iEndCount; ++i) {
        const int32_t* e = s_aEndList[i];
        // Queued frames carry everything needed to draw them; for a ship the record is fetched now
        // through VehicleSteps.
        if (e[0] == -1 || e[0] == -2)
            Draw(SFrameInfo{e[3], e[4], e[5]}, e[1], e[2], Grey(e[6]));
        else
            VehicleSteps(e[0], e[1], e[2], e[6]);
    }
    for (int i = 0; i < s_iTopCount; ++i) {
        const STopEffect& t = s_aTopEffects[i];
        const int x = static_cast<int>(static_cast<uint32_t>(t.position) & 0xFFFFu);
        const int y = t.position >> 16;
        DrawInView(t.frame, x, y, Grey(t.light));
    }
    // Drawn in this order, so fitness markers cover magic ones and those cover selection markers.
    for (auto [list, count] : {std::pair{g_iHomlingSelections, g_iHomlingSelectionCounter},
                               std::pair{g_iHomlingMagic, g_iHomlingMagicCounter},
                               std::pair{g_iHomlingFitness, g_iHomlingFitnessCounter}})
        for (int i = 0; i < count; ++i)
            Draw(Marker(list[i].marker), list[i].x, list[i].y, kWhite);
    IconLayer(v);
    if (s.m_bRectangleDrawn && g_pDriver) {
        const rect<int>& r = s.m_sRectangle;
        const uint32_t c = s.m_uRectangleBorderColour;
        g_pDriver->draw2DLine({r.left, r.top}, {r.right, r.top}, c);
        g_pDriver->draw2DLine({r.right, r.bottom}, {r.left, r.bottom}, c);
        g_pDriver->draw2DLine({r.right, r.top}, {r.right, r.bottom}, c);
        g_pDriver->draw2DLine({r.left, r.bottom}, {r.left, r.top}, c);
        // The fill is white with alpha 0x33, a fifth of full opacity, so the scene stays visible
        // beneath it.
        g_pDriver->draw2DRectangle(rect<float>(static_cast<float>(r.left), static_cast<float>(r.top),
                                               static_cast<float>(r.right), static_cast<float>(r.bottom)),
                                   0x33FFFFFFu, nullptr);
    }
}

} // namespace

int IsInsideView(int x, int y, const SFrameInfo& frame)
{
    if (!s_pManager)
        return 0;
    const SSpriteInfo box = s_pManager->GetSpriteInfo(frame);
    // The frame's box is scaled with the zoom and compared with the 480 by 320 view; touching an
    // edge counts as inside. With zoom 1, x 490 and a left edge of -20, the frame starts at 470
    // and can still show.
    return y + ZoomScale(box.bottom) >= 0 && x + ZoomScale(box.right) >= 0 && x + ZoomScale(box.left) <= 480 &&
                   y + ZoomScale(box.top) <= 320
               ? 1
               : 0;
}

int BlitWave(int light, int x, int y, int wave, int frame)
{
    // The result is 1 here as well, so it does not tell whether anything was drawn.
    if (wave < 0 || wave >= GfxEngine::kWaves || frame < 0 || frame >= GfxEngine::kWaveFrames)
        return 1;
    DrawInView(g_pWaveGfx[wave][frame].m_sMainFrame, x, y, Grey(light));
    return 1;
}

// Callers must pass NextEndEntry() and s_iEndCount: after the first queued frame the lambda moves
// on within s_aEndList by the count, whatever list pointed at.
int BlitBuilding(int light, int x, int y, SGfxObjectInfo* info, int* list, int& count)
{
    const uint32_t grey = Grey(light);
    const uint32_t withAlpha = (grey & 0x00FFFFFFu) | static_cast<uint32_t>(info->m_uAlpha) << 24;
    const SFrameInfo* main = &info->m_sMainFrame;
    // A second frame with a layer header lies beneath the main frame; without a header it replaces
    // the main frame. A negative sprite means there is none.
    if (info->m_sSecondFrame.m_iSprite >= 0) {
        if (info->m_pLayerHeader)
            DrawInView(info->m_sSecondFrame, x, y, grey);
        else
            main = &info->m_sSecondFrame;
    }
    auto queue = [&](int id, int qx, int qy, const SFrameInfo& f) {
        // Buildings stop queueing at 511 entries, which leaves the last one to a ship.
        if (count > kMaxQueued || count >= kEndEntries)
            return false;
        int32_t* e = list;
        e[0] = id;
        e[1] = qx;
        e[2] = qy;
        e[3] = f.m_iSprite;
        e[4] = f.m_iAnimation;
        e[5] = f.m_iStep;
        e[6] = light & 0xFF;
        ++count;
        list = s_aEndList[std::min(count, kEndEntries - 1)];
        return true;
    };
    // 0xFFFF draws no body at all, 1 to 0xFFFE only the clipped main frame, and 0 the finished
    // building with its layers and patches.
    const int f = info->m_uConstruction;
    if (f != 0xFFFF) {
        if (f != 0) {
            if (IsInsideView(x, y, *main)) {
                const rect<float> clip = BuildClip(*main, y, f);
                Draw(*main, x, y, withAlpha, &clip);
            }
        } else {
            // The main frame's view test also decides for effect layers 0 to 3 and 5 upward, which
            // are drawn without a test of their own. Patches stand at offsets and are tested one
            // by one.
            const bool inView = IsInsideView(x, y, *main) != 0;
            if (inView) {
                Draw(*main, x, y, withAlpha);
                for (int k = 0; k < 4; ++k)
                    if (info->m_aEffectLayers[k].m_iSprite != 0)
                        Draw(info->m_aEffectLayers[k], x, y, grey);
            }
            // Layer 4 is queued to lie over later rows. Its result is ignored, so with a full list
            // it is left out.
            if (info->m_aEffectLayers[4].m_iSprite != 0)
                queue(-1, x, y, info->m_aEffectLayers[4]);
            for (int k = 26; k < SGfxObjectInfo::kPatches; ++k) {
                const SGfxPatchObject& p = info->m_aPatches[k];
                if (p.m_sFrame.m_iSprite != 0)
                    DrawInView(p.m_sFrame, x + ZoomScale(p.m_iOffsetX), y + ZoomScale(p.m_iOffsetY), grey);
            }
            for (int k = SGfxObjectInfo::kFirstUnitPatch; k <= SGfxObjectInfo::kLastUnitPatch; ++k) {
                const SGfxPatchObject& p = info->m_aPatches[k];
                if (p.m_sFrame.m_iSprite == 0)
                    continue;
                const int px = x + ZoomScale(p.m_iOffsetX);
                const int py = y + ZoomScale(p.m_iOffsetY);
                if (!IsInsideView(px, py, p.m_sFrame))
                    continue;
                // Only the last unit patch is queued; if the list has no room it is drawn at once,
                // so it still appears but later rows may cover it.
                if (k != SGfxObjectInfo::kLastUnitPatch || !queue(-2, px, py, p.m_sFrame))
                    Draw(p.m_sFrame, px, py, grey);
            }
            if (inView)
                for (int k = 5; k < SGfxObjectInfo::kEffectLayers; ++k)
                    if (info->m_aEffectLayers[k].m_iSprite != 0)
                        Draw(info->m_aEffectLayers[k], x, y, grey);
            // Presence is judged by the animation here, not by the sprite. The logo is drawn only
            // together with this layer, 7 left of and 32 above it before scaling.
            if (info->m_sObjectLayer.m_iAnimation != 0) {
                const int lx = x + ZoomScale(info->m_iScreenDx);
                const int ly = y + ZoomScale(info->m_iScreenDy);
                DrawInView(info->m_sObjectLayer, lx, ly, grey);
                if (info->m_sLogoLayer.m_iSprite != 0)
                    DrawInView(info->m_sLogoLayer, lx - ZoomScale(7), ly - ZoomScale(32), grey);
            }
            for (int k = 0; k < SGfxObjectInfo::kFirstUnitPatch; ++k) {
                SGfxPatchObject& p = info->m_aPatches[k];
                if (p.m_sFrame.m_iSprite == 0)
                    continue;
                DrawInView(p.m_sFrame, x + ZoomScale(p.m_iOffsetX), y + ZoomScale(p.m_iOffsetY), grey);
                // These patches count for one draw. That matters for the cursor building, whose
                // record FinalSteps does not reset.
                p.m_sFrame.m_iSprite = 0;
            }
        }
    }
    // Shown in every construction state, even at 0xFFFF when no body is drawn.
    if (info->m_uSelectionMarker) {
        int dx = 0, dy = 0;
        ObjectsShift(dx, dy);
        DrawInView(Marker(info->m_uSelectionMarker), x + dx, y + dy, kWhite);
    }
    return 1;
}

int RenderObjectLayer()
{
    // Cleared before the early returns, so a pass that stops there leaves empty marker lists and
    // zeroed statistics.
    g_iHomlingSelectionCounter = g_iHomlingMagicCounter = g_iHomlingFitnessCounter = 0;
    g_sObjectPassStats = SObjectPassStats();
    const SGfxEngineSetup& s = GfxEngineSetup;
    if (!g_pfGetGfxObjectInfo || !s.m_pMapObjects || !s.m_pPiles)
        return 1;
    if (!s.m_pCells) {
        QWSupportTracePrintF(0, "GFX ENGINE: Can't render objects without having a world!");
        return 1;
    }
    // The cast gives null for a missing manager or one of another type.
    s_pManager = dynamic_cast<CGfxManager*>(g_pGfxManager);
    s_iEndCount = 0;
    s_iTopCount = 0;
    s_iVehicleCounter = 0;
    std::memset(s_aColumnSlot, kFreeSlot, sizeof s_aColumnSlot);
    const SView v = View();
    const int y0 = v.cy - 7;
    const int yEnd = WalkEnd(v) + 11;
    // The pool needs its viewport before the first FirstEffect call of the pass, so this stands
    // ahead of the row loop.
    if (s_pEffectSystem) {
        const int c0 = v.cx - 30 + y0 / 2;
        const int middle = c0 + (yEnd - y0) / 2;
        s_pEffectSystem->SetEffectsViewport(c0, y0, middle, yEnd, v.cx + 13 + y0 / 2 + 480 / v.Ti + middle);
    }
    for (int y = y0; y < yEnd; ++y) {
        if (y < 0 || y >= v.W)
            continue;
        const int x0 = FirstColumn(v, y);
        const int64_t rowY = RowY(v, y);
        int64_t X = RowBaseX(v, y);
        // X advances for columns off the map too; otherwise the first visible column would be
        // drawn too far left.
        for (int x = x0; x <= x0 + 42 + 480 / v.Ti; ++x, X += v.T)
            if (x >= 0 && x < v.W)
                CellSteps(v, x, y, X, rowY);
        // Effects follow the cells of their row, so they cover that row and can be covered by the
        // next one.
        if (s_pEffectSystem)
            EffectSteps(v, y);
    }
    FinalSteps(v);
    g_sObjectPassStats.endEntries = s_iEndCount;
    g_sObjectPassStats.topEffects = s_iTopCount;
    return 1;
}

int PreloadObjectLayer()
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    CGfxManager* manager = dynamic_cast<CGfxManager*>(g_pGfxManager);
    if (!g_pfGetGfxObjectInfo || !s.m_pMapObjects || !s.m_pPiles || !manager || !s.m_pCells)
        return 0;
    const SView v = View();
    // Reaches 100 rows further than the drawing pass both above and below, so sprites are
    // requested before scrolling brings them into view.
    const int y0 = v.cy - 107;
    const int yEnd = WalkEnd(v) + 111;
    if (s_pEffectSystem) {
        const int f = v.cx + y0 / 2 - 130;
        const int middle = f + (yEnd - y0) / 2;
        s_pEffectSystem->SetEffectsViewport(f, y0, middle, yEnd, v.cx + 113 + 480 / v.Ti + y0 / 2 + middle);
    }
    // With base 1000 and id 1009 the family starts at 1000 + 6 * (9 / 6) = 1006 and sprites 1006
    // to 1011 are loaded. An id below the base falls back to the first family.
    auto family = [&](int base, int id) {
        // The six direction sprites of the family the sprite belongs to.
        const int first = id >= base ? base + 6 * ((id - base) / 6) : base;
        // The first sprite stands for all six: if its pages are loaded, the family is skipped.
        // This relies on the six being loaded together, as the loop below does.
        Sprite* sprite = manager->CachedSprite(first);
        if (sprite && sprite->ArePagesLoaded() && sprite->GetPageCount() > 0)
            return;
        for (int k = 0; k < 6; ++k)
            manager->LoadSprite(first + k, 3);
    };
    for (int y = y0; y < yEnd; ++y) {
        if (y < 0 || y >= v.W)
            continue;
        const int x0 = v.cx - 130 + y / 2;
        for (int x = x0 + (y & 1); x - (y & 1) <= v.cx + 112 + 480 / v.Ti + y / 2; ++x) {
            if (x < 0 || x >= v.W)
                continue;
            const int index = x + y * v.W;
            if (const int pile = s.m_pPiles[index]) {
                const SGfxObjectInfo* r = g_pfGetGfxObjectInfo(static_cast<unsigned int>(pile), -1);
                if (r && r->m_bVisible)
                    manager->LoadSprite(r->m_sMainFrame.m_iSprite, 3);
            }
            if (const int object = s.m_pMapObjects[index]) {
                const SGfxObjectInfo* r = g_pfGetGfxObjectInfo(static_cast<unsigned int>(object), -1);
                if (!r || !r->m_bVisible)
                    continue;
                const int id = r->m_sMainFrame.m_iSprite;
                // Moving kinds can turn at any time, so all six directions are loaded; other kinds
                // need only the sprite they show now.
                switch (r->m_uObjectClass) {
                case kKindHomling: family(SpriteIds::kHomlingBase, id); break;
                case kKindShip:
                case kKindWheeled: family(SpriteIds::kVehicleBase, id); break;
                case kKindAnimal: family(SpriteIds::kAnimalBase, id); break;
                default: manager->LoadSprite(id, 3); break;
                }
            }
        }
        if (s_pEffectSystem)
            for (SGfxObjectInfo* e = s_pEffectSystem->FirstEffect(y); e; e = s_pEffectSystem->NextEffect())
                manager->LoadSprite(e->m_sMainFrame.m_iSprite, 3);
    }
    return 1;
}
