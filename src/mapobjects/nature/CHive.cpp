/*
 * Runs a hive as a stage machine in which each update handles one stage and books the next, until
 * the last rot frame deletes the object. Flowers nearby decide both the starting stage and the
 * growth speed. Decrease usually sends the hive back to the start through Restart, while the
 * full-time counter runs on across harvests. Drawing moves the frame in all stages but the last
 * rot, where the frame counts towards removal.
 */
#include "mapobjects/nature/CHive.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/LogicTick.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

uint32_t CHive::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CHive", &CHive::New, &CHive::m_iClassID);

constexpr int kDelay = 31;
constexpr int kStagePoints = 20;
constexpr int kFlowerStep = 3;
constexpr int kFlowerAreaSize = 80;
constexpr uint32_t kKeepFullDraw = 4096;

} // namespace

CHive::CHive(int x, int y, int type, int id, int stage) : IDecoObject(x, y, type, id, stage != 0)
{
    // The stage argument only feeds the base's flag; the hive's own stage comes from its
    // surroundings. With a flower it skips kEmpty and can be full after 14 updates (7 per stage),
    // without one it needs 60.
    m_uStage = IsFlowerInSurrounding() ? kGrowing1 : kEmpty;
    SetJob(m_uStage == kGrowing1 ? kJobGrow : kJobFull);
    Book(kDelay);
}

CHive::CHive(const CHive& source, int id, int x, int y) : IDecoObject(source, id, x, y)
{
    m_uStage = source.m_uStage;
    m_uGfxJob = source.m_uGfxJob;
    m_uFrame = source.m_uFrame;
    m_uFrameCount = source.m_uFrameCount;
    m_iFullTime = source.m_iFullTime;
}

CHive::CHive(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    LoadTail(chunk, kVersion, {&m_uOne, &m_uStage, &m_uFrameCount}, {&m_iGrowth, &m_iFullTime});
    if (m_uStage > kRot2 || m_uFrameCount == 0 || IsStatic())
        throw CJ6InvalidMapException("hive record");
}

void CHive::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    StoreTail(chunk, kVersion, {m_uOne, m_uStage, m_uFrameCount}, {m_iGrowth, m_iFullTime});
}

bool CHive::IsFlowerInSurrounding() const
{
    const int first = CSpiralOffsets::First(2);
    for (int i = first; i < first + kFlowerAreaSize; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = X() + o.dx, y = Y() + o.dy;
        if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
            continue;
        // The kind is tested before the type, because type numbers in the flower range mean
        // flowers only for decorations.
        const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)));
        if (e && e->m_uKind == kKind && CDecoObjMgr::IsFlower(e->m_uType))
            return true;
    }
    return false;
}

void CHive::SetJob(int job)
{
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + job);
    m_uFrameCount = FrameCountByte(m_uGfxJob);
    m_uFrame = 0;
}

void CHive::Restart()
{
    m_uFlags &= ~kFlagReady;
    if (IsFlowerInSurrounding()) {
        m_uStage = kGrowing1;
        SetJob(kJobGrow);
    } else {
        m_uStage = kEmpty;
        SetJob(kJobFull);
    }
}

void CHive::LogicUpdate()
{
    const int step = IsFlowerInSurrounding() ? kFlowerStep : 1;
    switch (m_uStage) {
    case kEmpty:
        // Points beyond the threshold are dropped: at 3 per update the seventh reaches 21, and the
        // next stage still starts from 0.
        if ((m_iGrowth += step) >= kStagePoints) {
            m_uStage = kGrowing1;
            m_iGrowth = 0;
            m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + kJobGrow);
            m_uFrameCount = FrameCountByte(m_uGfxJob);
        }
        break;
    case kGrowing1:
        if ((m_iGrowth += step) > kStagePoints - 1) {
            m_uStage = kGrowing2;
            m_iGrowth = 0;
        }
        break;
    case kGrowing2:
        if ((m_iGrowth += step) >= kStagePoints) {
            m_uStage = kFull;
            m_iGrowth = 0;
            SetJob(kJobFull);
            m_uFlags |= kFlagReady;
        }
        break;
    // The counter is compared before it is lowered, so from 580 the 580th full update finds 1 and
    // starts the rot.
    case kFull:
        // Taking honey does not reset the counter: a hive full long in
        // total rots sooner.
        if (m_iFullTime-- <= 1) {
            m_uStage = kRot1;
            m_uFlags &= ~kFlagReady;
            SetJob(kJobRot1);
        }
        break;
    case kRot1:
        // Rot ignores the flower step and always takes 20 updates, or 620 ticks.
        if (++m_iGrowth > kStagePoints - 1) {
            m_uStage = kRot2;
            m_iGrowth = 0;
            SetJob(kJobRot2);
        }
        break;
    default:
        if (++m_iGrowth > kStagePoints - 1) {
            m_iGrowth = 0;
            if (++m_uFrame >= m_uFrameCount) {
                // Delete destroys this object, so the return must skip the booking below.
                g_cDecoObjMgr.Delete(m_uId);
                return;
            }
        }
        break;
    }
    Book(kDelay);
}

int CHive::Decrease(int)
{
    // Shifted draws from 0 to 4096 leave stage and honey as they are; higher ones restart the
    // growth. The caller gets 1 either way.
    if ((LogicTick::NextRandomState() >> 16) > kKeepFullDraw)
        Restart();
    Book(kDelay);
    return 1;
}

SGfxObjectInfo* CHive::GetGfxInfos()
{
    // The last rot's frames are the logic's: it removes the hive at the last.
    if (DrawsItsFrame())
        AdvanceFrame(m_uFrameCount);
    return Draw(m_uGfxJob, m_uFrame, kDrawClassLive);
}
