// The peak resident memory of the program itself in the eight-player
// 1,024 x 1,024 game after 30 minutes of game time (target: at most 128 MB,
// the phone had 256 MB for everything). The headless program plays the
// generated map (every player a computer) for 36,000 ticks and saves into
// slot 0 of the whole generated data folder; the program then, in its
// check mode drawing off screen, goes from the splash screen through the
// main menu's load page, loads slot 0, shows the game for 300 frames and
// reports what it holds (main/program/MemoryReport.h). Each repetition is a
// fresh run of the program on the same save. Counters: the peak and its
// anonymous and file-backed parts at the end, the heap, the tracked
// categories, and the resident code of the desktop's software renderer
// (the phone's graphics driver is not part of this figure there); the
// largest pools and mappings are printed once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "datagen/DataFolderGenerator.h"
#include "mapwriter/AIVersusAIMap.h"

namespace {

constexpr int kComputers = 7;
constexpr int kTicks = 30 * 1200;

// Tap script of the portrait surface the program draws on off screen: the
// landscape window's (x, y) is (320 - y, x) there.
const char kScript[] = "wait Splash; frames 10; tap 160,240; wait MenuMain; frames 10; tap 178,240; "
                       "wait MenuLoad; frames 10; tap 260,240; wait Loading 600; frames 60; tap 160,240; "
                       "wait HUD; frames 300";

std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

// The data folder with the half-hour save as slot 0; empty when it failed.
const std::string& Folder()
{
    static const std::string s_dir = []() -> std::string {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/program_memory_bench.XXXXXX";
        const std::string folder(mkdtemp(tmpl.data()));
        if (!datagen::GenerateDataFolder(folder, datagen::SDataFolderOptions()))
            return {};
        mapwriter::SAIVersusAI o;
        o.side = 1024;
        o.computers = kComputers;
        o.lastStanding = true;
        const std::string map = folder + "/Map/soak.map";
        if (!mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(o)).Write(map, nullptr))
            return {};
        std::string players = "1";
        for (int p = 2; p <= kComputers + 1; ++p)
            players += "," + std::to_string(p);
        const std::string play = Quoted(HEADLESSGAME_PROGRAM) + " " + Quoted(map) + " --computers " + players +
                                 " --ticks " + std::to_string(kTicks) + " --save-at " + std::to_string(kTicks) +
                                 " " + Quoted(folder + "/Save/0.sav") + " >/dev/null 2>&1";
        if (std::system(play.c_str()) != 0 || !std::filesystem::exists(folder + "/Save/0.sav"))
            return {};
        // The program finds its data beside itself.
        std::filesystem::create_symlink(HOMLINGS_PROGRAM, folder + "/homlings");
        return folder;
    }();
    return s_dir;
}

// The numbers of the report's "memory" lines by name, and its other lines.
struct SReport {
    std::map<std::string, double> values;
    std::string lines;
};

bool RunProgram(SReport& report)
{
    setenv("HOMLINGS_TAP", kScript, 1);
    setenv("HOMLINGS_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string command = "cd " + Quoted(Folder()) + " && ./homlings 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return false;
    char line[1024];
    while (std::fgets(line, sizeof line, out)) {
        const std::string text = line;
        if (text.rfind("memory ", 0) == 0) {
            std::istringstream words(text.substr(7));
            std::string name;
            double value = 0;
            while (words >> name >> value)
                report.values[name] = value;
        } else if (text.rfind("pool ", 0) == 0 || text.rfind("mapping ", 0) == 0) {
            report.lines += text;
        }
    }
    return pclose(out) == 0 && report.values.count("peak_kib");
}

// Resident code and data of the software renderer's libraries.
double RendererKib(const std::string& lines)
{
    double kib = 0;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("mapping ", 0) != 0 || (line.find("libLLVM") == std::string::npos &&
                                               line.find("_dri.so") == std::string::npos))
            continue;
        const size_t at = line.find(" rss_kib ");
        if (at != std::string::npos)
            kib += std::strtod(line.c_str() + at + 9, nullptr);
    }
    return kib;
}

void BM_ProgramPeakMemoryEightPlayersHalfHour(benchmark::State& state)
{
    if (Folder().empty()) {
        state.SkipWithError("the half-hour save was not made");
        return;
    }
    SReport report;
    static bool s_printed = false;
    for (auto _ : state) {
        report = SReport();
        const auto begin = std::chrono::steady_clock::now();
        if (!RunProgram(report)) {
            state.SkipWithError("the program did not load and show the save");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!s_printed) {
            std::fputs(report.lines.c_str(), stderr);
            s_printed = true;
        }
    }
    const auto mib = [&](const char* name) { return report.values[name] / 1024.0; };
    state.counters["peak_mib"] = mib("peak_kib");
    state.counters["target_mib"] = 128;
    state.counters["end_anon_mib"] = mib("anon_kib");
    state.counters["end_file_mib"] = mib("file_kib");
    state.counters["renderer_code_mib"] = RendererKib(report.lines) / 1024.0;
    state.counters["heap_in_use_mib"] = mib("heap_in_use_kib");
    state.counters["heap_free_mib"] = mib("heap_free_kib");
    state.counters["game_mib"] = mib("game_kib");
    state.counters["swf_mib"] = mib("swf_kib");
    state.counters["texture_mib"] = mib("texture_kib");
}
BENCHMARK(BM_ProgramPeakMemoryEightPlayersHalfHour)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace
