/*
 * Holds what nature objects have in common: their entry in the pile layer, their record, their
 * frames and their drawing. The constructors for new objects write the id into the pile layer, and
 * the destructor takes it out for live objects only, because many elements can share a static one.
 * Derived classes use StartAtStage to choose the job and either book the first update or pick a
 * random frame. The state hash brackets its saving with TakeDrawState and PutDrawState, so the
 * drawing state stays out of it.
 */
#include "mapobjects/nature/IDecoObject.h"

#include <algorithm>

#include "baselib/QWException.h"
#include "logic/IDecoObjMgr.h"
#include "logic/LogicTick.h"
#include "main/IGfxManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "world/WorldManager.h"

namespace {

// One record serves every Draw call, so a returned pointer shows that object only until the next
// call.
SGfxObjectInfo s_sGfxInfo;

// The raw layer: a decoration changes neither the pile flag nor the walk
// wear of its element (its footprint flags are the manager's).
void SetPileLayer(int x, int y, int id)
{
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<uint16_t>(id);
}

} // namespace

IDecoObject::IDecoObject(int x, int y, int type, int id, bool isStatic) : IAnimatedEntity(id)
{
    m_uKind = kKind;
    m_uType = static_cast<uint8_t>(type);
    m_uFlags = (m_uFlags | kFlagDrawable) & ~static_cast<uint32_t>(ENTITY_FLAG_BOOKED);
    // Packs x into the low and y into the high 16 bits: x = 5, y = 3 gives 0x00030005.
    m_iPosition = isStatic ? 0 : ((x & 0xFFFF) | y << 16);
    m_uStatic = isStatic ? 1 : 0;
    SetPileLayer(x, y, m_uId);
}

// Takes only type and amount from the source, not its flags, job or frame. Entering the new id
// replaces the static id at that element; the source itself stays unchanged for the other
// elements.
IDecoObject::IDecoObject(const IDecoObject& source, int id, int x, int y) : IAnimatedEntity(id)
{
    m_uKind = kKind;
    m_uType = source.m_uType;
    m_uAmount = source.m_uAmount;
    m_uFlags = kFlagDrawable;
    m_iPosition = (x & 0xFFFF) | y << 16;
    m_uStatic = 0;
    SetPileLayer(x, y, m_uId);
}

// Does not touch the pile layer, which is saved with the world layers and already holds the ids.
IDecoObject::IDecoObject(IJ6Chunk& chunk) : IAnimatedEntity(chunk)
{
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException("decoration version");
    m_uStatic = LOAD_UINT8(chunk);
    if (m_uStatic > 1 || m_uKind != kKind)
        throw CJ6InvalidMapException("decoration record");
}

IDecoObject::~IDecoObject()
{
    // The element is emptied only while it still holds this id and the entity table still names
    // this object. An object that has taken over the element thus keeps its entry.
    if (!m_uStatic && CMapObjectMgr::GetEntity(m_uId) == this && g_cWorld.HasLayers() &&
        g_cWorld.IsOnMap(X(), Y()) && g_cWorld.RawPileId(WorldIdx()) == m_uId)
        g_cWorld.m_pPileIds->m_pData[WorldIdx()] = 0;
}

void* IDecoObject::operator new(std::size_t size)
{
    return g_cDecoObjMgr.alloc(size);
}

void IDecoObject::operator delete(void* p) noexcept
{
    g_cDecoObjMgr.release_nothrow(p);
}

void IDecoObject::Store(IJ6Chunk& chunk)
{
    // The loading constructor reads in this same order: base part, version, static flag.
    IAnimatedEntity::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
    SAVE_UINT8(chunk, m_uStatic);
}

// Only works out the type; the object itself does not change.
int IDecoObject::ConvertToDarkOrGreen(bool toDark)
{
    const int other = toDark ? CDarkConvert::GetDarkObject(m_uType) : CDarkConvert::GetGreenObject(m_uType);
    return other ? other : m_uType;
}

IDecoObject::SDrawState IDecoObject::TakeDrawState()
{
    SDrawState s;
    s.m_iLastTick = m_iLastAnimationTick;
    m_iLastAnimationTick = 0;
    // Where logic owns the frame, it stays in place and counts in the hash. DrawsItsFrame must
    // answer the same in PutDrawState, or a zeroed frame would not be restored.
    if (DrawsItsFrame()) {
        s.m_uFrame = m_uFrame;
        m_uFrame = 0;
    }
    return s;
}

void IDecoObject::PutDrawState(const SDrawState& s)
{
    m_iLastAnimationTick = s.m_iLastTick;
    if (DrawsItsFrame())
        m_uFrame = s.m_uFrame;
}

int IDecoObject::FirstJob(int type)
{
    return g_pGfxManager ? g_pGfxManager->GetObjectFirstJob(static_cast<unsigned int>(type)) : 0;
}

int IDecoObject::FrameCount(int job)
{
    // At least 1 even without a graphics manager, so it can serve as a divisor.
    return std::max(1, g_pGfxManager ? g_pGfxManager->GetObjectFrameCount(job) : 0);
}

uint8_t IDecoObject::FrameCountByte(int job)
{
    return static_cast<uint8_t>(std::min(FrameCount(job), 255));
}

// Uses up one logic random number per call, so adding, dropping or reordering calls changes the
// numbers that later logic gets.
uint8_t IDecoObject::RandomFrame(int frames)
{
    return static_cast<uint8_t>((LogicTick::NextRandomState() >> 16) % static_cast<uint32_t>(std::max(1, frames)));
}

void IDecoObject::AdvanceFrame(int frames)
{
    const int32_t now = static_cast<int32_t>(LogicTick::Now());
    const int32_t elapsed = now - m_iLastAnimationTick;
    // Stored even when the frame stands still, so the ticks of a one-frame job do not add up for a
    // later one.
    m_iLastAnimationTick = now;
    // Frame 6 of 8 after 5 ticks becomes 11 % 8 = 3.
    if (frames > 1 && elapsed > 0)
        m_uFrame = static_cast<uint8_t>((m_uFrame + static_cast<uint32_t>(elapsed)) % static_cast<uint32_t>(frames));
}

SGfxObjectInfo* IDecoObject::Draw(int job, int frame, int drawClass)
{
    s_sGfxInfo = SGfxObjectInfo();
    if (g_pGfxManager)
        g_pGfxManager->GetObjectGfxInfo(s_sGfxInfo, job, frame, 0);
    // Set after the manager's call, so these values hold whatever it wrote.
    s_sGfxInfo.m_uJob = static_cast<uint32_t>(job);
    s_sGfxInfo.m_uFrame = static_cast<uint32_t>(frame);
    s_sGfxInfo.m_uObjectClass = static_cast<uint8_t>(drawClass);
    s_sGfxInfo.m_bVisible = (m_uFlags & kFlagDrawable) && !(m_uFlags & kFlagHidden) ? 1 : 0;
    s_sGfxInfo.m_iMapX = X();
    s_sGfxInfo.m_iMapY = Y();
    return &s_sGfxInfo;
}

// The order within the lists is the record's layout; LoadTail needs its pointers in the same
// order.
void IDecoObject::StoreTail(IJ6Chunk& chunk, uint32_t version, std::initializer_list<uint8_t> bytes,
                            std::initializer_list<int32_t> words)
{
    chunk.SaveUnsigned32(version);
    for (uint8_t b : bytes)
        SAVE_UINT8(chunk, b);
    for (int32_t w : words)
        SAVE_INT32(chunk, w);
}

void IDecoObject::LoadTail(IJ6Chunk& chunk, uint32_t version, std::initializer_list<uint8_t*> bytes,
                           std::initializer_list<int32_t*> words)
{
    if (chunk.LoadUnsigned32() != version)
        throw CJ6InvalidMapException("nature object version");
    for (uint8_t* b : bytes)
        *b = LOAD_UINT8(chunk);
    for (int32_t* w : words)
        *w = LOAD_INT32(chunk);
}

void IDecoObject::StartAtStage(int stage, uint8_t& frameCount, bool readyWhenStatic)
{
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + stage);
    frameCount = FrameCountByte(m_uGfxJob);
    if (!IsStatic()) {
        // A live object returns here: it draws no random number and does not become ready.
        Book(kFirstDelay);
        return;
    }
    m_uFrame = RandomFrame(frameCount);
    if (readyWhenStatic)
        m_uFlags |= kFlagReady;
}

// Works through the object's own position, so it suits live objects; a static one has position 0.
void IDecoObject::SetResource(uint8_t value)
{
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(X(), Y()))
        (*g_cWorld.m_pResources)[static_cast<size_t>(WorldIdx())] = value;
}

uint8_t IDecoObject::Resource() const
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(X(), Y()))
        return 0;
    return (*g_cWorld.m_pResources)[static_cast<size_t>(WorldIdx())];
}
