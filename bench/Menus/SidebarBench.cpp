// The side bar over the HUD of the game's menu movie, the game side faked
// as a running game: one frame (update(16) and draw to glFinish on Mesa's
// GLES 1.1, llvmpipe, 320 x 480 off screen) of the goods overview gliding
// over the HUD against the HUD's own frame; and the goods overview's
// refresh (37 slots and the mana) against the same calls on characters
// found in advance.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MenuBenchSupport.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiTypeTables.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "defines/DefineArrays.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "platform/GLCallRecorder.h"
#include "platform/HeadlessGL.h"
#include "swf/character.h"
#include "swf/get_fontfile.h"
#include "swf/vx_timer.h"

namespace {

int Define(const char* name)
{
    for (const SConfigTypeString& d : asGuiCmdTypeStrings)
        if (name && !std::strcmp(d.m_pszName, name))
            return d.m_iValue;
    return -1;
}

// The menus of a game: the HUD pushed, the records of a sector filled.
struct SMenus {
    SMenus()
    {
        if (!gl.IsValid())
            return;
        swfrt::vx_timer::set_systime_source(menubench::NoTime);
        swfrt::register_fontfile_callback(menubench::FontFile);
        if (!GuiSwf::WriteFile(GuiSwf::GameManifest(), path))
            return;
        SGuiServices& s = GuiServices();
        s.LoadTexture = nullptr;
        s.GetString = [](int) { return "Boards"; };
        s.GetDefineValue = Define;
        s.IsGameRunning = [] { return true; };
        s.IsTutorialGame = [] { return false; };
        s.SetMapInput = [](bool) {};
        s.InputState = [] { return 0; };
        s.Mana = [](int) { return 250; };
        CPlayerManager::m_iLocalPlayer = 0;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 1;
        for (int g = 1; g <= CGoodsStatisticInfo::kGoods; ++g)
            g_cGoodsStatisticInfo.m_aGoods[g - 1] = {g, 10 * g};
        g_cGoodsStatisticInfo.m_iSector = 1;
        ok = gui.LoadSWF(path.c_str());
        if (!ok)
            return;
        gui.Reset();
        gui.SetScreenOrientation(1);
        gui.ProcessLocalization();
        gui.ResetHud();
        gui.PushMenu(GUI_Hud::GetInstance());
        Frame();
    }
    ~SMenus()
    {
        std::remove(path.c_str());
        ResetGuiServices();
        swfrt::register_fontfile_callback(nullptr);
        swfrt::vx_timer::set_systime_source(nullptr);
    }
    void OpenGoodsOverview()
    {
        g_cGoodsStatisticInfo.m_iInfoKind = 32;
        CEvn_Event open(EventType::kOpenSideBar, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cGoodsStatisticInfo)));
        gui.OnEvent(open);
        Frame();
        strip = gui.GetMovie()->Find("Sidebar.GoodsOverview.Goods");
    }
    void Frame()
    {
        gui.update(16);
        gui.draw();
        glFinish();
    }
    // The draws of one frame.
    int Draws()
    {
        platform::CGLCallRecorder log;
        Frame();
        return static_cast<int>(log.DrawArraysCalls().size());
    }

    platform::CHeadlessGL gl;
    std::string path = "/tmp/homlings-bench-sidebar-GUI.swf";
    IEventEngine engine;
    CGUIManager gui;
    bool ok = false;
    swfrt::character* strip = nullptr;
};

void HudFrame(benchmark::State& state)
{
    SMenus m;
    if (!m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    state.counters["draws"] = m.Draws();
    for (auto _ : state)
        m.Frame();
}
BENCHMARK(HudFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The strip let go 3000 twips off its page every 16 frames: it glides back
// a quarter of the way each frame.
void GoodsOverviewGlidingOverTheHud(benchmark::State& state)
{
    SMenus m;
    if (!m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    m.OpenGoodsOverview();
    if (!m.strip) {
        state.SkipWithError("no goods strip");
        return;
    }
    state.counters["draws"] = m.Draws();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 16 == 0) {
            swfrt::matrix at = m.strip->get_matrix();
            at.m_[0][2] = 1000 - 3000;
            m.strip->set_matrix(at);
        }
        m.Frame();
    }
}
BENCHMARK(GoodsOverviewGlidingOverTheHud)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

void GoodsOverviewRefresh(benchmark::State& state)
{
    SMenus m;
    if (!m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    m.OpenGoodsOverview();
    GUI_Sidebar* bar = GUI_Sidebar::GetInstance();
    for (auto _ : state)
        bar->GuiGoodsStatisticMenuProc(1, 0, 0);
}
BENCHMARK(GoodsOverviewRefresh)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The same texts, frames and button on the slots' characters found once.
void GoodsOverviewRefreshFoundInAdvance(benchmark::State& state)
{
    SMenus m;
    if (!m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    m.OpenGoodsOverview();
    ZoreDA* movie = m.gui.GetMovie();
    struct SSlot {
        swfrt::character* image;
        swfrt::character* name;
        swfrt::character* amount;
        int good;
    };
    static const int goods[CGoodsStatisticInfo::kGoods] = {22, 7,  32, 10, 21, 20, 15, 14, 4,  18, 25, 27, 29,
                                                           31, 28, 2,  3,  5,  34, 8,  6,  17, 33, 1,  9,  11,
                                                           12, 16, 19, 23, 24, 35, 36, 37, 13, 26, 30};
    std::vector<SSlot> slots;
    for (int i = 0; i < CGoodsStatisticInfo::kGoods; ++i) {
        swfrt::character* slot = movie->Find(("good" + std::to_string(i)).c_str(), m.strip);
        slots.push_back({movie->Find("image", slot), movie->Find("txtName", slot), movie->Find("txtAmount", slot),
                         goods[i]});
    }
    swfrt::character* mana = movie->Find("txtAmount", movie->Find("good_mana", m.strip));
    swfrt::character* button = movie->Find("Sidebar.GoodsOverview.btnGoodsDistribution");
    GUI_Sidebar* bar = GUI_Sidebar::GetInstance();
    for (auto _ : state) {
        for (const SSlot& s : slots) {
            movie->GotoFrame(s.image, s.good, false);
            movie->SetText(s.name, GuiServices().GetString(GuiGoodTextId(s.good, 0)), false);
            movie->FormatText(s.amount, "%d", g_cGoodsStatisticInfo.m_aGoods[s.good - 1].m_iAmount);
        }
        movie->FormatText(mana, "%d", GuiServices().Mana(0));
        bar->SetEnabledConditional(button, 105, g_cGoodsStatisticInfo.m_iSector > 0);
    }
}
BENCHMARK(GoodsOverviewRefreshFoundInAdvance)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace
