#pragma once
// GUI_MenuConfirm: the yes-or-no question. Event 605 gives it the question
// and the action to take on yes before the GUI manager pushes it.
#include <string>

#include "Menus/GUI_Base.h"

class GUI_MenuConfirm : public GUI_Base {
public:
    static GUI_MenuConfirm* GetInstance();

    void Init(const char* text, int action);
    const std::string& GetQuestion() const { return m_sQuestion; }
    int GetAction() const { return m_iAction; }

private:
    GUI_MenuConfirm();

    std::string m_sQuestion;
    int m_iAction = -1;
};
