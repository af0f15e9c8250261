// The draw-record getters: pure arithmetic on the sprite-id scheme, run for
// every visible object every frame. An id outside the table gives an
// empty record (no layer header, sprite 0).
#include <algorithm>

#include "gfx/BuildingJobs.h"
#include "gfx/GfxManager.h"

namespace {

const uint32_t s_BitmapModes = 0;

// Writes only the layer header and the main frame. Second body, effect layers and alpha keep what
// the caller's record held, so a reused record carries them over.
void SetMain(SGfxObjectInfo& info, int sprite, int animation, int step)
{
    if (!SpriteIds::IsValid(sprite)) {
        info.m_pLayerHeader = nullptr;
        info.m_sMainFrame = SFrameInfo();
        return;
    }
    info.m_pLayerHeader = &CGfxManager::s_LayerInfoHeader;
    info.m_sMainFrame = {sprite, animation, step};
}

// For records filled without a layer header: an invalid id gives the default frame instead of a
// null header.
SFrameInfo Frame(int sprite, int animation, int step)
{
    return SpriteIds::IsValid(sprite) ? SFrameInfo{sprite, animation, step} : SFrameInfo();
}

} // namespace

// One header serves all the records that point to it, so they hold a pointer to static data and
// nothing has to free it.
const CGfxManager::SLayerInfoHeader CGfxManager::s_LayerInfoHeader = {32, 32, &s_BitmapModes};

// The direction picks the sprite, not the animation, which stays 0. The step goes in unchecked;
// DrawSprite limits it to the animation.
void CGfxManager::GetHomlingGfxInfo(SGfxObjectInfo& info, int colour, int race, int job, int step, int direction)
{
    SetMain(info, SpriteIds::Homling(colour, race, job, direction), 0, step);
}

void CGfxManager::GetPatchHomlingGfxInfo(SGfxPatchObject& patch, int colour, int race, int job, int step,
                                         int direction)
{
    patch.m_sFrame = Frame(SpriteIds::Homling(colour, race, job, direction), 0, step);
}

// Bit 1 of the flags shows animation 1, bit 2 animation 0. Flags 3 put animation 1 in the main
// frame and 0 in the second; flags 2 put 0 in the main frame and leave the second at sprite -1.
// With neither bit the main animation stays as the caller set it.
void CGfxManager::GetBuildingGfxInfo(SGfxObjectInfo& info, int race, int type, int flags, SBuildingFX* fx)
{
    const int b = SpriteIds::Building(race, type);
    if (type < 0 || type >= BuildingJobs::kTypes || !SpriteIds::IsValid(b)) {
        // Sprite -1 is never valid, so this takes the empty path of SetMain.
        SetMain(info, -1, 0, 0);
        return;
    }
    info.m_pLayerHeader = &s_LayerInfoHeader;
    if (fx)
        for (int k = 0; k < SBuildingFX::kSlots; ++k) {
            const SBuildingFX::SSlot& slot = fx->m_aSlots[k];
            // An idle slot leaves its layer as it was, while a job outside the table clears it.
            if (slot.m_iJob == 0)
                continue;
            // The building's own sprite, whatever type the job belongs to.
            info.m_aEffectLayers[k] = slot.m_iJob > 0 && slot.m_iJob < BuildingJobs::kJobs
                                          ? SFrameInfo{b, sBuildingPhaseIndex[static_cast<std::size_t>(slot.m_iJob)], slot.m_iStep}
                                          : SFrameInfo();
        }
    // Set after the slots, so this layer wins over anything a slot put there.
    if (flags & 8)
        info.m_aEffectLayers[5] = {b, 2, 0};
    info.m_sMainFrame.m_iSprite = b;
    info.m_sMainFrame.m_iStep = 0;
    info.m_sSecondFrame = {-1, 0, 0};
    info.m_uAlpha = 255;
    if (flags & 1) {
        info.m_sMainFrame.m_iAnimation = 1;
        if (flags & 2)
            info.m_sSecondFrame = {b, 0, 0};
    } else if (flags & 2) {
        info.m_sMainFrame.m_iAnimation = 0;
    }
}

void CGfxManager::GetObjectGfxInfo(SGfxObjectInfo& info, int job, int step, int)
{
    SetMain(info, SpriteIds::kMapObjects, job, step);
}

void CGfxManager::GetPileGfxInfo(SGfxObjectInfo& info, int kind, int amount, int)
{
    // Steps count from 0 and amounts from 1: amount 8 shows step 7. An amount of 0 or less shows
    // step 0.
    SetMain(info, SpriteIds::kPiles, kind, std::max(amount - 1, 0));
}

void CGfxManager::GetPatchPileGfxInfo(SGfxPatchObject& patch, int kind, int amount, int)
{
    patch.m_sFrame = {SpriteIds::kPiles, kind, std::max(amount - 1, 0)};
}

void CGfxManager::GetVehicleGfxInfo(SGfxObjectInfo& info, int colour, int race, int type, int direction, int step,
                                    int secondType, int secondStep)
{
    SetMain(info, SpriteIds::Vehicle(colour, race, type, direction), 0, step);
    // Type 0 means no second body, and the field is then left untouched.
    if (secondType != 0)
        info.m_sSecondBody = Frame(SpriteIds::Vehicle(colour, race, secondType, direction), 0, secondStep);
}

void CGfxManager::GetAnimalGfxInfo(SGfxObjectInfo& info, int type, int direction, int step)
{
    SetMain(info, SpriteIds::Animal(type, direction), 0, step);
}

void CGfxManager::GetEffectGfxInfo(SGfxObjectInfo& info, int effect, int animation, int step)
{
    SetMain(info, SpriteIds::Effect(effect), animation, step);
}

void CGfxManager::GetUserLogoGfxInfo(SGfxObjectInfo& info, int player, int)
{
    // Players count from 1, so player 1 takes animation 0. The layer header is not written here,
    // and player 0 would give animation -1, which DrawSprite refuses.
    info.m_sMainFrame = {SpriteIds::kUserLogo, player - 1, 0};
}
