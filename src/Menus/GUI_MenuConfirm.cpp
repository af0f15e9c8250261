#include "Menus/GUI_MenuConfirm.h"

GUI_MenuConfirm::GUI_MenuConfirm() : GUI_Base("MenuConfirm") {}

GUI_MenuConfirm* GUI_MenuConfirm::GetInstance()
{
    static GUI_MenuConfirm instance;
    return &instance;
}

void GUI_MenuConfirm::Init(const char* text, int action)
{
    m_sQuestion = text ? text : "";
    m_iAction = action;
}
