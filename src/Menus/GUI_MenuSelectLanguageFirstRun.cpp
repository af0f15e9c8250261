/*
 * Applies the language picked on the first start without a question. The setting is stored and
 * saved first, then the strings are replaced and the movie localized again, and at the end the
 * menu moves on and the music starts.
 */
#include "Menus/GUI_MenuSelectLanguageFirstRun.h"

#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GUI_MenuConfirm.h"
#include "Menus/GUI_MenuSelectLanguage.h"
#include "Menus/GuiOptionsCommon.h"
#include "main/GameSettings.h"
#include "main/ISoundManager.h"
#include "main/States/GameState.h"

namespace {

constexpr int kMenuRace = 4;
constexpr int kStartMenuStyle = 4;

} // namespace

GUI_MenuSelectLanguageFirstRun::GUI_MenuSelectLanguageFirstRun() : GUI_Base("MenuSelectLanguageFirstRun") {}

GUI_MenuSelectLanguageFirstRun* GUI_MenuSelectLanguageFirstRun::GetInstance()
{
    static GUI_MenuSelectLanguageFirstRun instance;
    return &instance;
}

void GUI_MenuSelectLanguageFirstRun::OnFSCommand(const char* command, const char* args)
{
    if (!command || strcasecmp(command, "language") != 0) {
        GUI_Base::OnFSCommand(command, args);
        return;
    }
    // Cleared before either branch saves, and for any code, even one that is not known.
    CGameSettings::m_iFirstRun = 0;
    CGameSettings::m_bNeedDisplayLangScreen = false;
    const int language = GUI_MenuSelectLanguage::LanguageOfCode(args);
    // Kept before the setting is overwritten, since the glyph test below needs both the old and
    // the new language.
    const int old = CGameSettings::m_iLanguage;
    CGUIManager* gui = CGUIManager::Instance();
    if (language >= 0 && language != old) {
        CGameSettings::m_iLanguage = language;
        GuiOptions::SaveSettings();
        const int glyphs = GUI_MenuConfirm::kGlyphCacheLanguage;
        // A change between two other languages keeps the caches.
        if ((language == glyphs || old == glyphs) && GuiServices().ClearGlyphCaches)
            GuiServices().ClearGlyphCaches();
        if (GuiServices().ReplaceStringEngine)
            GuiServices().ReplaceStringEngine(language);
        // Has to follow the new string engine, or the texts would be filled from the old language.
        if (gui)
            gui->ProcessLocalization();
    } else {
        // The language stays as it was, but the cleared flags above still call for a save.
        GuiOptions::SaveSettings();
    }
    if (gui && gui->GetMovie())
        gui->GetMovie()->SwitchMenu("Splash");
    // Race and style are set even without a sound manager, and match the music asked for below.
    CGameState::s_iRace = kMenuRace;
    CGameState::s_iStyle = kStartMenuStyle;
    if (g_pSoundManager)
        g_pSoundManager->PlayBackgroundMusic(kMenuRace, kStartMenuStyle, nullptr);
}
