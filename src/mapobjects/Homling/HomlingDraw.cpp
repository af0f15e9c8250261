// The unit's draw records: the sprite of its job and frame, the disguise of
// a thief seen by another team, the selection marker, the health bar and
// the state icon. Drawing catches the animation up through the role.
#include <algorithm>

#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/BoxSelectionState.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "world/Alliances.h"

namespace {

// One record serves all units: GetGfxInfos fills it and returns its address, so a caller has to
// use it before asking the next unit.
SGfxObjectInfo s_sGfxInfo;

// The visible flag and one hiding bit. A unit is drawn when just the visible one of the two is
// set.
constexpr uint32_t kDrawMask = 0x80100u;
constexpr uint32_t kDisguised = 0x10000000u;
constexpr int kSecondaryMarker = 92;
// The disguise jobs: a thief's own two and what they show.
constexpr int kThiefJobA = 279, kThiefJobB = 280;
constexpr int kDisguiseOwned = 39, kDisguiseUnowned = 276, kDisguiseIdleUnowned = 274;

// What is drawn, held apart from the unit, so a disguise changes the picture and not the unit
// itself.
struct SLook {
    int race;
    int colour;
    int job;
    int frame;
};

int ColourOf(int player)
{
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iColor : 0;
}

int FrameCount(int race, int job, int direction)
{
    return g_pGfxManager ? g_pGfxManager->GetHomlingJobFrameCount(race, job, direction) : 0;
}

// What a viewer of another team sees of a disguised thief: a unit of the
// land's owner (or of the local player on unowned land).
void Disguise(CHomling& unit, SLook& look)
{
    const int local = CPlayerManager::m_iLocalPlayer;
    // Viewers on the thief's own team, its owner among them, see the real unit.
    if (!(unit.m_uFlags & kDisguised) || CAlliances::TeamOf(local) == CAlliances::TeamOf(unit.OwnerPlayer()))
        return;
    const int owner = HomlingWorld::OwnerAt(HomlingWorld::IndexOf(unit.m_iPosition));
    const int shown = owner > 0 ? owner : local;
    look.race = HomlingWorld::RaceOfPlayer(shown);
    look.colour = ColourOf(shown);
    const int own = look.job;
    if (own == kThiefJobA || own == kThiefJobB) {
        look.job = owner > 0 ? kDisguiseOwned : kDisguiseUnowned;
        // The shown job can have another number of frames, so the frame moves by half the
        // difference, which keeps the middles of both animations together. With 12 own and 20
        // shown frames, frame 5 becomes 9. The clamp keeps the result inside the shown job, or at
        // 0 when that has no frames.
        const int from = FrameCount(unit.Race(), own, unit.m_uDirection);
        const int to = FrameCount(look.race, look.job, unit.m_uDirection);
        look.frame = std::clamp(look.frame + (to - from) / 2, 0, std::max(to - 1, 0));
    } else {
        // On owned land the role's variant picks the job, variant 0 giving job 1. The frame is
        // kept.
        look.job = owner > 0 ? (unit.m_pRole ? unit.m_pRole->m_uVariant : 0) + 1 : kDisguiseIdleUnowned;
    }
}

// The first flag found wins, so 0x300000 gives 33 and not 36.
int Icon(uint32_t flags)
{
    if (flags & 0x100000u)
        return 33;
    if (flags & 0x200000u)
        return 36;
    if (flags & 0x400000u)
        return 34;
    if (flags & 0x800000u)
        return 35;
    return 0;
}

} // namespace

SGfxObjectInfo* CHomling::GetGfxInfos()
{
    if (IsDying() || (m_uFlags & kDrawMask) != ENTITY_FLAG_VISIBLE || !m_pRole)
        return nullptr;
    const SBoxSelectionState* box = MapObjectServices().m_pBoxSelection;
    if (box && box->m_bActive)
        BoxSelection();
    // Brings job, frame and pixel offsets up to date, so it must run before any of them is read.
    m_pRole->Update(this);
    SLook look{Race(), ColourOf(OwnerPlayer()), m_uGfxJob, m_uFrame};
    Disguise(*this, look);
    SGfxObjectInfo& g = s_sGfxInfo;
    // Cleared in full, or the marker and health bar of the unit drawn before would remain.
    g = SGfxObjectInfo();
    if (g_pGfxManager)
        g_pGfxManager->GetHomlingGfxInfo(g, look.colour, look.race, look.job, look.frame, m_uDirection);
    if (m_uFlags & ENTITY_FLAG_PIXEL_OFFSET) {
        g.m_uDirection = 255;
        g.m_iScreenDx = static_cast<int32_t>(m_pRole->m_fScreenOffsetX);
        g.m_iScreenDy = static_cast<int32_t>(m_pRole->m_fScreenOffsetY);
    } else {
        g.m_uDirection = m_uDirection;
        g.m_iScreenDx = g.m_iScreenDy = 0;
    }
    if (m_uFlags & ENTITY_FLAG_SELECTED) {
        g.m_uSelectionAccessory = static_cast<uint16_t>(m_pRole->GetKindOfSelection(this));
        // Runs from 2 at full health up to 9 near zero: 50 of 100 gives 9 - 3 = 6. The test keeps
        // a maximum of 0 out of the division.
        if (const int max = MaxHitpoints(); max != 0)
            g.m_uHealthAccessory = static_cast<uint16_t>(9 - m_uAmount * 7 / max);
    } else if (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK) {
        g.m_uSelectionAccessory = kSecondaryMarker;
    }
    g.m_uAmmunitionAccessory = static_cast<uint16_t>(Icon(m_uFlags));
    g.m_uStepRemaining = m_uStepRemaining;
    g.m_uColor = static_cast<uint32_t>(look.colour);
    // Tested again because the flags may have changed since the first test, with Update run in
    // between.
    g.m_bVisible = (m_uFlags & kDrawMask) == ENTITY_FLAG_VISIBLE;
    g.m_uObjectClass = m_uKind;
    return &g;
}

void CHomling::GetPatchGfx(SGfxPatchObject& patch)
{
    if (IsDying() || !m_pRole)
        return;
    m_pRole->Update(this);
    // Tested only after Update, so a hidden unit's animation is still caught up.
    if (!(m_uFlags & ENTITY_FLAG_VISIBLE) || !g_pGfxManager)
        return;
    g_pGfxManager->GetPatchHomlingGfxInfo(patch, ColourOf(OwnerPlayer()), Race(), m_uGfxJob, m_uFrame, m_uDirection);
    patch.m_iOffsetX += static_cast<int32_t>(m_pRole->m_fScreenOffsetX);
    patch.m_iOffsetY += static_cast<int32_t>(m_pRole->m_fScreenOffsetY);
}
