// DefineMorphShape bodies (tags 46, 84) placed on the stage and drawn at
// random ratios, then hit-tested. The first byte chooses the tag, the next
// four are ratios; the rest is the body after the id. Checks: no crash,
// hang or sanitizer report; the runtime's memory all given back.
#include <cstdio>

#include "swf/morph2_character_def.h"
#include "swf_fuzz_movie.h"
#include "swfwriter/SwfTags.h"

namespace {
const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size < 5 || size > (1u << 16))
        return 0;
    const int code = data[0] % 2 ? 84 : 46;
    SwfBytes body = {5, 0};
    body.insert(body.end(), data + 5, data + size);
    CSwfMovieWriter w;
    w.Add(SwfTag(code, body, true));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(5).Ratio(0)));
    const SwfBytes file = w.ShowFrame().End().Build();
    swf_fuzz::play_movie_shared(file, [&](swfrt::root* r, swfrt::movie_def_impl* def) {
        if (!r || !def)
            return;
        auto* clip = static_cast<swfrt::sprite_instance*>(r->get_root_movie());
        swfrt::character* ch = clip ? clip->get_display_list().get_character_at_depth(1) : nullptr;
        swfrt::character_def* shape = def->get_character_def(5);
        if (!ch || !shape)
            return;
        for (int i = 1; i < 5; ++i) {
            ch->set_ratio(data[i] / 255.0f);
            shape->display(ch);
            shape->point_test_local(100.0f * data[i], 1000.0f);
        }
    });
    return 0;
}
