// One frame of the main menu of the game's menu movie through the GUI
// manager, update(16) and draw on Mesa's GLES 1.1 (llvmpipe, 320 x 480, off
// screen) to glFinish, its texts localised in DejaVu Sans through FreeType.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "MenuBenchSupport.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "platform/HeadlessGL.h"
#include "swf/get_fontfile.h"
#include "swf/vx_timer.h"

namespace {

void MainMenuFrame(benchmark::State& state)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    swfrt::vx_timer::set_systime_source(menubench::NoTime);
    const std::string path = "/tmp/homlings-bench-GUI.swf";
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
        gui.SwitchMenu(GUI_MenuMain::GetInstance());
        gui.update(16);
        gui.draw();
        glFinish();
        for (auto _ : state) {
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
BENCHMARK(MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
