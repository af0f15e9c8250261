// The player's whole path of the check mode's tap script (the generated
// data folder, datagen/PlayerPathScript.h) through the built program,
// drawing off screen without a window on the frame clock: the program
// reports the wall-clock time of its passes, each a frame. The figures are
// the mean and the worst frame against the 16.7 ms of a frame at 60 Hz;
// the target: the mean at most half of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datagen/DataFolderGenerator.h"
#include "datagen/PlayerPathScript.h"

namespace {

std::string DataFolder()
{
    static const std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/player_path_bench.XXXXXX";
        const std::string folder(mkdtemp(tmpl.data()));
        datagen::GenerateDataFolder(folder, datagen::SDataFolderOptions());
        // The cheat menu's access code the script taps.
        if (FILE* f = std::fopen((folder + "/Config/MainConfig.cfg").c_str(), "ab")) {
            std::fputs("[GUI]\r\n{\r\nCheatAccessCode = 121212121\r\n}\r\n", f);
            std::fclose(f);
        }
        // The program finds its data beside itself.
        std::filesystem::create_symlink(HOMLINGS_PROGRAM, folder + "/homlings");
        return folder;
    }();
    return dir;
}

void BM_PlayerPathFrames(benchmark::State& state)
{
    const std::string folder = DataFolder();
    setenv("HOMLINGS_TAP", datagen::PlayerPathScript("", true).c_str(), 1);
    setenv("HOMLINGS_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string command = "cd " + folder + " && ./homlings 2>/dev/null";
    double worst = 0;
    int frames = 0;
    for (auto _ : state) {
        // Each run starts without the saves of the one before.
        std::filesystem::remove_all(folder + "/Save");
        std::filesystem::create_directory(folder + "/Save");
        FILE* out = popen(command.c_str(), "r");
        double mean = -1;
        double runWorst = 0;
        int count = 0;
        char line[512];
        while (out && std::fgets(line, sizeof line, out))
            std::sscanf(line, "frames %d mean_ms %lf worst_ms %lf", &count, &mean, &runWorst);
        if (!out || pclose(out) != 0 || mean < 0) {
            state.SkipWithError("the program did not play the path");
            return;
        }
        state.SetIterationTime(mean / 1000.0);
        if (runWorst > worst)
            worst = runWorst;
        frames = count;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames"] = frames;
    state.counters["budget_ms"] = 1000.0 / 60.0;
}
// One run of the path is one iteration; its time is the mean frame.
BENCHMARK(BM_PlayerPathFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

} // namespace
