#pragma once
// Shared frame of the SWF tag fuzz targets: plays a generated movie in a
// fresh player (one that cannot change the built-ins: in the process's
// shared player), with the runtime's tables made once, under the test host
// and the recording render handler, hands its definition and root to a
// check, and aborts when the runtime keeps any of its memory afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_file.h"
#include "swf/vx_timer.h"
#include "swfhost/RecordingRenderHandler.h"
#include "swfhost/SwfTestHost.h"
#include "swf_shared_player.h"
#include "swfwriter/SwfMovieWriter.h"

namespace swf_fuzz {

// check(movie root or null, definition or null).
template <typename Check>
void play_movie(const SwfBytes& file, Check check)
{
    swfrt::vx_timer::set_systime_source(fixed_time);
    fill_tables_once();
    const int bytes_before = GetSWFMemoryUsage();
    {
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        swfrt::set_render_handler(&handler);
        CSwfTestHost host;
        host.AddFile("fuzz.swf", file);
        {
            swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
            swfrt::smart_ptr<swfrt::root> r = owner->load_file("fuzz.swf");
            swfrt::movie_definition* def = owner->create_movie("fuzz.swf");
            check(r.get_ptr(), def ? static_cast<swfrt::movie_def_impl*>(def) : nullptr);
        }
        swfrt::set_render_handler(nullptr);
        swfrt::clear_shared_libs();
    }
    swfrt::vx_timer::set_systime_source(nullptr);
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
}

// play_movie for movies whose scripts (if any) cannot reach the player's
// built-ins, on the shared player. The
// definition is read as the player's create_movie reads it, without the
// library (which would keep it), and gets its own root; both go before the
// collection.
template <typename Check>
void play_movie_shared(const SwfBytes& file, Check check)
{
    on_shared_player([&](swfrt::player& owner) {
        // Per input: it keeps what it made for the input's bitmaps.
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        swfrt::set_render_handler(&handler);
        CSwfTestHost host;
        host.AddFile("fuzz.swf", file);
        {
            swfrt::smart_ptr<swfrt::movie_def_impl> def(new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(
                &owner, swfrt::movie_def_impl::DO_LOAD_BITMAPS, swfrt::movie_def_impl::DO_LOAD_FONT_SHAPES));
            swfrt::vx_file* in = host.Open("fuzz.swf");
            bool loaded = false;
            if (in && in->get_error() != swfrt::vx_file::NO_ERROR)
                delete in;
            else if (in)
                loaded = def->read(in);  // the definition owns the stream
            swfrt::smart_ptr<swfrt::root> r = loaded ? def->create_instance() : swfrt::smart_ptr<swfrt::root>();
            check(r.get_ptr(), loaded ? def.get_ptr() : nullptr);
        }
        swfrt::set_render_handler(nullptr);
    });
}

} // namespace swf_fuzz
