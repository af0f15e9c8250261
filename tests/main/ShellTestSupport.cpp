#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include "baselib/SaveFolder.h"
#include "datagen/DataFolderGenerator.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "mapwriter/MissionMapWriter.h"
#include "platform/DataFolder.h"
#include "platform/Ticks.h"

#include <cmath>
#include <filesystem>
#include <cstring>
#include <stdexcept>

namespace {

// One distinct address per shell menu.
char g_acMenus[SHELL_MENU_COUNT];

// The result is an identity only: it points at a single char, so it may be compared but must never
// be dereferenced. MenuIndex() turns it back into the index.
GUI_Base* Menu(int index)
{
    return reinterpret_cast<GUI_Base*>(&g_acMenus[index]);
}

CFakeSubsystems::SOptions g_sOptions;

IGUIManager* MakeGui()
{
    return new CFakeGUIManager();
}

ISoundSystem* MakeSoundSystem()
{
    // Creation is logged here and not in the constructor, while the destructor logs the deletion
    // itself; a fake built directly therefore leaves no "Created" entry. The GUI fake differs and
    // logs both itself.
    LogShell("Sound.SystemCreated");
    return new CFakeSoundSystem(g_sOptions.soundInitWorks);
}

ISoundManager* MakeSoundManager()
{
    LogShell("Sound.ManagerCreated");
    return new CFakeSoundManager();
}

int GfxVersion()
{
    return g_sOptions.gfxVersion;
}

IGfxEngine* MakeGfxEngine()
{
    LogShell("Gfx.EngineCreated");
    return new CFakeGfxEngine(g_sOptions.gfxInitWorks);
}

IGfxManager* MakeGfxManager()
{
    LogShell("Gfx.ManagerCreated");
    return new CFakeGfxManager();
}

} // namespace

std::vector<std::string>& ShellLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

void LogShell(const std::string& what)
{
    ShellLog().push_back(what + "@" + std::to_string(platform::GetTicks()));
}

long LoggedAt(const std::string& what)
{
    for (const std::string& line : ShellLog())
        if (line.rfind(what + "@", 0) == 0)
            return std::stol(line.substr(what.size() + 1));
    return -1;
}

bool Logged(const std::string& what)
{
    // Time 0 is a valid stamp, so only the -1 of LoggedAt() means absent.
    return LoggedAt(what) >= 0;
}

int CountLogged(const std::string& what)
{
    int n = 0;
    for (const std::string& line : ShellLog())
        if (line.rfind(what + "@", 0) == 0)
            ++n;
    return n;
}

CFakeGUIManager* CFakeGUIManager::s_pLast = nullptr;

CFakeGUIManager::CFakeGUIManager()
{
    s_pLast = this;
    LogShell("GUI.Created");
}

CFakeGUIManager::~CFakeGUIManager()
{
    // A newer manager may already have taken over s_pLast; deleting an older one must not clear
    // it.
    if (s_pLast == this)
        s_pLast = nullptr;
    LogShell("GUI.Deleted");
}

bool CFakeGUIManager::OnEvent(CEvn_Event&)
{
    return false;
}

bool CFakeGUIManager::LoadSWF(const char* path)
{
    const std::string p = path ? path : "";
    // Only the part after the last slash is logged, so entries don't depend on the folder:
    // "a/b/GUI.swf" gives "GUI.LoadSWF GUI.swf". A null path logs an empty name.
    LogShell("GUI.LoadSWF " + p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1));
    return true;  // the shell goes on only with a loaded movie
}

GUI_Base* CFakeGUIManager::GetShellMenu(EShellMenu menu)
{
    return Menu(menu);
}

int CFakeGUIManager::MenuIndex(GUI_Base* menu)
{
    for (int i = 0; i < SHELL_MENU_COUNT; ++i)
        if (menu == Menu(i))
            return i;
    return -1;
}

// Changes the current menu but not the stack, so a menu that was only switched in is not visible
// to IsMenuVisible(), and the next PopMenu() replaces it with the stack's top or null.
void CFakeGUIManager::SwitchMenu(GUI_Base* menu)
{
    m_pCurrent = menu;
    LogShell("GUI.SwitchMenu " + std::to_string(MenuIndex(menu)));
}

void CFakeGUIManager::PopAllAbove(GUI_Base* menu)
{
    LogShell("GUI.PopAllAbove " + std::to_string(MenuIndex(menu)));
    // When the menu is not on the stack this empties the stack completely, yet the menu still
    // becomes current.
    while (!m_vStack.empty() && m_vStack.back() != menu)
        m_vStack.pop_back();
    m_pCurrent = menu;
}

void CFakeGUIManager::PushMenu(GUI_Base* menu)
{
    LogShell("GUI.Push " + std::to_string(MenuIndex(menu)));
    m_vStack.push_back(menu);
    m_pCurrent = menu;
}

void CFakeGUIManager::PopMenu()
{
    // Logged before the pop, so that the entry names the menu being removed; an empty stack logs
    // -1 and the call leaves it empty.
    LogShell("GUI.Pop " + std::to_string(m_vStack.empty() ? -1 : MenuIndex(m_vStack.back())));
    if (!m_vStack.empty())
        m_vStack.pop_back();
    m_pCurrent = m_vStack.empty() ? nullptr : m_vStack.back();
}

void CFakeGUIManager::PopAll()
{
    LogShell("GUI.PopAll");
    m_vStack.clear();
    m_pCurrent = nullptr;
}

bool CFakeGUIManager::IsMenuVisible(GUI_Base* menu)
{
    for (GUI_Base* m : m_vStack)
        if (m == menu)
            return true;
    return false;
}

int CFakeSoundManager::s_iAudioStateUpdates = 0;

int CFakeSoundManager::PlayBackgroundMusic(int race, int style, const char*)
{
    LogShell("Sound.Music " + std::to_string(race) + "," + std::to_string(style));
    return 1;
}

bool CFakeSoundSystem::Init(int frequency, int stereo, int bits, int channels)
{
    // The attempt is logged before the result is known to the caller, so a failing Init() shows up
    // in the log too.
    LogShell("Sound.SystemInit " + std::to_string(frequency) + "," + std::to_string(stereo) + "," +
             std::to_string(bits) + "," + std::to_string(channels));
    return m_bInitWorks;
}

CFakeGfxEngine* CFakeGfxEngine::s_pLast = nullptr;

CFakeGfxEngine::~CFakeGfxEngine()
{
    if (s_pLast == this)
        s_pLast = nullptr;
    LogShell("Gfx.EngineDeleted");
}

void CFakeGfxEngine::SetTriangleSize(int size)
{
    m_iTriangleSize = size;
    LogShell("Gfx.TriangleSize " + std::to_string(size));
}

void CFakeGfxEngine::SetScrollOffsets(int x, int y)
{
    m_iScrollX = x;
    m_iScrollY = y;
    LogShell("Gfx.Scroll " + std::to_string(x) + "," + std::to_string(y));
}

int CFakeGfxEngine::GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy)
{
    // The size is fixed point with 16 fraction bits: the default 0x100000 makes 16 pixels per
    // element. With no scrolling, element (10, 4) lands at (10 - 2) * 16 = 128 and 2 * 16 = 32.
    const double t = m_iTriangleSize / 65536.0;
    sx = static_cast<int>(std::lround((x - y / 2.0) * t)) - m_iScrollX;
    sy = static_cast<int>(std::lround(y / 2.0 * t)) - m_iScrollY;
    // Nonzero means on screen; sx and sy are filled in either way. The bounds must agree with
    // GetOutputWidth() and GetOutputHeight().
    return sx >= 0 && sx < 480 && sy >= 0 && sy < 320;
}

int CFakeGfxEngine::GetClosestMapPoint(int sx, int sy, int& x, int& y)
{
    const double t = m_iTriangleSize / 65536.0;
    // Inverse of GetScreenOffsetsByMapIndices(). y has to come first because x adds half of it
    // back: at size 16, pixel (128, 32) gives y = 64 / 16 = 4, then x = 8 + 2 = 10.
    y = static_cast<int>(std::lround((sy + m_iScrollY) * 2.0 / t));
    x = static_cast<int>(std::lround((sx + m_iScrollX) / t + y / 2.0));
    // Here 0 is success and -1 means outside the map, unlike the nonzero-for-visible result of the
    // opposite conversion.
    return x >= 0 && y >= 0 && x < m_iMapSize && y < m_iMapSize ? 0 : -1;
}

// Leaves its trace in GfxEngineSetup instead of the log. A null box clears the drawn flag and
// resets the rectangle; the colour is ignored.
void CFakeGfxEngine::DrawRectangle(const rect<int>* box, uint32_t)
{
    GfxEngineSetup.m_bRectangleDrawn = box ? 1 : 0;
    GfxEngineSetup.m_sRectangle = box ? *box : rect<int>();
}

int CFakeGfxEngine::InitEngine()
{
    LogShell("Gfx.InitEngine");
    return m_bInitWorks ? 1 : 0;
}

int CFakeGfxEngine::EnableMiniMap(bool on, int a, int b)
{
    LogShell(std::string("Gfx.MiniMap ") + (on ? "on," : "off,") + std::to_string(a) + "," + std::to_string(b));
    return a >= 0 && b >= 0 ? 1 : 0;
}

CFakeSubsystems::CFakeSubsystems() : CFakeSubsystems(SOptions()) {}

// The member initialiser copies the current factories before the body overwrites them, which is
// what the destructor puts back. Scopes must therefore end in reverse order of creation. Starting
// one also empties the log that an enclosing scope was filling.
CFakeSubsystems::CFakeSubsystems(const SOptions& options) : m_sSaved(SubsystemFactories())
{
    g_sOptions = options;
    ShellLog().clear();
    CFakeSoundManager::s_iAudioStateUpdates = 0;
    SSubsystemFactories& f = SubsystemFactories();
    // Start from default factories, so that a subsystem switched off in the options doesn't keep a
    // factory installed earlier.
    f = SSubsystemFactories();
    if (options.gui)
        f.CreateGUIManager = &MakeGui;
    if (options.sound) {
        f.CreateSoundSystem = &MakeSoundSystem;
        f.CreateSoundManager = &MakeSoundManager;
        f.SoundUpdateOtherAudioStates = &CFakeSoundManager::UpdateOtherAudioStatesHook;
        f.SoundDeactivateContext = &CFakeSoundManager::DeactivateContextHook;
        f.SoundPauseMusic = [] { LogShell("Sound.PauseMusic"); };
        f.SoundResumeMusic = [](bool) { LogShell("Sound.ResumeMusic"); };
        f.SoundResumeSounds = [] { LogShell("Sound.ResumeSounds"); };
    }
    if (options.gfx) {
        f.GfxInterfaceVersion = &GfxVersion;
        f.CreateGfxEngine = &MakeGfxEngine;
        f.CreateGfxManager = &MakeGfxManager;
    }
}

CFakeSubsystems::~CFakeSubsystems()
{
    // The log is left alone, so entries can still be read after the scope has ended.
    SubsystemFactories() = m_sSaved;
}

CDataFolderScope::CDataFolderScope(bool generate)
{
    if (generate) {
        std::string error;
        // Throwing here happens before any global path is set. The destructor of a half-built
        // scope doesn't run, but m_cDir is still destroyed.
        if (!datagen::GenerateDataFolder(m_cDir.Path(), {}, &error))
            throw std::runtime_error(error);
    }
    platform::SetDataFolderFromExecutable(Executable().c_str());
    CGameRun::InstallSaveFolder();
}

// Clears the global paths instead of restoring earlier ones, so ending a nested scope also takes
// them from the outer scope, whose Path() keeps working.
CDataFolderScope::~CDataFolderScope()
{
    platform::ClearDataFolder();
    CSaveFolder::SetPath(nullptr);
    CSaveFolder::SetNameBuilder(nullptr);
}

void WriteMissionMap(const CDataFolderScope& data, const std::string& name, uint32_t side, bool campaign)
{
    const std::filesystem::path path = data.Path(name);
    std::filesystem::create_directories(path.parent_path());
    mapwriter::SMissionMap map;
    map.side = side;
    map.campaign = campaign;
    std::string error;
    // EXPECT_TRUE records the failure with the writer's message but lets the test continue, so the
    // caller can't assume that the map exists afterwards.
    EXPECT_TRUE(mapwriter::MissionMapWriter(map).Write(path.string(), &error)) << error;
}

// These settings are static and outlive a test; resetting them keeps values changed or loaded by
// one test from leaking into the next.
void ResetSettingsToBuiltIn()
{
    CGameSettings::m_iFirstRun = 1;
    CGameSettings::m_iLanguage = 0;
    CGameSettings::m_iMusicVolume = 100;
    CGameSettings::m_iSoundFXVolume = 100;
    CGameSettings::m_iAutosave = -1;
    CGameSettings::m_iScreenOrientation = 1;
    std::memset(CGameSettings::m_uiCampaignSave, 0, 4);
    CGameSettings::m_iDarkIntroShowed = 0;
    CGameSettings::m_iDarkOutroShowed = 0;
    CGameSettings::m_bNeedDisplayLangScreen = false;
    CGameSettings::m_iWebHelpMode = 1;
}
