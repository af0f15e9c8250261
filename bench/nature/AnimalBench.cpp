// The animals' cost per logic tick on a 1024 x 1024 map: 1,000 land
// animals with ambient life at its maximum (the flying kinds topped up until
// the logic's reserve of the effect pool is reached, water animals and fish
// shown near a view over the sea), against the 1.25 ms tick at speed 40
// (target: a mean under 10 %). Beside it the same with the generated
// configuration's amounts (Config/Animals.cfg, scaled to the map), and, as
// the run's baseline, the animals without ambient life. A tick here is what
// the logic tick runs for them: the update wheel, the future events, the
// effect sweep and the manager's update; worst_us is the slowest tick of a
// repetition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "Pathing/Tiling.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "animalconfig/AnimalConfigWriter.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"
#include "main/CfgMgr.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/NullGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/nature/animals/AnimalSubsystem.h"
#include "mapobjects/nature/animals/CAnimal.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "world/Water.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSide = 1024;
constexpr int kAnimals = 1000;
constexpr double kTickMs = 50.0 / 40.0;
constexpr int kTicksPerRepetition = 2000;

// A flower of the map (a decoration object in the pile layer).
class CFlower final : public IAnimatedEntity {
public:
    CFlower(int id, int x, int y) : IAnimatedEntity(id)
    {
        m_uKind = ENTITY_KIND_DECORATION;
        m_uType = 186;
        m_iPosition = x | y << 16;
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<uint16_t>(id);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &s_sGfx; }
    void LogicUpdate() override {}
    static inline SGfxObjectInfo s_sGfx;
};

enum class EAmbient { kNone, kGenerated, kMaximum };

// A view over the sea, with the renderer's world offsets.
class CView final : public CNullGfxEngine {
public:
    int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) override
    {
        if (!g_cWorld.IsOnMap(x, y))
            return 0;
        sx = (x - kCentre) * 16 + kOutputWidth / 2;
        sy = (y - kCentre) * 8 + kOutputHeight / 2;
        return sx >= 0 && sy >= 0 && sx < kOutputWidth && sy < kOutputHeight ? 3 : 1;
    }
    int GetClosestMapPoint(int, int, int& x, int& y) override
    {
        x = y = kCentre;
        return 0;
    }
    void ConvertMapPositionToWorldScreenOffsets(int x, int y, float& sx, float& sy) override
    {
        sx = (static_cast<float>(x) - 0.5f * static_cast<float>(y)) * 16.0f;
        sy = static_cast<float>(y) * 8.0f;
    }
    static constexpr int kCentre = 512;
};

struct SWorld {
    CGameType type;
    std::unique_ptr<CGameData> data;
    std::unique_ptr<CConfigManager> config;
    std::unique_ptr<CMapObjectMgr> objects;
    std::unique_ptr<CLogic> logic;
    CTiling tiling;
    CView view;

    void Build(EAmbient ambient)
    {
        RegisterClasses();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
        uint32_t r = 17;
        auto next = [&r] {
            r = r * 1103515245u + 12345u;
            return static_cast<int>(r >> 16 & 0x7FFF);
        };
        // Grass with a few trees in every square and flowers in some; a
        // sea of 160 x 160 elements with fish in the middle, its shores
        // across squares (coast).
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int i = g_cWorld.WorldIdx(x, y);
                const bool sea = std::abs(x - 520) < 80 && std::abs(y - 520) < 80;
                g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = sea ? 7 : 16;
                if (sea && (x + y) % 2 == 0)
                    (*g_cWorld.m_pResources)[static_cast<size_t>(i)] = 0x05;
            }
        for (int sy = 0; sy < kSide / 16; ++sy)
            for (int sx = 0; sx < kSide / 16; ++sx)
                for (int k = 0; k < 3; ++k) {
                    const int i = g_cWorld.WorldIdx(sx * 16 + 2 + next() % 12, sy * 16 + 2 + next() % 12);
                    if (g_cWorld.LandscapeType(i) == 16)
                        (*g_cWorld.m_pResources)[static_cast<size_t>(i)] = 0x71;
                }
        objects = std::make_unique<CMapObjectMgr>();
        for (int sy = 0; sy < kSide / 16; sy += 3)
            for (int sx = 0; sx < kSide / 16; sx += 3) {
                const int x = sx * 16 + 8, y = sy * 16 + 8;
                if (g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)) == 16)
                    new CFlower(CMapObjectMgr::GetFreeSlot(), x, y);
            }
        g_pTiling = &tiling;
        tiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                    g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
        CWater::Init(g_cWorld.m_pCatapultTileIds->Data());
        data = std::make_unique<CGameData>(type);
        g_pGameData = data.get();
        CPlayerManager::m_iNumberOfPlayer = 1;
        config = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*config);
        std::vector<animalconfig::SGroup> groups = animalconfig::DefaultAnimalConfig();
        // The generated amounts stay; the maximum asks for more than fits.
        groups[0].values.push_back({"MAX_ANIMALS", kAnimals});
        groups[0].values.push_back({"LAND_POP", 100});
        if (ambient != EAmbient::kGenerated)
            for (const char* key : {"AMOUNT_BUTTERFLY", "AMOUNT_BIRDS", "AMOUNT_SEAGULL"})
                groups[0].values.push_back({key, ambient == EAmbient::kMaximum ? 4096 : 0});
        const std::string text = animalconfig::AnimalConfigText(groups);
        config->ParseData(text.data(), static_cast<int>(text.size()));
        g_pCfgMgr = config.get();
        g_pGfxEngine = ambient != EAmbient::kNone ? &view : nullptr;
        CWarMap::Init();
        CAIResourceMap::Init();
        logic = std::make_unique<CLogic>();
        g_pLogic = logic.get();
        InstallAnimals();
        g_cAnimalMgr.Init();
        // The population first (one spawn a tick), then a while for the
        // flying animals to settle.
        for (int t = 0; t < 100000 && g_cAnimalMgr.Living() < kAnimals; ++t)
            Tick();
        for (int t = 0; t < 500; ++t)
            Tick();
    }
    // Everything back as it was before Build.
    void Clear()
    {
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CAnimal* a = CAnimalMgr::AnimalAt(id)) {
                a->Delete();
                objects->Destroy(id);
            } else if (CMapObjectMgr::GetEntity(id)) {
                objects->Destroy(id);
            }
        g_cAnimalMgr.ShutDown();
        logic.reset();
        g_pLogic = nullptr;
        objects.reset();
        CWarMap::Done();
        CAIResourceMap::Done();
        CWater::Done();
        g_pGfxEngine = nullptr;
        g_pCfgMgr = nullptr;
        g_pGameData = nullptr;
        g_pTiling = nullptr;
        g_cWorld.Destruct();
    }
    void Tick()
    {
        IEffects* pool = logic->Effects();
        // What drawing does for the pool's expiry: the view's tick.
        pool->SetEffectsViewport(448, 448, 576, 576, 576);
        objects->LogicUpdate();
        logic->FutureEvents()->Execute();
        pool->Execute();
        g_cAnimalMgr.Update();
        ++data->m_uLogicTick;
    }
};

void Run(benchmark::State& state, EAmbient ambient)
{
    // The world of the last benchmark stays to the end of the program.
    static SWorld* s_pWorld = nullptr;
    static EAmbient s_eAmbient = EAmbient::kNone;
    if (!s_pWorld || s_eAmbient != ambient) {
        if (s_pWorld)
            s_pWorld->Clear();
        delete s_pWorld;
        s_pWorld = new SWorld();
        s_pWorld->Build(ambient);
        s_eAmbient = ambient;
    }
    SWorld& w = *s_pWorld;
    double worst = 0.0, total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.Tick();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, us);
        total += us;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["worst_us"] = worst;
    state.counters["mean_us"] = mean;
    state.counters["tick_share_pct"] = 100.0 * mean / (kTickMs * 1000.0);
    state.counters["animals"] = g_cAnimalMgr.Living();
    state.counters["free_effects"] = w.logic->Effects()->FreeRecords();
    state.counters["free_events"] = w.logic->FutureEvents()->FreeRecords();
    IEffects* pool = w.logic->Effects();
    state.counters["birds"] = pool->NumberOfMovingEffects(EFFECT_BIRD);
    state.counters["seagulls"] = pool->NumberOfMovingEffects(EFFECT_SEAGULL1);
    state.counters["butterflies"] = pool->NumberOfMovingEffects(EFFECT_BUTTERFLY1) +
                                    pool->NumberOfMovingEffects(EFFECT_BUTTERFLY2) +
                                    pool->NumberOfMovingEffects(EFFECT_BUTTERFLY3);
}

void BM_AnimalsWithoutAmbientLife(benchmark::State& state)
{
    Run(state, EAmbient::kNone);
}
BENCHMARK(BM_AnimalsWithoutAmbientLife)
    ->Iterations(kTicksPerRepetition)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_AnimalsWithTheGeneratedAmbientLife(benchmark::State& state)
{
    Run(state, EAmbient::kGenerated);
}
BENCHMARK(BM_AnimalsWithTheGeneratedAmbientLife)
    ->Iterations(kTicksPerRepetition)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_AnimalsWithAmbientLifeAtItsMaximum(benchmark::State& state)
{
    Run(state, EAmbient::kMaximum);
}
BENCHMARK(BM_AnimalsWithAmbientLifeAtItsMaximum)
    ->Iterations(kTicksPerRepetition)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
