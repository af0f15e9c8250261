#pragma once
// GUI_Hud: the in-game heads-up display, on the menu stack for the whole
// game. It carries the build menu, the minimap, the message window, the
// resource bar, the tooltips, the context menus of the selection, the zoom
// slider, the drag controls of a placement and the deselect button. Its
// buttons' fscommands become GUI input messages and GUI events (the command
// table, GUI_HudCommands.cpp); the logic's GUI events drive its widgets
// (GUI_HudWidgets.cpp) and context menus (GUI_HudContextMenus.cpp).
#include <cstdint>
#include <string>

#include "Menus/GUI_Base.h"

class CEvn_Event;
namespace swfrt {
struct render_state;
}
class CInfoExchange;
struct SSentMessage;

class GUI_Hud : public GUI_Base {
public:
    // A context menu's procedure: mode 0 init, 1 refresh, 2 command (with
    // the command id and its argument); false without an event engine.
    using ContextProc = bool (GUI_Hud::*)(int mode, int command, int argument);

    struct SDragControls {
        int x = 0;
        int y = 0;
        unsigned colour = 0;
        bool visible = false;
        bool yesDisabled = false;
    };

    // Zoom values (16.16 fixed point).
    static constexpr int kMinTriSize = 4 << 16;
    static constexpr int kMaxTriSize = 32 << 16;
    static constexpr int kDefaultTriSize = 16 << 16;
    // Two presses on the zoom knob this close reset the zoom.
    static constexpr uint32_t kDoubleTapTime = 200;
    static constexpr int kConfirmDemolishText = 1782;

    static GUI_Hud* GetInstance();

    void Create() override;
    using GUI_Base::Update;
    void Update(int ms) override;
    void OnEvent(VazeziRU::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;
    // At each game start, before the HUD is pushed.
    void Reset();
    void SetDeselectButtonVisibility(bool visible);
    void SetBottomButtonsVisibility(bool visible);

    // Events 602, 603 and 604: lparam is the information record's handle;
    // an unknown handle is ignored.
    void HandleMsgOpenContextMenu(CEvn_Event& event);
    void HandleMsgRefreshContextMenu(CEvn_Event& event);
    void OpenContextMenu(int dialog, ContextProc procedure);
    void CloseContextMenu();
    void UpdateContextMenuPosition();

    // Widgets.
    void SetToolTipText(const char* text);
    void SetUpperToolTipText(const char* text);
    void SetZoomSliderPosition(int zoom);
    void SetDragControls(int x, int y, unsigned colour, bool visible, bool yesDisabled);
    void SetMessagesPointer(const SSentMessage* list, int count, bool shown);
    // The music player's play button and title (the media browser calls
    // them after a song tap); nothing without a sound manager.
    void IPod_SetCurrentPlayStatus();
    void IPod_SetCurrentTrack(bool force);
    const std::string& GetCurrentTrack() const { return m_sTrack; }
    void UpdateMessageWindow();
    // Null hides the tutorial message.
    void SetTutorialMessage(const char* text);
    void UpdateResourceBar();
    void SetBuildingBtnMarker(int type) { m_iBuildingBtnMarker = type; }
    // Every control of the table enabled, its red arrow on frame 0.
    void ResetControlMarks();

    // The build menu.
    void InitBuildMenu(int category);
    void UpdateBuildMenu();
    // The job overview's unit types for the local race.
    static void InitHomlingStatistic();
    // Draws the minimap at the marker clip's screen position.
    static void DisplayMinimapCallback(swfrt::render_state& state, void* user);

    // What the HUD shows, for its callers and checks.
    ContextProc GetContextProc() const { return m_pContextProc; }
    int GetDialogId() const { return m_iDialogId; }
    const SDragControls& GetDragControls() const { return m_sDrag; }
    const SSentMessage* GetMessages() const { return m_pMessages; }
    int GetMessageCount() const { return m_iMessageCount; }
    int GetMessageIndex() const { return m_iMessageIndex; }
    int GetBuildingBtnMarker() const { return m_iBuildingBtnMarker; }
    const char* GetToolTipText() const { return m_pToolTipText; }
    int GetSelectedSpell() const { return m_iSelectedSpell; }
    // The local player's race (0 Roman, 1 Viking, 2 Maya, 3 the fourth).
    static int LocalRace();

    // The context procedures, one per dialog of the table.
    bool GuiDlgBuildingContextProc(int mode, int command, int argument);
    bool GuiDlgBuildingSiteContextProc(int mode, int command, int argument);
    bool GuiDlgResourceCollectorProc(int mode, int command, int argument);
    bool GuiDlgResourceUpgradeProc(int mode, int command, int argument);
    bool GuiDlgMilitaryBuildingContextProc(int mode, int command, int argument);
    bool GuiDlgPortContextProc(int mode, int command, int argument);
    bool GuiDlgStorageContextProc(int mode, int command, int argument);
    bool GuiDlgBarrackContextProc(int mode, int command, int argument);
    bool GuiDlgSmallTempleContextProc(int mode, int command, int argument);
    bool GuiDlgVehicleProductionContextProc(int mode, int command, int argument);
    bool GuiDlgResidenceContextProc(int mode, int command, int argument);
    bool GuiDlgSoldierContextProc(int mode, int command, int argument);
    bool GuiDlgSpecialistsContextProc(int mode, int command, int argument);
    bool GuiDlgVehiclesContextProc(int mode, int command, int argument);
    bool GuiDlgVehicleLoadContextProc(int mode, int command, int argument);
    bool GuiDlgFerryLoadContextProc(int mode, int command, int argument);
    bool GuiDlgMagicContextProc(int mode, int command, int argument);

private:
    GUI_Hud();
    swfrt::character* Below(const char* path) const;
    // The HUD's clips, looked up at each use: a frame change of the movie
    // may replace a character, so none is kept.
    swfrt::character* MinimapMarker() const { return Below("Minimap.MinimapImage.marker"); }
    swfrt::character* ContextMenusClip() const { return Below("ContextMenus"); }
    swfrt::character* InfoBox() const { return Below("ContextMenus.InfoBox"); }
    swfrt::character* ToolTipClip() const { return Below("ToolTip"); }
    swfrt::character* UpperToolTipClip() const { return Below("UpperToolip"); }
    swfrt::character* DragControlClip() const { return Below("DragControl"); }
    swfrt::character* ResourceBarClip() const { return Below("ResourceBar"); }
    swfrt::character* MediaPlayerClip() const { return Below("MediaPlayer"); }
    // Commands (GUI_HudCommands.cpp).
    void CommandDrag(bool yes);
    void CommandMessages(const char* args);
    void CommandMediaPlayer(const char* args);
    // Touches (GUI_HudWidgets.cpp).
    void FocusIn(VazeziRU::Event& event);
    void FocusOut(VazeziRU::Event& event);
    void Release(VazeziRU::Event& event);
    // Context menus.
    void UnbindContextMenu();
    void ShowBuildingTooltip(int race, int type);
    // Unit menus (GUI_HudUnitMenus.cpp): the race of the picture frames (a
    // race without pictures takes the first), clips below the info box and
    // the buttons, a panel slot shown with its picture and count or hidden.
    static int PictureRace();
    swfrt::character* InBox(const std::string& path) const;
    swfrt::character* InButtons(const std::string& path) const;
    static void SetShown(swfrt::character* clip, bool shown);
    void ShowPanelSlot(swfrt::character* panel, int slot, int frame, int count);
    void UpdateSoldierContext();
    void UpdateMagicContext();
    void LoadOrUnload(int command);
    void SwitchProduction(const CInfoExchange& record);

    ContextProc m_pContextProc = nullptr;
    swfrt::character* m_pToolTipOwner = nullptr;
    swfrt::character* m_pUpperToolTipOwner = nullptr;
    int m_iBuildingBtnMarker = 0;
    const char* m_pToolTipText = nullptr;
    const char* m_pContextToolTipText = nullptr;
    bool m_bSelectionButtons = true;
    const SSentMessage* m_pMessages = nullptr;
    int m_iMessageCount = 0;
    int m_iMessageIndex = -1;
    int m_iDialogId = 0;
    float m_fMinimapGrabX = 0;
    float m_fMinimapGrabY = 0;
    bool m_bMinimapDragged = false;
    uint32_t m_uLastReleaseTime = 0;
    uint32_t m_uMediaActivityTime = 0;
    int m_iSelectedSpell = -1;
    std::string m_sTrack;  // the title shown, at most 255 characters
    SDragControls m_sDrag;
};
