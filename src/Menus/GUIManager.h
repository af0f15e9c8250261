#pragma once
// CGUIManager: the owner of the menu movie. It loads "GUI.swf" into the one
// ZoreDA, creates and registers the 33 menus, advances and draws the movie,
// turns touches into cursor updates of controller 0, dispatches the GUI
// events of the logic, binds the GUI textures by group, keeps the cheat tap
// code and the tutorial marks, and saves them as chunk 138.
#include <memory>
#include <string>
#include <vector>

#include "Menus/GuiTutorialMarks.h"
#include "Menus/ZoreDA.h"
#include "baselib/IJ6Chunk.h"
#include "main/IGUIManager.h"
#include "swf/bitmap_info.h"
#include "swf/smart_ptr.h"

namespace swfrt {
class movie_def_impl;
class player;
}

class CEvn_Event;
class GUI_Base;

class CGUIManager : public IJ6ChunkObject, public IGUIManager {
public:
    static constexpr int kTextureGroups = 4;
    static constexpr int kFirstPlaceholder = 1000;

    // One entry per GUI texture the movie exports: the bound GL name, or a
    // placeholder id that never reaches GL (the bitmap then holds none).
    struct STextureEntry {
        std::string name;      // the export name, one of the five
        std::string path;      // the data-folder path of the texture file
        int id = 0;            // GL name, or placeholder from 1000
        bool bound = false;    // id is a GL name
        swfrt::smart_ptr<swfrt::bitmap_info> bitmap;
    };

    // The menu movie read once for managers to play: its definition, held
    // with the player that read it (declared first: it goes last), and the
    // texture table the reading made.
    struct SParsedMovie {
        std::string path;
        swfrt::smart_ptr<swfrt::player> reader;
        swfrt::smart_ptr<swfrt::movie_def_impl> def;
        std::vector<STextureEntry> lut;
        int counter = kFirstPlaceholder;
    };

    CGUIManager();
    ~CGUIManager() override;
    // The manager in force (the last constructed and alive), or null.
    static CGUIManager* Instance() { return s_pInstance; }

    // IGUIManager.
    bool LoadSWF(const char* path) override;
    // Reads the movie on the opened runtime (false when it is not open or
    // the file is no movie); LoadSWF of the result then plays it as LoadSWF
    // of the file would, without reading it again.
    static bool ParseSWF(const char* path, SParsedMovie& out);
    bool LoadSWF(const SParsedMovie& parsed);
    void Reset() override;
    void SetScreenOrientation(int orientation) override;
    void ProcessLocalization() override;
    void LoadTextures(int group) override;
    void update(double ms) override;
    void draw() override;
    GUI_Base* GetShellMenu(EShellMenu menu) override;
    GUI_Base* GetCurrentMenu() override;
    void SwitchMenu(GUI_Base* menu) override;
    void PushMenu(GUI_Base* menu) override;
    void PopMenu() override;
    void PopAllAbove(GUI_Base* menu) override;
    void PopAll() override;
    bool IsMenuVisible(GUI_Base* menu) override;
    void ClearSavedVars() override;
    void GameEnableAllControls(int enable) override;
    void TutorialSetControlsStateAfterLoad() override;
    bool GetControlType(int row, int& id, const char*& name, const char*& path) override;
    int ScriptGetButtonId(const char* path) override;
    void SetZoomSliderPosition(int zoom) override;
    void GetGuiHouseString(int race, int type, int& tooltip, int& extended) override;
    void InitBuildMenu(int category) override;
    void ResetHud() override;
    void StartFadeOut() override;
    void ShowTapToContinue() override;
    void SetMissionEndResult(int result) override { m_iMissionEndResult = result; }
    void PlayGuiSound(int sound) override;
    void ClearFonts() override;
    void SetEventHandling(bool on) override { m_bInputEnabled = on; }
    bool OnEvent(CEvn_Event& event) override;
    bool OfferTouch(CEvn_Event& event) override;

    // Chunk 138.
    void Load(IJ6Chunk& chunk) override { m_cMarks.Load(chunk); }
    void Save(IJ6Chunk& chunk) override { m_cMarks.Save(chunk); }

    void UnLoadSWF();
    void RegisterMenu(GUI_Base* menu);
    void ForgetMenu(GUI_Base* menu);
    void TutorialChangeControlsState(const char* pattern) override;
    void SetInputEnabled(bool on) { m_bInputEnabled = on; }
    bool IsInputEnabled() const { return m_bInputEnabled; }
    // The nine-digit code of 1s, 2s and 3s tapped on the help menu that
    // opens the cheat menu; 0 (the default) leaves it to the configuration
    // ([GUI] CheatAccessCode, itself 0: off).
    void SetCheatAccessCode(int code) { m_iCheatAccessCode = code; }
    int GetCheatCode() const { return m_iCheatCode; }
    ZoreDA* GetMovie() const { return m_pMovie.get(); }
    const std::vector<GUI_Base*>& GetMenus() const { return m_vMenus; }
    const std::vector<STextureEntry>& GetTextureLUT() const { return m_vTextureLUT; }
    const CGuiTutorialMarks& GetMarks() const { return m_cMarks; }
    int GetMissionEndResult() const { return m_iMissionEndResult; }
    bool GetMissionEndWon() const { return m_bMissionEndWon; }

    static swfrt::video_texture* swfrt_texture_loader(const char* name, int width, int height);
    static void swfrt_logger(bool error, const char* message);

private:
    bool CursorStep(int touch);
    void UpdateCheats(int x, int y);
    void ReleaseTextures();
    // The part of a load after the movie plays: the menus registered.
    bool FinishLoad();
    void FinalizeRuntime();

    static CGUIManager* s_pInstance;
    CGUIManager* m_pPrevious;

    bool m_bInputEnabled = true;
    // The touch OfferTouch saw first: the same event offered again in the
    // handle list is not worked twice.
    const CEvn_Event* m_pOfferedTouch = nullptr;
    int m_iCheatCode = 0;
    int m_iCheatAccessCode = 0;
    std::vector<GUI_Base*> m_vMenus;
    // Menus whose root clip the loaded movie lacks, reported once.
    std::vector<GUI_Base*> m_vMissingMenus;
    std::unique_ptr<ZoreDA> m_pMovie;
    bool m_bDrawingEnabled = true;
    CGuiTutorialMarks m_cMarks;
    std::vector<STextureEntry> m_vTextureLUT;
    int m_iTextureCounter = kFirstPlaceholder;
    VazeziRU::Cursor m_sCursor;
    int m_iMissionEndResult = 0;
    bool m_bMissionEndWon = false;
    bool m_bInitializedRuntime = false;
};

// Installs the GUI manager's factory and its save chunk in the shell.
void InstallMenusSubsystem();
