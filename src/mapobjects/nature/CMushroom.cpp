/*
 * Grows a live mushroom through stages 0 to 2, then hands its element to the shared static entity,
 * which needs no growth of its own. Harvesting works on a live copy, which starts at the grown
 * stage and is moved into rot by Decrease. One counter serves both growth and rot, so it returns
 * to 0 at each change of stage.
 */
#include "mapobjects/nature/CMushroom.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/nature/CDecoObjMgr.h"

uint32_t CMushroom::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CMushroom", &CMushroom::New, &CMushroom::m_iClassID);

constexpr int kStageUpdates = 5;
constexpr int kDelay = 31;

} // namespace

CMushroom::CMushroom(int x, int y, int type, int id, int stage) : IDecoObject(x, y, type, id, stage != 0)
{
    m_uStage = static_cast<uint8_t>(stage);
    StartAtStage(stage, m_uFrameCount, true);
}

CMushroom::CMushroom(const CMushroom& source, int id, int x, int y) : IDecoObject(source, id, x, y)
{
    m_uStage = kGrown;
    m_uFrame = source.m_uFrame;
    m_uFrameCount = source.m_uFrameCount;
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + kGrown);
}

CMushroom::CMushroom(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    LoadTail(chunk, kVersion, {&m_uOne, &m_uStage, &m_uFrameCount}, {&m_iCounter});
    // A static mushroom can only be a grown one, as the shared entities stand for nothing else.
    if (m_uStage > kLastStage || m_uFrameCount == 0 || (IsStatic() && m_uStage != kGrown))
        throw CJ6InvalidMapException("mushroom record");
}

void CMushroom::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    StoreTail(chunk, kVersion, {m_uOne, m_uStage, m_uFrameCount}, {m_iCounter});
}

void CMushroom::LogicUpdate()
{
    if (m_uStage < kGrown) {
        // The fifth update changes the stage, so growth takes 15 updates, or 465 ticks at 31 each.
        if (++m_iCounter > kStageUpdates - 1) {
            ++m_uStage;
            m_iCounter = 0;
            m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + m_uStage);
            if (m_uStage == kGrown) {
                g_cDecoObjMgr.ChangeToStaticInstance(X(), Y(), m_uType, 0);
                return;
            }
        }
    } else if (m_uStage == kGrown) {
        // A live grown copy neither ages nor rots by itself; it keeps being booked with an idle
        // counter until Decrease moves it on.
        m_iCounter = 0;
    } else if (++m_iCounter > kStageUpdates - 1) {
        m_iCounter = 0;
        if (++m_uFrame >= FrameCount(m_uGfxJob)) {
            g_cDecoObjMgr.Delete(m_uId);
            return;
        }
    }
    Book(kDelay);
}

int CMushroom::Decrease(int)
{
    if (m_uStage >= kLastStage)
        return 0;
    ++m_uStage;
    m_uFlags &= ~kFlagReady;
    m_uFrame = 0;
    // Needs the stage already raised: from grown (3) this selects the fifth job of the type,
    // counted from FirstJob.
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + m_uStage);
    m_uFrameCount = FrameCountByte(m_uGfxJob);
    m_iCounter = 0;
    Book(kDelay);
    return 1;
}

SGfxObjectInfo* CMushroom::GetGfxInfos()
{
    // The rot's frames are the logic's: it removes the mushroom at the last.
    if (DrawsItsFrame())
        AdvanceFrame(m_uFrameCount);
    return Draw(m_uGfxJob, m_uFrame, kDrawClassLive);
}
