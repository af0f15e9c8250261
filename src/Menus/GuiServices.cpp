/*
 * Connects the menus to the game's subsystems through one table of function pointers.
 * DefaultServices fills an SGuiServices with small adapters that reach the running game and the
 * sound, texture, touch and string engines through globals. s_services holds the table in force,
 * and GuiServices hands it out by reference, so a replaced entry takes effect for every later
 * caller. Adapters that test a global pointer and find it null do nothing or return an empty
 * value.
 */
#include "Menus/GuiServices.h"

#include "Menus/GUIManager.h"
#include "Menus/GUI_MenuSelectLanguage.h"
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
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/ISoundManager.h"
#include "main/SaveGameContext.h"
#include "main/States/BriefingSettings.h"
#include "main/States/StateMainMenu.h"
#include "platform/DeviceFunctions.h"
#include "Menus/VazeziRU.h"
#include "logic/IGameScriptManager.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/building/BuildingMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/Magic.h"
#include "main/States/StateLoadGame.h"
#include "mapobjects/VehicleMgr.h"

namespace {

// Null when there is no current state, since dynamic_cast passes null through, and also when the
// state is of another type. The adapters that act on the game rely on this to do nothing outside
// one.
CStateGame* RunningGame()
{
    return dynamic_cast<CStateGame*>(CGameStateHandler::m_s_pCurrentState);
}

const char* DefaultGetString(int id)
{
    return g_pStringEngine ? g_pStringEngine->GetString(id) : "";
}

// A missing config manager or a null name gives 0, which a caller cannot tell from a define whose
// value is 0.
int DefaultGetDefineValue(const char* name)
{
    CConfigManager* config = CConfigManagerPtr::GetInstance();
    return config && name ? config->GetDefineValue(name) : 0;
}

bool DefaultIsGameRunning()
{
    return RunningGame() != nullptr;
}

// Game data alone is not enough: without a running CStateGame the answer is false, whatever
// g_pGameData holds.
bool DefaultIsTutorialGame()
{
    return RunningGame() && g_pGameData && g_pGameData->IsTutorial();
}

void DefaultSetMapInput(bool on)
{
    if (CStateGame* game = RunningGame())
        game->m_bMapInput = on ? 1 : 0;
}

// The argument true here and false in DefaultPauseQuiet is the only difference between the two.
void DefaultPauseGame()
{
    if (CStateGame* game = RunningGame())
        game->Pause(true);
}

// The argument is ignored. The controls are refreshed only when TakeTutorialControlChange reports
// a change, so other calls leave them alone.
void DefaultRefreshGUIControlStatus(int)
{
    if (!TakeTutorialControlChange())
        return;
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->TutorialChangeControlsState(nullptr);
}

int DefaultGetTouchDisplacementY(int touch)
{
    return g_pTouchScreenEngine ? g_pTouchScreenEngine->getTouchDisplacement(touch).y : 0;
}

// The three outputs are written only on success. A texture object without a GL name counts as a
// failure too, because the caller could not draw with it.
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

// Looks the path up with findTexture, where the loader uses getTexture, and skips the removal when
// nothing is found.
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

void DefaultPauseQuiet()
{
    if (CStateGame* game = RunningGame())
        game->Pause(false);
}

void DefaultResumeGame()
{
    if (CStateGame* game = RunningGame())
        game->Resume();
}

void DefaultStopMusicAndSounds()
{
    if (g_pSoundManager) {
        g_pSoundManager->StopMusic();
        g_pSoundManager->StopSounds();
    }
}

void DefaultClearTouches()
{
    if (g_pTouchScreenEngine)
        g_pTouchScreenEngine->clear();
}

int DefaultBriefingTextId()
{
    return g_cBriefingSettings.m_iStoryTextId;
}

int DefaultGetLanguage()
{
    return CGameSettings::m_iLanguage;
}

// Stores and saves the number only. The string engine is not touched here, so a language switch
// needs ReplaceStringEngine as well.
void DefaultSetLanguage(int language)
{
    CGameSettings::m_iLanguage = language;
    CGameSettings::Save();
}

void DefaultReplaceStringEngine(int language)
{
    delete g_pStringEngine;
    // The pointer stays null while the new engine is built, so DefaultGetString returns an empty
    // text in that time, or after a constructor that throws, instead of using the deleted object.
    g_pStringEngine = nullptr;
    g_pStringEngine = new CStringEngine(language);
}

// Resets and saves the stored values only. DefaultApplyOrientationAndVolumes has to run afterwards
// to pass them on to the screen and the sound manager.
void DefaultResetSettings()
{
    CGameSettings::Reset();
    CGameSettings::Save();
}

void DefaultApplyOrientationAndVolumes()
{
    CGameStateHandler::ChangeScreenOrientation();
    if (g_pSoundManager) {
        g_pSoundManager->SetMusicVolume(CGameSettings::m_iMusicVolume);
        g_pSoundManager->SetSoundVolume(CGameSettings::m_iSoundFXVolume);
    }
}

const char* DefaultSaveName()
{
    return g_cSaveGameContext.m_strName.c_str();
}

// Takes the short save name; GetFullSaveGameName turns it into the full one that PreLoadGame
// expects.
bool DefaultPreLoadSave(const char* name)
{
    return CStateMainMenu::PreLoadGame(CGameRun::GetFullSaveGameName(name));
}

void DefaultStartSave()
{
    // The autosave state and the blocked map input are set before Resume, so the game does not run
    // on without them.
    if (CStateGame* game = RunningGame()) {
        game->m_iAutosaveState = 2;
        game->m_bMapInput = 0;
        game->Resume();
    }
}

int DefaultInputState()
{
    return g_cInputProcessor.GetState();
}

void DefaultSendLogicMessage(uint32_t type, uint32_t wparam, uint32_t lparam)
{
    // The local player's number is filled in here, so a menu cannot name another player. Outside a
    // game the message is dropped.
    if (CStateGame* game = RunningGame())
        game->SendLogicMessage(type, wparam, lparam, static_cast<unsigned>(game->LocalPlayer()), nullptr, 0);
}

void DefaultSetTimeCompression(bool on)
{
    if (CStateGame* game = RunningGame())
        game->SetTimeCompression(on);
}

bool DefaultGhostScreenPosition(float& x, float& y)
{
    int sx = 0, sy = 0;
    // Converts the input processor's cursor cell to a screen position. On failure x and y keep the
    // caller's values.
    if (!g_pGfxEngine ||
        !g_pGfxEngine->GetScreenOffsetsByMapIndices(g_cInputProcessor.m_iCursorX, g_cInputProcessor.m_iCursorY, sx, sy))
        return false;
    x = static_cast<float>(sx);
    y = static_cast<float>(sy);
    return true;
}

// Goes straight to the building manager and does not test for a running game, so the caller has
// to.
void DefaultFastBuild(int x, int y, int type)
{
    g_cBuildingMgr.AddBuilding(x, y, CPlayerManager::m_iLocalPlayer, type, false);
}

void DefaultSetDragRectangle(int x0, int y0, int x1, int y1)
{
    if (CStateGame* game = RunningGame()) {
        // The corners are stored as given, without sorting: (50, 60, 10, 20) stays in that order.
        int* r = game->Touches().m_aiMarkerHitRect;
        r[0] = x0;
        r[1] = y0;
        r[2] = x1;
        r[3] = y1;
    }
}

void DefaultSetWorkAreaFlag()
{
    if (CStateGame* game = RunningGame())
        game->View().m_bWorkingArea = 1;
}

bool DefaultCursorObject(uint32_t handle, SGuiCursorObject& out)
{
    // The input processor has a single ghost, so one handle value is accepted; for others out
    // stays unchanged.
    if (handle != CGameView::kCursorObjectHandle)
        return false;
    const SGfxObject& ghost = g_cInputProcessor.m_sGfxObj;
    out.cellX = ghost.m_iX;
    out.cellY = ghost.m_iY;
    out.colour = static_cast<uint32_t>(ghost.m_iCostColour);
    out.visible = ghost.m_bShown != 0;
    out.yesDisabled = ghost.m_bFlag != 0;
    return true;
}

// An unknown unit type gives 0, the same answer as a unit that needs no tool.
int DefaultToolGood(int race, int type)
{
    const SHomlingInfo* info = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(race, type) : nullptr;
    return info ? info->m_uToolGood : 0;
}

bool DefaultSaveGameInfo(const char* name, std::string& text)
{
    // The reader fills the game's own string type, so the line is copied over afterwards. On
    // failure text keeps its old content.
    game_string line;
    if (!CStateLoadGame::GetSaveGameInfo(name, line))
        return false;
    text = line.c_str();
    return true;
}

int DefaultTouchTravelY(int touch)
{
    if (!g_pTouchScreenEngine)
        return 0;
    const auto* first = g_pTouchScreenEngine->getFirstTouchPoint(touch);
    const auto* now = g_pTouchScreenEngine->getTouchPoint(touch);
    // A touch that began at y 200 and is now at 170 gives -30. If either point is missing the
    // result is 0, the same as no movement.
    return first && now ? now->y - first->y : 0;
}

int DefaultPendingLanguage()
{
    const int pending = GUI_MenuSelectLanguage::GetInstance()->GetPendingLanguage();
    // A negative value means that the language page holds no choice, and the language setting is
    // used instead.
    return pending >= 0 ? pending : CGameSettings::m_iLanguage;
}

// Builds a fresh table on each call. An entry not assigned here would stay null through the
// struct's defaults, so a new service needs a line here too.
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
    s.PauseQuiet = DefaultPauseQuiet;
    s.ResumeGame = DefaultResumeGame;
    s.StopMusicAndSounds = DefaultStopMusicAndSounds;
    // A static function whose signature matches the entry goes in directly. The lambdas must stay
    // captureless, because the entries are plain function pointers.
    s.ResumeMusic = ISoundManager::ResumeMusic;
    s.ClearTouches = DefaultClearTouches;
    s.BriefingTextId = DefaultBriefingTextId;
    s.GetLanguage = DefaultGetLanguage;
    s.SetLanguage = DefaultSetLanguage;
    s.ReplaceStringEngine = DefaultReplaceStringEngine;
    s.ClearGlyphCaches = [] { VazeziRU::ClearFonts(nullptr); };
    s.DeleteAllSaves = CGameRun::DeleteAllSaves;
    s.ResetSettings = DefaultResetSettings;
    s.ApplyOrientationAndVolumes = DefaultApplyOrientationAndVolumes;
    s.ShowStatusBar = ShowStatusBar;
    s.SaveName = DefaultSaveName;
    s.PreLoadSave = DefaultPreLoadSave;
    s.StartSave = DefaultStartSave;
    s.InputState = DefaultInputState;
    s.DeselectAll = [] { g_cInputProcessor.DeSelectAllEx(); };
    s.SendLogicMessage = DefaultSendLogicMessage;
    s.SetTimeCompression = DefaultSetTimeCompression;
    s.GhostScreenPosition = DefaultGhostScreenPosition;
    s.FastBuild = DefaultFastBuild;
    s.SetDragRectangle = DefaultSetDragRectangle;
    s.SetWorkAreaFlag = DefaultSetWorkAreaFlag;
    s.CursorObject = DefaultCursorObject;
    // The event is sent only if the script manager counts at least one request for it.
    s.ScriptEventCall = [](int event) {
        if (g_pScriptMgr && g_pScriptMgr->RequestCount(event) > 0)
            g_pScriptMgr->SendGameEventCall(event, 0, nullptr);
    };
    s.CreateCheatResources = [](int kind, int x, int y, int player) {
        if (g_pScriptMgr)
            g_pScriptMgr->CreateCheatResources(kind, x, y, player);
    };
    s.ObjectsShift = [](int& x, int& y) { g_cInputProcessor.GetObjectsShift(x, y); };
    s.ReopenSelectionDialog = [] {
        if (!CInputProcessor::m_vSelection.empty())
            g_cInputProcessor.RequestDialog();
    };
    // The first five piles of the barracks dialog; empty slots good 0.
    s.BarracksSlots = [](int goods[5], int amounts[5]) {
        for (int i = 0; i < 5; ++i) {
            goods[i] = g_cBarracksInfo.m_aPiles[i].m_uGood;
            amounts[i] = g_cBarracksInfo.m_aPiles[i].m_uAmount;
        }
    };
    s.MilitaryPlaces = [](int top[5], int bottom[5]) {
        // The record's type 254 is a place still searched for, 255 a soldier coming.
        const auto place = [](const CMilitaryBuildingInfo::SSoldier& e) {
            return e.m_uType == 254 ? -2 : e.m_uType == 255 ? -1 : static_cast<int>(e.m_uType);
        };
        const CMilitaryBuildingInfo& r = g_cMilitaryBuildingInfo;
        // Ranged soldiers fill the upper row and melee soldiers the lower one. Types 254, 7 and 0
        // come out as -2, 7 and 0.
        for (int i = 0; i < 5; ++i) {
            top[i] = place(r.m_aRanged[i]);
            bottom[i] = place(r.m_aMelee[i]);
        }
    };
    s.Mana = CMagic::GetCurrentManaAmount;
    s.VehicleCount = [](int player, int type, int counter) { return g_cVehicleMgr.Count(player, type, counter); };
    s.ToolGood = DefaultToolGood;
    // Without game data the tick reads 0, so 0 does not prove that a game has just begun.
    s.LogicTick = [] { return g_pGameData ? g_pGameData->m_uLogicTick : 0u; };
    s.SaveGameInfo = DefaultSaveGameInfo;
    s.IncreaseMana = CMagic::IncreaseMana;
    s.SetCampaignStatus = CGameSettings::SetCampaignStatus;
    s.SaveSettings = [] { CGameSettings::Save(); };
    s.ChangeScreenOrientation = CGameStateHandler::ChangeScreenOrientation;
    s.ResetAutosaveTime = [] {
        if (CStateGame* game = RunningGame())
            game->ResetNextAutosaveTime();
    };
    s.TouchTravelY = DefaultTouchTravelY;
    // The language page's choice while the confirm dialog asks.
    s.PendingLanguage = DefaultPendingLanguage;
    return s;
}

// Filled during static initialisation. Static objects in other source files must not use the
// services in their constructors, as the entries may still be null then.
SGuiServices s_services = DefaultServices();

} // namespace

SGuiServices& GuiServices()
{
    return s_services;
}

void ResetGuiServices()
{
    // Assigns over the same object, so references from GuiServices stay valid while all replaced
    // entries are lost.
    s_services = DefaultServices();
}
