#pragma once
// Fakes of the subsystems above the shell (GUI, sound, renderer) that log
// what the shell asks of them, a data folder in a temporary folder, and
// scopes that put the shell's process-wide state back.
#include <cstdint>
#include <string>
#include <vector>

#include "main/IGUIManager.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"
#include "main/SubsystemFactories.h"
#include "support/TempDir.h"

// What the fakes were asked, in order, each line with the clock's time:
// "<what>@<ms>".
std::vector<std::string>& ShellLog();
void LogShell(const std::string& what);
// The time of the first line that starts with what; -1 when none.
long LoggedAt(const std::string& what);
bool Logged(const std::string& what);
int CountLogged(const std::string& what);

class CFakeGUIManager : public IGUIManager {
public:
    CFakeGUIManager();
    ~CFakeGUIManager() override;
    bool OnEvent(CEvn_Event& event) override;
    bool LoadSWF(const char* path) override;
    void Reset() override { LogShell("GUI.Reset"); }
    void SetScreenOrientation(int o) override { LogShell("GUI.SetScreenOrientation " + std::to_string(o)); }
    void ProcessLocalization() override { LogShell("GUI.ProcessLocalization"); }
    void LoadTextures(int set) override { LogShell("GUI.LoadTextures " + std::to_string(set)); }
    void update(double) override { ++m_iUpdates; }
    void draw() override { ++m_iDraws; }
    GUI_Base* GetShellMenu(EShellMenu menu) override;
    GUI_Base* GetCurrentMenu() override { return m_pCurrent; }
    void SwitchMenu(GUI_Base* menu) override;
    void PushMenu(GUI_Base* menu) override;
    void PopMenu() override;
    void PopAllAbove(GUI_Base* menu) override;
    void PopAll() override;
    bool IsMenuVisible(GUI_Base* menu) override;
    void ClearSavedVars() override { LogShell("GUI.ClearSavedVars"); }
    void GameEnableAllControls(int e) override { LogShell("GUI.GameEnableAllControls " + std::to_string(e)); }
    void TutorialSetControlsStateAfterLoad() override { LogShell("GUI.TutorialControlsAfterLoad"); }
    void ResetHud() override { LogShell("GUI.ResetHud"); }
    void StartFadeOut() override { LogShell("GUI.StartFadeOut"); }
    void ShowTapToContinue() override { LogShell("GUI.ShowTapToContinue"); }
    void SetMissionEndResult(int r) override { LogShell("GUI.MissionEndResult " + std::to_string(r)); }
    void PlayGuiSound(int s) override { LogShell("GUI.Sound " + std::to_string(s)); }
    void ClearFonts() override { LogShell("GUI.ClearFonts"); }
    void SetEventHandling(bool on) override { LogShell(std::string("GUI.EventHandling ") + (on ? "on" : "off")); }

    // The shell menu a pointer stands for, or -1.
    static int MenuIndex(GUI_Base* menu);

    int m_iUpdates = 0;
    int m_iDraws = 0;
    GUI_Base* m_pCurrent = nullptr;
    // Pushed menus, bottom first.
    std::vector<GUI_Base*> m_vStack;
    static CFakeGUIManager* s_pLast;
};

class CFakeSoundSystem : public ISoundSystem {
public:
    explicit CFakeSoundSystem(bool initWorks) : m_bInitWorks(initWorks) {}
    ~CFakeSoundSystem() override { LogShell("Sound.SystemDeleted"); }
    bool Init(int frequency, int stereo, int bits, int channels) override;
    void Update() override { LogShell("Sound.SystemUpdate"); }
    bool m_bInitWorks;
};

class CFakeSoundManager : public ISoundManager {
public:
    ~CFakeSoundManager() override { LogShell("Sound.ManagerDeleted"); }
    void Update() override {}
    void SetMusicVolume(int v) override { LogShell("Sound.MusicVolume " + std::to_string(v)); }
    void SetSoundVolume(int v) override { LogShell("Sound.SoundVolume " + std::to_string(v)); }
    int PlayBackgroundMusic(int race, int style, const char*) override;
    int ChangeMusicStyle(int) override { return 0; }
    void StopMusic() override {}
    void StopSounds() override {}
    unsigned int PlaySoundFX(int) override { return 0; }
    unsigned int PlaySoundFX(int, int, int, int, bool) override { return 0; }
    unsigned int PlayEnvironmentSound(int, int, int, bool) override { return 0; }
    bool UpdateEnvironmentSound(unsigned int, int, int) override { return false; }
    bool IsPlaying(unsigned int) override { return false; }
    // The class operations' hooks.
    static void UpdateOtherAudioStatesHook() { ++s_iAudioStateUpdates; }
    static void DeactivateContextHook(int c) { LogShell("Sound.DeactivateContext " + std::to_string(c)); }
    static int s_iAudioStateUpdates;
};

class CFakeGfxEngine : public IGfxEngine {
public:
    explicit CFakeGfxEngine(bool initWorks) : m_bInitWorks(initWorks) { s_pLast = this; }
    ~CFakeGfxEngine() override;
    int InitEngine() override;
    int RebuildRenderEnvironment() override { return 1; }
    void SetTriangleSize(int size) override;
    void SetScrollOffsets(int x, int y) override;
    void EnableMiniMap(bool on, int a, int b) override;
    void RenderFrame(bool, bool) override { ++m_iFrames; }
    void ShowFrame() override {}
    void SetTickCounterAdress(const uint32_t* tick) override { m_pTick = tick; }
    void SetDestinationMarkerPosition(int p) override { LogShell("Gfx.DestinationMarker " + std::to_string(p)); }
    int GetOutputWidth() override { return 480; }
    int GetOutputHeight() override { return 320; }
    // A flat projection of the hexagonal grid: element (x, y) lies at world
    // pixel (x - y / 2, y / 2) times the element size, the screen at the
    // scroll offsets.
    int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) override;
    int GetClosestMapPoint(int sx, int sy, int& x, int& y) override;
    float GetCurrentZoomFactor() override { return m_fZoom; }
    void DrawRectangle(const rect<int>* box, uint32_t colour) override;
    bool m_bInitWorks;
    int m_iTriangleSize = 0x100000;
    int m_iScrollX = 0;
    int m_iScrollY = 0;
    int m_iMapSize = 64;
    float m_fZoom = 1.0f;
    int m_iFrames = 0;
    const uint32_t* m_pTick = nullptr;
    static CFakeGfxEngine* s_pLast;
};

class CFakeGfxManager : public IGfxManager {
public:
    ~CFakeGfxManager() override { LogShell("Gfx.ManagerDeleted"); }
    int OpenGFXFiles() override { return 1; }
    int EnableGfxFile(unsigned int f, int, bool, unsigned int) override
    {
        LogShell("Gfx.EnableFile " + std::to_string(f));
        return 1;
    }
    void DisableGfxFile(int f) override { LogShell("Gfx.DisableFile " + std::to_string(f)); }
    bool IsGfxFileEnabled(int) const override { return false; }
    void LoadPersistentSprites() override { LogShell("Gfx.LoadPersistentSprites"); }
    void NextFrame() override {}
    void UnloadUnusedSprites(int pass) override { LogShell("Gfx.UnloadUnusedSprites " + std::to_string(pass)); }
    void UnloadAllSprites() override { LogShell("Gfx.UnloadAllSprites"); }
};

// Installs factories for the fakes and puts the previous ones back; clears
// the log.
class CFakeSubsystems {
public:
    struct SOptions {
        bool gui = true;
        bool sound = true;
        bool soundInitWorks = true;
        bool gfx = true;
        int gfxVersion = IGfxEngine::kInterfaceVersion;
        bool gfxInitWorks = true;
    };
    CFakeSubsystems();
    explicit CFakeSubsystems(const SOptions& options);
    ~CFakeSubsystems();
    CFakeSubsystems(const CFakeSubsystems&) = delete;
    CFakeSubsystems& operator=(const CFakeSubsystems&) = delete;

private:
    SSubsystemFactories m_sSaved;
};

// A data folder in a temporary folder, as if the program ran from
// <folder>/homlings: optionally generated, with its save folder installed.
class CDataFolderScope {
public:
    explicit CDataFolderScope(bool generate = true);
    ~CDataFolderScope();
    CDataFolderScope(const CDataFolderScope&) = delete;
    CDataFolderScope& operator=(const CDataFolderScope&) = delete;

    const TempDir& Dir() const { return m_cDir; }
    std::string Path(const std::string& name) const { return m_cDir.File(name); }
    std::string Executable() const { return m_cDir.File("homlings"); }

private:
    TempDir m_cDir;
};

// Writes a complete mission map of the side into the data folder under the
// relative name (folders made as needed); fails the test when it cannot.
void WriteMissionMap(const CDataFolderScope& data, const std::string& name, uint32_t side, bool campaign);

// Resets the user settings to their built-in values.
void ResetSettingsToBuiltIn();
