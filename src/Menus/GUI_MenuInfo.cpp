/*
 * Supplies the single "MenuInfo" page and leaves its behaviour to the base class.
 */
#include "Menus/GUI_MenuInfo.h"

GUI_MenuInfo::GUI_MenuInfo() : GUI_Base("MenuInfo") {}

GUI_MenuInfo* GUI_MenuInfo::GetInstance()
{
    static GUI_MenuInfo instance;
    return &instance;
}
