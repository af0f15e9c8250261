// One frame of the main menu of the game's menu movie through the GUI
// manager, update(16) and draw on Mesa's GLES 1.1 (llvmpipe, 320 x 480, off
// screen) to glFinish.
#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <cstdio>
#include <string>

#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "platform/HeadlessGL.h"
#include "swf/vx_timer.h"

namespace {

uint64_t no_time()
{
    return 0;
}

void MainMenuFrame(benchmark::State& state)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    swfrt::vx_timer::set_systime_source(no_time);
    const std::string path = "/tmp/homlings-bench-GUI.swf";
    if (!GuiSwf::WriteFile(GuiSwf::GameManifest(), path)) {
        state.SkipWithError("cannot write the movie");
        return;
    }
    GuiServices().LoadTexture = nullptr;
    {
        CGUIManager gui;
        if (!gui.LoadSWF(path.c_str())) {
            state.SkipWithError("no movie");
            return;
        }
        gui.Reset();
        gui.SetScreenOrientation(1);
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
    swfrt::vx_timer::set_systime_source(nullptr);
}
BENCHMARK(MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
