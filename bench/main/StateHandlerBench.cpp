// Frame overhead of the game-state handler with an empty state and nothing
// to draw (no driver, no GUI, no sound): the timers, the switch test, touch
// processing and the event dispatch of one frame. Budget: a frame at 60 Hz
// has 16.7 ms; "budget_pct" is the part of it this overhead takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/States/GameState.h"
#include "platform/DataFolder.h"
#include "platform/Ticks.h"
#include "platform/TouchScreenPalmPre.h"

namespace {

constexpr double kFrameBudgetNs = 1e9 / 60.0;

class CEmptyState : public CGameState {
public:
    int Perform() override { return 1; }
    static CGameState* Create(void*) { return new CEmptyState(); }
};

// The handler from stage 0 with the empty state current; torn down after.
class CHandlerScope {
public:
    CHandlerScope()
    {
        char folder[] = "/tmp/homlings-bench-XXXXXX";
        if (mkdtemp(folder))
            m_sFolder = folder;
        platform::SetDataFolderFromExecutable((m_sFolder + "/homlings").c_str());
        CGameRun::InstallSaveFolder();
        CGameStateHandler::InitConfigManager();
        CGameStateHandler::Init(0);
        CGameStateHandler::m_listQueuedStates.clear();
        CGameStateHandler::Switch(&CEmptyState::Create, nullptr);
        CGameStateHandler::Perform();
    }
    ~CHandlerScope()
    {
        CGameStateHandler::Kill();
        platform::ClearDataFolder();
        std::error_code ec;
        std::filesystem::remove_all(m_sFolder, ec);
    }

private:
    std::string m_sFolder;
};

// Per cent of the frame budget one frame's overhead takes, from the CPU time
// of the whole loop.
void Report(benchmark::State& state, std::clock_t start)
{
    const double ns = 1e9 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    const double perFrame = state.iterations() > 0 ? ns / static_cast<double>(state.iterations()) : 0.0;
    state.counters["budget_pct"] = 100.0 * perFrame / kFrameBudgetNs;
}

void BM_EmptyStateFrame(benchmark::State& state)
{
    platform::CManualClock clock(0);
    CHandlerScope handler;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        clock.Advance(16);
        benchmark::DoNotOptimize(CGameStateHandler::Perform());
    }
    Report(state, start);
}
BENCHMARK(BM_EmptyStateFrame);

// The same with one finger moving every frame: the touch ring is drained and
// each change dispatched as an event.
void BM_EmptyStateFrameWithTouch(benchmark::State& state)
{
    platform::CManualClock clock(0);
    CHandlerScope handler;
    g_pTouchScreenEngine->OnEvent(100, 100, TouchScreenPalmPre::KIND_DOWN, 0);
    int x = 100;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        clock.Advance(16);
        x = x == 100 ? 101 : 100;
        g_pTouchScreenEngine->OnEvent(x, 100, TouchScreenPalmPre::KIND_MOTION, 0);
        benchmark::DoNotOptimize(CGameStateHandler::Perform());
    }
    Report(state, start);
}
BENCHMARK(BM_EmptyStateFrameWithTouch);

} // namespace
