/*
 * Opens the HUD over the menu movie with every service it asks of the game replaced by a small
 * fake. The fakes write into one shared record and one shared recorder pointer, which each fixture
 * resets before it pushes the HUD, so a test can set what the game answers and read back what the
 * HUD asked for. Events go in through Send or directly as HUD commands, and the messages that
 * result end up in the recorder. The clip helpers then read the movie, and the two text forms
 * print sent and expected messages alike for failure output.
 */
#pragma once
// The HUD over the game's menu movie with the game side faked (input
// state, selection, logic ring, time compression, the ghost's screen
// point, fast building, the drag rectangle): the fixture of the HUD's and
// the side bar's checks, and a text form of what the menus sent.
#include <cstring>
#include <string>
#include <vector>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "ShellTestSupport.h"
#include "baselib/Evn_Event.h"
#include "defines/DefineArrays.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "swf/character.h"

struct SFakeHudGame {
    int state = 0;
    int deselects = 0;
    // -1 means the hook was not called; a call makes it 0 or 1.
    int compression = -1;
    bool ghost = true;
    float ghostX = 240, ghostY = 80;  // the screen point of cell (20, 10) at zoom 16
    // Holds only the last call, as each one replaces the whole vector.
    std::vector<int> fastBuilds;      // x, y, type
    int workAreaFlags = 0;
    int rect[4] = {0, 0, 0, 0};
};
inline SFakeHudGame s_hud;
// The message hook captures nothing and finds the current fixture's recorder through this pointer.
inline CRecordingHandle* s_pRecorder = nullptr;

// Looks a command name up in the game's own define table, plus one name made up for the tooltip
// test. A null or unknown name gives -1.
inline int DefineOf(const char* name)
{
    for (const SConfigTypeString& d : asGuiCmdTypeStrings)
        if (name && !std::strcmp(d.m_pszName, name))
            return d.m_iValue;
    if (name && !std::strcmp(name, "TOOLTIP_TEST"))
        return 818;
    return -1;
}

struct CHudFixture : CGuiManagerFixture {
    CHudFixture() : gfx(true)
    {
        s_hud = SFakeHudGame();
        s_pRecorder = &recorder;
        g_pGfxEngine = &gfx;
        // Zoom 16.0 with 16 fractional bits, the zoom the ghost's screen point is given for.
        GfxEngineSetup.m_iTriangleSize = 16 << 16;
        g_bCheatFastBuilding = false;
        CInputProcessor::m_vSelection.clear();
        CPlayerManager::m_iLocalPlayer = 0;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
        SGuiServices& s = GuiServices();
        s.GetDefineValue = DefineOf;
        s.InputState = [] { return s_hud.state; };
        s.DeselectAll = [] { ++s_hud.deselects; };
        // Marks the message as sent over the logic ring, which sets it apart from the events
        // recorded elsewhere.
        s.SendLogicMessage = [](uint32_t type, uint32_t w, uint32_t l) {
            s_pRecorder->sent.push_back({type, w, l, 0, true});
        };
        s.SetTimeCompression = [](bool on) { s_hud.compression = on ? 1 : 0; };
        s.GhostScreenPosition = [](float& x, float& y) {
            x = s_hud.ghostX;
            y = s_hud.ghostY;
            return s_hud.ghost;
        };
        s.FastBuild = [](int x, int y, int type) { s_hud.fastBuilds = {x, y, type}; };
        s.SetWorkAreaFlag = [] { ++s_hud.workAreaFlags; };
        s.SetDragRectangle = [](int a, int b, int c, int d) {
            s_hud.rect[0] = a;
            s_hud.rect[1] = b;
            s_hud.rect[2] = c;
            s_hud.rect[3] = d;
        };
        s.ObjectsShift = [](int& x, int& y) {
            x = 3;
            y = -4;
        };
        s.PauseQuiet = [] {};
        s.ResumeGame = [] {};
        // The order matters: the HUD is reset before it is pushed, one update lets it settle, and
        // the messages this causes are dropped. The reset's deselect stays counted, so tests that
        // count deselects start from 1.
        gui->ResetHud();
        gui->PushMenu(GUI_Hud::GetInstance());
        gui->update(40);
        recorder.sent.clear();
    }
    ~CHudFixture()
    {
        // The engine is a member of this fixture and is about to go, so the global pointer must
        // not outlive it.
        g_pGfxEngine = nullptr;
        CInputProcessor::m_vSelection.clear();
    }

    bool Send(uint32_t type, uint32_t w = 0, uint32_t l = 0)
    {
        CEvn_Event e(type, w, l);
        return gui->OnEvent(e);
    }
    int Visible(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch ? ch->get_visible() : -1;
    }
    int Frame(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch ? ch->get_current_frame() : -1;
    }
    bool Enabled(const char* path) { return VazeziRU::IsSpriteEnabled(Clip(path)); }
    // The record's handle with its dialog id set, as the fillers set it.
    uint32_t Record(CInfoExchange& record, int dialog)
    {
        // The kind stored in the record picks the dialog, so one record can be sent under several
        // ids.
        record.m_iInfoKind = dialog;
        return static_cast<uint32_t>(InfoRecords::HandleOf(&record));
    }

    CFakeGfxEngine gfx;
};

struct SMsg {
    char kind;  // 'i' input, 'e' event, 'r' ring
    uint32_t type, w, l;
};

inline std::string Describe(const std::vector<SSentEvent>& sent)
{
    std::string out;
    for (const SSentEvent& e : sent)
        out += std::to_string(e.type) + (e.ring ? "r" : "") + "(" + std::to_string(e.wparam) + "," +
               std::to_string(e.lparam) + ") ";
    return out;
}

inline std::string Describe(const std::vector<SMsg>& msgs)
{
    std::string out;
    for (const SMsg& m : msgs)
        out += std::to_string(m.type) + (m.kind == 'r' ? "r" : "") + "(" + std::to_string(m.w) + "," +
               std::to_string(m.l) + ") ";
    return out;
}
