/*
 * Supplies the constructor and singleton accessor for the menus that add no behaviour here, and
 * the table through which the menus are created. Each row is a captureless lambda that calls one
 * menu's GetInstance and returns it as a GUI_Base pointer. No menu is built by the table itself:
 * construction happens when a row is first called, and later calls give the same object.
 */
#include "Menus/GuiMenus.h"

// Expands to a constructor that hands the clip name to GUI_Base and a GetInstance around a
// function-local static. The static is constructed once, on the first call, and lives until the
// program ends, so callers may keep the pointer but must not delete it. The class itself must
// already be declared with both members in its header, since the macro only defines them.
#define GUI_DEFINE_MENU(Class, clip)  \
    Class::Class() : GUI_Base(clip) {} \
    Class* Class::GetInstance()      \
    {                                \
        static Class instance;       \
        return &instance;            \
    }

// The clip name is the class name without its GUI_ prefix, so GUI_MenuMain binds to "MenuMain".
// The order of these lines has no effect; creation order comes from the table below.
GUI_DEFINE_MENU(GUI_Logos, "Logos")
GUI_DEFINE_MENU(GUI_Splash, "Splash")
GUI_DEFINE_MENU(GUI_MenuMain, "MenuMain")
GUI_DEFINE_MENU(GUI_MenuCampaign, "MenuCampaign")
GUI_DEFINE_MENU(GUI_MenuCampaign3x3, "MenuCampaign3x3")
GUI_DEFINE_MENU(GUI_MenuCampaignDark, "MenuCampaignDark")
GUI_DEFINE_MENU(GUI_MenuCredits, "MenuCredits")
GUI_DEFINE_MENU(GUI_MenuInfo, "MenuInfo")
GUI_DEFINE_MENU(GUI_MenuHelp, "MenuHelp")
GUI_DEFINE_MENU(GUI_MenuHistory, "MenuHistory")

const GuiMenuFactory kGuiMenuFactories[kGuiMenuCount] = {
    [] { return static_cast<GUI_Base*>(GUI_Logos::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_Splash::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuMain::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuOptions::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuOptionsAutosave::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuOptionsSound::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuSelectLanguage::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuSelectLanguageFirstRun::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuCampaign::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuCampaign3x3::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuCampaignRoman::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuCampaignDark::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuBriefing::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_Loading::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_Saving::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_FadeScreen::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_Hud::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_BuildInfo::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_Sidebar::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuPause::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuCheats::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuMissionEnd::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuLoad::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_IGMLoadAndSave::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_IGMSave::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuStatistic::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuConfirm::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuMediaLibrary::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuCredits::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_IGMObjective::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuInfo::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuHelp::GetInstance()); },
    [] { return static_cast<GUI_Base*>(GUI_MenuHistory::GetInstance()); },
};
