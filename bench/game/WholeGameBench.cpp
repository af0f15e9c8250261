// The whole game as the soak plays it: every player of the AI-versus-AI map
// a computer player (the idle human's slot too), in the assembled headless
// game.
// - Speed: the four-race map (256 x 256) for an hour of game time (72,000
//   ticks) against the phone's 20 ticks a second (target: at least 100x,
//   2,000 ticks a second, the mean over the hour), with the slowest minute;
//   the eight-player 1,024 x 1,024 map beside it (ten minutes).
// - The eight-player game after 30 minutes: its save and load against
//   fwrite and fread of as many bytes (targets: save at most 3x, load at
//   most 20x; the save syncs its file to the disk, so the same bytes
//   written and synced as the save does stand beside the plain fwrite), and
//   the process's peak resident memory then (the headless game draws
//   nothing and plays no sound: the program's own figure, with its
//   textures and movies, is ProgramMemoryBench's).
// CPU time of the ticks alone; each repetition is a new game of the map.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "baselib/GameChunkGeneral.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "mapwriter/AIVersusAIMap.h"

namespace {

constexpr uint32_t kTicksPerMinute = 1200;
constexpr double kRealTicksPerSecond = 20.0;

const std::string& Folder()
{
    static const std::string s_dir = [] {
        const std::string dir = bench::TempFolder("whole_game_bench");
        CHeadlessGame::UseGeneratedDataFolder(dir);
        // The configuration files, as the program reads them at its start.
        CGameStateHandler::LoadAllConfigFiles();
        return dir;
    }();
    return s_dir;
}

std::string Map(int side, int computers)
{
    const std::string path = Folder() + "/Map/soak" + std::to_string(side) + ".map";
    mapwriter::SAIVersusAI o;
    o.side = static_cast<uint32_t>(side);
    o.computers = computers;
    o.lastStanding = true;
    if (!mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(o)).Write(path, nullptr))
        return std::string();
    return path;
}

std::vector<int> EveryPlayer(int computers)
{
    std::vector<int> v;
    for (int p = 1; p <= computers + 1; ++p)
        v.push_back(p);
    return v;
}

void Speed(benchmark::State& state, int side, int computers, uint32_t minutes)
{
    const std::string map = Map(side, computers);
    if (map.empty()) {
        state.SkipWithError("the map was not written");
        return;
    }
    const uint32_t ticks = minutes * kTicksPerMinute;
    double slowestMinuteMs = 0.0, totalMs = 0.0;
    for (auto _ : state) {
        CHeadlessGame game(map, EveryPlayer(computers));
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        totalMs = 0.0;
        slowestMinuteMs = 0.0;
        while (g_pGameData->m_uLogicTick < ticks) {
            const double a = bench::CpuMs();
            for (uint32_t i = 0; i < kTicksPerMinute && g_pGameData->m_uLogicTick < ticks; ++i)
                game.Tick();
            const double ms = bench::CpuMs() - a;
            totalMs += ms;
            slowestMinuteMs = std::max(slowestMinuteMs, ms);
        }
        state.SetIterationTime(totalMs / 1e3);
    }
    const double perSecond = ticks / (totalMs / 1e3);
    state.counters["ticks_per_second"] = perSecond;
    state.counters["x_real_time"] = perSecond / kRealTicksPerSecond;
    state.counters["slowest_minute_x_real_time"] = kTicksPerMinute / (slowestMinuteMs / 1e3) / kRealTicksPerSecond;
}

void BM_FourRacesHour(benchmark::State& state)
{
    Speed(state, 256, 4, 60);
}
BENCHMARK(BM_FourRacesHour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_EightPlayers1024TenMinutes(benchmark::State& state)
{
    Speed(state, 1024, 7, 10);
}
BENCHMARK(BM_EightPlayers1024TenMinutes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The eight-player game after 30 minutes, played once and saved; its save
// is the file every measure below works on.
struct SHalfHour {
    std::string save;
    long bytes = 0;
    long peakKiB = 0;
};

const SHalfHour& HalfHour()
{
    static const SHalfHour s_game = [] {
        SHalfHour h;
        const std::string map = Map(1024, 7);
        if (map.empty())
            return h;
        CHeadlessGame game(map, EveryPlayer(7));
        if (!game.Ok())
            return h;
        while (g_pGameData->m_uLogicTick < 30 * kTicksPerMinute)
            game.Tick();
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        h.peakKiB = usage.ru_maxrss;
        h.save = Folder() + "/Save/halfhour.sav";
        if (!CGameRun::SaveGame(h.save.c_str()))
            return SHalfHour{};
        h.bytes = bench::FileSize(h.save);
        return h;
    }();
    return s_game;
}

// The saved game continued, as the program loads it: set up from its
// general information, then every chunk read.
std::unique_ptr<CHeadlessGame> Continue(const std::string& save)
{
    CGameChunkGeneral general;
    if (!CGameRun::LoadGeneralInfo(save.c_str(), general))
        return nullptr;
    auto game = std::make_unique<CHeadlessGame>(save, general);
    return game->Ok() ? std::move(game) : nullptr;
}

void BM_SaveEightPlayersHalfHour(benchmark::State& state)
{
    const SHalfHour& h = HalfHour();
    std::unique_ptr<CHeadlessGame> game = h.save.empty() ? nullptr : Continue(h.save);
    if (!game) {
        state.SkipWithError("the game did not run or load");
        return;
    }
    const std::string path = Folder() + "/Save/again.sav";
    for (auto _ : state)
        if (!CGameRun::SaveGame(path.c_str())) {
            state.SkipWithError("the save failed");
            return;
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * h.bytes);
    state.counters["file_bytes"] = static_cast<double>(h.bytes);
    state.counters["peak_rss_mib_at_30_min"] = static_cast<double>(h.peakKiB) / 1024.0;
}
BENCHMARK(BM_SaveEightPlayersHalfHour)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The whole continuation, set-up and chunks, is what a player waits for;
// the game's end afterwards is not timed.
void BM_LoadEightPlayersHalfHour(benchmark::State& state)
{
    const SHalfHour& h = HalfHour();
    if (h.save.empty()) {
        state.SkipWithError("the game did not run");
        return;
    }
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        std::unique_ptr<CHeadlessGame> game = Continue(h.save);
        const auto b = std::chrono::steady_clock::now();
        if (!game) {
            state.SkipWithError("the load failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * h.bytes);
}
BENCHMARK(BM_LoadEightPlayersHalfHour)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_FwriteSameBytes(benchmark::State& state)
{
    const std::vector<char> bytes(static_cast<size_t>(HalfHour().bytes), 'x');
    const std::string path = Folder() + "/fwrite.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            state.SkipWithError("fwrite failed");
        if (f)
            std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The save replaces its file safely: a temporary file synced to the disk,
// renamed over the target, the folder synced. The same bytes written so,
// for the save's time beside what the disk alone costs.
void BM_FwriteSyncedSameBytes(benchmark::State& state)
{
    const std::vector<char> bytes(static_cast<size_t>(HalfHour().bytes), 'x');
    const std::string path = Folder() + "/fwrite.bin", temp = path + ".tmp";
    for (auto _ : state) {
        FILE* f = std::fopen(temp.c_str(), "wb");
        bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
                  fsync(fileno(f)) == 0;
        if (f)
            ok = std::fclose(f) == 0 && ok;
        ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
        const int folder = open(Folder().c_str(), O_RDONLY | O_DIRECTORY);
        ok = ok && folder >= 0 && fsync(folder) == 0;
        if (folder >= 0)
            close(folder);
        if (!ok)
            state.SkipWithError("the synced write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FwriteSyncedSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_FreadSameBytes(benchmark::State& state)
{
    std::vector<char> bytes(static_cast<size_t>(HalfHour().bytes), 'x');
    const std::string path = Folder() + "/fread.bin";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        const size_t n = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
        if (f)
            std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
