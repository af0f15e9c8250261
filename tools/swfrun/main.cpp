// swfrun MOVIE [--frames N]: plays a movie without drawing and prints its
// trace lines. The runtime's hooks are set as the game sets them (files
// through the game's file functions, fscommands to the host, the log to
// the host's log); only trace lines reach stdout, one per line, in order.
// Everything else the runtime prints goes to stderr. A movie that leaves
// any of the runtime's memory behind when it ends fails with a line.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Utils/GameAlloc.h"
#include "swf/as_global_trace.h"
#include "swf/avm2_bytecode.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_file.h"

namespace {

FILE* g_trace_out = nullptr;
bool g_loading = false;
std::string g_first_load_error;

// While a movie loads, the runtime's own lines are held back: a failed
// load reports one line of its own.
class CQuietOutput {
public:
    CQuietOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_iSaved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (sink >= 0) {
            dup2(sink, STDERR_FILENO);
            dup2(sink, STDOUT_FILENO);
            close(sink);
        }
    }
    ~CQuietOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        if (m_iSaved >= 0) {
            dup2(m_iSaved, STDERR_FILENO);
            dup2(m_iSaved, STDOUT_FILENO);
            close(m_iSaved);
        }
    }

private:
    int m_iSaved;
};

void Usage(FILE* out)
{
    std::fprintf(out,
                 "usage: swfrun MOVIE [--frames N]\n"
                 "Plays MOVIE (plain or compressed) for N steps of one frame's time (default: its\n"
                 "frame count) without drawing and prints each trace line to stdout. It catches up\n"
                 "as the game does: the first step plays the movie's first second.\n");
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "swfrun: %s\n", why.c_str());
    return 1;
}

void TraceSink(const char* text)
{
    std::fprintf(g_trace_out, "%s\n", text ? text : "");
}

void LogSink(bool is_error, const char* text)
{
    if (g_loading) {
        // A failed load reports one line of its own.
        if (is_error && g_first_load_error.empty() && text)
            g_first_load_error = text;
        return;
    }
    std::fputs(text ? text : "", stderr);
    (void)is_error;
}

swfrt::vx_file* OpenFile(const char* name)
{
    swfrt::vx_file* file = new (swf::MEMHINT_DEFAULT) swfrt::vx_file(name, "rb");
    if (file->get_error() != 0) {
        delete file;
        return nullptr;
    }
    return file;
}

void FsCommand(swfrt::character*, const char* command, const char* arguments)
{
    std::fprintf(stderr, "fscommand %s %s\n", command ? command : "", arguments ? arguments : "");
}

std::string TrimLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The folder of a path, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int Play(const char* movie, int frames)
{
    const int runtime_bytes = GetSWFMemoryUsage();
    swfrt::standard_method_map_init();
    int status = 0;
    {
        swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
        owner->set_workdir(FolderOf(movie).c_str());
        swfrt::smart_ptr<swfrt::root> movie_root;
        {
            CQuietOutput quiet;
            g_loading = true;
            movie_root = owner->load_file(movie);
            g_loading = false;
        }
        if (!movie_root || !movie_root->get_root_movie()) {
            const std::string reason = TrimLine(g_first_load_error);
            status = Fail(std::string("cannot play '") + movie + "'" + (reason.empty() ? "" : ": " + reason));
        } else {
            swfrt::movie_definition* def = movie_root->get_root_movie()->get_movie_definition();
            const int count = frames >= 0 ? frames : (def ? def->get_frame_count() : 1);
            const float rate = def && def->get_frame_rate() > 0 ? def->get_frame_rate() : 12.0f;
            // One frame's time per step, with catch-up on as the game advances.
            for (int frame = 0; frame < count; ++frame)
                movie_root->advance(1.0f / rate, true);
        }
        movie_root = nullptr;
        owner = nullptr;
    }
    // The shut-down of the game's menu layer.
    swfrt::clear_shared_libs();
    swfrt::clear_standard_method_map();
    swfrt::clear_standard_property_map();
    swfrt::clear_standard_fnames();
    swfrt::clear_disasm();
    swfrt::clears_tag_loaders();
    // What the movie made must all be freed when it ends.
    if (status == 0 && GetSWFMemoryUsage() != runtime_bytes)
        status = Fail("the movie runtime kept " + std::to_string(GetSWFMemoryUsage() - runtime_bytes) +
                      " bytes after the movie ended");
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const char* movie = nullptr;
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--frames")) {
            if (i + 1 >= argc)
                return Fail("--frames needs a number");
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end || errno || n < 0 || n > 1000000)
                return Fail(std::string("bad frame count '") + argv[i] + "'");
            frames = static_cast<int>(n);
        } else if (!movie) {
            movie = argv[i];
        } else {
            Usage(stderr);
            return 1;
        }
    }
    if (!movie) {
        Usage(stderr);
        return 1;
    }
    if (access(movie, R_OK) != 0)
        return Fail(std::string("cannot open '") + movie + "': " + std::strerror(errno));

    // Trace lines keep the real stdout; whatever else the runtime prints
    // there goes to stderr.
    std::fflush(stdout);
    const int trace_fd = dup(STDOUT_FILENO);
    if (trace_fd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return Fail("cannot set up the output");
    g_trace_out = fdopen(trace_fd, "w");
    if (!g_trace_out)
        return Fail("cannot set up the output");

    swfrt::register_trace_sink(TraceSink);
    swfrt::register_log_callback(LogSink);
    swfrt::register_file_opener_callback(OpenFile);
    swfrt::register_fscommand_callback(FsCommand);
    const int status = Play(movie, frames);
    std::fflush(stdout);
    std::fclose(g_trace_out);
    return status;
}
