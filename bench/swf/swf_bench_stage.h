#pragma once
// The set-up the SWF benchmarks share: a player with the standard tables,
// no clock and a silent log, playing a movie from the test host's in-memory
// files for the length of one benchmark.
#include <cstdint>
#include <string>

#include "swf/player.h"
#include "swf/root.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_timer.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfMovieWriter.h"

struct swf_bench_stage {
    explicit swf_bench_stage(const SwfBytes& file, const std::string& name = "stage.swf")
    {
        swfrt::vx_timer::set_systime_source(no_time);
        swfrt::standard_method_map_init();
        swfrt::register_log_callback(quiet_log);
        host.AddFile(name, file);
        owner = new (swf::MEMHINT_DEFAULT) swfrt::player();
        movie = owner->load_file(name.c_str());
        env = movie ? movie->get_root_movie()->get_environment() : nullptr;
    }
    ~swf_bench_stage()
    {
        movie = nullptr;
        owner = nullptr;
        swfrt::clear_standard_method_map();
        swfrt::clear_standard_property_map();
        swfrt::clears_tag_loaders();
        swfrt::register_log_callback(nullptr);
        swfrt::vx_timer::set_systime_source(nullptr);
    }
    swf_bench_stage(const swf_bench_stage&) = delete;
    swf_bench_stage& operator=(const swf_bench_stage&) = delete;

    static uint64_t no_time() { return 0; }
    static void quiet_log(bool, const char*) {}

    CSwfTestHost host;
    swfrt::smart_ptr<swfrt::player> owner;
    swfrt::smart_ptr<swfrt::root> movie;  // null when the movie did not load
    swfrt::as_environment* env = nullptr;
};
