/*
 * Sets up the front end: the constructor picks the first menu from the low half of its parameter,
 * has the GUI load textures and, unless the language screen is due, starts the menu music. Events
 * then show the briefing or start a mission. Both work on the shared g_cBriefingSettings, which is
 * filled before the briefing menu is switched to.
 */
#include "main/States/StateMainMenu.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Trace.h"
#include "main/GameSettings.h"
#include "main/IGUIManager.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/States/BriefingSettings.h"

CStateMainMenu* g_pMenuMain = nullptr;

CGameState* CStateMainMenu::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateMainMenu with param = %d", StateParam(param));
    return new CStateMainMenu(param);
}

CStateMainMenu::CStateMainMenu(void* param)
    : m_iMode(static_cast<int>(reinterpret_cast<uintptr_t>(param) & 0xFFFF))
{
    g_pMenuMain = this;
    if (g_pGfxManager)
        g_pGfxManager->UnloadAllSprites();

    // Mode 0 skips LoadTextures here altogether, while modes 2 and 5 call it in their own case. An
    // unknown mode still loads the textures although it switches to no menu.
    bool loadTextures = m_iMode != 0;
    switch (m_iMode) {
    case 0:
        if (CGameSettings::m_bNeedDisplayLangScreen) {
            SwitchShellMenu(SHELL_MENU_SELECT_LANGUAGE_FIRST_RUN);
        } else {
            CGameSettings::m_iFirstRun = 0;
            CGameSettings::Save();
            SwitchShellMenu(SHELL_MENU_SPLASH);
        }
        break;
    case 1:
        SwitchShellMenu(SHELL_MENU_MAIN);
        break;
    case 2:
    case 5:
        if (g_pGUIManager)
            g_pGUIManager->LoadTextures(2);
        loadTextures = false;  // loaded already
        break;
    case 3:
        SwitchShellMenu(SHELL_MENU_CAMPAIGN_ROMAN);
        break;
    case 4:
        SwitchShellMenu(SHELL_MENU_CAMPAIGN_3X3);
        break;
    case 8:
        SetUpBriefing(static_cast<unsigned int>(reinterpret_cast<uintptr_t>(param) >> 16));
        SwitchShellMenu(SHELL_MENU_BRIEFING);
        break;
    default:
        CTrace::Print("MainMenu: Unknown Command!!");
        break;
    }
    if (loadTextures && g_pGUIManager)
        g_pGUIManager->LoadTextures(2);

    if (!CGameSettings::m_bNeedDisplayLangScreen) {
        if (g_pSoundManager)
            g_pSoundManager->PlayBackgroundMusic(4, 4, nullptr);
        CGameState::s_iRace = 4;
        CGameState::s_iStyle = 4;
    }
}

CStateMainMenu::~CStateMainMenu()
{
    // If another instance has since put itself in g_pMenuMain, its pointer has to survive the
    // destruction of this one.
    if (g_pMenuMain == this)
        g_pMenuMain = nullptr;
}

void CStateMainMenu::SetUpBriefing(unsigned int high)
{
    SBriefingSettings& b = g_cBriefingSettings;
    // Zero means that no new mission was given, so the record set before is reused and
    // InitBriefing goes by its type.
    if (high == 0) {
        InitBriefing();
        return;
    }
    // Parameter 0x01030008 arrives here as 0x0103: race 1, mission 3, a campaign briefing. With
    // mission 2 it would be a tutorial one.
    const int race = static_cast<int>((high >> 8) & 0xFF);
    const int mission = static_cast<int>(high & 0xFF);
    b.m_iCampaignRace = race;
    b.m_iMission = mission;
    b.m_iBriefingType = race == 1 && mission <= 2 ? SBriefingSettings::kTypeTutorial : SBriefingSettings::kTypeCampaign;
    b.m_ucPage = 0;
    InitBriefingTexts();
}

void CStateMainMenu::InitBriefingTexts()
{
    // A mission outside the tables leaves the texts as they are.
    FillBriefingTexts(g_cBriefingSettings);
}

void CStateMainMenu::InitBriefing()
{
    SBriefingSettings& b = g_cBriefingSettings;
    b.m_ucPage = 0;
    if (b.m_iBriefingType == SBriefingSettings::kTypeCampaign || b.m_iBriefingType == SBriefingSettings::kTypeTutorial) {
        InitBriefingTexts();
    } else {
        // With race 0 a later StartCampaignMission finds no map name and leaves the menu as it is.
        b.m_iTitleTextId = b.m_iStoryTextId = b.m_iObjectiveTextId = b.m_iFourthTextId = 0;
        b.m_iCampaignRace = 0;
    }
}

int CStateMainMenu::OnEvent(CEvn_Event& event)
{
    switch (event.m_uiType) {
    case EventType::kShowBriefing:
        SetUpBriefing(0);
        SwitchShellMenu(SHELL_MENU_BRIEFING);
        return 1;
    case EventType::kStartCampaignMission:
        // The event counts as handled even when no mission could be started.
        StartCampaignMission();
        return 1;
    case EventType::kStartTutorial:
        StartTutorial();
        return 1;
    default:
        return 0;
    }
}
