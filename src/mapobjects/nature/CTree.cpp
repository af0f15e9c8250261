/*
 * Drives a tree from sapling to vanished stump, partly by its own updates and partly by calls to
 * Decrease. Growth ends in the shared static entity; felling works on a live copy. Decrease starts
 * the fall and later turns the trunk into remains, while updates finish the fall and clear the
 * remains away. The element's resource is set when the tree is grown and cleared when felling
 * starts.
 */
#include "mapobjects/nature/CTree.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "main/IGfxEngine.h"
#include "main/ISoundManager.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "world/IFogging.h"

uint32_t CTree::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CTree", &CTree::New, &CTree::m_iClassID);

constexpr int kGrowUpdates = 40;
constexpr int kRemainsUpdates = 2;
constexpr int kDelay = 31;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;

} // namespace

CTree::CTree(int x, int y, int type, int id, int stage) : IDecoObject(x, y, type, id, stage != kGrowing)
{
    m_uStage = static_cast<uint8_t>(stage);
    StartAtStage(stage, m_uFrameCount, false);
}

CTree::CTree(const CTree& source, int id, int x, int y) : IDecoObject(source, id, x, y)
{
    m_uStage = kGrown;
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + kGrown);
    m_uFrame = source.m_uFrame;
    m_uFrameCount = source.m_uFrameCount;
}

CTree::CTree(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    LoadTail(chunk, kVersion, {&m_uOne, &m_uStage, &m_uFrameCount}, {&m_iCounter});
    if (m_uStage > kVanishing || m_uFrameCount == 0 || (IsStatic() && m_uStage != kGrown))
        throw CJ6InvalidMapException("tree record");
}

void CTree::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    StoreTail(chunk, kVersion, {m_uOne, m_uStage, m_uFrameCount}, {m_iCounter});
}

void CTree::SetStage(int stage)
{
    m_uStage = static_cast<uint8_t>(stage);
    // A new stage starts at frame 0, because the old frame may lie beyond the new job's count.
    m_uFrame = 0;
    m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + stage);
    m_uFrameCount = FrameCountByte(m_uGfxJob);
}

void CTree::PlayFallSound() const
{
    if (!g_pSoundManager || !g_pFogging || !g_pFogging->IsPositionVisible(X(), Y()))
        return;
    int sx = 0, sy = 0;
    // Without a graphics engine the offsets stay 0, which passes the screen test, so the sound
    // still plays.
    if (g_pGfxEngine)
        g_pGfxEngine->GetScreenOffsetsByMapIndices(X(), Y(), sx, sy);
    if (sx < 0 || sx >= kScreenWidth || sy < 0 || sy >= kScreenHeight)
        return;
    g_pSoundManager->PlayEnvironmentSound(kFallSound, X(), Y(), false);
}

void CTree::LogicUpdate()
{
    switch (m_uStage) {
    case 0:
    case 1:
    case 2:
        // Each stage takes 40 updates, so growth lasts 120 updates, or 3720 ticks.
        if (++m_iCounter > kGrowUpdates - 1) {
            ++m_uStage;
            m_iCounter = 0;
            m_uGfxJob = static_cast<uint16_t>(FirstJob(m_uType) + m_uStage);
            if (m_uStage == kGrown) {
                SetResource(kResourceGrown);
                g_cDecoObjMgr.ChangeToStaticInstance(X(), Y(), m_uType, 0);
                return;
            }
        }
        Book(kDelay);
        return;
    case kFalling:
        SetStage(kLying);
        m_iCounter = 0;
        PlayFallSound();
        // Nothing is booked: the trunk lies unchanged until Decrease cuts it.
        return;
    case kRemains:
        if (++m_iCounter > kRemainsUpdates - 1) {
            SetStage(kVanishing);
            m_iCounter = 0;
            // Overrides the job's own count, so the removal test below has to ask FrameCount for
            // the real length.
            m_uFrameCount = 1;
        }
        Book(kDelay);
        return;
    case kVanishing:
        if (++m_iCounter > kRemainsUpdates - 1) {
            m_iCounter = 0;
            // A frame lasts two updates, or 62 ticks, and the tree goes when the frames run out.
            if (++m_uFrame >= FrameCount(m_uGfxJob)) {
                g_cDecoObjMgr.Delete(m_uId);
                return;
            }
        }
        Book(kDelay);
        return;
    default:
        return;
    }
}

int CTree::Decrease(int)
{
    // Only a grown tree and its trunk are felled and cut.
    if (m_uStage < kGrown || m_uStage >= kRemains)
        return 0;
    // The resource goes at the first stroke, not when the trunk has fallen.
    if (m_uStage == kGrown)
        SetResource(0);
    SetStage(m_uStage + 1);
    // One tick less than the frame count lets the update arrive on the last frame: 12 frames book
    // 11 ticks. Drawing then has no time to wrap back to an upright tree.
    if (m_uStage == kFalling)
        Book(m_uFrameCount - 1);
    else if (m_uStage == kRemains)
        Book(kDelay);
    return 1;
}

SGfxObjectInfo* CTree::GetGfxInfos()
{
    // While vanishing, the frame measures progress towards removal, so only LogicUpdate may move
    // it.
    if (m_uStage != kVanishing)
        AdvanceFrame(m_uFrameCount);
    return Draw(m_uGfxJob, m_uFrame, m_uStage == kGrown ? kKind : kDrawClassLive);
}

int CTree::ConvertToDarkOrGreen(bool toDark)
{
    const int other = IDecoObject::ConvertToDarkOrGreen(toDark);
    if (other == m_uType || IsStatic())
        return other;
    // A live tree never takes the counterpart type: in stage 1 it keeps its own, and in any other
    // stage the result is 0.
    return m_uStage == 1 ? m_uType : 0;
}
