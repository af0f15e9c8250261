#pragma once
// GUI_MenuMissionEnd: the end of a mission above the still visible, paused
// game: when the local player won (event 613) the frame of the result the
// end of game kept with the GUI manager (the campaign's progress), else
// frame 0. "endmission" closes every menu and lets
// the shell switch to the state the end of game queued (the statistics).
#include "Menus/GUI_Base.h"

class GUI_MenuMissionEnd : public GUI_Base {
public:
    static GUI_MenuMissionEnd* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;
    bool IsWon() const { return m_bWon; }
    int GetWonFrame() const { return m_iWonFrame; }

private:
    GUI_MenuMissionEnd();

    bool m_bWon = false;
    int m_iWonFrame = 0;
};
