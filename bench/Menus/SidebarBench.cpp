// The side bar over the HUD of the game's menu movie, the game side faked
// as a running game: one frame (update(16) and draw to glFinish on Mesa's
// GLES 1.1, llvmpipe, 320 x 480 off screen) of the goods overview gliding
// over the HUD against the HUD's own frame; and the goods overview's
// refresh (37 slots and the mana) against the same calls on characters
// found in advance.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameMenusBench.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiTypeTables.h"
#include "logic/InfoRecords.h"
#include "swf/character.h"

namespace {

using menubench::SGameMenus;

void HudFrame(benchmark::State& state)
{
    SGameMenus m;
    if (!m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    state.counters["draws"] = m.Draws();
    state.counters["upload_bytes"] = m.UploadBytes();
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
    SGameMenus m;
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
    state.counters["upload_bytes"] = m.UploadBytes();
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
    SGameMenus m;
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
    SGameMenus m;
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
