#include "Menus/GuiServices.h"

#include "Menus/GUIManager.h"
#include "Menus/GuiTutorialMarks.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "main/GameData.h"
#include "main/GameStateHandler.h"
#include "main/States/GameState.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "platform/DataFolder.h"
#include "main/States/StateGame.h"
#include "main/StringEngine.h"
#include "platform/TouchScreenPalmPre.h"

namespace {

CStateGame* RunningGame()
{
    return dynamic_cast<CStateGame*>(CGameStateHandler::m_s_pCurrentState);
}

const char* DefaultGetString(int id)
{
    return g_pStringEngine ? g_pStringEngine->GetString(id) : "";
}

int DefaultGetDefineValue(const char* name)
{
    CConfigManager* config = CConfigManagerPtr::GetInstance();
    return config && name ? config->GetDefineValue(name) : 0;
}

bool DefaultIsGameRunning()
{
    return RunningGame() != nullptr;
}

bool DefaultIsTutorialGame()
{
    return RunningGame() && g_pGameData && g_pGameData->IsTutorial();
}

void DefaultSetMapInput(bool on)
{
    if (CStateGame* game = RunningGame())
        game->m_bMapInput = on ? 1 : 0;
}

void DefaultPauseGame()
{
    if (CStateGame* game = RunningGame())
        game->Pause(true);
}

void DefaultRefreshGUIControlStatus(int)
{
    if (s_cTutorialGuiDisabledControls == s_cTutorialGuiDisabledControlsPrev)
        return;
    s_cTutorialGuiDisabledControlsPrev = s_cTutorialGuiDisabledControls;
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->TutorialChangeControlsState(nullptr);
}

int DefaultGetTouchDisplacementY(int touch)
{
    return g_pTouchScreenEngine ? g_pTouchScreenEngine->getTouchDisplacement(touch).y : 0;
}

bool DefaultLoadTexture(const char* path, int& glName, int& width, int& height)
{
    ITexture* texture = g_pDriver ? g_pDriver->getTexture(path, 1) : nullptr;
    if (!texture || !texture->getGLTexture())
        return false;
    glName = static_cast<int>(texture->getGLTexture());
    width = texture->getSize().width;
    height = texture->getSize().height;
    return true;
}

bool DefaultIsTextureLoaded(const char* path)
{
    return g_pDriver && g_pDriver->findTexture(path);
}

void DefaultRemoveTexture(const char* path)
{
    if (!g_pDriver)
        return;
    if (ITexture* texture = g_pDriver->findTexture(path))
        g_pDriver->removeTexture(texture);
}

std::string DefaultDataPath(const char* name)
{
    return GetFileNameWrite(name);
}

SGuiServices DefaultServices()
{
    SGuiServices s;
    s.GetString = DefaultGetString;
    s.GetDefineValue = DefaultGetDefineValue;
    s.IsGameRunning = DefaultIsGameRunning;
    s.IsTutorialGame = DefaultIsTutorialGame;
    s.SetMapInput = DefaultSetMapInput;
    s.PauseGame = DefaultPauseGame;
    s.RefreshGUIControlStatus = DefaultRefreshGUIControlStatus;
    s.GetTouchDisplacementY = DefaultGetTouchDisplacementY;
    s.LoadTexture = DefaultLoadTexture;
    s.IsTextureLoaded = DefaultIsTextureLoaded;
    s.RemoveTexture = DefaultRemoveTexture;
    s.DataPath = DefaultDataPath;
    return s;
}

SGuiServices s_services = DefaultServices();

} // namespace

SGuiServices& GuiServices()
{
    return s_services;
}

void ResetGuiServices()
{
    s_services = DefaultServices();
}
