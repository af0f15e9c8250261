// One frame of the main menu of the game's menu movie through the GUI
// manager, update(16) and draw on Mesa's GLES 1.1 (llvmpipe, 320 x 480, off
// screen) to glFinish, its texts localised in DejaVu Sans through FreeType;
// beside it the HUD's frame over a running game at speed 40 (the soldier
// menu refreshed every frame, the resource bar, three messages), and the
// soldier menu's refresh against the same calls on characters found in
// advance; and the front-end pages in motion (the Zovi Vurud list gliding,
// the credits drifting, the media list flung) against the main menu's frame.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "GameMenusBench.h"
#include "MenuBenchSupport.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiTypeTables.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "main/ISoundManager.h"
#include "main/TextMsgHandler.h"
#include "platform/HeadlessGL.h"
#include "sound/SoundManager.h"
#include "swf/character.h"
#include "swf/get_fontfile.h"
#include "swf/vx_timer.h"

namespace {

// A front-end page, update(16) and draw to glFinish: before each frame
// `keep` keeps the page moving (the main menu stands still).
template <typename Keep>
void FrontEndFrames(benchmark::State& state, GUI_Base* page, Keep keep)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    swfrt::vx_timer::set_systime_source(menubench::NoTime);
    const std::string path = "/tmp/homlings-bench-GUI-" + std::to_string(getpid()) + ".swf";
    if (!GuiSwf::WriteFile(GuiSwf::GameManifest(), path)) {
        state.SkipWithError("cannot write the movie");
        return;
    }
    GuiServices().LoadTexture = nullptr;
    GuiServices().GetString = [](int) { return "Play the game"; };
    swfrt::register_fontfile_callback(menubench::FontFile);
    {
        CGUIManager gui;
        if (!gui.LoadSWF(path.c_str())) {
            state.SkipWithError("no movie");
            return;
        }
        gui.Reset();
        gui.SetScreenOrientation(1);
        gui.ProcessLocalization();
        gui.SwitchMenu(page);
        keep(gui);
        gui.update(16);
        gui.draw();
        glFinish();
        for (auto _ : state) {
            keep(gui);
            gui.update(16);
            gui.draw();
            glFinish();
        }
    }
    std::remove(path.c_str());
    ResetGuiServices();
    swfrt::register_fontfile_callback(nullptr);
    swfrt::vx_timer::set_systime_source(nullptr);
}

void MainMenuFrame(benchmark::State& state)
{
    FrontEndFrames(state, GUI_MenuMain::GetInstance(), [](CGUIManager&) {});
}
BENCHMARK(MainMenuFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

float ClipY(CGUIManager& gui, const char* path)
{
    swfrt::character* ch = gui.GetMovie()->Find(path, gui.GetMovie()->GetFlashRoot());
    return ch ? ch->get_matrix().m_[1][2] : 0;
}

void SetClipY(CGUIManager& gui, const char* path, float y)
{
    swfrt::character* ch = gui.GetMovie()->Find(path, gui.GetMovie()->GetFlashRoot());
    if (!ch)
        return;
    swfrt::matrix m = ch->get_matrix();
    m.m_[1][2] = y;
    ch->set_matrix(m);
}

// The Zovi Vurud list let go between rows: it glides onto the nearer one;
// once there it is put between rows again.
void DarkListGliding(benchmark::State& state)
{
    FrontEndFrames(state, GUI_MenuCampaignDark::GetInstance(), [](CGUIManager& gui) {
        const char* list = "MenuCampaignDark.MissionList";
        if (static_cast<int>(ClipY(gui, list)) % 1020 == 0)
            SetClipY(gui, list, -1100);
    });
}
BENCHMARK(DarkListGliding)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

// The credits drift on their own.
void CreditsDrifting(benchmark::State& state)
{
    FrontEndFrames(state, GUI_MenuCredits::GetInstance(), [](CGUIManager&) {});
}
BENCHMARK(CreditsDrifting)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

// The media list flung by a finger: a press on a slot, four moves of 20 px
// and the release, then the list runs on; when it has stopped the next
// fling goes the other way.
int s_iFlingDy = -20;
int s_iFlingTravel = 0;

void MediaListFlung(benchmark::State& state)
{
    CSoundManager library;
    g_pSoundManager = &library;
    GuiServices().GetTouchDisplacementY = [](int) { return s_iFlingDy; };
    GuiServices().TouchTravelY = [](int) { return s_iFlingTravel; };
    GUI_MenuMediaLibrary* media = GUI_MenuMediaLibrary::GetInstance();
    FrontEndFrames(state, media, [media](CGUIManager& gui) {
        if (media->GetVelocity() > 1 || media->GetVelocity() < -1)
            return;
        s_iFlingDy = media->GetTop() > 30 ? 20 : -20;
        int y = 2 * 56 + 45 + 27;
        CEvn_Event press(EventType::kTouchBegan, 0, static_cast<uint32_t>(y) << 16 | 300u);
        gui.OnEvent(press);
        gui.update(16);
        for (int i = 0; i < 4; ++i) {
            y += s_iFlingDy;
            s_iFlingTravel += s_iFlingDy;
            CEvn_Event move(EventType::kTouchMoved, 0, static_cast<uint32_t>(y) << 16 | 300u);
            gui.OnEvent(move);
            gui.update(16);
        }
        CEvn_Event release(EventType::kTouchEnded, 0, static_cast<uint32_t>(y) << 16 | 300u);
        gui.OnEvent(release);
        s_iFlingTravel = 0;
    });
    g_pSoundManager = nullptr;
}
BENCHMARK(MediaListFlung)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);

using menubench::SGameMenus;
using namespace EventType;

// A soldier menu of five kinds, the resource bar and three messages shown.
struct SHudGame {
    SHudGame()
    {
        if (!m.ok)
            return;
        g_cSoldierInfo.Clear();
        g_cSoldierInfo.m_aSlots[0] = {40, 0, 6};
        g_cSoldierInfo.m_aSlots[1] = {50, 0, 1};
        g_cSoldierInfo.m_aSlots[4] = {90, 10, 3};
        g_cSoldierInfo.m_aSlots[9] = {60, 0, 1};
        g_cSoldierInfo.m_aSlots[10] = {80, 20, 2};
        g_cSoldierInfo.m_iMana = 12;
        g_cSoldierInfo.m_iInfoKind = 18;
        soldiers = static_cast<uint32_t>(InfoRecords::HandleOf(&g_cSoldierInfo));
        g_cExtendedMenuInfo.m_iBoards = 12;
        g_cExtendedMenuInfo.m_iSoldiers = 13;
        g_cExtendedMenuInfo.m_iFreeCarriers = 3;
        g_cExtendedMenuInfo.m_iInfoKind = 37;
        resources = static_cast<uint32_t>(InfoRecords::HandleOf(&g_cExtendedMenuInfo));
        Send(kShowResourceBar, 0, 0);
        Send(kOpenContextMenu, 0, soldiers);
        GUI_Hud::GetInstance()->SetMessagesPointer(messages, 3, true);
        m.Frame();
    }
    void Send(uint32_t type, uint32_t w, uint32_t l)
    {
        CEvn_Event e(type, w, l);
        m.gui.OnEvent(e);
    }
    // What the logic sends in one 16-ms frame at speed 40 (a tick lasts
    // 50 / 40 ms, so 12.8 ticks a frame): the soldier menu refreshed every
    // frame, and at every tick whose low four bits are 14 the open dialog's
    // and the resource bar's fills; then the frame.
    void Frame()
    {
        Send(kRefreshContextMenu, 0, soldiers);
        for (fifths += 5 * 16 * kSpeed / 50; fifths >= 5; fifths -= 5) {
            if ((++tick & 15) == 14) {
                Send(kRefreshContextMenu, 0, soldiers);
                Send(kRefreshContextMenu, 0, resources);
            }
        }
        m.Frame();
    }
    static constexpr int kSpeed = 40;
    uint32_t tick = 0;
    int fifths = 0;  // fifths of a tick not yet run

    SGameMenus m;
    uint32_t soldiers = 0;
    uint32_t resources = 0;
    static inline const SSentMessage messages[4] = {
        {"A woodcutter has no tree in reach", 0}, {"Your land is under attack", 0}, {"A mine is empty", 0}, {nullptr, 0}};
};

void HudFrameOverARunningGame(benchmark::State& state)
{
    SHudGame g;
    if (!g.m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    {
        platform::CGLCallRecorder log;
        g.Frame();
        state.counters["draws"] = static_cast<double>(log.DrawArraysCalls().size());
        int bytes = 0;
        for (const platform::CGLCallRecorder::SUpload& u : log.TexImages())
            bytes += u.width * u.height * (u.format == GL_ALPHA || u.format == GL_LUMINANCE ? 1 : 4);
        state.counters["upload_bytes"] = bytes;
        state.counters["sub_uploads"] = log.Count(platform::CGLCallRecorder::kTexSubImage2D);
    }
    for (auto _ : state)
        g.Frame();
}
BENCHMARK(HudFrameOverARunningGame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

void SoldierMenuRefresh(benchmark::State& state)
{
    SHudGame g;
    if (!g.m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    GUI_Hud* hud = GUI_Hud::GetInstance();
    for (auto _ : state)
        hud->GuiDlgSoldierContextProc(1, 0, 0);
}
BENCHMARK(SoldierMenuRefresh)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The same shows, texts, frames and buttons on characters found once.
void SoldierMenuRefreshFoundInAdvance(benchmark::State& state)
{
    SHudGame g;
    if (!g.m.ok) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    ZoreDA* movie = g.m.gui.GetMovie();
    GUI_Hud* hud = GUI_Hud::GetInstance();
    swfrt::character* box = movie->Find("HUD.ContextMenus.InfoBox");
    swfrt::character* buttons = movie->Find("HUD.ContextMenus.Buttons");
    struct SSlot {
        swfrt::character* unit;
        swfrt::character* amount;
    } slots[11];
    for (int i = 0; i < 11; ++i)
        slots[i] = {movie->Find(("Panel.unit" + std::to_string(i)).c_str(), box),
                    movie->Find(("Panel.amount" + std::to_string(i)).c_str(), box)};
    swfrt::character* hold = movie->Find("btnHoldPosition", buttons);
    swfrt::character* magic = movie->Find("btnMagic", buttons);
    swfrt::character* wounded = movie->Find("btnSelectWounded", buttons);
    swfrt::character* patrol = movie->Find("btnPatrol.bgClip", buttons);
    swfrt::character* mana = movie->Find("Panel.amount_mana", box);
    // Display order of the record's slots, as the menu reckons it.
    const int sp = GuiSpecialSoldierType(CPlayerManager::m_cPlayerInfos[0].m_iRace);
    const int order[11][2] = {{0, 29}, {3, 32}, {6, sp},     {1, 30}, {4, 33},  {7, sp + 1},
                              {2, 31}, {5, 34}, {8, sp + 2}, {9, 44}, {10, 45}};
    for (auto _ : state) {
        int next = 0;
        for (const auto& o : order) {
            const int count = g_cSoldierInfo.m_aSlots[o[0]].m_iCount;
            if (count < 1)
                continue;
            slots[next].unit->set_visible(true);
            slots[next].amount->set_visible(true);
            movie->SetText(slots[next].amount, std::to_string(count).c_str(), false);
            movie->GotoFrame(slots[next].unit, 61 + o[1], false);
            ++next;
        }
        for (; next < 11; ++next) {
            slots[next].unit->set_visible(false);
            slots[next].amount->set_visible(false);
        }
        const SHealthSlot& priest = g_cSoldierInfo.m_aSlots[10];
        hud->SetEnabledConditional(hold, 124, true);
        hud->SetEnabledConditional(magic, 127, priest.m_iHealth || priest.m_iMissing);
        hud->SetEnabledConditional(wounded, 126, g_cSoldierInfo.m_iWounded);
        movie->GotoFrame(patrol, 0, false);
        movie->SetText(mana, std::to_string(g_cSoldierInfo.m_iMana).c_str(), false);
    }
}
BENCHMARK(SoldierMenuRefreshFoundInAdvance)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace
