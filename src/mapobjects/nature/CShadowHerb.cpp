/*
 * Runs the herb through four stages, each of which books the update that ends it. The delays
 * follow the frame counts, so another animation length changes the timing too. Drawing moves the
 * frame in stages 0 and 3, while the logic sets it in stages 1 and 2. The last update deletes the
 * herb.
 */
#include "mapobjects/nature/CShadowHerb.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IDarkTribe.h"
#include "mapobjects/nature/CDecoObjMgr.h"

uint32_t CShadowHerb::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CShadowHerb", &CShadowHerb::New, &CShadowHerb::m_iClassID);

constexpr int kDelay = 31;
constexpr uint8_t kLastStage = 3;

} // namespace

CShadowHerb::CShadowHerb(int x, int y, int type, int id) : IDecoObject(x, y, type, id, false)
{
    m_uGfxJob = static_cast<uint16_t>(FirstJob(type));
    m_uFrameCount = FrameCountByte(m_uGfxJob);
    // One tick per frame, so the first update comes when the opening animation has played once.
    Book(m_uFrameCount);
}

CShadowHerb::CShadowHerb(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    LoadTail(chunk, kVersion, {&m_uOne, &m_uStage, &m_uFrameCount}, {&m_iCounter});
    if (m_uStage > kLastStage || m_uFrameCount == 0 || IsStatic())
        throw CJ6InvalidMapException("shadow herb record");
}

void CShadowHerb::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    StoreTail(chunk, kVersion, {m_uOne, m_uStage, m_uFrameCount}, {m_iCounter});
}

void CShadowHerb::Darken() const
{
    // Without a dark tribe the land stays as it is, but the herb still runs through its stages.
    if (g_pDarkTribe)
        g_pDarkTribe->ChangePositionOrSurroundingToDarkLand(X(), Y(), true);
}

void CShadowHerb::LogicUpdate()
{
    switch (m_uStage) {
    case 0:
        m_uStage = 1;
        m_uFrame = 0;
        m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + 1);
        m_uFrameCount = FrameCountByte(m_uGfxJob);
        Book(1);
        return;
    case 1:
        // With 8 frames, seven updates show frames 1 to 7 and the eighth reaches the count and
        // ends the stage.
        if (++m_uFrame < m_uFrameCount) {
            Book(1);
            return;
        }
        m_uStage = 2;
        Darken();
        // The increment above left the frame one past the end; this holds the last picture for the
        // 31 ticks.
        m_uFrame = static_cast<uint8_t>(m_uFrameCount - 1);
        Book(kDelay);
        return;
    case 2:
        m_uStage = 3;
        m_uFrame = 0;
        m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + 2);
        m_uFrameCount = FrameCountByte(m_uGfxJob);
        Darken();
        Book(m_uFrameCount);
        return;
    default:
        g_cDecoObjMgr.Delete(m_uId);
        return;
    }
}

SGfxObjectInfo* CShadowHerb::GetGfxInfos()
{
    if (m_uStage != 1 && m_uStage != 2)
        AdvanceFrame(m_uFrameCount);
    return Draw(m_uGfxJob, m_uFrame, kDrawClassLive);
}
