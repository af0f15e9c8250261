// The tick rate of the headless program against the same ticks in process:
// 2,000 logic ticks of the generated mission map ("Map/Campaign/roman04.map"
// of the whole generated data folder, its start buildings loaded), once through CHeadlessGame in this process
// and once through the headlessgame program, which reports its own ticks per
// second over its ticks alone. The target: the program within 1.05 x the time
// per tick of the game in process (it adds nothing per tick).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameStateHandler.h"

namespace {

constexpr int kTicks = 2000;

std::string DataFolder()
{
    static const std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/headless_bench.XXXXXX";
        const std::string folder(mkdtemp(tmpl.data()));
        // The whole folder, as the program's own run writes it.
        datagen::GenerateDataFolder(folder, datagen::SDataFolderOptions());
        return folder;
    }();
    return dir;
}

std::string Map()
{
    return DataFolder() + "/Map/Campaign/roman04.map";
}

void BM_TicksInProcess(benchmark::State& state)
{
    CHeadlessGame::UseDataFolder(DataFolder());
    // The configuration the program reads at its start: without its defines
    // no building type of the data files is known.
    CGameStateHandler::LoadAllConfigFiles();
    for (auto _ : state) {
        CHeadlessGame game(Map());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        for (int t = 0; t < kTicks; ++t)
            game.Tick();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(kTicks) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicksInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TicksOfTheProgram(benchmark::State& state)
{
    const std::string command =
        std::string(HEADLESSGAME_PROGRAM) + " " + Map() + " --ticks " + std::to_string(kTicks) + " 2>/dev/null";
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        double rate = 0;
        char line[256];
        while (out && std::fgets(line, sizeof line, out))
            std::sscanf(line, "ticks per second %lf", &rate);
        if (!out || pclose(out) != 0 || rate <= 0) {
            state.SkipWithError("the program did not run");
            return;
        }
        state.SetIterationTime(kTicks / rate);
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(kTicks) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicksOfTheProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
