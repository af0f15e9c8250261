/*
 * Keeps the effects in a fixed table of records and places new ones on the map. A record is either
 * in the free list, which starts at kFreeHead, or in the list of the 16 by 16 map square it lies
 * in; both lists run through the same m_uPrev and m_uNext indices, where 0 means none. The Add
 * methods check their input, take a record, fill it and link it to its square last, since linking
 * reads the map position. Most return the tick offset at which the effect ends, so that calls can
 * be chained. Free takes a record out of its square and puts it back into the free list.
 */
#include "logic/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "logic/LogicTick.h"
#include "logic/MajorDirection.h"
#include "logic/MissileInfos.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "world/WorldManager.h"

namespace {

// These numbers are indices into s_pVisualizeFuncs and must follow its order.
constexpr uint8_t kVisEffect = 2, kVisAngel = 3, kVisSporeCloud = 6, kVisAnimal = 7, kVisTop = 9;
constexpr uint8_t kVisMoving = CEffects::kVisualizerMoving;
// Angels keep their race in the same byte, so a marker can be understood only together with the
// visualiser.
constexpr uint8_t kMarkerPlain = 1, kMarkerAnimal = 6, kMarkerMoving = 16;
constexpr int kAngelJobs[4] = {0, 308, 309, 310};

// Without a graphics engine the offsets are 0, so effects can still be created and timed.
void ScreenOffsets(int x, int y, float& sx, float& sy)
{
    sx = sy = 0.0f;
    if (g_pGfxEngine)
        g_pGfxEngine->ConvertMapPositionToWorldScreenOffsets(x, y, sx, sy);
}

// A packed position holds x in the low 16 bits and y in the high 16: 0x00140032 is x 50, y 20.
int UnpackX(int packed)
{
    return static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFF);
}

int UnpackY(int packed)
{
    // Shifted as unsigned, so a set top bit does not make y negative.
    return static_cast<int>(static_cast<uint32_t>(packed) >> 16);
}

// Fits a frame count into the record's byte: 0 becomes 1 and 300 becomes 255. A duration taken
// from it is therefore at least one tick.
uint8_t FrameCountByte(int n)
{
    return static_cast<uint8_t>(std::clamp(n, 1, 255));
}

int EffectFrames(int type)
{
    return g_pGfxManager ? g_pGfxManager->GetEffectFrameCount(type) : 0;
}

// A free record between its neighbours in the table.
void LinkRecord(CEffect& record, int index)
{
    record.m_uPrev = static_cast<uint16_t>(index - 1);
    record.m_uNext = static_cast<uint16_t>(index + 1);
}

} // namespace

// The caller owns the new object.
IEffects* IEffects::CreateEffects()
{
    return new CEffects();
}

CEffects::CEffects()
{
    // The table is set up before the engine gets the pointer, so the engine cannot meet unlinked
    // records.
    Init();
    if (g_pGfxEngine)
        g_pGfxEngine->SetEffectSystemInterfacePtr(this);
}

CEffects::~CEffects()
{
    // Withdraws the pointer, which would otherwise outlive the object.
    if (g_pGfxEngine)
        g_pGfxEngine->SetEffectSystemInterfacePtr(nullptr);
}

void CEffects::Init()
{
    // Zero bytes make each record free, as visualiser 0 means unused, and each square's list
    // empty.
    std::memset(m_aRecords.data(), 0, sizeof(m_aRecords));
    std::memset(m_aHeads, 0, sizeof(m_aHeads));
    m_aSoundIds.fill(0);
    m_aMovingCounts.fill(0);
    // The table reached once through the object, fifteen records a turn:
    // the checked builds test the object's type at every member access and
    // trace the loop's end at every turn.
    CEffect* records = m_aRecords.data();
    constexpr int kTurn = 15;
    // The inner loop does not test for the table's end, so a remainder would make it write past
    // the last record.
    static_assert((kRecords - kFreeHead) % kTurn == 0, "whole turns");
    for (int i = kFreeHead; i < kRecords; i += kTurn) {
#pragma GCC unroll 15
        for (int k = 0; k < kTurn; ++k)
            LinkRecord(records[i + k], i + k);
    }
    // LinkRecord gave the last record a successor outside the table; 0 ends the free list.
    records[kRecords - 1].m_uNext = 0;
    m_uCursor = 0;
    m_uCleanUpTick = 0;
    m_sGfxInfo = SGfxObjectInfo{};
    m_aViewport.fill(0);
    m_uDrawTick = 0;
    // Must agree with the length of the free list, so TakeRecord and Free change both together.
    // The head is not counted.
    m_iFreeRecords = kRecords - kFirstEffect;
    ResetRowWalk();
}

void CEffects::ResetRowWalk()
{
    // -1 is no valid row, so no row counts as current after a reset.
    m_iCurrentRow = -1;
    m_iCurrentSquareRow = -1;
    m_iReadPos = 0;
    std::memset(m_aRowCounts, 0, sizeof(m_aRowCounts));
}

// Takes the first free record, or returns 0 when the table is full. The record now belongs to no
// list, so the caller must link it to a square or it is lost to the pool; that is why the callers
// check their input first.
unsigned int CEffects::TakeRecord()
{
    const unsigned int index = m_aRecords[kFreeHead].m_uNext;
    if (index == 0)
        return 0;
    --m_iFreeRecords;
    CEffect& e = m_aRecords[index];
    m_aRecords[kFreeHead].m_uNext = e.m_uNext;
    if (e.m_uNext)
        m_aRecords[e.m_uNext].m_uPrev = kFreeHead;
    // Clears what the last user left, after its link has been read. Callers rely on this for
    // fields they do not set, such as steps and slopes.
    e = CEffect{};
    return index;
}

// Puts the record at the front of its square's list. The map position must be set and on the map,
// as it picks the square: x 50, y 20 gives row 1, column 3.
void CEffects::LinkToSquare(unsigned int index)
{
    CEffect& e = m_aRecords[index];
    uint16_t& head = m_aHeads[e.m_iMapY >> 4][e.m_iMapX >> 4];
    e.m_uPrev = 0;
    e.m_uNext = head;
    if (head)
        m_aRecords[head].m_uPrev = static_cast<uint16_t>(index);
    head = static_cast<uint16_t>(index);
}

// A record without a predecessor is the first of its square, so the square's head moves on
// instead. The head is found from the map position, which must still lie in the square the record
// was linked to.
void CEffects::UnlinkFromSquare(unsigned int index)
{
    CEffect& e = m_aRecords[index];
    if (e.m_uPrev)
        m_aRecords[e.m_uPrev].m_uNext = e.m_uNext;
    else
        m_aHeads[e.m_iMapY >> 4][e.m_iMapX >> 4] = e.m_uNext;
    if (e.m_uNext)
        m_aRecords[e.m_uNext].m_uPrev = e.m_uPrev;
    e.m_uPrev = e.m_uNext = 0;
}

void CEffects::Free(unsigned int index)
{
    // Comes first, because the same two link fields are then reused for the free list.
    UnlinkFromSquare(index);
    ++m_iFreeRecords;
    CEffect& e = m_aRecords[index];
    e.m_uVisualizer = 0;
    e.m_uPrev = kFreeHead;
    e.m_uNext = m_aRecords[kFreeHead].m_uNext;
    if (e.m_uNext)
        m_aRecords[e.m_uNext].m_uPrev = static_cast<uint16_t>(index);
    // Freed records go to the front, so the one freed last is the next to be taken.
    m_aRecords[kFreeHead].m_uNext = static_cast<uint16_t>(index);
}

int CEffects::AgeAtDraw(const CEffect& e) const
{
    // The difference is taken unsigned and then read as signed, so it stays right when the tick
    // counter wraps. An effect that starts at 105 has age -5 at draw tick 100.
    return static_cast<int32_t>(m_uDrawTick - static_cast<uint32_t>(e.m_iStartTick));
}

// Counts by scanning the table, independently of m_iFreeRecords.
int CEffects::UsedRecords() const
{
    int n = 0;
    for (int i = kFirstEffect; i < kRecords; ++i)
        n += m_aRecords[static_cast<size_t>(i)].m_uVisualizer != 0;
    return n;
}

// Returns delay plus duration, or the delay alone when nothing was added, so a chain goes on
// without a gap. With delay 10, duration 0 and 12 frames the result is 22.
int CEffects::AddEffect(EFFECT_TYPES type, int sound, int x, int y, unsigned int delay, int duration, bool top)
{
    if (!g_cWorld.IsOnMap(x, y))
        return static_cast<int>(delay);
    const unsigned int index = TakeRecord();
    if (!index)
        return static_cast<int>(delay);
    CEffect& e = m_aRecords[index];
    e.m_uType = static_cast<uint8_t>(type);
    e.m_uSound = static_cast<uint8_t>(sound);
    e.m_uFrames = FrameCountByte(EffectFrames(type));
    e.m_uKindMarker = kMarkerPlain;
    // A duration below 1 asks for one pass through the frames.
    e.m_iDuration = duration < 1 ? e.m_uFrames : duration;
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now() + delay);
    e.m_iMapX = x, e.m_iMapY = y;
    ScreenOffsets(x, y, e.m_fScreenX, e.m_fScreenY);
    e.m_uVisualizer = top ? kVisTop : kVisEffect;
    LinkToSquare(index);
    return static_cast<int>(delay) + e.m_iDuration;
}

// Starts at once, plays its frames once and is drawn in the top layer. Returns 0 when nothing was
// added.
int CEffects::AddAmbientEffect(EFFECT_TYPES type, int sound, int x, int y)
{
    if (!g_cWorld.IsOnMap(x, y))
        return 0;
    const unsigned int index = TakeRecord();
    if (!index)
        return 0;
    CEffect& e = m_aRecords[index];
    e.m_uType = static_cast<uint8_t>(type);
    e.m_uSound = static_cast<uint8_t>(sound);
    e.m_uFrames = FrameCountByte(EffectFrames(type));
    e.m_uKindMarker = kMarkerAmbient;
    e.m_iDuration = e.m_uFrames;
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now());
    e.m_iMapX = x, e.m_iMapY = y;
    ScreenOffsets(x, y, e.m_fScreenX, e.m_fScreenY);
    e.m_uVisualizer = kVisTop;
    LinkToSquare(index);
    return e.m_iDuration;
}

int CEffects::AddAngel(T_EFFECT_ANGEL type, int sound, int x, int y, int player, unsigned int delay)
{
    // Race and colour come from the player table; a player outside it or an
    // unknown angel type adds nothing.
    if (type <= EFFECT_ANGEL_NONE || type >= EFFECT_ANGEL_COUNT || player < 1 || player > 8 ||
        !g_cWorld.IsOnMap(x, y))
        return static_cast<int>(delay);
    const unsigned int index = TakeRecord();
    if (!index)
        return static_cast<int>(delay);
    const CPlayerInfo& info = CPlayerManager::m_cPlayerInfos[player];
    CEffect& e = m_aRecords[index];
    // The same low byte is used to ask for the frame count and is stored for drawing, so both
    // refer to the same race.
    const int race = info.m_iRace & 0xFF;
    const int frames = g_pGfxManager ? g_pGfxManager->GetHomlingJobFrameCount(race, kAngelJobs[type], 2) : 0;
    e.m_uType = static_cast<uint8_t>(type);
    e.m_uSound = static_cast<uint8_t>(sound);
    e.m_uKindMarker = static_cast<uint8_t>(race);
    e.m_uDirection = static_cast<uint8_t>(info.m_iColor);
    e.m_uFrames = FrameCountByte(frames);
    e.m_iDuration = frames;
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now() + delay);
    e.m_iMapX = x, e.m_iMapY = y;
    ScreenOffsets(x, y, e.m_fScreenX, e.m_fScreenY);
    e.m_uVisualizer = kVisAngel;
    LinkToSquare(index);
    return static_cast<int>(delay) + e.m_iDuration;
}

// Plays the animal's frames once on the spot. The direction is kept for drawing and does not
// affect the length.
int CEffects::AddStagnantAnimal(int animal, int sound, int x, int y, int direction, unsigned int delay)
{
    if (!g_cWorld.IsOnMap(x, y))
        return static_cast<int>(delay);
    const unsigned int index = TakeRecord();
    if (!index)
        return static_cast<int>(delay);
    CEffect& e = m_aRecords[index];
    e.m_uType = static_cast<uint8_t>(animal);
    e.m_uSound = static_cast<uint8_t>(sound);
    e.m_uFrames = FrameCountByte(g_pGfxManager ? g_pGfxManager->GetAnimalFrameCount(animal) : 0);
    e.m_uKindMarker = kMarkerAnimal;
    e.m_uDirection = static_cast<uint8_t>(direction);
    e.m_iDuration = e.m_uFrames;
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now() + delay);
    e.m_iMapX = x, e.m_iMapY = y;
    ScreenOffsets(x, y, e.m_fScreenX, e.m_fScreenY);
    e.m_uVisualizer = kVisAnimal;
    LinkToSquare(index);
    return static_cast<int>(delay) + e.m_iDuration;
}

int CEffects::AddMissile(T_EFFECT_MISSILE kind, int from, int to, unsigned int delay, int offsetX, int offsetY)
{
    // Only the start has to be on the map, as the record is linked to the start's square; the
    // target serves only to work out the path.
    const int x = UnpackX(from), y = UnpackY(from);
    if (kind < 0 || kind >= EFFECT_MISSILE_COUNT || !g_cWorld.IsOnMap(x, y))
        return static_cast<int>(delay);
    const unsigned int index = TakeRecord();
    if (!index)
        return static_cast<int>(delay);
    const SMissileInfo& info = s_sMissileInfos[static_cast<size_t>(kind)];
    CEffect& e = m_aRecords[index];
    e.m_uType = static_cast<uint8_t>(info.m_eType);
    e.m_iMapX = x, e.m_iMapY = y;
    float sx, sy, tx, ty;
    ScreenOffsets(x, y, sx, sy);
    // Moves the start alone, so the offset also changes direction and length of the flight.
    sx += static_cast<float>(offsetX);
    sy += static_cast<float>(offsetY);
    ScreenOffsets(UnpackX(to), UnpackY(to), tx, ty);
    const float dx = tx - sx, dy = ty - sy;
    const float length = std::sqrt(dx * dx + dy * dy);
    e.m_uFrames = FrameCountByte(EffectFrames(info.m_eType));
    e.m_uDirection = static_cast<uint8_t>(info.m_bDirection16 ? MajorDirection::MajorDirection16(dx, dy)
                                                              : MajorDirection::MajorDirection1(dx, dy));
    // The margin is cut off at both ends: a length of 120 with margin 10 leaves 100 pixels to fly.
    const float trimmed = length - 2.0f * info.m_fMargin;
    if (length > 0.0f && trimmed > 0.0f) {
        const int n = static_cast<int>(trimmed * info.m_fTicksPerPixel);
        // The record lasts one tick longer than the n steps, so the end point itself is drawn. A
        // flight too short for one step is made in a single step.
        e.m_iDuration = n < 1 ? 2 : n + 1;
        const float f = n < 1 ? 1.0f : 1.0f / static_cast<float>(n);
        const float k = info.m_fMargin / length;
        sx += k * dx;
        sy += k * dy;
        // Chosen so that the arc's share of y is 0 at ages 0 and n and greatest halfway, where it
        // lifts the path by trimmed * m_fArc. With 100 pixels, 0.5 ticks per pixel and arc 0.25, n
        // is 50, arc is 2 and the lift at age 25 is 25 pixels.
        const float arc = f * trimmed * info.m_fArc * 4.0f;
        e.m_fDx = dx * (1.0f - 2.0f * k) * f;
        e.m_fDy = dy * (1.0f - 2.0f * k) * f - arc;
        e.m_fAy = f * arc;
    } else {
        // Too close for any flight: the slopes stay 0 from TakeRecord and the missile shows for
        // one tick at its start.
        e.m_iDuration = 1;
    }
    e.m_fScreenX = sx;
    // Added after the slopes are worked out, so it shifts the whole path without bending it.
    e.m_fScreenY = sy + info.m_fHeight;
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now() + delay);
    e.m_uVisualizer = static_cast<uint8_t>(info.m_iVisualizer < CEffect::kVisualizers ? info.m_iVisualizer : 1);
    LinkToSquare(index);
    return static_cast<int>(delay) + e.m_iDuration;
}

int CEffects::AddSporeCloud(int from, int to, unsigned int delay)
{
    const int x = UnpackX(from), y = UnpackY(from);
    // The cloud has two records: one grows on the spot, then a second one drifts to the target. t1
    // is the offset at which the first ends, or the plain delay if it could not be added.
    const int t1 = AddEffect(EFFECT_SPORECLOUD_GROW, 0, x, y, delay, 0, false);
    if (!g_cWorld.IsOnMap(x, y))
        return t1;
    const unsigned int index = TakeRecord();
    if (!index)
        return t1;
    CEffect& e = m_aRecords[index];
    e.m_uType = EFFECT_SPORECLOUD_GROWNUP;
    e.m_iMapX = x, e.m_iMapY = y;
    float sx, sy, tx, ty;
    ScreenOffsets(x, y, sx, sy);
    sy -= 18.0f;
    ScreenOffsets(UnpackX(to), UnpackY(to), tx, ty);
    tx -= 48.0f;
    ty -= 90.0f;
    const float dx = tx - sx, dy = ty - sy;
    // One step for each five pixels, rounded down: 103 pixels take 20 steps. Below one step the
    // slopes stay 0 and the cloud shows for a single tick.
    int n = static_cast<int>(std::sqrt(dx * dx + dy * dy) * 0.2f);
    if (n < 1) {
        n = 1;
    } else {
        e.m_fDx = dx / static_cast<float>(n);
        e.m_fDy = dy / static_cast<float>(n);
        // The same way in map units per step, beside the screen slopes, so that both reach the
        // target after n steps.
        e.m_fMapDx = static_cast<float>(UnpackX(to) - x) / static_cast<float>(n);
        e.m_fMapDy = static_cast<float>(UnpackY(to) - y) / static_cast<float>(n);
    }
    e.m_fScreenX = sx, e.m_fScreenY = sy;
    e.m_uFrames = FrameCountByte(EffectFrames(EFFECT_SPORECLOUD_GROWNUP));
    e.m_uKindMarker = kMarkerPlain;
    e.m_uSteps = static_cast<uint8_t>(n);
    e.m_iDuration = n;
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now() + static_cast<uint32_t>(t1));
    e.m_uVisualizer = kVisSporeCloud;
    LinkToSquare(index);
    return t1 + n;
}

// Returns the record's index as a handle, or 0 when none was made. The effect has no end of its
// own, as its duration is kForever, and with no steps set it stays where it was created.
unsigned int CEffects::CreateMovingEffect(EFFECT_TYPES type, int x, int y)
{
    if (type < 0 || type >= EFFECT_TYPE_COUNT || !g_cWorld.HasLayers())
        return 0;
    const unsigned int index = TakeRecord();
    if (!index)
        return 0;
    // Positions are kept on the map: the square of an effect must exist.
    x = std::clamp(x, 0, static_cast<int>(g_cWorld.Width()) - 1);
    y = std::clamp(y, 0, static_cast<int>(g_cWorld.Height()) - 1);
    CEffect& e = m_aRecords[index];
    e.m_uType = static_cast<uint8_t>(type);
    e.m_uKindMarker = kMarkerMoving;
    e.m_uFrames = FrameCountByte(EffectFrames(type));
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now());
    e.m_iDuration = kForever;
    e.m_iMapX = x, e.m_iMapY = y;
    ScreenOffsets(x, y, e.m_fScreenX, e.m_fScreenY);
    e.m_uVisualizer = kVisMoving;
    // The sound ids lie outside the record, so TakeRecord does not clear them.
    m_aSoundIds[index] = 0;
    ++m_aMovingCounts[static_cast<size_t>(type)];
    LinkToSquare(index);
    return index;
}

// Searches upwards through the table, so the lowest index wins, which need not be the oldest
// effect. 0 means no match.
unsigned int CEffects::TutorialGetFirstIdByType(EFFECT_TYPES type)
{
    for (int i = kFirstEffect; i < kRecords; ++i)
        if (m_aRecords[static_cast<size_t>(i)].m_uType == static_cast<uint8_t>(type))
            return static_cast<unsigned int>(i);
    return 0;
}
