// write_check_movies DIR: the movies the command-line checks of swfrun play
// ("trace.swf", its compressed twin "trace_cws.swf", "bad.swf", the
// 40-frame "long.swf"), the
// script classes whose references run in cycles ("classes.swf") and the
// game's menu movie ("menu.swf"). The sanitizer build plays them with leak
// checking on: every object a movie made must be freed when it ends.
#include <cstdio>
#include <fstream>
#include <string>

#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfMovieWriter.h"
#include "swfwriter/SwfTags.h"

namespace {

// Three frames; each traces its number, the first also defines and calls
// a function.
CSwfMovieWriter TraceMovie()
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DoAction(Avm1("func \"twice\" \"x\" {\npush_data \"x\"\nget_var\npush_data 2\nmul\nreturn\n}\n"
                                      "push_data \"frame 0\"\ntrace\n"
                                      "push_data 21 1 \"twice\"\ncall_func\ntrace")));
    writer.ShowFrame();
    writer.Add(SwfTags::DoAction(Avm1("push_data \"frame 1\"\ntrace")));
    writer.ShowFrame();
    writer.Add(SwfTags::DoAction(Avm1("push_data \"frame 2\"\ntrace\nstop")));
    writer.ShowFrame();
    return writer.End();
}

// A class with a method (the shared prototype holds the method, whose
// prototype value is the shared prototype), an instance, an object that
// refers to itself from the prototype and one held by a global register,
// traced on the next frame.
CSwfMovieWriter ClassesMovie()
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DoAction(Avm1("func \"A\" {\n}\n"
                                      "push_data \"A\"\nget_var\npush_data \"prototype\"\nget_member\n"
                                      "push_data \"m\"\nfunc \"\" {\npush_data \"method\"\nreturn\n}\nset_member\n"
                                      "push_data \"A\"\nget_var\npush_data \"prototype\"\nget_member\n"
                                      "push_data \"x\" 0 \"Object\"\nswfnew\nstore_register 1\nset_member\n"
                                      "push_data r:1 \"self\" r:1\nset_member\n"
                                      "push_data \"a\" 0 \"A\"\nswfnew\nset_var")));
    writer.ShowFrame();
    writer.Add(SwfTags::DoAction(Avm1("push_data 0 \"a\"\nget_var\npush_data \"m\"\ncall_method\ntrace\n"
                                      "push_data r:1 \"self\"\nget_member\ntype_of\ntrace\nstop")));
    writer.ShowFrame();
    return writer.End();
}

// 40 frames: frame 0 traces "start", frame 35 "late" and stops. The first
// advance of a root plays its first second, 30 frames.
CSwfMovieWriter LongMovie()
{
    CSwfMovieWriter writer;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 0)
            writer.Add(SwfTags::DoAction(Avm1("push_data \"start\"\ntrace")));
        if (frame == 35)
            writer.Add(SwfTags::DoAction(Avm1("push_data \"late\"\ntrace\nstop")));
        writer.ShowFrame();
    }
    return writer.End();
}

bool Write(const std::string& path, const SwfBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_check_movies DIR\n");
        return 1;
    }
    const std::string dir = std::string(argv[1]) + "/";
    SwfBytes bad = TraceMovie().Build();
    bad[0] = 'X';
    std::string error;
    const bool ok = Write(dir + "trace.swf", TraceMovie().Build()) &&
                    Write(dir + "trace_cws.swf", TraceMovie().Compressed().Build()) && Write(dir + "bad.swf", bad) &&
                    Write(dir + "classes.swf", ClassesMovie().Build()) && Write(dir + "long.swf", LongMovie().Build()) &&
                    GuiSwf::WriteFile(GuiSwf::GameManifest(), dir + "menu.swf", &error);
    if (!ok) {
        std::fprintf(stderr, "write_check_movies: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
