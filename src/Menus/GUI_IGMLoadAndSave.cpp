/*
 * Hands out the page's single instance; its behaviour all comes from GUI_Base.
 */
#include "Menus/GUI_IGMLoadAndSave.h"

GUI_IGMLoadAndSave::GUI_IGMLoadAndSave() : GUI_Base("IGMLoadAndSave") {}

GUI_IGMLoadAndSave* GUI_IGMLoadAndSave::GetInstance()
{
    static GUI_IGMLoadAndSave instance;
    return &instance;
}
