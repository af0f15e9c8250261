#pragma once
// GUI_MenuPause: the pause menu ("igm") that the game state pushes while
// the game is paused. While shown the movie takes touches without focus
// behaviour; "resume" resumes the game, "exit" asks whether to leave it.
#include "Menus/GUI_Base.h"

class GUI_MenuPause : public GUI_Base {
public:
    static constexpr int kQuitQuestion = 1781;
    static constexpr int kQuitAction = 3;

    static GUI_MenuPause* GetInstance();

    void Show() override;
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuPause();

    int m_iSavedInputBehavior = 0;
};
