// One frame of a menu-sized stage: advance and display of 2,000 clips, each
// a two-frame timeline holding a one-frame clip with a bitmap, drawn into
// the recording render handler (which records nothing here). The budget is a twentieth of the
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "swf/bitmap_character.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/root.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/vx_timer.h"
#include "swfhost/RecordingRenderHandler.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfTags.h"

namespace {

using SwfTags::Place;
constexpr int kClips = 2000;

uint64_t no_time()
{
    return 0;
}

SwfBytes stage_movie()
{
    CSwfMovieWriter w;
    w.Add(SwfTags::Lossless32(20, 1, 4, 4, std::vector<SwfTags::Rgba8>(16, {10, 20, 30, 255})));
    w.Add(SwfTags::DefineSprite(3, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::DefineSprite(2, 2, {SwfTags::PlaceObject2(Place(1).Id(3).Name("icon")), SwfTags::ShowFrame(),
                                       SwfTags::ShowFrame(), SwfTags::End()}));
    for (int i = 0; i < kClips; ++i)
        w.Add(SwfTags::PlaceObject2(Place(i + 1).Id(2).Name("clip" + std::to_string(i)).Matrix(
            SwfMatrix::Scale(1.0f + (i % 7) * 0.1f, 1.0f, (i % 40) * 240, (i / 40) * 120))));
    return w.ShowFrame().End().Build();
}

struct stage {
    stage()
    {
        swfrt::vx_timer::set_systime_source(no_time);
        swfrt::register_log_callback(nullptr);
        swfrt::standard_method_map_init();
        handler.m_bRecord = false;
        swfrt::set_render_handler(&handler);
        host.AddFile("stage.swf", stage_movie());
        owner = new (swf::MEMHINT_DEFAULT) swfrt::player();
        movie = owner->load_file("stage.swf");
        swfrt::sprite_instance* clip = static_cast<swfrt::sprite_instance*>(movie->get_root_movie());
        swfrt::character_def* bitmap = movie->get_movie_def_impl()->get_bitmap_character(1);
        for (int i = 0; i < clip->get_display_list().size(); ++i) {
            auto* outer = static_cast<swfrt::sprite_instance*>(clip->get_display_list().get_character(i));
            auto* child = static_cast<swfrt::sprite_instance*>(outer->get_display_list().get_character(0));
            swfrt::smart_ptr<swfrt::character> pic(bitmap->create_character_instance(child, 1));
            child->get_display_list().add_display_object(pic, 1, true, nullptr, nullptr, nullptr, 0, 0);
        }
        movie->advance(0.0f, true);  // the first second of frames and the first collection
    }
    CRecordingRenderHandler handler;
    CSwfTestHost host;
    swfrt::smart_ptr<swfrt::player> owner;
    swfrt::smart_ptr<swfrt::root> movie;
};

void BM_AdvanceAndDisplay2000Clips(benchmark::State& state)
{
    static stage s;
    for (auto _ : state) {
        s.movie->advance(1.0f / 60.0f, true);
        s.movie->display();
    }
    // Render calls of one frame (blend modes, bitmaps, the frame brackets).
    const int before = s.handler.m_iCallCount;
    s.movie->display();
    state.counters["render_calls"] = s.handler.m_iCallCount - before;
}
BENCHMARK(BM_AdvanceAndDisplay2000Clips)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

} // namespace
