#pragma once
// GUI_MenuHelp: the manual, 35 pages turned forwards and backwards round
// the end. Its unit, vehicle and building pictures follow the local
// player's race through three movie globals; "Back" goes to the first page
// and from there to the page it came from (the pause menu in a game).
#include "Menus/GUI_Base.h"

class GUI_MenuHelp : public GUI_Base {
public:
    static constexpr int kPageCount = 35;

    static GUI_MenuHelp* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;

    int GetPage() const { return m_iPage; }

private:
    GUI_MenuHelp();
    void UpdateCurrentPage();

    int m_iPage = 0;
};
