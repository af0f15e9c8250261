// Moving effects: ambient animals and walkers that nature moves step by step.
#include <algorithm>
#include <cmath>

#include "logic/Effects.h"
#include "logic/LogicTick.h"
#include "logic/MajorDirection.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "world/WorldManager.h"

namespace {

constexpr uint8_t kVisMoving = CEffects::kVisualizerMoving;
constexpr uint8_t kMarkerMoving = 16;

// Ticks since the start, 0 while it lies ahead.
int Age(const CEffect& e)
{
    // The unsigned difference read as signed stays right when the tick counter wraps, and a start
    // that still lies ahead comes out negative.
    const int32_t age = static_cast<int32_t>(LogicTick::Now() - static_cast<uint32_t>(e.m_iStartTick));
    return age < 0 ? 0 : age;
}

// The integer part of a position, kept within int for any loaded value.
int IntegerPart(float v)
{
    // The negated test also catches NaN, which fails every comparison. Converting NaN or a value
    // beyond int would be undefined.
    if (!(v > -1e9f))
        return -1000000000;
    return v < 1e9f ? static_cast<int>(v) : 1000000000;
}

} // namespace

void CEffects::DeleteMovingEffect(unsigned int index)
{
    if (!IsMoving(index))
        return;
    // The type byte of a loaded record may exceed the table, so the remainder keeps the index
    // inside it.
    int32_t& count = m_aMovingCounts[m_aRecords[index].m_uType % EFFECT_TYPE_COUNT];
    count = std::max(0, count - 1);
    Free(index);
}

void CEffects::ChangeMovingEffectType(unsigned int index, EFFECT_TYPES type)
{
    // The type is checked before the counts move, so a refused call leaves both counts as they
    // were.
    if (type < 0 || type >= EFFECT_TYPE_COUNT || !IsMoving(index))
        return;
    CEffect& e = m_aRecords[index];
    int32_t& old = m_aMovingCounts[e.m_uType % EFFECT_TYPE_COUNT];
    old = std::max(0, old - 1);
    ++m_aMovingCounts[static_cast<size_t>(type)];
    e.m_uType = static_cast<uint8_t>(type);
    const int frames = g_pGfxManager ? g_pGfxManager->GetEffectFrameCount(type) : 0;
    // The frame count is kept in one byte and later divides the age, so it must be 1 to 255 even
    // without a graphics manager.
    e.m_uFrames = static_cast<uint8_t>(std::clamp(frames, 1, 255));
    e.m_uFirstFrame = 0;
}

int CEffects::NumberOfMovingEffects(EFFECT_TYPES type)
{
    return type >= 0 && type < EFFECT_TYPE_COUNT ? m_aMovingCounts[static_cast<size_t>(type)] : 0;
}

void CEffects::GetMovingEffectInfo(unsigned int index, EFFECT_TYPES& type, int& x, int& y, int& direction)
{
    // A freed record keeps its type: only a moving effect answers one.
    if (!IsMoving(index)) {
        type = EFFECT_NO_EFFECT, x = y = direction = 0;
        return;
    }
    const CEffect& e = m_aRecords[index];
    // The age is capped at the step count, so an effect that has arrived stays at its destination.
    // From column 10 with 0.5 a tick and 4 steps, age 6 gives p = 4 and 10 + 0.5 + 2 = 12.5,
    // column 12.
    const float p = static_cast<float>(std::min(Age(e), static_cast<int>(e.m_uSteps)));
    type = static_cast<EFFECT_TYPES>(e.m_uType);
    x = IntegerPart(static_cast<float>(e.m_iMapX) + (0.5f + p * e.m_fMapDx));
    y = IntegerPart(static_cast<float>(e.m_iMapY) + (0.5f + p * e.m_fMapDy));
    direction = e.m_uDirection;
}

// Moves the record's start to where the effect stands now, then lays a straight path from there.
// Returns the steps of that path, the frame count when bit 0 of flags asks for a halt, or 0 when
// nothing was changed.
int CEffects::SetMovingEffectDestination(unsigned int index, int x, int y, int flags)
{
    if (!IsMoving(index) || !g_cWorld.HasLayers())
        return 0;
    const int w = static_cast<int>(g_cWorld.Width()), h = static_cast<int>(g_cWorld.Height());
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    // Lists go by position: the record leaves its old square before its coordinates change and is
    // linked again once they are final. Otherwise it would sit in the wrong list, which Validate
    // and Load refuse.
    UnlinkFromSquare(index);
    CEffect& e = m_aRecords[index];
    const int32_t ahead = static_cast<int32_t>(LogicTick::Now() - static_cast<uint32_t>(e.m_iStartTick));
    const int age = ahead < 0 ? 0 : ahead;
    const int frames = e.m_uFrames ? e.m_uFrames : 1;
    // Carries the animation on across the new start tick: age 7 with first frame 2 of 4 frames
    // continues at 9 % 4 = 1. The sum is 64 bits wide because a large age could overflow int.
    e.m_uFirstFrame = static_cast<uint8_t>((static_cast<int64_t>(age) + e.m_uFirstFrame) % frames);
    const float p = static_cast<float>(std::min(static_cast<int>(e.m_uSteps), age));
    e.m_fScreenX += p * e.m_fDx;
    e.m_fScreenY += p * e.m_fDy;
    e.m_iMapX = std::clamp(IntegerPart(static_cast<float>(e.m_iMapX) + 0.5f + p * e.m_fMapDx), 0, w - 1);
    e.m_iMapY = std::clamp(IntegerPart(static_cast<float>(e.m_iMapY) + 0.5f + p * e.m_fMapDy), 0, h - 1);
    int result;
    // A halt ignores x and y and keeps the direction. With all speeds 0 the effect rests at the
    // position just computed.
    if (flags & 1) {
        e.m_fDx = e.m_fDy = e.m_fMapDx = e.m_fMapDy = 0.0f;
        e.m_uSteps = 1;
        result = e.m_uFrames;
    } else {
        float tx = 0.0f, ty = 0.0f;
        if (g_pGfxEngine)
            g_pGfxEngine->ConvertMapPositionToWorldScreenOffsets(x, y, tx, ty);
        const float dx = tx - e.m_fScreenX, dy = ty - e.m_fScreenY;
        // One step for every 5 units of screen distance: an offset of 60 and 80 is 100 long,
        // giving 20 steps of 3 and 4.
        int n = IntegerPart(std::sqrt(dx * dx + dy * dy) * 0.2f);
        // A target nearer than 5 units gives no whole step; the effect then stays put, and the
        // divisions by n below never see 0.
        if (n < 1) {
            n = 1;
            e.m_fDx = e.m_fDy = e.m_fMapDx = e.m_fMapDy = 0.0f;
        } else {
            e.m_fMapDx = static_cast<float>(x - e.m_iMapX) / static_cast<float>(n);
            e.m_fMapDy = static_cast<float>(y - e.m_iMapY) / static_cast<float>(n);
            e.m_fDx = dx / static_cast<float>(n);
            e.m_fDy = dy / static_cast<float>(n);
        }
        e.m_uKindMarker = kMarkerMoving;
        e.m_uDirection = static_cast<uint8_t>(MajorDirection::MajorDirection16(dx, dy));
        e.m_uSteps = static_cast<uint8_t>(n);
        result = n;
    }
    // Position and first frame already include the elapsed ticks, so the age must restart at 0 or
    // they would count twice.
    e.m_iStartTick = static_cast<int32_t>(LogicTick::Now());
    e.m_iDuration = kForever;
    e.m_uVisualizer = kVisMoving;
    LinkToSquare(index);
    return result;
}

void CEffects::SetMovingEffectSoundID(unsigned int index, int sound)
{
    // Any record of the pool is accepted, moving or not. The ids lie outside the saved records,
    // and a successful Load sets them to 0.
    if (index < kRecords)
        m_aSoundIds[index] = static_cast<uint32_t>(sound);
}

int CEffects::GetMovingEffectSoundID(unsigned int index)
{
    return index < kRecords ? static_cast<int>(m_aSoundIds[index]) : 0;
}
