// write_check_movies DIR: the movies the command-line checks of swfrun play
// ("trace.swf", its compressed twin "trace_cws.swf", "bad.swf").
#include <cstdio>
#include <fstream>
#include <string>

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
    const bool ok = Write(dir + "trace.swf", TraceMovie().Build()) &&
                    Write(dir + "trace_cws.swf", TraceMovie().Compressed().Build()) && Write(dir + "bad.swf", bad);
    if (!ok) {
        std::fprintf(stderr, "write_check_movies: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
