/*
 * Hands out the logo screen's single instance; GUI_Base does the rest.
 */
#include "Menus/GUI_Logos.h"

GUI_Logos::GUI_Logos() : GUI_Base("Logos") {}

GUI_Logos* GUI_Logos::GetInstance()
{
    static GUI_Logos instance;
    return &instance;
}
