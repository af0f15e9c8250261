#pragma once
// Shared frame of the SWF tag fuzz targets: plays a generated movie in a
// fresh player under the test host and the recording render handler, hands
// its definition and root to a check, and aborts when the runtime keeps
// any of its memory afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/root.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_timer.h"
#include "swfhost/RecordingRenderHandler.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfMovieWriter.h"

namespace swf_fuzz {

inline uint64_t fixed_time()
{
    return 0;
}

inline void clear_tables()
{
    swfrt::clears_tag_loaders();
    swfrt::clear_standard_method_map();
    swfrt::clear_standard_property_map();
}

// check(movie root or null, definition or null).
template <typename Check>
void play_movie(const SwfBytes& file, Check check)
{
    swfrt::vx_timer::set_systime_source(fixed_time);
    clear_tables();
    const int bytes_before = GetSWFMemoryUsage();
    {
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        swfrt::set_render_handler(&handler);
        CSwfTestHost host;
        host.AddFile("fuzz.swf", file);
        swfrt::standard_method_map_init();
        {
            swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
            swfrt::smart_ptr<swfrt::root> r = owner->load_file("fuzz.swf");
            swfrt::movie_definition* def = owner->create_movie("fuzz.swf");
            check(r.get_ptr(), def ? static_cast<swfrt::movie_def_impl*>(def) : nullptr);
        }
        swfrt::set_render_handler(nullptr);
        clear_tables();
    }
    swfrt::vx_timer::set_systime_source(nullptr);
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
}

} // namespace swf_fuzz
