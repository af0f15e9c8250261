#pragma once
// GUI_Hud: the in-game heads-up display. The GUI manager hands it the
// logic's GUI events; until the HUD's widgets are built it keeps what those
// events told it (the context menu's record, zoom, drag controls, message
// list, tutorial text, marked build button), and puts the tutorial's red
// arrows of the controls back at their start.
#include <string>

#include "Menus/GUI_Base.h"

class CEvn_Event;
class CInfoExchange;
struct SSentMessage;

class GUI_Hud : public GUI_Base {
public:
    struct SDragControls {
        int x = 0;
        int y = 0;
        unsigned colour = 0;
        bool visible = false;
        bool yesDisabled = false;
    };

    static GUI_Hud* GetInstance();

    // Events 602 and 604: lparam is the information record's handle; an
    // unknown handle is ignored.
    void HandleMsgOpenContextMenu(CEvn_Event& event);
    void HandleMsgRefreshContextMenu(CEvn_Event& event);
    void CloseContextMenu();
    void SetZoomSliderPosition(int zoom);
    void SetDragControls(int x, int y, unsigned colour, bool visible, bool yesDisabled);
    void SetMessagesPointer(const SSentMessage* list, int count, bool shown);
    // Null hides the tutorial message.
    void SetTutorialMessage(const char* text);
    void SetBuildingBtnMarker(int type) { m_iBuildingBtnMarker = type; }
    // Every control of the table enabled, its red arrow on frame 0.
    void ResetControlMarks();

    CInfoExchange* GetContextRecord() const { return m_pContextRecord; }
    CInfoExchange* GetRefreshedRecord() const { return m_pRefreshedRecord; }
    int GetZoom() const { return m_iZoom; }
    const SDragControls& GetDragControls() const { return m_sDrag; }
    const SSentMessage* GetMessages() const { return m_pMessages; }
    int GetMessageCount() const { return m_iMessageCount; }
    bool WereMessagesShown() const { return m_bMessagesShown; }
    bool HasTutorialMessage() const { return m_bTutorialMessage; }
    const std::string& GetTutorialMessage() const { return m_sTutorialMessage; }
    int GetBuildingBtnMarker() const { return m_iBuildingBtnMarker; }

private:
    GUI_Hud();

    CInfoExchange* m_pContextRecord = nullptr;
    CInfoExchange* m_pRefreshedRecord = nullptr;
    int m_iZoom = 0;
    SDragControls m_sDrag;
    const SSentMessage* m_pMessages = nullptr;
    int m_iMessageCount = 0;
    bool m_bMessagesShown = false;
    bool m_bTutorialMessage = false;
    std::string m_sTutorialMessage;
    int m_iBuildingBtnMarker = -1;
};
