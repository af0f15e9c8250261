// Drawing-method calls (moveTo, lineTo, curveTo, beginFill, lineStyle,
// endFill, clear) on a script-made clip, with NaN, infinite, huge and odd
// arguments, then advances and displays at a few scales. Each call is one
// byte choosing the method and one byte per argument choosing its value.
// Checks: no crash, hang or sanitizer report; the runtime's memory all
// given back.
#include <cstdio>
#include <string>

#include "swf_fuzz_movie.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfTags.h"

namespace {

const bool s_quiet = std::freopen("/dev/null", "w", stdout) != nullptr;

struct method {
    const char* name;
    int args;
};
const method k_methods[] = {{"moveTo", 2},    {"lineTo", 2},  {"curveTo", 4}, {"beginFill", 1},
                            {"lineStyle", 3}, {"endFill", 0}, {"clear", 0},   {"lineStyle", 0}};
const char* const k_values[16] = {"d:nan", "d:inf",   "d:-inf", "d:1e300", "d:-1e300", "d:3.5e38", "1000000000",
                                  "-1000000000", "0", "1", "100", "-100", "0.5", "undefined", "\"abc\"",
                                  "16711680"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size > 4096)
        return 0;
    std::string text = "push_data \"c\" 1 2 \"_root\"\nget_var\npush_data \"createEmptyMovieClip\"\ncall_method\npop\n";
    size_t i = 0;
    while (i < size) {
        const method& m = k_methods[data[i++] % 8];
        const int args = i + m.args <= size ? m.args : static_cast<int>(size - i);
        for (int a = args - 1; a >= 0; --a)
            text += std::string("push_data ") + k_values[data[i + a] % 16] + "\n";
        i += args;
        text += "push_data " + std::to_string(args) + " \"c\"\nget_var\npush_data \"" + m.name +
                "\"\ncall_method\npop\n";
    }
    CSwfMovieWriter w;
    w.Version(8);
    w.Add(SwfTags::DoAction(Avm1(text)));
    const SwfBytes file = w.ShowFrame().ShowFrame().End().Build();
    // The script is the target's own, of drawing calls on one clip of the
    // input's root: it cannot reach the built-ins, so the shared player
    // serves.
    swf_fuzz::play_movie_shared(file, [&](swfrt::root* r, swfrt::movie_def_impl*) {
        if (!r)
            return;
        for (float scale : {1.0f, 1e-3f, 1e6f}) {
            r->advance(1.0f / 30.0f, false);
            auto* clip = static_cast<swfrt::sprite_instance*>(r->get_root_movie());
            if (clip) {
                swfrt::matrix m;
                m.set_scale_rotation(scale, scale, 0);
                clip->set_matrix(m);
            }
            r->display();
        }
    });
    return 0;
}
