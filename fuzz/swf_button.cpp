// Button tag bodies (DefineButton, DefineButton2, DefineButtonSound) placed
// on the stage, then a sequence of events sent to the button, advances and
// picking. The first byte chooses the tag, the second the event count; the
// last bytes are the events. Checks: no crash, hang or sanitizer report;
// the runtime's memory all given back.
#include <cstdio>

#include "swf/button_character_instance.h"
#include "swf/swfrt_event_id.h"
#include "swf_fuzz_movie.h"
#include "swfwriter/SwfTags.h"

namespace {
const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size < 2 || size > (1u << 16))
        return 0;
    static const int k_codes[3] = {7, 34, 17};
    const int code = k_codes[data[0] % 3];
    const size_t events = data[1] % 32 < size - 2 ? data[1] % 32 : size - 2;
    const uint8_t* body_start = data + 2;
    const uint8_t* event_start = data + size - events;
    SwfBytes body = {3, 0};  // character id 3
    body.insert(body.end(), body_start, event_start);
    CSwfMovieWriter w;
    w.Add(SwfTags::DefineShapeRect(2, 1, 0, 2000, 0, 2000, {255, 0, 0, 255}));
    if (code == 17) {
        w.Add(SwfTag(34, SwfBytes{3, 0, 0, 0, 0, 0x0F, 1, 0, 1, 0, 0, 0, 0}, true));
    }
    w.Add(SwfTag(code, body, true));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3)));
    const SwfBytes file = w.ShowFrame().End().Build();
    swf_fuzz::play_movie(file, [&](swfrt::root* r, swfrt::movie_def_impl*) {
        if (!r)
            return;
        // The button at depth 1, looked up anew before each event: its own
        // actions or a frame may take it off the stage and free it.
        auto button_on_stage = [r]() -> swfrt::button_character_instance* {
            auto* clip = static_cast<swfrt::sprite_instance*>(r->get_root_movie());
            swfrt::character* ch = clip ? clip->get_display_list().get_character_at_depth(1) : nullptr;
            if (!ch || !ch->get_character_def() || !ch->get_character_def()->is(swfrt::AS_BUTTON_DEF))
                return nullptr;
            return static_cast<swfrt::button_character_instance*>(ch);
        };
        for (size_t i = 0; i < events; ++i) {
            auto* button = button_on_stage();
            if (!button)
                break;
            const uint8_t e = event_start[i];
            button->on_event(swfrt::event_id(e % 10, e));
            if (e & 0x80)
                r->advance(0.05f, false);
            if (!(button = button_on_stage()))
                break;
            button->hit_test(static_cast<float>(e) * 20.0f, 1000.0f);
            swfrt::rect b;
            button->get_bound(&b);
        }
        r->display();
    });
    return 0;
}
