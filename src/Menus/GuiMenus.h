#pragma once
// The 33 menus of the game, each a singleton bound to the root clip of its
// name, in the order the GUI manager creates them. Until a menu's own
// behaviour is built it is a plain GUI_Base; each then moves into a file of
// its own, as the HUD, the side bar and the confirm dialog have.
#include "Menus/GUI_Base.h"
#include "Menus/GUI_BuildInfo.h"
#include "Menus/GUI_FadeScreen.h"
#include "Menus/GUI_Hud.h"
#include "Menus/GUI_IGMLoadAndSave.h"
#include "Menus/GUI_IGMObjective.h"
#include "Menus/GUI_IGMSave.h"
#include "Menus/GUI_Loading.h"
#include "Menus/GUI_Logos.h"
#include "Menus/GUI_MenuBriefing.h"
#include "Menus/GUI_MenuCampaign.h"
#include "Menus/GUI_MenuCampaign3x3.h"
#include "Menus/GUI_MenuCampaignDark.h"
#include "Menus/GUI_MenuCampaignRoman.h"
#include "Menus/GUI_MenuCheats.h"
#include "Menus/GUI_MenuConfirm.h"
#include "Menus/GUI_MenuCredits.h"
#include "Menus/GUI_MenuHelp.h"
#include "Menus/GUI_MenuHistory.h"
#include "Menus/GUI_MenuInfo.h"
#include "Menus/GUI_MenuLoad.h"
#include "Menus/GUI_MenuMain.h"
#include "Menus/GUI_MenuMediaLibrary.h"
#include "Menus/GUI_MenuMissionEnd.h"
#include "Menus/GUI_MenuOptions.h"
#include "Menus/GUI_MenuOptionsAutosave.h"
#include "Menus/GUI_MenuOptionsSound.h"
#include "Menus/GUI_MenuPause.h"
#include "Menus/GUI_MenuSelectLanguage.h"
#include "Menus/GUI_MenuSelectLanguageFirstRun.h"
#include "Menus/GUI_MenuStatistic.h"
#include "Menus/GUI_Saving.h"
#include "Menus/GUI_Sidebar.h"
#include "Menus/GUI_Splash.h"

// Each menu's GetInstance in creation order.
inline constexpr int kGuiMenuCount = 33;
using GuiMenuFactory = GUI_Base* (*)();
extern const GuiMenuFactory kGuiMenuFactories[kGuiMenuCount];
