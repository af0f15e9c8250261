// Finding the 171 control paths of the control table in the game's menu
// movie, as the menus do it (segment by segment, the shallowest whole-name
// match below the previous segment), against a hash of every full dotted
// path built once after loading.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "Menus/ControlTable.h"
#include "Menus/ZoreDA.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "swf/character.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/vx_timer.h"
#include "swfhost/SwfTestHost.h"

namespace {

uint64_t no_time()
{
    return 0;
}

struct SMovie {
    SMovie()
    {
        // The clock and the standard method table are set up before the movie is loaded, and taken
        // down only after it is unloaded.
        swfrt::vx_timer::set_systime_source(no_time);
        swfrt::standard_method_map_init();
        // The movie is built in memory, and the name given here must match the one passed to Load.
        host.AddFile("GUI.swf", GuiSwf::BuildOrThrow(GuiSwf::GameManifest()).bytes);
        loaded = menus.Load("GUI.swf");
        if (loaded)
            Index(menus.GetFlashRoot(), "");
    }
    ~SMovie()
    {
        menus.Unload();
        swfrt::clear_standard_method_map();
        swfrt::clear_standard_property_map();
        swfrt::vx_timer::set_systime_source(nullptr);
    }
    // Walks the display lists depth first. A child HUD of the root is stored as "HUD" and its
    // child ContextMenus as "HUD.ContextMenus"; the root itself gets no entry.
    void Index(swfrt::character* ch, const std::string& prefix)
    {
        // Only sprites have a display list to descend into; other characters were already entered
        // by their parent's loop.
        if (!ch->is(swfrt::AS_SPRITE))
            return;
        swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < list.size(); ++i) {
            swfrt::character* child = list.get_character(i);
            const std::string path = prefix + child->get_name().c_str();
            // Siblings of the same name share a path, and emplace keeps the first one, yet the
            // children of both are still walked.
            fullPaths.emplace(path, child);
            Index(child, path + ".");
        }
    }
    CSwfTestHost host;
    ZoreDA menus;
    bool loaded = false;
    // Bare pointers into the loaded movie, valid only until Unload.
    std::unordered_map<std::string, swfrt::character*> fullPaths;
};

void FindAllControls(benchmark::State& state)
{
    SMovie m;
    if (!m.loaded) {
        state.SkipWithError("no movie");
        return;
    }
    int found = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter after the loop holds one pass and not the sum of
        // all passes.
        found = 0;
        // Entry 0 of the table is skipped, so one pass makes kControlCount - 1 lookups.
        for (int id = 1; id < kControlCount; ++id)
            found += m.menus.Find(s_sControlTypes[id].path, m.menus.GetFlashRoot()) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    // Counts distinct full paths, which is less than the number of characters where names repeat.
    state.counters["characters"] = static_cast<double>(m.fullPaths.size());
}
BENCHMARK(FindAllControls)->Unit(benchmark::kMicrosecond);

// Building the index is left out of the timing, but each count() still makes a std::string from
// the path, and that is timed.
void HashAllControls(benchmark::State& state)
{
    SMovie m;
    if (!m.loaded) {
        state.SkipWithError("no movie");
        return;
    }
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int id = 1; id < kControlCount; ++id)
            found += m.fullPaths.count(s_sControlTypes[id].path) != 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;  // the doubled HUD segment is no full path
}
BENCHMARK(HashAllControls)->Unit(benchmark::kMicrosecond);

} // namespace
