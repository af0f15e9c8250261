// DefineShape bodies of tags 2, 22, 32 and 83: read by the shape loader,
// meshed at three tolerances and drawn into the recording render handler,
// then hit-tested at a few points. Checks: no crash, hang or sanitizer
// report, and every byte of the runtime's memory is given back.
// The first byte chooses the tag; the rest is the body after the id.
#include <cstdio>

#include "swf/shape_character_def.h"
#include "swf_fuzz_movie.h"
#include "swfwriter/SwfTags.h"

namespace {
const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size < 1 || size > (1u << 16))
        return 0;
    static const int k_codes[4] = {2, 22, 32, 83};
    const int code = k_codes[data[0] % 4];
    SwfBytes body = {1, 0};  // character id 1
    body.insert(body.end(), data + 1, data + size);
    CSwfMovieWriter w;
    w.Add(SwfTag(code, body, true));
    const SwfBytes file = w.ShowFrame().End().Build();
    swf_fuzz::play_movie_shared(file, [](swfrt::root*, swfrt::movie_def_impl* def) {
        swfrt::character_def* ch = def ? def->get_character_def(1) : nullptr;
        if (!ch)
            return;
        auto* shape = static_cast<swfrt::shape_character_def*>(ch);
        for (float scale : {0.05f, 1.0f, 40.0f}) {
            swfrt::matrix m;
            m.set_scale_rotation(scale, scale, 0);
            shape->display(m, swfrt::cxform::identity, 1.0f, shape->get_fill_styles(), shape->get_line_styles());
        }
        swfrt::rect b;
        shape->get_bound(&b);
        const float xs[3] = {b.m_x_min, 0.5f * (b.m_x_min + b.m_x_max), b.m_x_max};
        for (float x : xs)
            for (float y : {b.m_y_min, 0.5f * (b.m_y_min + b.m_y_max), 0.0f})
                shape->point_test_local(x, y);
    });
    return 0;
}
