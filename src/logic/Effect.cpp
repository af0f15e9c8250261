/*
 * Turns a stored effect record and an age in ticks into a filled draw record, and converts records
 * to and from their 64 saved bytes. Visualize picks a member function by the record's visualiser
 * index; that function asks the graphics manager for the sprite and then sets class, layer and
 * screen position. Drawing changes nothing in the record, so the same record and age give the same
 * position. Without a graphics manager the position is still set, but no sprite is looked up.
 */
#include "logic/Effect.h"

#include <algorithm>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "main/IGfxManager.h"
#include "mapobjects/GfxObjectInfo.h"

namespace {

constexpr uint8_t kLayerTop = 192;
constexpr uint8_t kKindAngel = 1;
constexpr uint8_t kKindMissile = 64;
constexpr uint8_t kKindPlain = 128;
// The Homling jobs of the three angel types.
constexpr int s_tAngelJob[4] = {0, 308, 309, 310};

// Leaves the draw record as it came when there is no graphics manager.
void EffectSprite(SGfxObjectInfo& info, int type, int direction, int frame)
{
    if (g_pGfxManager)
        g_pGfxManager->GetEffectGfxInfo(info, type, direction, frame);
}

// Copies the bits instead of casting the pointer, which the aliasing rules forbid. Together with
// BitsOf it carries a float through a save without rounding.
float AsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t BitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

// The position in this table is the number kept in m_uVisualizer and written to saves, so entries
// must not be reordered; new ones go at the end, with kVisualizers raised. Index 0 marks a free
// record and 1 a used one that draws nothing.
const EffectVisualizer s_pVisualizeFuncs[CEffect::kVisualizers] = {
    &CEffect::VisualizeNOP,          &CEffect::VisualizeNOP,           &CEffect::VisualizeEffect,
    &CEffect::VisualizeAngel,        &CEffect::VisualizeArrow,         &CEffect::VisualizeCannonball,
    &CEffect::VisualizeSporeCloud,   &CEffect::VisualizeStagnantAnimal, &CEffect::VisualizeMovingEffect,
    &CEffect::VisualizeTopEffect,    &CEffect::VisualizeTopFireball,
};

void CEffect::Visualize(SGfxObjectInfo& info, int age) const
{
    // Read takes the index from the save unchecked, so one past the table is caught here and draws
    // nothing. For example 11 becomes 1.
    const int v = m_uVisualizer < kVisualizers ? m_uVisualizer : 1;
    (this->*s_pVisualizeFuncs[v])(info, age);
}

void CEffect::PlaceAtStart(SGfxObjectInfo& info) const
{
    info.m_fScreenX = m_fScreenX;
    info.m_fScreenY = m_fScreenY;
}

// The path is straight in x and a parabola in y. With m_fDy -2 and m_fAy 0.04 the offset in y is
// -25 at age 25 and back to 0 at age 50.
void CEffect::PlaceOnArc(SGfxObjectInfo& info, int age) const
{
    const float t = static_cast<float>(age);
    info.m_fScreenX = m_fScreenX + t * m_fDx;
    info.m_fScreenY = m_fScreenY + t * m_fDy + t * t * m_fAy;
}

void CEffect::VisualizeEffect(SGfxObjectInfo& info, int age) const
{
    EffectSprite(info, m_uType, 0, Frame(age));
    info.m_uObjectClass = kKindPlain;
    PlaceAtStart(info);
}

// The mask keeps the job index within the four entries of the table, whatever type byte was
// loaded.
void CEffect::VisualizeAngel(SGfxObjectInfo& info, int age) const
{
    // Race in the kind marker, colour in the direction byte.
    if (g_pGfxManager)
        g_pGfxManager->GetHomlingGfxInfo(info, m_uDirection, m_uKindMarker, s_tAngelJob[m_uType & 3], Frame(age), 2);
    // Set after the sprite call, so these values stand whatever that call wrote to the draw
    // record.
    info.m_uSpriteFlags = 2;
    info.m_uColor = m_uDirection;
    info.m_uObjectClass = kKindAngel;
    PlaceAtStart(info);
}

// Shows one fixed frame for the whole flight, where the cannonball runs through its frames.
void CEffect::VisualizeArrow(SGfxObjectInfo& info, int age) const
{
    EffectSprite(info, m_uType, m_uDirection, m_uFirstFrame);
    info.m_uObjectClass = kKindMissile;
    PlaceOnArc(info, age);
}

void CEffect::VisualizeCannonball(SGfxObjectInfo& info, int age) const
{
    EffectSprite(info, m_uType, m_uDirection, Frame(age));
    info.m_uObjectClass = kKindMissile;
    PlaceOnArc(info, age);
}

// Moves on a straight line for as long as it is drawn. Unlike the moving effect it does not stop
// at m_uSteps, so the duration has to end it.
void CEffect::VisualizeSporeCloud(SGfxObjectInfo& info, int age) const
{
    EffectSprite(info, m_uType, m_uDirection, Frame(age));
    info.m_uObjectClass = kKindPlain;
    info.m_fScreenX = m_fScreenX + static_cast<float>(age) * m_fDx;
    info.m_fScreenY = m_fScreenY + static_cast<float>(age) * m_fDy;
}

void CEffect::VisualizeStagnantAnimal(SGfxObjectInfo& info, int age) const
{
    if (g_pGfxManager)
        g_pGfxManager->GetAnimalGfxInfo(info, m_uType, m_uDirection, Frame(age));
    info.m_uObjectClass = kKindPlain;
    PlaceAtStart(info);
}

void CEffect::VisualizeMovingEffect(SGfxObjectInfo& info, int age) const
{
    // The sum is made in 64 bits, so adding the first frame to a very large age cannot overflow.
    EffectSprite(info, m_uType, m_uDirection, Frame(static_cast<int64_t>(age) + m_uFirstFrame));
    info.m_uLayer = kLayerTop;
    info.m_uObjectClass = kKindPlain;
    // The age is capped at m_uSteps: with 10 steps the effect stands still from age 10 on, while
    // its frames go on. With 0 steps it stays at its start.
    const float p = static_cast<float>(std::min(age, static_cast<int>(m_uSteps)));
    info.m_fScreenX = m_fScreenX + p * m_fDx;
    info.m_fScreenY = m_fScreenY + p * m_fDy;
}

void CEffect::VisualizeTopEffect(SGfxObjectInfo& info, int age) const
{
    EffectSprite(info, m_uType, 0, Frame(age));
    info.m_uLayer = kLayerTop;
    info.m_uObjectClass = kKindPlain;
    PlaceAtStart(info);
}

void CEffect::VisualizeTopFireball(SGfxObjectInfo& info, int age) const
{
    EffectSprite(info, m_uType, m_uDirection, Frame(age));
    info.m_uLayer = kLayerTop;
    info.m_uObjectClass = kKindMissile;
    PlaceOnArc(info, age);
}

// Writes exactly 64 bytes: eight single bytes, four integers from 8, seven floats from 24, the
// zeroed slot from 52 and the two links from 60. The order of the floats must match Read; m_fDx,
// the third, lies at 24 + 4 * 2 = 32.
void CEffect::Store(uint8_t* out) const
{
    out[0] = m_uVisualizer, out[1] = m_uType, out[2] = m_uSound, out[3] = m_uSteps;
    out[4] = m_uKindMarker, out[5] = m_uDirection, out[6] = m_uFrames, out[7] = m_uFirstFrame;
    ByteOrder::PutLE32(out + 8, static_cast<uint32_t>(m_iStartTick));
    ByteOrder::PutLE32(out + 12, static_cast<uint32_t>(m_iDuration));
    ByteOrder::PutLE32(out + 16, static_cast<uint32_t>(m_iMapX));
    ByteOrder::PutLE32(out + 20, static_cast<uint32_t>(m_iMapY));
    const float f[7] = {m_fScreenX, m_fScreenY, m_fDx, m_fDy, m_fAy, m_fMapDx, m_fMapDy};
    for (int i = 0; i < 7; ++i)
        ByteOrder::PutLE32(out + 24 + 4 * i, BitsOf(f[i]));
    // The visualiser's address is rebuilt on loading; the save keeps zeros
    // so that equal games save equal bytes.
    std::memset(out + 52, 0, 8);
    ByteOrder::PutLE16(out + 60, m_uPrev);
    ByteOrder::PutLE16(out + 62, m_uNext);
}

// Expects 64 readable bytes in the layout of Store. Bytes 52 to 59 are skipped, and no value is
// checked here.
void CEffect::Read(const uint8_t* in)
{
    m_uVisualizer = in[0], m_uType = in[1], m_uSound = in[2], m_uSteps = in[3];
    m_uKindMarker = in[4], m_uDirection = in[5], m_uFrames = in[6], m_uFirstFrame = in[7];
    m_iStartTick = static_cast<int32_t>(ByteOrder::GetLE32(in + 8));
    m_iDuration = static_cast<int32_t>(ByteOrder::GetLE32(in + 12));
    m_iMapX = static_cast<int32_t>(ByteOrder::GetLE32(in + 16));
    m_iMapY = static_cast<int32_t>(ByteOrder::GetLE32(in + 20));
    float* f[7] = {&m_fScreenX, &m_fScreenY, &m_fDx, &m_fDy, &m_fAy, &m_fMapDx, &m_fMapDy};
    for (int i = 0; i < 7; ++i)
        *f[i] = AsFloat(ByteOrder::GetLE32(in + 24 + 4 * i));
    m_uPrev = ByteOrder::GetLE16(in + 60);
    m_uNext = ByteOrder::GetLE16(in + 62);
}
