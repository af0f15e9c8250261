// Whole SWF movies: load through the player (plain or compressed), build
// the root, play 60 advances, draw into the recording render handler and
// destroy everything. Checks: no crash, hang or sanitizer report, and every
// byte of the runtime's memory is given back.
// The first byte chooses how the rest is used: 0 a whole file, 1 the body
// of a plain file, 2 the body of a compressed file (compressed here).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Utils/GameAlloc.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_timer.h"
#include "swf_shared_player.h"
#include "swfhost/RecordingRenderHandler.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfMovieWriter.h"

namespace {

// Every clip prints a line when it dies; a fuzz run does not need them.
const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;

std::vector<uint8_t> wrap(const uint8_t* body, size_t size, bool compressed)
{
    const std::vector<uint8_t> raw(body, body + size);
    const std::vector<uint8_t> stored = compressed ? SwfDeflate(raw) : raw;
    const uint32_t length = static_cast<uint32_t>(size + 8);
    std::vector<uint8_t> file = {static_cast<uint8_t>(compressed ? 'C' : 'F'), 'W', 'S', 8,
                                 static_cast<uint8_t>(length),      static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    file.insert(file.end(), stored.begin(), stored.end());
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size < 1 || size > (1u << 20))
        return 0;
    const int mode = data[0] % 3;
    const std::vector<uint8_t> file =
        mode == 0 ? std::vector<uint8_t>(data + 1, data + size) : wrap(data + 1, size - 1, mode == 2);

    swfrt::vx_timer::set_systime_source(swf_fuzz::fixed_time);
    // The runtime's tables as the game keeps them, made once; the plug-in
    // table, which scripts fill, is cleared after every input.
    swf_fuzz::fill_tables_once();
    const int bytes_before = GetSWFMemoryUsage();
    {
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        handler.m_bKeepPixels = false;
        swfrt::set_render_handler(&handler);
        CSwfTestHost host;
        host.m_bKeepLog = false;  // nothing reads it
        host.AddFile("movie.swf", file);
        host.AddFile("lib.swf", file);
        {
            swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
            owner->set_workdir("data/");
            swfrt::smart_ptr<swfrt::root> movie = owner->load_file("movie.swf");
            if (movie) {
                movie->set_display_viewport(0, 0, 480, 320);
                for (int i = 0; i < 60; ++i) {
                    movie->advance(1.0f / 30.0f, true);
                    movie->display();
                }
            }
        }
        swfrt::set_render_handler(nullptr);
        swfrt::clear_shared_libs();
    }
    swfrt::vx_timer::set_systime_source(nullptr);
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
    return 0;
}
