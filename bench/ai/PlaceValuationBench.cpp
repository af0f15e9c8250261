// The best place of a candidate square as the planner asks for it, scoring
// about 20 of the square's places, against scoring every place of the
// square. Squares of 240 places of a sawmill on a generated economy of
// 256 x 256 elements, three planned buildings in the occupied list, the
// border list and the resource tasks' candidates filled, so each score
// makes its world queries. Target: the sampled search at least 8 times
// cheaper than scoring every place.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "Pathing/Tiles.h"
#include "ai/BuildingEvent.h"
#include "ai/EcoManager.h"
#include "ai/EcoSectorAI.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/ReserveDatabase.h"
#include "ai/ReserveEntry.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "baselib/ReplaceFile.h"
#include "buildinginfo/BuildingInfoWriter.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameStateHandler.h"
#include "mapobjects/AIEventQueue.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"
#include "worldgen/WorldGen.h"

namespace {

constexpr int kSide = 256;
constexpr int kCentre = 128;
constexpr int kComputer = 2;
constexpr int kPlacesPerSquare = 240;
constexpr int kSquares = 16;

std::string EconomyMap()
{
    // The base terrain has lakes, rocks, trees, players and roughness set to zero, so what stands
    // on the map comes from PaintEconomy, which works on the generated world and must follow
    // Generate.
    const std::string dir = bench::TempFolder("place_valuation_bench");
    worldgen::SOptions base;
    base.side = kSide;
    base.lakes = 0;
    base.rocks = 0;
    base.trees = 0;
    base.players = 0;
    base.rough = 0;
    worldgen::SWorld w = worldgen::Generate(base);
    worldgen::SEconomyOptions o;
    o.seed = 5;
    o.player = kComputer;
    o.cx = kCentre;
    o.cy = kCentre;
    o.radius = 80;
    worldgen::PaintEconomy(w, o);
    std::filesystem::create_directories(dir + "/GameData");
    const auto write = [&dir](const char* name, const std::vector<uint8_t>& bytes) {
        ReplaceFileContents((dir + "/GameData/" + name).c_str(), bytes.data(), bytes.size());
    };
    write("buildingInfo.bin", buildinginfo::BuildingInfoFile(buildinginfo::MinimalBuildingInfo()));
    write("BuildingTrigger.bin", buildinginfo::BuildingTriggerFile(buildinginfo::MinimalBuildingTriggers()));
    CHeadlessGame::UseDataFolder(dir);
    CGameStateHandler::InitConfigManager();
    mapwriter::SMissionMap m;
    m.side = kSide;
    m.players = {{0, 20, 20, "Human"}, {0, kCentre, kCentre, "Computer"}};
    m.world = std::make_shared<mapwriter::SEditorWorld>(worldgen::ToEditorWorld(w));
    const std::string path = dir + "/valuation.map";
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
    return path;
}

struct SBenchEconomy {
    // The manager's sector lookup goes through g_cWorld, so the game has to be built before it;
    // the declaration order of the members sees to that.
    SBenchEconomy()
        : game(EconomyMap()), manager(CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(kCentre, kCentre)), nullptr, &queue)
    {
        // Leaves frame null, which both benchmarks take as the sign that the game did not start.
        if (!game.Ok())
            return;
        frame = static_cast<CEcoSectorAI*>(CEcoSectorAI::Create(&manager));
        CSchedule& s = frame->Schedule();
        // The frame is fresh, so the border list is filled by hand here instead of by a running
        // game.
        static_cast<CExpandationManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER))->RefreshBorder();
        for (int code : {16, 32, 96, 112}) {
            CResourceManagerTask* task = s.GetResourceManager(code);
            // A new filter replaces the task's own, then takes six entries. For code 96 the first
            // is (4, 7, 10), since 96 / 16 = 6 and 6 + 6 % 5 = 7. The filter frees the entries it
            // is given.
            task->m_pFilter = std::make_unique<CFilter>(CResourceManagerTask::kFilterSize);
            for (int i = 0; i < 6; ++i)
                task->m_pFilter->AddFilterEntry(new CResourceFilter(4 + i, 6 + (code / 16 + i) % 5, 10 + i));
        }
        // The planned buildings stand at (100, 120), (112, 120) and (124, 120), inside the area of
        // the candidate squares, so the availability test has real neighbours to check.
        for (int i = 0; i < 3; ++i)
            s.NewSchedEntry(new CBuildingEvent(BUILDING_WOODCUTTERHUT, 0, 6 + i, 7, (100 + 12 * i) + 120 * 65536, 0,
                                               BUILD_LEVEL_PLANNED));
        // Taken after the three events are entered, since the list is filled once and not
        // refreshed during the runs.
        s.GetBuildingInPlannedStatus(occupied);
        // Candidate squares across the land, 240 places each.
        for (int k = 0; k < kSquares; ++k) {
            // The squares form a 4 x 4 block, 5 to 8 on both axes, which is elements 80 to 143.
            // Each lists its first 15 rows of 16 elements. For k = 6 the square is (7, 6), and its
            // place i = 20 lies at (116, 97) with grade 1 + 146 % 8 = 3. Grades run from 1 to 8.
            SBUILDINFODATA d;
            d.x = 5 + k % 4;
            d.y = 5 + k / 4;
            d.m_iBuildingType = BUILDING_SAWMILL;
            d.m_iResolution = ECO_GRID_16;
            for (int i = 0; i < kPlacesPerSquare; ++i)
                d.m_vPlaces.push_back({(d.x * 16 + i % 16) + (d.y * 16 + i / 16) * 65536,
                                       static_cast<uint8_t>(1 + (i * 7 + k) % 8)});
            squares.push_back(std::move(d));
        }
    }
    // This body runs before the members are destroyed, so the frame is released while the manager
    // it was created with still exists.
    ~SBenchEconomy()
    {
        if (frame)
            frame->Release();
    }
    CHeadlessGame game;
    CAIEventQueue queue;
    CEcoManager manager;
    CEcoSectorAI* frame = nullptr;
    std::vector<SReservedPlace> occupied;
    std::vector<SBUILDINFODATA> squares;
};

SBenchEconomy& Economy()
{
    static SBenchEconomy s_economy;
    return s_economy;
}

// Both points are packed as x + y * 65536: the reference is (118, 134) and the target (158, 108).
// The two benchmarks share them so that their scores rest on the same inputs.
const int kReference = (kCentre - 10) + (kCentre + 6) * 65536;
const int kTarget = (kCentre + 30) + (kCentre - 20) * 65536;

void BM_SampledBestPlace(benchmark::State& state)
{
    SBenchEconomy& e = Economy();
    if (!e.frame) {
        state.SkipWithError("the game did not start");
        return;
    }
    CSchedule& s = e.frame->Schedule();
    // One iteration goes through all 16 squares, so the reported time is divided by 16 to get the
    // cost of one square.
    for (auto _ : state)
        for (const SBUILDINFODATA& d : e.squares) {
            int score = 0, index = 0;
            benchmark::DoNotOptimize(
                s.BestAndPossiblePlaceOf8Grid(BUILDING_SAWMILL, &d, e.occupied, score, index, kReference, kTarget, true));
            // The score is written through a reference; this keeps the compiler from treating it
            // as unused.
            benchmark::DoNotOptimize(score);
        }
    state.counters["squares"] = kSquares;
}

// The same search over every place of each square.
void BM_EveryPlace(benchmark::State& state)
{
    SBenchEconomy& e = Economy();
    if (!e.frame) {
        state.SkipWithError("the game did not start");
        return;
    }
    CSchedule& s = e.frame->Schedule();
    for (auto _ : state)
        for (const SBUILDINFODATA& d : e.squares) {
            // Starting from 0 means a place has to score above 0 to be chosen. If none does, the
            // index stays 0, so it says nothing unless best is positive.
            int best = 0, bestIndex = 0;
            for (size_t i = 0; i < d.m_vPlaces.size(); ++i) {
                const SPOSS_BUILD_PLACE& p = d.m_vPlaces[i];
                // Occupied places are dropped before the valuation, so they cost the availability
                // test alone.
                if (!CReserveDatabase::IsBuildingPlaceAvailable(&e.manager, BUILDING_SAWMILL, p.m_iPosition, e.occupied))
                    continue;
                const int v = s.GeneralValuation(BUILDING_SAWMILL, 1, p.m_iPosition, kReference, kTarget, true, p.m_uGrade);
                // The strict comparison keeps the earliest place when scores tie.
                if (v > best) {
                    best = v;
                    bestIndex = static_cast<int>(i);
                }
            }
            benchmark::DoNotOptimize(best);
            benchmark::DoNotOptimize(bestIndex);
        }
    state.counters["squares"] = kSquares;
}

BENCHMARK(BM_EveryPlace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SampledBestPlace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
