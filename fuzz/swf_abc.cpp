// DoABC bodies under a symbol class for the root, so that the root's first
// advance reads the block's traits and runs its constructor through AVM2.
// Checks: no crash, hang or sanitizer report; the runtime's memory all
// given back.
#include <cstdio>

#include "swf_fuzz_movie.h"
#include "swfwriter/SwfTags.h"

namespace {
const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size > (1u << 16))
        return 0;
    SwfBytes body = {1, 0, 0, 0, 'm', 0};
    body.insert(body.end(), data, data + size);
    CSwfMovieWriter w;
    w.Version(9);
    w.Add(SwfTag(82, body, true));
    w.Add(SwfTags::SymbolClass({{0, "Main"}}));
    const SwfBytes file = w.ShowFrame().ShowFrame().End().Build();
    swf_fuzz::play_movie(file, [&](swfrt::root* r, swfrt::movie_def_impl*) {
        if (!r)
            return;
        r->advance(0.05f, false);
        if (swfrt::character* clip = r->get_root_movie())
            clip->advance(0.05f);
    });
    return 0;
}
