/*
 * Takes a field plant from growth to removal, with a pause at the grown stage. Growing updates end
 * in a change to the shared static entity. A live copy of that entity waits unbooked until Take
 * moves it to stage 4 or 5 and books the updates that play the frames. Both end stages finish by
 * deletion, so stage 4 never runs on into 5.
 */
#include "mapobjects/nature/CPlant.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/MagicConfig.h"
#include "mapobjects/nature/CDecoObjMgr.h"

uint32_t CPlant::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CPlant", &CPlant::New, &CPlant::m_iClassID);

constexpr int kStageUpdates = 30;
constexpr int kDelay = 31;

} // namespace

int CPlant::GoodOf(int type)
{
    switch (type) {
    case 162:
        return 37;
    case 209:
    case 210:
        return 16;
    case 211:
        return 1;
    default:
        return 0;
    }
}

int CPlant::GrowDelay(bool faster)
{
    // The factor is in 256ths, and adding 127 rounds to the nearest tick with an exact half going
    // down: 128 gives (3968 + 127) / 256 = 15, and 256 gives 31 again.
    return faster ? (*g_pMagicFasterCropsDecrease256 * kDelay + 127) / 256 : kDelay;
}

CPlant::CPlant(int x, int y, int type, int id, int good, int stage) : IDecoObject(x, y, type, id, stage != 0)
{
    m_uStage = static_cast<uint8_t>(stage);
    m_uGood = static_cast<uint8_t>(good);
    StartAtStage(stage, m_uFrameCount, true);
}

CPlant::CPlant(const CPlant& source, int id, int x, int y) : IDecoObject(source, id, x, y)
{
    m_uStage = kGrown;
    m_uFlags |= kFlagReady;
    m_uGood = source.m_uGood;
    m_uFrame = source.m_uFrame;
    m_uFrameCount = source.m_uFrameCount;
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + kGrown);
}

CPlant::CPlant(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    LoadTail(chunk, kVersion, {&m_uOne, &m_uStage, &m_uFrameCount, &m_uGood}, {&m_iCounter});
    if (m_uStage > kLastStage || m_uFrameCount == 0 || (IsStatic() && m_uStage != kGrown))
        throw CJ6InvalidMapException("plant record");
}

void CPlant::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    StoreTail(chunk, kVersion, {m_uOne, m_uStage, m_uFrameCount, m_uGood}, {m_iCounter});
}

void CPlant::LogicUpdate()
{
    if (m_uStage < kGrown) {
        if (++m_iCounter > kStageUpdates - 1) {
            ++m_uStage;
            m_iCounter = 0;
            m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + m_uStage);
            if (m_uStage == kGrown) {
                m_uFlags |= kFlagReady;
                g_cDecoObjMgr.ChangeToStaticInstance(X(), Y(), m_uType, 0);
                return;
            }
        }
        // The flag is read afresh at each booking, so a change of the spell takes effect from the
        // next delay on.
        Book(GrowDelay(m_uFlags & kFlagFasterCrops));
        return;
    }
    // No booking here: a grown plant gets no further updates until Take books one.
    if (m_uStage == kGrown)
        return;
    if (++m_iCounter > kStageUpdates - 1) {
        m_iCounter = 0;
        // Each frame stays for 30 updates, or 930 ticks, and running past the last one removes the
        // plant.
        if (++m_uFrame >= m_uFrameCount) {
            g_cDecoObjMgr.Delete(m_uId);
            return;
        }
    }
    Book(kDelay);
}

int CPlant::Take(int n)
{
    // From grown (3), n of 1 or 2 is accepted and 3 would pass the last stage. A refusal changes
    // nothing.
    if (m_uStage + n > kLastStage || n < 1)
        return 0;
    m_uStage = static_cast<uint8_t>(m_uStage + n);
    m_uFlags &= ~kFlagReady;
    m_uFrame = 0;
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + m_uStage);
    m_uFrameCount = FrameCountByte(m_uGfxJob);
    m_iCounter = 0;
    Book(kDelay);
    return 1;
}

SGfxObjectInfo* CPlant::GetGfxInfos()
{
    // In the end stages the frame belongs to the logic; advancing it here would remove the plant
    // too early.
    if (m_uStage <= kGrown)
        AdvanceFrame(m_uFrameCount);
    return Draw(m_uGfxJob, m_uFrame, kDrawClassLive);
}
