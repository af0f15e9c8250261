/*
 * Sets up the HUD, returns it to a starting state for a new game and keeps its selection buttons
 * in step with the selection. Create runs during registration and hangs the minimap's drawing on
 * the marker clip, so the minimap is rendered as part of the movie's own draw. Reset needs a
 * registered menu and sets clips and members back together. Update then compares the selection
 * with m_bSelectionButtons and touches the buttons only when the two differ. Below finds a clip by
 * its path and yields null while there is no owner or clip.
 */
#include "Menus/GUI_Hud.h"

#include "Menus/ControlTable.h"
#include "Menus/GuiServices.h"
#include "logic/InputProcessor.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "main/States/BriefingSettings.h"
#include "main/TextMsgHandler.h"
#include "swf/character.h"

using swfrt::character;

namespace {

constexpr int kObjectiveMessageKind = 3;

bool TutorialGame()
{
    // An unset service counts as no tutorial.
    return GuiServices().IsTutorialGame && GuiServices().IsTutorialGame();
}

} // namespace

GUI_Hud::GUI_Hud() : GUI_Base("HUD") {}

GUI_Hud* GUI_Hud::GetInstance()
{
    static GUI_Hud instance;
    return &instance;
}

int GUI_Hud::LocalRace()
{
    const int player = CPlayerManager::m_iLocalPlayer;
    // A local player outside the slots, such as -1, reads as race 0 instead of indexing outside
    // m_cPlayerInfos.
    if (player < 0 || player >= CPlayerManager::kSlots)
        return 0;
    return CPlayerManager::m_cPlayerInfos[player].m_iRace;
}

character* GUI_Hud::Below(const char* path) const
{
    return m_pOwner && m_pClip ? m_pOwner->Find(path, m_pClip.get_ptr()) : nullptr;
}

void GUI_Hud::Create()
{
    // Called while the menu is registered, before it counts as registered.
    if (!m_pOwner || !m_pClip)
        return;
    for (const char* path : {"ContextMenus", "ToolTip", "UpperToolip", "Messages", "DragControl"})
        if (character* clip = Below(path))
            clip->set_visible(false);
    if (character* marker = MinimapMarker())
        marker->set_display_callback(DisplayMinimapCallback, nullptr);
}

void GUI_Hud::DisplayMinimapCallback(swfrt::render_state& state, void*)
{
    // On again at every draw: the "minimap" command's switch-off lasts only
    // while the movie keeps the marker from being drawn.
    if (!g_pGfxEngine)
        return;
    // The world matrix holds the translation in twips, 20 to a pixel: 2000 and 6000 give x 100 and
    // y 300 - 160 = 140.
    const int x = static_cast<int>(state.m_world_matrix.m_[0][2] / 20);
    const int y = static_cast<int>(state.m_world_matrix.m_[1][2] / 20) - 160;
    g_pGfxEngine->EnableMiniMap(true, x, y);
    g_pGfxEngine->RenderMiniMap();
}

void GUI_Hud::SetDeselectButtonVisibility(bool visible)
{
    if (character* button = Below("btnDeselect"))
        button->set_visible(visible);
}

void GUI_Hud::SetBottomButtonsVisibility(bool visible)
{
    for (const char* path : {"btnHomlings", "btnBuildings"})
        if (character* button = Below(path))
            button->set_visible(visible);
}

void GUI_Hud::Update(int ms)
{
    GUI_Base::Update();
    UpdateContextMenuPosition();
    // Only a change switches the buttons: commands may set them between.
    const bool selected = !CInputProcessor::m_vSelection.empty();
    if (selected != m_bSelectionButtons) {
        SetDeselectButtonVisibility(selected);
        SetBottomButtonsVisibility(!selected);
        m_bSelectionButtons = selected;
    }
    // The media corner stays off on this platform: no library to show.
    (void)ms;
}

void GUI_Hud::ResetControlMarks()
{
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    // Entry 0 of the table is skipped, and a control that is not found in the movie is passed
    // over.
    for (int id = 1; id < kControlCount; ++id) {
        character* control = m_pOwner->Find(s_sControlTypes[id].path, m_pClip.get_ptr());
        if (!control)
            continue;
        m_pOwner->SetEnabled(control, true);
        m_pOwner->GotoFrame(m_pOwner->Find("RedArrow", control), 0, false);
    }
}

void GUI_Hud::Reset()
{
    // Without a registered menu nothing is reset, the members included.
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    character* root = m_pClip.get_ptr();
    m_pOwner->InvokeASCallback(root, "closeAllMenus", nullptr, 0);
    m_pOwner->InvokeASCallback(root, "closeMediaPlayer", nullptr, 0);
    if (MediaPlayerClip())
        m_pOwner->SetEnabled(MediaPlayerClip(), true);
    m_uMediaActivityTime = 0;
    // A tutorial starts with an empty, hidden message window; other games get the briefing's
    // objective as a message, hence page 1/1.
    if (TutorialGame()) {
        for (const char* path : {"Messages.btnUp", "Messages.btnDown"})
            if (character* button = Below(path))
                button->set_visible(false);
        m_pOwner->SetText(Below("Messages.TextArea.page"), "", false);
        m_pOwner->InvokeASCallback(root, "showMessages", nullptr, 0);
        m_pOwner->SetText(Below("Messages.TextArea.text"), "", true);
        m_pOwner->SetText(Below("Messages.TextArea.page"), "", false);
        m_pOwner->InvokeASCallback(root, "hideMessages", nullptr, 0);
    } else {
        CTextMsgHandler::AddTextMsg(g_cBriefingSettings.m_iObjectiveTextId, CPlayerManager::m_iLocalPlayer,
                                    kObjectiveMessageKind);
        m_pOwner->SetText(Below("Messages.TextArea.page"), "1/1", false);
    }
    ResetControlMarks();
    if (DragControlClip())
        DragControlClip()->set_visible(false);
    SetBottomButtonsVisibility(true);
    m_iBuildingBtnMarker = 0;
    m_fMinimapGrabX = m_fMinimapGrabY = 0;
    m_bMinimapDragged = false;
    // These are plain pointers that may refer to the last game's menu, clips and texts, so they
    // are dropped here.
    m_pContextProc = nullptr;
    m_pToolTipText = m_pContextToolTipText = nullptr;
    m_pToolTipOwner = m_pUpperToolTipOwner = nullptr;
    // True although the bottom buttons were just shown: with nothing selected, the next Update
    // finds false against true and so hides the deselect button, which Reset itself does not
    // touch.
    m_bSelectionButtons = true;
    if (ToolTipClip())
        ToolTipClip()->set_visible(false);
    if (UpperToolTipClip())
        UpperToolTipClip()->set_visible(false);
    if (GuiServices().DeselectAll)
        GuiServices().DeselectAll();
    m_pOwner->GotoFrame(Below("Messages.TextArea.Arrow_cross"), 0, false);
    // These two are looked up from the movie's root, so their paths carry the HUD's own name.
    m_pOwner->SetEnabled(m_pOwner->Find("HUD.btnIGM", m_pOwner->GetFlashRoot()), true);
    m_pOwner->SetEnabled(m_pOwner->Find("HUD.ResourceBar.Panel.btnGoodsOverview", m_pOwner->GetFlashRoot()), true);
}
