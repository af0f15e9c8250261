/*
 * Animates a shared decoration from the draw call alone, since its logic update is empty. The
 * constructor spreads entities over the animation by their start frame, and each draw then moves
 * the frame on by the ticks passed since the draw before. The last tick therefore depends on
 * drawing, so TakeDrawState lifts it out with the base's draw state and PutDrawState restores
 * both.
 */
#include "mapobjects/nature/CDecoObject.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/LogicTick.h"

uint32_t CDecoObject::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CDecoObject", &CDecoObject::New, &CDecoObject::m_iClassID);

} // namespace

CDecoObject::CDecoObject(int x, int y, int type, int id, int startFrame, uint8_t infoFlag)
    : IDecoObject(x, y, type, id, true)
{
    m_uGfxJob = static_cast<uint16_t>(FirstJob(type));
    m_uFrameCount = FrameCountByte(m_uGfxJob);
    m_uFrame = static_cast<uint8_t>(startFrame % m_uFrameCount);
    m_uInfoFlag = infoFlag;
    m_uLastTick = static_cast<uint16_t>(LogicTick::Now());
}

CDecoObject::CDecoObject(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("decoration object version");
    m_uOne = LOAD_UINT8(chunk);
    m_uInfoFlag = LOAD_UINT8(chunk);
    m_uFrameCount = LOAD_UINT8(chunk);
    m_uLastTick = LOAD_UINT16(chunk);
    if (m_uFrameCount == 0)
        throw CJ6InvalidMapException("decoration object frame count");
}

void CDecoObject::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
    SAVE_UINT8(chunk, m_uOne);
    SAVE_UINT8(chunk, m_uInfoFlag);
    SAVE_UINT8(chunk, m_uFrameCount);
    SAVE_UINT16(chunk, m_uLastTick);
}

SGfxObjectInfo* CDecoObject::GetGfxInfos()
{
    const uint16_t now = static_cast<uint16_t>(LogicTick::Now());
    // The 16-bit difference survives the wrap of the tick: a last tick of 65530 and a present one
    // of 4 give 10.
    const uint16_t elapsed = static_cast<uint16_t>(now - m_uLastTick);
    m_uLastTick = now;
    if (m_uFrameCount > 1)
        m_uFrame = static_cast<uint8_t>((m_uFrame + elapsed) % m_uFrameCount);
    return Draw(m_uGfxJob, m_uFrame, m_uType == kPegType ? kDrawClassLive : kKind);
}

IDecoObject::SDrawState CDecoObject::TakeDrawState()
{
    SDrawState s = IDecoObject::TakeDrawState();
    s.m_uOwnTick = m_uLastTick;
    // Zeroed so that a record stored before PutDrawState does not vary with the time of the last
    // draw.
    m_uLastTick = 0;
    return s;
}

void CDecoObject::PutDrawState(const SDrawState& s)
{
    IDecoObject::PutDrawState(s);
    m_uLastTick = s.m_uOwnTick;
}
