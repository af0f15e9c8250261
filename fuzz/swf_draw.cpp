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

// The script's pieces, assembled once: the clip's creation, the push of
// each value and each method call of 0 to 4 arguments. None of them jumps
// or names a constant, so the script is their bytes end to end.
struct script_pieces {
    SwfBytes start;
    SwfBytes push[16];
    SwfBytes call[8][5];

    script_pieces()
    {
        start = Avm1Raw("push_data \"c\" 1 2 \"_root\"\nget_var\npush_data \"createEmptyMovieClip\"\ncall_method\npop\n");
        for (int v = 0; v < 16; ++v)
            push[v] = Avm1Raw(std::string("push_data ") + k_values[v] + "\n");
        for (int m = 0; m < 8; ++m)
            for (int args = 0; args <= 4; ++args)
                call[m][args] = Avm1Raw("push_data " + std::to_string(args) + " \"c\"\nget_var\npush_data \"" +
                                        k_methods[m].name + "\"\ncall_method\npop\n");
    }
};

void append(SwfBytes& code, const SwfBytes& piece)
{
    code.insert(code.end(), piece.begin(), piece.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)s_quiet;
    if (size > 4096)
        return 0;
    static const script_pieces s_pieces;
    SwfBytes code = s_pieces.start;
    size_t i = 0;
    while (i < size) {
        const int index = data[i++] % 8;
        const method& m = k_methods[index];
        const int args = i + m.args <= size ? m.args : static_cast<int>(size - i);
        for (int a = args - 1; a >= 0; --a)
            append(code, s_pieces.push[data[i + a] % 16]);
        i += args;
        append(code, s_pieces.call[index][args]);
    }
    code.push_back(0);  // the end action
    CSwfMovieWriter w;
    w.Version(8);
    w.Add(SwfTags::DoAction(code));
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
