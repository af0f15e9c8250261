// The job animations, the job effect and the owner flag: drawing state
// only, so their random pauses and sound chances use rand, outside the
// game's deterministic sequence.
#include <cstdlib>

#include "logic/IHomlingMgr.h"
#include "logic/LogicTick.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"

namespace {

// Three bands of ten ids, one id per animation state: 17 to 26 start, 27 to 36 stop, 37 to 46
// clear. Id 29 therefore stops state 2.
constexpr int kTriggerStart = 17;
constexpr int kTriggerStop = 27;
constexpr int kTriggerClear = 37;
constexpr int kLastTrigger = 46;
// The low bit says that another part follows the current one; 0x40 records that the main part has
// been reached.
constexpr uint8_t kEffectMoreFlag = 0x01;
constexpr uint8_t kEffectMainFlag = 0x40;

int JobFrameCount(int race, int animation)
{
    // Gives 0 without a graphics manager, so callers must test the count before using it as a
    // divisor.
    return g_pGfxManager ? g_pGfxManager->GetBuildingJobFrameCount(race, animation) : 0;
}

int EffectFrameCount(int effect)
{
    return g_pGfxManager ? g_pGfxManager->GetEffectFrameCount(effect) : 0;
}

} // namespace

void IBuildingRole::PlayChanceSound(const CBuilding& b, int sound, int chance)
{
    if (chance != 100 && std::rand() % 100 > chance)
        return;
    if (g_pSoundManager)
        g_pSoundManager->PlayEnvironmentSound(sound, b.X(), b.Y(), false);
}

void IBuildingRole::InitHousePatches()
{
    // All ten states are reset first, so a state that no slot names stays stopped and empty.
    for (int s = 0; s < kAnimStates; ++s) {
        m_aAnimStates[s] = SJobAnimState();
        m_aAnimFrames[s] = SAnimFrame();
    }
    if (!m_pInfo)
        return;
    const CBuilding* b = Building();
    const int race = b ? b->Race() : 0;
    for (const SJobAnim& slot : m_pInfo->m_aJobAnims) {
        // Animation 0 marks an unused slot; the state test keeps the index inside both arrays.
        if (slot.m_iAnimation == 0 || slot.m_uState >= kAnimStates)
            continue;
        SJobAnimState& st = m_aAnimStates[slot.m_uState];
        SAnimFrame& fr = m_aAnimFrames[slot.m_uState];
        st.m_uAnimation = static_cast<uint8_t>(slot.m_iAnimation);
        st.m_uMode = slot.m_uMode;
        st.m_uSubTick = 0;
        st.m_iSound = slot.m_iSound;
        st.m_uSoundChance = slot.m_uChance;
        st.m_uSoundFrame = slot.m_uSoundFrame;
        fr.m_iFrame = 0;
        switch (slot.m_uMode) {
        // Starts in its pause: frame count 0 is the pause mark, and the parameter is both the
        // first countdown and the base for later pauses.
        case 1:
            fr.m_iAnimation = slot.m_iAnimation;
            st.m_uCounter = slot.m_uParameter;
            st.m_uPauseBase = slot.m_uParameter;
            st.m_uRunning = 1;
            st.m_uFrameCount = 0;
            break;
        // Here the parameter is only a switch: nonzero loops from the start, 0 waits for a start
        // trigger.
        case 0:
            fr.m_iAnimation = slot.m_iAnimation;
            st.m_uRunning = slot.m_uParameter != 0;
            break;
        // Prepared but not running. The parameter is the number of steps to play, with 0 meaning
        // the animation's full length. The animation id goes only into the state; a start trigger
        // copies it to the frame record.
        case 2:
            st.m_uFrameCount = slot.m_uParameter
                                   ? slot.m_uParameter
                                   : static_cast<uint8_t>(JobFrameCount(race, st.m_uAnimation));
            st.m_uRunning = 0;
            st.m_uCounter = 0;
            break;
        default:
            break;
        }
    }
}

void IBuildingRole::Update(CBuilding* b)
{
    const int32_t now = static_cast<int32_t>(LogicTick::Now());
    m_iUpdateDelta = static_cast<int16_t>(now - b->m_iLastUpdateTick);
    // A second call within the same tick ends here, so nothing advances twice.
    if (m_iUpdateDelta == 0)
        return;
    b->m_iLastUpdateTick = now;
    // When a mode-1 loop stops the pass early, the effect also skips this update.
    if (!AdvanceAnimations(*b))
        return;
    AdvanceEffect(*b);
}

// False when a mode-1 loop completed: the rest waits for the next update.
bool IBuildingRole::AdvanceAnimations(CBuilding& b)
{
    const int race = b.Race();
    for (int s = 0; s < kAnimStates; ++s) {
        SJobAnimState& st = m_aAnimStates[s];
        SAnimFrame& fr = m_aAnimFrames[s];
        if (!st.m_uRunning)
            continue;
        const int n = JobFrameCount(race, fr.m_iAnimation);
        // Races 0 and 1 step only on every third update: the sub-tick goes 1, 2, then 3 lets the
        // step through and is reset.
        if (race == 0 || race == 1) {
            if (++st.m_uSubTick < 3)
                continue;
            st.m_uSubTick = 0;
        }
        switch (st.m_uMode) {
        case 0:
            fr.m_iFrame = n > 0 ? (fr.m_iFrame + 1) % n : 0;
            break;
        case 1:
            // While pausing, the frame count is 0 and the counter runs down. With a counter of 3
            // the third step starts the animation at frame 0.
            if (st.m_uFrameCount == 0) {
                if (st.m_uCounter > 0)
                    --st.m_uCounter;
                if (st.m_uCounter == 0) {
                    st.m_uFrameCount = static_cast<uint8_t>(n);
                    fr.m_iFrame = 0;
                    return false;
                }
            } else if (++fr.m_iFrame >= n) {
                fr.m_iFrame = 0;
                const int p = st.m_uPauseBase;
                if (p != 0) {
                    // The next pause lies between the base and about one and a half times it: base
                    // 10 gives a spread of 5, so 10 to 14. Base 0 loops on without a pause.
                    const int spread = (p + 1) / 2;
                    st.m_uCounter = static_cast<uint8_t>(p + (spread > 0 ? std::rand() % spread : 0));
                    st.m_uFrameCount = 0;
                }
                return false;
            }
            break;
        case 2:
            if (st.m_uFrameCount != 0) {
                // With a frame count of 4, three steps advance the frame and the fourth stops the
                // state, which stays on the frame it reached. The modulo lets a longer count
                // repeat the animation.
                if (++st.m_uCounter < st.m_uFrameCount)
                    fr.m_iFrame = n > 0 ? (fr.m_iFrame + 1) % n : 0;
                else
                    st.m_uRunning = 0;
            }
            break;
        default:
            break;
        }
        // Compared after the step, so a sound on a given frame is played when that frame is
        // entered.
        if (st.m_iSound > 0 && fr.m_iFrame == st.m_uSoundFrame)
            PlayChanceSound(b, st.m_iSound, st.m_uSoundChance);
    }
    return true;
}

void IBuildingRole::AdvanceEffect(CBuilding& b)
{
    if (m_uEffect == 0 || CBuildingMgr::IsMilitary(b.m_uType))
        return;
    if (++m_uEffectCounter < m_uEffectLength) {
        const int n = EffectFrameCount(m_uEffect);
        m_uEffectFrame = static_cast<uint8_t>(n > 0 ? (m_uEffectFrame + 1) % n : 0);
        if (m_iEffectSound > 0 && m_uEffectFrame == m_uEffectSoundFrame)
            PlayChanceSound(b, m_iEffectSound, m_uEffectSoundChance);
        return;
    }
    // The current part is over. With no further part flagged, effect 0 switches the effect off.
    if (!(m_uEffectFlags & kEffectMoreFlag)) {
        m_uEffect = 0;
        return;
    }
    m_uEffectCounter = 0;
    m_uEffectFrame = 0;
    // The parts of a chained effect have consecutive ids. A trigger with effect 20 and flags 1
    // plays 19 for its own frame count, 20 for the main length, then 21 for its own frame count,
    // and ends because the flags are then 0.
    ++m_uEffect;
    if (!(m_uEffectFlags & kEffectMainFlag)) {
        m_uEffectFlags |= kEffectMainFlag;
        m_uEffectLength = m_uEffectMainLength;
    } else {
        m_uEffectFlags = 0;
        m_uEffectLength = static_cast<uint8_t>(EffectFrameCount(m_uEffect));
    }
}

void IBuildingRole::TakeJobTrigger(int id)
{
    CBuilding* b = Building();
    if (!b || id < 0 || id > kLastTrigger)
        return;
    const STriggerInfo* t = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetTriggerInfo(b->Race(), id) : nullptr;
    // Without an animation in the trigger table the id itself is the command, read through the
    // three bands. Ids below 17 then change no animation.
    if (!t || t->m_iAnimation <= 0) {
        if (id >= kTriggerStart && id < kTriggerStop) {
            const int s = id - kTriggerStart;
            m_aAnimFrames[s].m_iAnimation = m_aAnimStates[s].m_uAnimation;
            m_aAnimStates[s].m_uRunning = 1;
        } else if (id >= kTriggerStop && id < kTriggerClear) {
            // Stopping keeps the animation and frame, whereas the clear band below also empties
            // the frame record.
            m_aAnimStates[id - kTriggerStop].m_uRunning = 0;
        } else if (id >= kTriggerClear && id <= kLastTrigger) {
            const int s = id - kTriggerClear;
            m_aAnimFrames[s] = SAnimFrame();
            m_aAnimStates[s].m_uCounter = 0;
            m_aAnimStates[s].m_uRunning = 0;
        }
    } else if (t->m_uState < kAnimStates) {
        SJobAnimState& st = m_aAnimStates[t->m_uState];
        SAnimFrame& fr = m_aAnimFrames[t->m_uState];
        fr.m_iAnimation = t->m_iAnimation;
        fr.m_iFrame = 0;
        // A table animation is played once; the state's earlier mode is overwritten and not
        // remembered.
        st.m_uMode = 2;
        st.m_uAnimation = static_cast<uint8_t>(t->m_iAnimation);
        st.m_iSound = t->m_iSound;
        st.m_uSoundFrame = t->m_uSoundFrame;
        st.m_uSoundChance = t->m_uSoundChance;
        // AdvanceAnimations moves the frame before it compares, so a sound on frame 0 has to be
        // played here or the first showing would miss it.
        if (st.m_iSound > 0 && st.m_uSoundFrame == 0)
            PlayChanceSound(*b, st.m_iSound, st.m_uSoundChance);
        st.m_uFrameCount = t->m_uFrameCount ? t->m_uFrameCount
                                            : static_cast<uint8_t>(JobFrameCount(b->Race(), t->m_iAnimation));
        st.m_uCounter = 0;
        st.m_uRunning = 1;
    }
    // Independent of the branches above: a trigger without an animation can still start an effect,
    // and it replaces one that is running.
    if (t && t->m_iEffect > 0) {
        m_uEffect = static_cast<uint8_t>(t->m_iEffect);
        m_uEffectCounter = 0;
        m_uEffectFrame = 0;
        m_uEffectLength = t->m_uEffectDuration;
        m_iEffectX = t->m_iEffectX;
        m_iEffectY = t->m_iEffectY;
        m_uEffectFlags = t->m_uEffectFlags;
        // Flags mean a chained effect: it begins with the lead-in, one id lower, for that effect's
        // own frame count, and the given duration is put aside for the main part.
        if (m_uEffectFlags != 0) {
            m_uEffect = static_cast<uint8_t>(t->m_iEffect - 1);
            m_uEffectMainLength = t->m_uEffectDuration;
            m_uEffectLength = static_cast<uint8_t>(EffectFrameCount(m_uEffect));
        }
        m_iEffectSound = t->m_iEffectSound;
        m_uEffectSoundChance = t->m_uEffectSoundChance;
        m_uEffectSoundFrame = t->m_uEffectSoundFrame;
    }
}

void IBuildingRole::UnitPatch(SGfxObjectInfo& info, int slot, int unitId)
{
    if (slot < SGfxObjectInfo::kFirstUnitPatch || slot > SGfxObjectInfo::kLastUnitPatch)
        return;
    if (IHomling* unit = HomlingOf(CMapObjectMgr::GetEntity(unitId)))
        unit->GetPatchGfx(info.m_aPatches[slot]);
}

void IBuildingRole::MiniFlag(SGfxObjectInfo& info, int player)
{
    if (!m_bWorkerInside)
        return;
    // Shared by all buildings, so their flags wave in step. The frame count is fetched on the
    // first call that gets this far.
    static int s_iCycle = -1;
    static int s_iFrame = 0;
    if (s_iCycle < 0)
        s_iCycle = g_pGfxManager ? g_pGfxManager->GetObjectFrameCount(kFlagObject) : 0;
    const int32_t now = static_cast<int32_t>(LogicTick::Now());
    // The first building drawn in a tick moves the frame; the others in that tick reuse it.
    if (now != m_iLastMiniFlagUpdateTick) {
        m_iLastMiniFlagUpdateTick = now;
        s_iFrame = s_iCycle > 0 ? (s_iFrame + 1) % s_iCycle : 0;
    }
    const CBuilding* b = Building();
    // The colour is added to the flag's object id; a player outside the slots gets colour 0.
    const int colour = player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iColor : 0;
    const int variant = b && (b->m_uFlags & CBuilding::kFlagWorking) ? 1 : 2;
    if (g_pGfxManager) {
        // Filled separately so that only the main frame is taken over and the building's own
        // picture in info is kept.
        SGfxObjectInfo flag;
        g_pGfxManager->GetObjectGfxInfo(flag, kFlagObject + colour, s_iFrame, variant);
        info.m_sObjectLayer = flag.m_sMainFrame;
    }
    if (m_pInfo) {
        info.m_iScreenDx = m_pInfo->m_iMiniFlagX;
        info.m_iScreenDy = m_pInfo->m_iMiniFlagY;
    }
}
