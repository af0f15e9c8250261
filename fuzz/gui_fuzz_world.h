#pragma once
// The game's menu movie under a GUI manager with the game side faked, for
// the menu targets: the input state, the local race and the information
// records come from the input, the defines are the GUI command table, and
// every message the menus send is checked: GUI input ids within 401 to 491,
// spell slots within the eight, build slots within the twelve, and the
// counted pause back at its start once the menus are popped.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiMissionChoice.h"
#include "Menus/GuiServices.h"
#include "Menus/VazeziRU.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "defines/DefineArrays.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "main/States/BriefingSettings.h"
#include "swf/character.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/vx_timer.h"
#include "support/FuzzInputFile.h"
#include "support/SilenceStdout.h"
#include "swf_shared_player.h"

namespace GuiFuzz {

inline int s_iState = 0;
inline int s_iPauses = 0;
// Pauses the mission-end screen took: it pauses the game for good (the game
// is over and is left from there), so they are never given back.
inline int s_iLastingPauses = 0;
inline std::string s_sText;

// What an input names must exist: goods 1 to 37, unit types 0 to 60,
// vehicle types 1 to 5, the specialists and basic occupations.
inline void CheckTypes(uint32_t type, uint32_t w)
{
    const auto p = static_cast<int32_t>(w);
    switch (type) {
    case 436:
    case 467:
    case 470:
    case 473:
        if (p < 1 || p > 37)
            std::abort();
        break;
    case 445:
    case 466:
        if (p < 0 || p > 60)
            std::abort();
        break;
    case 474:
        if (p < 1 || p > 5)
            std::abort();
        break;
    case 487:
        if (p < 46 || p > 50)
            std::abort();
        break;
    case 446:
        if (p < 1 || p > 3)
            std::abort();
        break;
    default:
        break;
    }
}

// The cheat menu's effects seen since the last look.
inline int s_iCheatEffects = 0;

// A mission the menus ask to brief or start lies within its campaign's progress.
inline void CheckMission(uint32_t type)
{
    if (type != 117 && type != 118 && type != 120)
        return;
    const SBriefingSettings& b = g_cBriefingSettings;
    if (!IsMissionUnlocked(b.m_iCampaignRace, b.m_iMission))
        std::abort();
    if (type == 117 && (b.m_iCampaignRace != 1 || b.m_iMission >= TUTORIAL_COUNT))
        std::abort();
}

inline void Check(uint32_t type, uint32_t w)
{
    CheckMission(type);
    if (type >= 400 && type < 500 && (type < 401 || type > 491))
        std::abort();
    if (type == 479 && w >= 8)
        std::abort();
    if (type == 62)
        ++s_iCheatEffects;
    CheckTypes(type, w);
}

// A menu shows with itself on top of the stack.
inline bool MissionEndOnTop()
{
    CGUIManager* gui = CGUIManager::Instance();
    return gui && gui->GetCurrentMenu() == GUI_MenuMissionEnd::GetInstance();
}

class CChecker : public IEvn_Handle {
public:
    bool OnEvent(CEvn_Event& event) override
    {
        Check(event.m_uiType, event.m_uiWParam);
        return false;
    }
};

inline int Define(const char* name)
{
    for (const SConfigTypeString& d : asGuiCmdTypeStrings)
        if (name && !std::strcmp(d.m_pszName, name))
            return d.m_iValue;
    return -1;
}

// Every menu as it was made, copied back over the singleton between inputs:
// no selection, scroll or pointer of one input survives into the next.
template <class... Menus>
struct SMenuStarts {
    SMenuStarts() : starts(*Menus::GetInstance()...) {}
    void Restore() { ((*Menus::GetInstance() = std::get<Menus>(starts)), ...); }
    std::tuple<Menus...> starts;
};
using SAllMenuStarts = SMenuStarts<GUI_Logos,
                                   GUI_Splash,
                                   GUI_MenuMain,
                                   GUI_MenuOptions,
                                   GUI_MenuOptionsAutosave,
                                   GUI_MenuOptionsSound,
                                   GUI_MenuSelectLanguage,
                                   GUI_MenuSelectLanguageFirstRun,
                                   GUI_MenuCampaign,
                                   GUI_MenuCampaign3x3,
                                   GUI_MenuCampaignRoman,
                                   GUI_MenuCampaignDark,
                                   GUI_MenuBriefing,
                                   GUI_Loading,
                                   GUI_Saving,
                                   GUI_FadeScreen,
                                   GUI_Hud,
                                   GUI_BuildInfo,
                                   GUI_Sidebar,
                                   GUI_MenuPause,
                                   GUI_MenuCheats,
                                   GUI_MenuMissionEnd,
                                   GUI_MenuLoad,
                                   GUI_IGMLoadAndSave,
                                   GUI_IGMSave,
                                   GUI_MenuStatistic,
                                   GUI_MenuConfirm,
                                   GUI_MenuMediaLibrary,
                                   GUI_MenuCredits,
                                   GUI_IGMObjective,
                                   GUI_MenuInfo,
                                   GUI_MenuHelp,
                                   GUI_MenuHistory>;

struct SWorld {
    SWorld()
    {
        // Every clip prints a line when it dies: hundreds per side bar.
        SilenceStdout();
        SGuiServices& s = GuiServices();
        s.IsGameRunning = [] { return true; };
        s.IsTutorialGame = [] { return false; };
        s.DataPath = [](const char* name) { return std::string(name); };
        s.LoadTexture = nullptr;
        s.GetDefineValue = Define;
        s.GetString = [](int) { return s_sText.c_str(); };
        s.InputState = [] { return s_iState; };
        s.DeselectAll = [] {};
        s.SendLogicMessage = [](uint32_t type, uint32_t w, uint32_t) { Check(type, w); };
        s.SetTimeCompression = [](bool) {};
        s.GhostScreenPosition = nullptr;
        s.FastBuild = [](int, int, int type) {
            if (type < 0 || type > 255)
                std::abort();
        };
        s.SetDragRectangle = nullptr;
        s.SetWorkAreaFlag = nullptr;
        // The game's counted pause: a resume without a pause does nothing.
        s.PauseQuiet = [] {
            ++s_iPauses;
            if (MissionEndOnTop())
                ++s_iLastingPauses;
        };
        s.ResumeGame = [] {
            if (s_iPauses > 0)
                --s_iPauses;
        };
        s.PauseGame = nullptr;
        s.StopMusicAndSounds = nullptr;
        s.ResumeMusic = nullptr;
        s.ClearTouches = nullptr;
        s.SetLanguage = nullptr;
        s.ReplaceStringEngine = nullptr;
        s.ClearGlyphCaches = nullptr;
        s.DeleteAllSaves = nullptr;
        s.ResetSettings = nullptr;
        s.ApplyOrientationAndVolumes = nullptr;
        s.ShowStatusBar = nullptr;
        s.PreLoadSave = [](const char*) { return false; };
        s.StartSave = nullptr;
        // The in-game menus: odd slots hold a save; the cheats only count.
        s.SaveGameInfo = [](const char* name, std::string& text) {
            text = "saved";
            return name && name[0] && (name[0] & 1);
        };
        s.LogicTick = [] { return 1234u; };
        s.Mana = [](int) { return 300; };
        s.VehicleCount = [](int, int type, int counter) { return type + counter; };
        s.ToolGood = [](int race, int type) { return (race + type) % 40 - 1; };
        s.IncreaseMana = [](int, int) { ++s_iCheatEffects; };
        s.CreateCheatResources = [](int, int, int, int) { ++s_iCheatEffects; };
        s.SetCampaignStatus = [](int, int) { ++s_iCheatEffects; };
        s.SaveSettings = [] {};
        engine.RegisterHandle(&checker);
        // A player stirs its random numbers by the clock: a fixed one makes
        // every input's play repeatable.
        swfrt::vx_timer::set_systime_source(swf_fuzz::fixed_time);
        // The runtime lives for the process, as the game keeps it: its tables
        // made once, its renderer and font context opened once. No manager
        // of an input initialized it, so none finalizes it.
        swf_fuzz::fill_tables_once();
        VazeziRU::InitializationParameters parameters;
        VazeziRU::Initialize(parameters);
        // The movie goes where the fuzz input would: the target writes no other file.
        const std::vector<uint8_t> movie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest()).bytes;
        const char* file = WriteFuzzInputFile(movie.data(), movie.size());
        // Read once: each input plays the definition on a player of its own.
        if (!file || !CGUIManager::ParseSWF(file, parsed))
            std::abort();
        readerHeap = parsed.reader->get_heap_size();
    }

    // A manager, a player and a movie instance of their own for each input,
    // and every menu back as it was made: each input starts from the same
    // state, so nothing one input freed or leaked is hidden by the next. The
    // definition the players share is what its reading made: instances and
    // script objects are the players', the definition keeps only what it
    // derives from its own bytes (shape meshes, gradient and font caches).
    CGUIManager* Begin()
    {
        gui.reset();
        ClearRuntime();
        starts.Restore();
        gui = std::make_unique<CGUIManager>();
        if (!gui->LoadSWF(parsed))
            gui.reset();
        return gui.get();
    }

    // The race and the bytes of every record after its virtual table.
    void Fill(uint8_t race, const uint8_t* bytes, size_t count)
    {
        CPlayerManager::m_iLocalPlayer = 0;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = race;
        for (int h = 1; h <= InfoRecords::kCount; ++h) {
            CInfoExchange* r = InfoRecords::ByHandle(h);
            auto* p = reinterpret_cast<uint8_t*>(&r->m_iInfoKind);
            const size_t offset = static_cast<size_t>(p - reinterpret_cast<uint8_t*>(r));
            const size_t size = static_cast<size_t>(r->Size()) - offset;
            for (size_t i = 0; i < size && count; ++i)
                p[i] = bytes[(i + static_cast<size_t>(h)) % count];
            r->m_iInfoKind = InfoRecords::KindOf(h) + (count ? bytes[static_cast<size_t>(h) % count] % 3 : 0);
        }
    }

    // The collection the root makes every two seconds of play.
    void Collect()
    {
        swfrt::root* r = gui->GetMovie() ? gui->GetMovie()->GetRoot() : nullptr;
        swfrt::player* owner = r ? r->get_player() : nullptr;
        if (!owner)
            return;
        owner->set_as_garbage();
        if (swfrt::character* clip = r->get_root_movie())
            clip->alive();
        owner->clear_garbage();
    }

    // Everything popped: the pauses the menus took are given back. The
    // game's own pauses (the pause menu's, given back by its "resume" and
    // by the cheats) may be given back too.
    void End(int gamePauses = 0)
    {
        gui->PopAll();
        if (s_iPauses < 0 || s_iPauses > gamePauses + s_iLastingPauses)
            std::abort();
        s_iLastingPauses = 0;
        if (GUI_BuildInfo::GetInstance()->GetSlot() < 0 || GUI_BuildInfo::GetInstance()->GetSlot() >= 12)
            std::abort();
        Collect();
        // The movie goes with the input, and what its play left in the
        // runtime with it.
        gui.reset();
        ClearRuntime();
        // Nothing an input played belongs to the player that read the movie.
        swfrt::player& reader = *parsed.reader;
        if (reader.get_heap_size() != readerHeap || reader.get_character_count() != 0 || reader.get_root()) {
            std::fprintf(stderr, "the player that read the menu movie keeps what an input made\n");
            std::abort();
        }
    }

    // The kept runtime as it was opened: no font, glyph or failed glyph of
    // an input stays in its caches, and no plug-in a script loaded.
    static void ClearRuntime()
    {
        VazeziRU::ClearFonts();
        swfrt::clear_shared_libs();
    }

    IEventEngine engine;
    CChecker checker;
    CGUIManager::SParsedMovie parsed;
    int readerHeap = 0;
    SAllMenuStarts starts;
    std::unique_ptr<CGUIManager> gui;
};

} // namespace GuiFuzz
