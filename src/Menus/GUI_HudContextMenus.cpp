// The HUD's context-menu frame: the dialog table, opening, refreshing and
// closing a menu, and the info box following the selected object.
#include "Menus/GUIManager.h"
#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "baselib/Evn_Event.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/IGfxEngine.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "swf/as_value.h"
#include "swf/character.h"

namespace {

// Ties a record's dialog id to a movie frame and a procedure. Id and frame are kept apart because
// several ids may share a frame.
struct SDialog {
    int dialog;  // the record's dialog id
    int frame;   // the movie frame of "ContextMenus"
    GUI_Hud::ContextProc procedure;
};

// Searched from the top by HandleMsgOpenContextMenu. An id that isn't listed opens no menu.
const SDialog kDialogs[] = {
    {0, 0, &GUI_Hud::GuiDlgBuildingContextProc},
    {1, 1, &GUI_Hud::GuiDlgBuildingSiteContextProc},
    {2, 2, &GUI_Hud::GuiDlgResourceCollectorProc},
    {3, 3, &GUI_Hud::GuiDlgResourceUpgradeProc},
    {4, 4, &GUI_Hud::GuiDlgMilitaryBuildingContextProc},
    {5, 5, &GUI_Hud::GuiDlgPortContextProc},
    {6, 6, &GUI_Hud::GuiDlgStorageContextProc},
    {7, 7, &GUI_Hud::GuiDlgBarrackContextProc},
    {8, 8, &GUI_Hud::GuiDlgSmallTempleContextProc},
    {9, 9, &GUI_Hud::GuiDlgVehicleProductionContextProc},
    {10, 10, &GUI_Hud::GuiDlgResidenceContextProc},
    {18, 18, &GUI_Hud::GuiDlgSoldierContextProc},
    {19, 19, &GUI_Hud::GuiDlgSpecialistsContextProc},
    {20, 20, &GUI_Hud::GuiDlgVehiclesContextProc},
    // The three kinds of load share one frame; the menu tells them apart.
    {21, 21, &GUI_Hud::GuiDlgVehicleLoadContextProc},
    {22, 21, &GUI_Hud::GuiDlgVehicleLoadContextProc},
    {24, 21, &GUI_Hud::GuiDlgVehicleLoadContextProc},
    {23, 23, &GUI_Hud::GuiDlgFerryLoadContextProc},
    {26, 26, &GUI_Hud::GuiDlgMagicContextProc},
};

constexpr int kBuildMenuDialog = 28;
constexpr int kResourceBarDialog = 37;

// In these dialogs the info box takes touches and toggles the top bar. GUI_Hud::Release tests the
// same four ids, so both lists must change together.
bool TopBarDialog(int dialog)
{
    return dialog == 18 || dialog == 19 || dialog == 20 || dialog == 26;
}

// The setting lives in the movie as a root variable. A missing movie, root or variable reads as
// off.
bool TopBarOn(VazeziRU* movie)
{
    swfrt::as_value v;
    swfrt::character* root = movie ? movie->GetFlashRoot() : nullptr;
    return root && root->get_member("_bIsTopBarOn", &v) && v.to_bool();
}

} // namespace

// The event carries a record handle, and the record's kind chooses the dialog. A handle that finds
// no record is ignored.
void GUI_Hud::HandleMsgOpenContextMenu(CEvn_Event& event)
{
    const CInfoExchange* record = InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam));
    if (!record)
        return;
    if (record->m_iInfoKind == kBuildMenuDialog) {
        UpdateBuildMenu();
        return;
    }
    for (const SDialog& d : kDialogs)
        if (d.dialog == record->m_iInfoKind) {
            // Passes the frame, not the id, so m_iDialogId becomes 21 for loads 22 and 24. Their
            // procedure reads the real kind from the record.
            OpenContextMenu(d.frame, d.procedure);
            return;
        }
}

void GUI_Hud::HandleMsgRefreshContextMenu(CEvn_Event& event)
{
    const CInfoExchange* record = InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam));
    if (!record)
        return;
    if (record->m_iInfoKind == kResourceBarDialog)
        UpdateResourceBar();
    else if (record->m_iInfoKind == kBuildMenuDialog)
        UpdateBuildMenu();
    // The open menu is redrawn in mode 1 whatever kind of record changed, the resource bar's
    // included.
    if (m_pContextProc)
        (this->*m_pContextProc)(1, 0, 0);
}

// Closes the frame and forgets its procedure. With no menu open it still runs the movie's close
// callback, but leaves the tooltip alone.
void GUI_Hud::UnbindContextMenu()
{
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "closeContextMenu", nullptr, 0);
    if (m_pContextProc)
        SetToolTipText(nullptr);
    if (ContextMenusClip())
        ContextMenusClip()->set_visible(false);
    // Dropped with the menu, so that a later FocusOut can't bring the closed menu's tooltip back.
    m_pContextToolTipText = nullptr;
    // From here on, refreshes and button commands no longer reach the old menu.
    m_pContextProc = nullptr;
}

void GUI_Hud::CloseContextMenu()
{
    UnbindContextMenu();
}

// Opens in a fixed order: old menu out, frame in, procedure bound and called with mode 0, then the
// box placed. A null procedure leaves the frame shown with nothing bound to it.
void GUI_Hud::OpenContextMenu(int dialog, ContextProc procedure)
{
    // Set ahead of the checks, so the id is stored even if the movie isn't ready.
    m_iDialogId = dialog;
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    UnbindContextMenu();
    m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "closeAllMenus", nullptr, 0);
    if (ContextMenusClip()) {
        // The frame changes before InfoBox() is asked for, since the box belongs to the frame on
        // show.
        m_pOwner->GotoFrame(ContextMenusClip(), dialog, false);
        ContextMenusClip()->set_visible(true);
    }
    // Looked up at each use: each frame may have an info box of its own.
    if (swfrt::character* box = InfoBox()) {
        box->set_handles_mouse(false);  // touches pass through it
        box->set_visible(true);
    }
    m_pContextProc = procedure;
    if (!procedure)
        return;
    (this->*procedure)(0, 0, 0);
    if (InfoBox() && TopBarDialog(dialog)) {
        // A release on it toggles the top bar.
        InfoBox()->set_handles_mouse(true);
        // Puts the box at rest in its present state. Release uses "show" and "hide" instead when
        // the player toggles it.
        m_pOwner->GotoFrame(InfoBox(), TopBarOn(m_pOwner) ? "showed" : "hided", false);
    }
    // Needs the procedure and m_iDialogId set, because it checks both.
    UpdateContextMenuPosition();
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->TutorialChangeControlsState("HUD.ContextMenus");
}

// Moves the info box to the first selected object. Further objects in the selection have no
// influence.
void GUI_Hud::UpdateContextMenuPosition()
{
    if (!InfoBox() || !m_pContextProc || CInputProcessor::m_vSelection.empty() || !m_pOwner || !g_pGfxEngine)
        return;
    const IEntity* entity = CMapObjectMgr::GetEntity(CInputProcessor::m_vSelection.front());
    if (!entity)
        return;
    int sx = 0, sy = 0;
    const int kind = entity->m_uKind;
    const int type = entity->m_uType;
    // Kind 8 is placed by its map indices. The kinds in the next branch go by entity id, through
    // the call for moving entities.
    if (kind == 8) {
        g_pGfxEngine->GetScreenOffsetsByMapIndices(entity->X(), entity->Y(), sx, sy);
    } else if (((kind == 2 || kind == 4) && (type == 5 || type == 3 || (type == 2 && m_iDialogId == 23))) ||
               (kind == 1 && type == 60)) {
        g_pGfxEngine->GetMovingEntityScreenOffsets(entity->m_uId, sx, sy);
    } else {
        // For other objects the box stays where the frame put it.
        return;
    }
    m_pOwner->SetPosition(InfoBox(), sx, sy);
}
