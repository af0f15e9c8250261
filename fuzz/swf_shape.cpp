// DefineShape bodies of tags 2, 22, 32 and 83: read by the shape loader,
// meshed at three tolerances and drawn into the recording render handler,
// then hit-tested at a few points. Checks: no crash, hang or sanitizer
// report, and every byte of the runtime's memory is given back.
// The first byte chooses the tag; the rest is the body after the id.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Utils/GameAlloc.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/shape_character_def.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_timer.h"
#include "swfhost/RecordingRenderHandler.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfMovieWriter.h"

namespace {

uint64_t fixed_time()
{
    return 0;
}

const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;

void clear_tables()
{
    swfrt::clears_tag_loaders();
    swfrt::clear_standard_method_map();
    swfrt::clear_standard_property_map();
}

} // namespace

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

    swfrt::vx_timer::set_systime_source(fixed_time);
    clear_tables();
    const int bytes_before = GetSWFMemoryUsage();
    {
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        swfrt::set_render_handler(&handler);
        CSwfTestHost host;
        host.AddFile("shape.swf", file);
        swfrt::standard_method_map_init();
        {
            swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
            swfrt::movie_definition* def = owner->create_movie("shape.swf");
            swfrt::character_def* ch =
                def ? static_cast<swfrt::movie_def_impl*>(def)->get_character_def(1) : nullptr;
            if (ch) {
                auto* shape = static_cast<swfrt::shape_character_def*>(ch);
                for (float scale : {0.05f, 1.0f, 40.0f}) {
                    swfrt::matrix m;
                    m.set_scale_rotation(scale, scale, 0);
                    shape->display(m, swfrt::cxform::identity, 1.0f, shape->get_fill_styles(),
                                   shape->get_line_styles());
                }
                swfrt::rect b;
                shape->get_bound(&b);
                const float xs[3] = {b.m_x_min, 0.5f * (b.m_x_min + b.m_x_max), b.m_x_max};
                for (float x : xs)
                    for (float y : {b.m_y_min, 0.5f * (b.m_y_min + b.m_y_max), 0.0f})
                        shape->point_test_local(x, y);
            }
        }
        swfrt::set_render_handler(nullptr);
        clear_tables();
    }
    swfrt::vx_timer::set_systime_source(nullptr);
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
    return 0;
}
