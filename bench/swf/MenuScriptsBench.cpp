// Menu scripts: 100 clips whose onEnterFrame handler calls MovieClip
// methods and reads and writes properties as menu scripts do (getDepth,
// _x, hitTest, gotoAndStop, getNextHighestDepth, getInstanceAtDepth,
// getBytesLoaded, a counter on _root), one root advance per iteration,
// against the 16.7 ms frame (target: at most 10 % of it). Counters: the
// share of the frame (CPU time, as a fraction) and the handler runs per iteration (100 when every
// iteration ran one frame).
#include <benchmark/benchmark.h>

#include <string>

#include "swf_bench_stage.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfTags.h"

namespace {

constexpr int kClips = 100;
constexpr double kFrameMs = 16.7;

// this.method(args...) with the result dropped.
std::string on_this(const std::string& method, const std::string& args = "", int count = 0)
{
    return "push_data " + args + (args.empty() ? "" : " ") + std::to_string(count) +
           " \"this\"\nget_var\npush_data \"" + method + "\"\ncall_method\npop\n";
}

std::string handler()
{
    std::string body;
    body += on_this("getDepth");
    // this._x = this._x + 1
    body += "push_data \"this\"\nget_var\npush_data \"_x\" \"this\"\nget_var\npush_data \"_x\"\nget_member\n"
            "push_data 1\nadd_t\nset_member\n";
    body += on_this("hitTest", "true 50 50", 3);
    body += on_this("gotoAndStop", "2", 1);
    body += on_this("gotoAndStop", "1", 1);
    body += on_this("getNextHighestDepth");
    body += on_this("getInstanceAtDepth", "-16000", 1);
    body += on_this("getBytesLoaded");
    // _root.n = _root.n + 1
    body += "push_data \"_root\"\nget_var\npush_data \"n\" \"_root\"\nget_var\npush_data \"n\"\nget_member\n"
            "inc\nset_member\n";
    return body;
}

SwfBytes menu_movie()
{
    CSwfMovieWriter w;
    w.Add(SwfTags::DefineShapeRect(2, 1, 0, 400, 0, 400, {200, 80, 40, 255}));
    w.Add(SwfTags::DefineSprite(3, 2,
                                {SwfTags::PlaceObject2(SwfTags::Place(1).Id(1)), SwfTags::ShowFrame(),
                                 SwfTags::ShowFrame(), SwfTags::End()}));
    for (int i = 0; i < kClips; ++i)
        w.Add(SwfTags::PlaceObject2(SwfTags::Place(1 + i).Id(3).Name("c" + std::to_string(i))));
    std::string script = "push_data \"n\" 0\nset_var\npush_data \"f\"\nfunc \"\" {\n" + handler() + "}\nset_var\n";
    for (int i = 0; i < kClips; ++i)
        script += "push_data \"c" + std::to_string(i) +
                  "\"\nget_var\npush_data \"onEnterFrame\" \"f\"\nget_var\nset_member\n";
    script += "push_data 0 \"_root\"\nget_var\npush_data \"stop\"\ncall_method\npop\n";
    w.Add(SwfTags::DoAction(Avm1(script)));
    return w.ShowFrame().End().Build();
}

double handler_runs(swfrt::root* r)
{
    swfrt::as_value n;
    r->get_root_movie()->get_member("n", &n);
    return n.to_number();
}

void BM_MenuScriptsFrame(benchmark::State& state)
{
    {
        swf_bench_stage s(menu_movie(), "menu.swf");
        swfrt::root* r = s.movie.get_ptr();
        if (!r) {
            state.SkipWithError("the menu movie did not load");
            return;
        }
        const float frame = 1.0f / r->get_movie_fps();
        r->advance(frame, false);  // the script assigns the handlers
        r->advance(frame, false);
        const double before = handler_runs(r);
        for (auto _ : state)
            r->advance(frame, false);
        const double runs = handler_runs(r) - before;
        state.counters["runs/iter"] = runs / static_cast<double>(state.iterations());
        state.counters["frame_share"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * kFrameMs / 1000.0,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_MenuScriptsFrame)->Unit(benchmark::kMillisecond);

} // namespace
