#pragma once
// What the options pages share: whether a game runs, a string's text and
// the settings written.
#include "Menus/GuiServices.h"

namespace GuiOptions {

inline bool InGame()
{
    return GuiServices().IsGameRunning && GuiServices().IsGameRunning();
}

inline const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

inline void SaveSettings()
{
    if (GuiServices().SaveSettings)
        GuiServices().SaveSettings();
}

} // namespace GuiOptions
