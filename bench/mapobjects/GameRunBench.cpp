// A game with the managers the program has (the world and the map objects)
// set up from a generated mission map and run through CGameRun:
// - saving and loading the running game of a 256 x 256 map, against
//   writing and reading as many bytes with fwrite and fread;
// - the logic speed of the 64 x 64 campaign map, 2,000 ticks of
//   CGameRun::Run with no drawing, in ticks per second ("x_real_time" is
//   the speed over the 20 ticks per second the phone plays at).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "mapwriter/MissionMapWriter.h"

namespace {

constexpr uint32_t kRealTimeTicksPerSecond = 20;
constexpr int kSpeedTicks = 2000;

std::string Folder()
{
    static const std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/gamerun_bench.XXXXXX";
        const std::string folder(mkdtemp(tmpl.data()));
        CHeadlessGame::UseDataFolder(folder);
        return folder;
    }();
    return dir;
}

std::string MissionMap(uint32_t side, bool campaign)
{
    const std::string path = Folder() + "/mission" + std::to_string(side) + (campaign ? "c" : "t") + ".map";
    mapwriter::SMissionMap m;
    m.side = side;
    m.campaign = campaign;
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
    return path;
}

void BM_SaveGame256(benchmark::State& state)
{
    CHeadlessGame game(MissionMap(256, false));
    if (!game.Ok()) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (int i = 0; i < 100; ++i)
        game.Tick();
    const std::string path = Folder() + "/Save/save256.sav";
    for (auto _ : state) {
        if (!CGameRun::SaveGame(path.c_str())) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bench::FileSize(path));
    state.counters["file_bytes"] = static_cast<double>(bench::FileSize(path));
}
BENCHMARK(BM_SaveGame256)->Unit(benchmark::kMillisecond);

void BM_LoadGame256(benchmark::State& state)
{
    CHeadlessGame game(MissionMap(256, false));
    if (!game.Ok()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const std::string path = Folder() + "/Save/load256.sav";
    if (!CGameRun::SaveGame(path.c_str())) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state) {
        if (!CGameRun::LoadGame(path.c_str())) {
            state.SkipWithError("the load failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bench::FileSize(path));
}
BENCHMARK(BM_LoadGame256)->Unit(benchmark::kMillisecond);

// The yardsticks: the bytes of the 256 x 256 save through fwrite into a
// file and back through fread.
std::vector<char> SaveSizedBytes()
{
    static const long s_size = [] {
        CHeadlessGame game(MissionMap(256, false));
        const std::string path = Folder() + "/Save/size256.sav";
        return game.Ok() && CGameRun::SaveGame(path.c_str()) ? bench::FileSize(path) : 0L;
    }();
    return std::vector<char>(static_cast<size_t>(s_size), 'x');
}

void BM_FwriteSameBytes(benchmark::State& state)
{
    const std::vector<char> bytes = SaveSizedBytes();
    const std::string path = Folder() + "/fwrite.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond);

void BM_FreadSameBytes(benchmark::State& state)
{
    std::vector<char> bytes = SaveSizedBytes();
    const std::string path = Folder() + "/fread.bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);

void BM_CampaignTicks(benchmark::State& state)
{
    const std::string map = MissionMap(64, true);
    for (auto _ : state) {
        state.PauseTiming();
        {
            CHeadlessGame game(map);
            if (!game.Ok()) {
                state.SkipWithError("the game did not start");
                return;
            }
            state.ResumeTiming();
            for (int i = 0; i < kSpeedTicks; ++i)
                game.Tick();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    const double ticks = static_cast<double>(state.iterations()) * kSpeedTicks;
    state.counters["ticks_per_s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(ticks / kRealTimeTicksPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CampaignTicks)->Unit(benchmark::kMillisecond);

} // namespace
