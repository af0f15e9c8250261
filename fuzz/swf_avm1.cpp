// AVM1 byte code: the input runs as the frame script of a stage with two
// named clips and, inside a DefineFunction2 that the next script calls, as a
// function body; the movie then plays 3 advances. Checks: every run stops
// (the action budget and the depth limit end endless code), no crash or
// sanitizer report, no read outside the code, and every byte of the
// runtime's memory is given back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Utils/GameAlloc.h"
#include "swf/avm1_limits.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_timer.h"
#include "swf_shared_player.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfMovieWriter.h"
#include "swfwriter/SwfTags.h"

namespace {

const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;

// The second script's pieces, assembled once: the head of function f with
// an empty body, and what follows the function. Neither jumps or names a
// constant, so the script is the head (its body size set), the input and
// the rest end to end.
struct script_pieces {
    SwfBytes head = Avm1Raw("function2 \"f\" 4 511 1 \"a\" 0 \"b\" {\n}\n");
    SwfBytes rest = Avm1("push_data \"x\" 2 2 \"f\"\ncall_func\npop\n"
                         "push_data 0 \"a\"\nget_var\npush_data \"f\" \"f\"\nget_var\nset_member");
};

SwfBytes stage(const uint8_t* code, size_t size)
{
    static const script_pieces s_pieces;
    SwfBytes script = s_pieces.head;
    // The body size is the head's last field.
    script[script.size() - 2] = static_cast<uint8_t>(size);
    script[script.size() - 1] = static_cast<uint8_t>(size >> 8);
    script.insert(script.end(), code, code + size);
    script.insert(script.end(), s_pieces.rest.begin(), s_pieces.rest.end());
    CSwfMovieWriter w;
    w.Version(8);
    w.Add(SwfTags::DefineSprite(3, 2, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("a")));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(3).Name("b")));
    w.Add(SwfTags::DoAction(SwfBytes(code, code + size)));
    w.Add(SwfTags::DoAction(script));
    w.ShowFrame();
    w.Add(SwfTags::DoAction(SwfBytes(code, code + size)));
    w.ShowFrame();
    return w.End().Build();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size > 16384)
        return 0;
    swfrt::avm1_limits::set_budget(20000);
    swfrt::vx_timer::set_systime_source(swf_fuzz::fixed_time);
    swf_fuzz::fill_tables_once();
    const int bytes_before = GetSWFMemoryUsage();
    {
        CSwfTestHost host;
        host.m_bKeepLog = false;  // nothing reads it
        host.AddFile("stage.swf", stage(data, size));
        {
            swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
            owner->set_workdir("data/");
            swfrt::smart_ptr<swfrt::root> movie = owner->load_file("stage.swf");
            if (movie) {
                for (int i = 0; i < 3; ++i)
                    movie->advance(1.0f / 30.0f, false);
            }
        }
        swfrt::clear_shared_libs();
    }
    swfrt::vx_timer::set_systime_source(nullptr);
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
    return 0;
}
