// The HUD's widgets (tooltips, message window, tutorial text, resource bar,
// zoom knob, drag controls, minimap) and the touches on its clips.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTutorialPath.h"
#include "Menus/GuiTypeTables.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "gfx/MiniMap.h"
#include "logic/InfoRecords.h"
#include "main/IGfxEngine.h"
#include "main/ISoundManager.h"
#include "main/TextMsgHandler.h"
#include "platform/DeviceFunctions.h"
#include "sound/SoundManager.h"
#include "platform/Ticks.h"
#include "swf/as_value.h"
#include "swf/character.h"

using swfrt::character;

namespace {

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

bool Global(VazeziRU* movie, const char* name)
{
    swfrt::as_value v;
    character* root = movie ? movie->GetFlashRoot() : nullptr;
    return root && root->get_member(name, &v) && v.to_bool();
}

// Without a movie or root the value is not stored, and Global then reads it as false.
void SetGlobal(VazeziRU* movie, const char* name, bool value)
{
    if (character* root = movie ? movie->GetFlashRoot() : nullptr)
        root->set_member(name, swfrt::as_value(value));
}

// The number of "prefix%i" in the name, for 0 <= i < count; -1 otherwise.
int Numbered(const char* name, const char* prefix, int count)
{
    // Compares the whole name, so "btnBuilding1" isn't mistaken for "btnBuilding11", and a number
    // past the count gives -1.
    char buffer[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%i", prefix, i);
        if (!std::strcmp(name, buffer))
            return i;
    }
    return -1;
}

// Matrix translations are in twips, 20 to the pixel. A missing clip reads as 0.
float TranslationX(character* ch)
{
    return ch ? ch->get_matrix().m_[0][2] : 0;
}

float TranslationY(character* ch)
{
    return ch ? ch->get_matrix().m_[1][2] : 0;
}

} // namespace

// Null hides the tooltip, other text shows it. The pointer itself is kept, not a copy, so the text
// must outlive its display.
void GUI_Hud::SetToolTipText(const char* text)
{
    if (!m_bRegistered || !m_pOwner)
        return;
    if (ToolTipClip()) {
        ToolTipClip()->set_visible(text != nullptr);
        if (text)
            m_pOwner->SetText(m_pOwner->Find("txtCaption", ToolTipClip()), text, false);
    }
    // FocusIn saves this value to put the menu's own tooltip back later.
    m_pToolTipText = text;
}

// Shows the second tooltip, used for buildings and spells. Null hides it.
void GUI_Hud::SetUpperToolTipText(const char* text)
{
    if (!m_bRegistered || !m_pOwner)
        return;
    if (!text) {
        if (UpperToolTipClip())
            UpperToolTipClip()->set_visible(false);
        return;
    }
    // If a button has borrowed the lower tooltip, it is given back to the menu first, so the two
    // don't both describe a button.
    if (m_pToolTipOwner) {
        m_pToolTipOwner = nullptr;
        SetToolTipText(m_pContextToolTipText);
    }
    if (UpperToolTipClip()) {
        UpperToolTipClip()->set_visible(true);
        m_pOwner->SetText(m_pOwner->Find("txtCaption", UpperToolTipClip()), text, false);
    }
}

// Takes over the list by pointer, so the caller must keep it alive while the window may read it.
// The last entry becomes the current one.
void GUI_Hud::SetMessagesPointer(const SSentMessage* list, int count, bool shown)
{
    // Saved before the count changes, since the blink below needs to know whether the list has
    // grown.
    const int previous = m_iMessageCount;
    m_pMessages = list;
    m_iMessageCount = list && count > 0 ? count : 0;
    // An empty list gives -1, which the window's range check rejects.
    m_iMessageIndex = m_iMessageCount - 1;
    UpdateMessageWindow();
    // News while the window is closed: the messages button blinks.
    if (!shown && m_bRegistered && !Global(m_pOwner, "_bIsMessagesOn") && m_iMessageCount > previous)
        m_pOwner->GotoFrame(m_pOwner->Find("HUD.btnMessages.bgClip", m_pOwner->GetFlashRoot()), "blink", true);
}

void GUI_Hud::UpdateMessageWindow()
{
    if (!m_bRegistered || !m_pOwner)
        return;
    // With no valid message the old text and page stay in place; only the arrows are updated.
    if (m_iMessageIndex >= 0 && m_iMessageIndex < m_iMessageCount && m_pMessages &&
        m_pMessages[m_iMessageIndex].m_pText) {
        m_pOwner->SetText(Below("Messages.TextArea.text"), m_pMessages[m_iMessageIndex].m_pText, true);
        // Pages count from the end of the list: of five messages, index 4 is "1/5" and index 0 is
        // "5/5".
        m_pOwner->FormatText(Below("Messages.TextArea.page"), "%i/%i", m_iMessageCount - m_iMessageIndex,
                             m_iMessageCount);
    }
    // Hidden at the last entry. For an empty list both sides are -1, so it is hidden there too.
    if (character* up = Below("Messages.btnUp"))
        up->set_visible(m_iMessageIndex != m_iMessageCount - 1);
    if (character* down = Below("Messages.btnDown"))
        down->set_visible(m_iMessageIndex > 0);
}

void GUI_Hud::SetTutorialMessage(const char* text)
{
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    if (!text) {
        m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "hideMessages", nullptr, 0);
        return;
    }
    // The window is opened first and then filled. The page is blanked because a tutorial text has
    // no place in the list.
    m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "showMessages", nullptr, 0);
    m_pOwner->SetText(Below("Messages.TextArea.text"), text, true);
    m_pOwner->SetText(Below("Messages.TextArea.page"), "", false);
}

void GUI_Hud::UpdateResourceBar()
{
    if (!m_bRegistered || !m_pOwner)
        return;
    const CExtendedMenuInfo& r = g_cExtendedMenuInfo;
    const struct {
        const char* path;
        int32_t value;
    } fields[] = {{"ResourceBar.Panel.Board", r.m_iBoards},     {"ResourceBar.Panel.Stone", r.m_iStones},
                  {"ResourceBar.Panel.Weapon", r.m_iWeapons},   {"ResourceBar.Panel.Goldbar", r.m_iGoldBars},
                  {"ResourceBar.Panel.Food", r.m_iFood},        {"ResourceBar.Panel.Homling", r.m_iFreeCarriers},
                  {"ResourceBar.Panel.Bed", r.m_iBeds},         {"ResourceBar.Panel.Army", r.m_iSoldiers}};
    // Formats each number into its own clip, so the order of the table doesn't matter.
    for (const auto& f : fields)
        m_pOwner->FormatText(Below(f.path), "%u", static_cast<unsigned>(f.value));
}

void GUI_Hud::SetZoomSliderPosition(int zoom)
{
    if (!m_bRegistered || !m_pOwner)
        return;
    // Zoom 12 sits half a pixel off the grid (52.5).
    // The event's zoom is any int: its distance to 11.0 is taken in 64 bits.
    const float y = 60.0f - static_cast<float>(static_cast<int64_t>(zoom) - (11 << 16)) * 60.0f / 524288.0f;
    // The knob runs from y 60 at zoom 11.0 up to 0 at zoom 19.0. The factor 20 turns pixels into
    // twips, so zoom 12.0 gives 52.5 * 20 = 1050.
    m_pOwner->SetPositionTwips(Below("Zoom.btnZoomSlider"), 0.0f, y * 20.0f);
}

// Draws the yes/no controls at a map point and reports the area of the arrows as the drag
// rectangle.
void GUI_Hud::SetDragControls(int x, int y, unsigned colour, bool visible, bool yesDisabled)
{
    // Kept even when the movie isn't ready, so the request itself is not lost.
    m_sDrag = SDragControls{x, y, colour, visible, yesDisabled};
    if (!m_bRegistered || !m_pOwner || !DragControlClip())
        return;
    DragControlClip()->set_visible(visible);
    m_pOwner->SetEnabled(m_pOwner->Find("YesNoButtons.btnYes", DragControlClip()), !yesDisabled);
    character* arrows = m_pOwner->Find("Arrows", DragControlClip());
    // The cross appears exactly when the yes button is disabled.
    if (character* cross = m_pOwner->Find("Cross", arrows))
        cross->set_visible(yesDisabled);
    m_pOwner->SetColorTransform(arrows, colour, 0);
    // Without an engine the position stays 0, 0 and only the shift is applied.
    int sx = 0, sy = 0;
    if (g_pGfxEngine)
        g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, sx, sy);
    int shiftX = 0, shiftY = 0;
    if (GuiServices().ObjectsShift)
        GuiServices().ObjectsShift(shiftX, shiftY);
    m_pOwner->SetPosition(arrows, sx + shiftX, sy + shiftY);
    if (arrows && GuiServices().IsGameRunning && GuiServices().IsGameRunning() && GuiServices().SetDragRectangle) {
        // The bounds are in the parent's space.
        swfrt::rect bound;
        arrows->get_bound(&bound);
        const swfrt::matrix& world = DragControlClip()->get_world_matrix();
        // Adds the parent's world translation to the bounds and converts twips to pixels: 400 with
        // a left bound of -100 gives 300 / 20 = 15.
        GuiServices().SetDragRectangle(static_cast<int>((world.m_[0][2] + bound.m_x_min) / 20),
                                       static_cast<int>((world.m_[1][2] + bound.m_y_min) / 20),
                                       static_cast<int>((world.m_[0][2] + bound.m_x_max) / 20),
                                       static_cast<int>((world.m_[1][2] + bound.m_y_max) / 20));
    }
}

// Chooses the tooltip by the clip's name. Buildings and spells use the upper one; other buttons
// use the lower one, with the text named by a tagged clip.
void GUI_Hud::FocusIn(VazeziRU::Event& event)
{
    const char* name = event.name ? event.name : "";
    const int race = LocalRace();
    // The two excluded names contain "btnBuilding" but are ordinary buttons, so they fall through
    // to the last branch.
    if (std::strstr(name, "btnBuilding") && strcasecmp(name, "btnBuildings") && strcasecmp(name, "btnBuildingPriority")) {
        const int slot = Numbered(name, "btnBuilding", 12);
        if (slot < 0)
            return;
        int caption = kNoText, description = kNoText;
        GetGuiHouseString(race, g_sBuildingMenu.m_aEntries[slot].m_iBuildingType, caption, description);
        // Remembered so that FocusOut hides the tooltip only when this same clip loses focus.
        m_pUpperToolTipOwner = event.character;
        SetUpperToolTipText(Text(caption));
    } else if (std::strstr(name, "btnSpell")) {
        const int slot = Numbered(name, "btnSpell", 8);
        if (slot < 0)
            return;
        m_pUpperToolTipOwner = event.character;
        SetUpperToolTipText(Text(GuiMagicTextId(race, slot)));
    } else if (std::strstr(name, "btn") && m_pOwner) {
        // The tooltip's define is part of a clip's name, right after the prefix. Only the first
        // clip found counts.
        const std::vector<character*>& found =
            m_pOwner->FindCharacters(event.character, TOOLTIP_PREFIX, VazeziRU::SEARCH_NAMED);
        if (found.empty())
            return;
        const char* define = std::strstr(found.front()->get_name().c_str(), TOOLTIP_PREFIX);
        const int id = define && GuiServices().GetDefineValue
                           ? GuiServices().GetDefineValue(define + TOOLTIP_PREFIX_LENGTH)
                           : -1;
        if (id < 0)
            return;
        // The menu's text must be saved before SetToolTipText replaces it, or FocusOut would have
        // nothing to restore.
        m_pContextToolTipText = m_pToolTipText;
        m_pToolTipOwner = event.character;
        SetToolTipText(Text(id));
    }
}

// Only the clip that raised a tooltip can end it. The null test matters because an owner is null
// while no tooltip is borrowed.
void GUI_Hud::FocusOut(VazeziRU::Event& event)
{
    if (event.character && event.character == m_pToolTipOwner) {
        m_pToolTipOwner = nullptr;
        SetToolTipText(m_pContextToolTipText);
    }
    if (event.character && event.character == m_pUpperToolTipOwner) {
        m_pUpperToolTipOwner = nullptr;
        SetUpperToolTipText(nullptr);
    }
}

// Finishes a touch: a tap on the minimap jumps there, and a tap on the info box of the four listed
// dialogs toggles the top bar.
void GUI_Hud::Release(VazeziRU::Event& event)
{
    const char* name = event.name ? event.name : "";
    if (std::strstr(name, "btn") || !std::strcmp(name, "hitzone"))
        ReportTutorialRelease(event);
    // After a drag the view has already followed the finger, so a jump on release would move it
    // again.
    if (!std::strcmp(name, "MinimapImage") && !m_bMinimapDragged) {
        GoToMinimapPosition(static_cast<int>((event.x - TranslationX(MinimapMarker())) / 20),
                            static_cast<int>((event.y - (TranslationY(MinimapMarker()) - 3200)) / 20));
    } else if (InfoBox() && !std::strcmp(name, "InfoBox") &&
               (m_iDialogId == 18 || m_iDialogId == 19 || m_iDialogId == 20 || m_iDialogId == 26)) {
        // The new value is stored in the movie, where TopBarOn finds it when the next menu opens.
        const bool on = !Global(m_pOwner, "_bIsTopBarOn");
        SetGlobal(m_pOwner, "_bIsTopBarOn", on);
        m_pOwner->GotoFrame(InfoBox(), on ? "show" : "hide", true);
        PlayGuiSound(7);
    }
    // Stamped for each release, whatever the clip; the zoom knob's double tap is measured from it.
    m_uLastReleaseTime = platform::GetTicks();
    // A release also takes down the clip's tooltip, without waiting for a separate focus event.
    FocusOut(event);
}

// Sorts the movie's events by kind and clip name. A press prepares the state that drag and release
// then rely on.
void GUI_Hud::OnEvent(VazeziRU::Event& event)
{
    if (!m_bRegistered || !m_pOwner)
        return;
    const char* name = event.name ? event.name : "";
    switch (event.kind) {
    case VazeziRU::FOCUS_IN:
        FocusIn(event);
        break;
    case VazeziRU::FOCUS_OUT:
        FocusOut(event);
        break;
    case VazeziRU::PRESS:
    case VazeziRU::ROLL_OVER:
        if (!std::strcmp(name, "MinimapImage")) {
            int mx = 0, my = 0;
            GetMinimapAreaPos(mx, my);
            m_bMinimapDragged = false;
            // Stores the distance from finger to area, so that the area doesn't leap under the
            // finger. Area 50 is 1000 twips; pressed at 1100 the offset is -100, and a drag to
            // 1300 gives 1200 / 20 = 60.
            m_fMinimapGrabX = static_cast<float>(mx * 20) - event.x;
            m_fMinimapGrabY = static_cast<float>(my * 20) - event.y;
        } else if (!std::strcmp(name, "btnZoomSlider") && platform::GetTicks() - m_uLastReleaseTime < kDoubleTapTime) {
            // Pressing the knob soon after a release restores the default zoom, and the knob is
            // moved to match.
            SendGuiEvent(EventType::kZoom, 0, kDefaultTriSize);
            SetZoomSliderPosition(kDefaultTriSize);
        }
        break;
    case VazeziRU::DRAG:
        if (!std::strcmp(name, "btnZoomSlider")) {
            const float ty = TranslationY(event.character);
            // Reverses SetZoomSliderPosition: a knob at 0 twips gives 1245184, which is 19.0, and
            // at 1200 twips 720896, which is 11.0.
            const int zoom = static_cast<int>(-(ty / 60.0f / 20.0f) * 524288.0f + 524288.0f + 720896.0f);
            SendGuiEvent(EventType::kZoom, 0, static_cast<uint32_t>(zoom));
        } else if (!std::strcmp(name, "MinimapImage")) {
            GoToMinimapPosition(static_cast<int>((event.x + m_fMinimapGrabX) / 20),
                                static_cast<int>((event.y + m_fMinimapGrabY) / 20));
            // Tells Release that this touch was a drag. The next press clears it.
            m_bMinimapDragged = true;
        }
        break;
    case VazeziRU::RELEASE:
        Release(event);
        break;
    default:
        break;
    }
}

// Sets the play button's picture: frame 0 while paused, frame 1 otherwise.
void GUI_Hud::IPod_SetCurrentPlayStatus()
{
    if (!g_pSoundManager || !m_bRegistered || !m_pOwner)
        return;
    swfrt::character* player = MediaPlayerClip();
    swfrt::character* image = player ? m_pOwner->Find("btnPlayStop.img", player) : nullptr;
    if (image)
        m_pOwner->GotoFrame(image, CSoundManager::IPod_IsPaused() ? 0 : 1, false);
}

void GUI_Hud::IPod_SetCurrentTrack(bool force)
{
    if (!g_pSoundManager)
        return;
    const char* name = CSoundManager::IPod_GetCurrentTrackName();
    // A missing name counts as an empty one, so the comparison and the copy below never see null.
    if (!name)
        name = "";
    // An unchanged track leaves the label alone unless the caller forces an update.
    if (!force && m_sTrack == name)
        return;
    // At most 255 characters are kept. The label is then set from the member's text, not from the
    // sound manager's pointer.
    m_sTrack.assign(name, strnlen(name, 255));
    MPSetTitleLabelText(m_sTrack.c_str());
    // This device's label is an empty hook with no width: it never needs
    // to scroll, so it starts at x 0.
    MPSetTitleLabelPosition(0, 9);
}
