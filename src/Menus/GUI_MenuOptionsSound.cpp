/*
 * Turns knob positions into the two volume settings and lets the player hear the result. OnEvent
 * stores the volume and picks a preview mode, a release only raises a flag, and Update plays the
 * samples by the time since the last one. The music preview borrows the effects volume, so Update
 * and Hide set the effects' own level again.
 */
#include "Menus/GUI_MenuOptionsSound.h"

#include <cmath>
#include <strings.h>

#include "Menus/GuiOptionsCommon.h"
#include "Menus/GuiSharedFunctions.h"
#include "main/GameSettings.h"
#include "main/ISoundManager.h"
#include "platform/Ticks.h"
#include "swf/character.h"

namespace {

constexpr int kButtonDownSound = 1;
constexpr int kSoundMenuSound = 8;

} // namespace

GUI_MenuOptionsSound::GUI_MenuOptionsSound() : GUI_Base("MenuOptionsSound") {}

GUI_MenuOptionsSound* GUI_MenuOptionsSound::GetInstance()
{
    static GUI_MenuOptionsSound instance;
    return &instance;
}

void GUI_MenuOptionsSound::SetSliderValue(swfrt::character* knob, int volume)
{
    if (!knob)
        return;
    swfrt::matrix m = knob->get_matrix();
    // The matrix holds twips, 20 to a pixel. Volume 50 gives 50 * 170 / 100 = 85 pixels, so 1700;
    // the integer division drops part pixels.
    m.m_[0][2] = static_cast<float>(volume * kTrackPixels / 100 * 20);
    knob->set_matrix(m);
}

void GUI_MenuOptionsSound::Show()
{
    if (m_bRegistered && m_pOwner) {
        m_pOwner->GotoFrame(m_pClip.get_ptr(), GuiOptions::InGame() ? "INGAME" : "MENU", false);
        SetSliderValue(m_pOwner->Find("musicvolume.btnSlider", m_pClip.get_ptr()), CGameSettings::m_iMusicVolume);
        SetSliderValue(m_pOwner->Find("sfxvolume.btnSlider", m_pClip.get_ptr()), CGameSettings::m_iSoundFXVolume);
        ProcessLocalization(m_pClip.get_ptr());
    }
    GUI_Base::Show();
    // Counting from the opening means a knob moved within the first second sounds only when that
    // second is over or on release.
    m_uLastPreview = platform::GetTicks();
    m_bReleased = false;
    m_iPreviewMode = kNone;
}

void GUI_MenuOptionsSound::Hide()
{
    // Both levels are set from the settings because the screen may close while the effects still
    // play at the music's level.
    if (g_pSoundManager) {
        g_pSoundManager->SetMusicVolume(CGameSettings::m_iMusicVolume);
        g_pSoundManager->SetSoundVolume(CGameSettings::m_iSoundFXVolume);
    }
    GuiOptions::SaveSettings();
    GUI_Base::Hide();
}

void GUI_MenuOptionsSound::OnEvent(VazeziRU::Event& event)
{
    if (!m_bRegistered)
        return;
    // Handled before the knob's name is checked, so letting go anywhere else also ends a preview.
    if (event.kind == VazeziRU::FOCUS_OUT || event.kind == VazeziRU::RELEASE) {
        m_bReleased = true;
        return;
    }
    if ((event.kind != VazeziRU::PRESS && event.kind != VazeziRU::DRAG) || !event.character ||
        strcasecmp(event.name, "btnSlider") != 0)
        return;
    // Both knobs are called btnSlider; the name of the parent clip tells which volume is meant.
    swfrt::character* slider = event.character->get_parent();
    if (!slider)
        return;
    // The movie's script keeps the knob on its track.
    const float x = event.character->get_matrix().m_[0][2];
    // The reverse of SetSliderValue: 1700 twips / 20 * 100 / 170 = 50. The result is held within 0
    // to 100, and a position that is not finite gives 0, as converting it to int would be
    // undefined.
    const double v = std::trunc(static_cast<double>(x) / 20 * 100 / kTrackPixels);
    const int volume = std::isfinite(v) ? static_cast<int>(v < 0 ? 0 : v > 100 ? 100 : v) : 0;
    const char* name = slider->get_name().c_str();
    if (!strcasecmp(name, "musicvolume")) {
        CGameSettings::m_iMusicVolume = volume;
        if (g_pSoundManager) {
            g_pSoundManager->SetMusicVolume(volume);
            if (GuiOptions::InGame())
                m_iPreviewMode = kMusic;
        }
    } else if (!strcasecmp(name, "sfxvolume")) {
        CGameSettings::m_iSoundFXVolume = volume;
        if (g_pSoundManager) {
            g_pSoundManager->SetSoundVolume(volume);
            m_iPreviewMode = kEffects;
        }
    }
}

void GUI_MenuOptionsSound::Update(int)
{
    if (!g_pSoundManager)
        return;
    const uint32_t now = platform::GetTicks();
    // Unsigned subtraction stays right when the 32-bit count wraps: 100 after 4294967196 gives
    // 200.
    const uint32_t since = now - m_uLastPreview;
    switch (m_iPreviewMode) {
    case kMusic:
        // The music's level heard through an effect sample.
        if (since > kPreviewEvery || m_bReleased) {
            // A release seen within the second ends the preview with this sample. If the second
            // had already passed, the mode stays and the next Update plays the last one.
            if (since <= kPreviewEvery) {
                m_iPreviewMode = kNone;
                m_bReleased = false;
            }
            g_pSoundManager->SetSoundVolume(CGameSettings::m_iMusicVolume);
            PlayGuiSound(kButtonDownSound);
            m_uLastPreview = now;
        }
        break;
    case kEffects:
        if (since > kPreviewEvery) {
            PlayGuiSound(kSoundMenuSound);
            m_uLastPreview = now;
        } else if (m_bReleased) {
            PlayGuiSound(kSoundMenuSound);
            m_iPreviewMode = kNone;
            m_bReleased = false;
        }
        break;
    default:
        // Runs only between 500 and 1000 milliseconds after the last sample, which leaves a music
        // sample time to sound before the effects volume changes.
        if (!m_bReleased && since > kRestoreAfter && since < kPreviewEvery)
            g_pSoundManager->SetSoundVolume(CGameSettings::m_iSoundFXVolume);
        break;
    }
}
