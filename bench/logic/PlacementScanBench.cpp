// Placing a building on a 512 map whose land the player owns everywhere: a
// tick of the placement scan in its steady mode (a band of the 3 x 3-screen
// rectangle every second tick, marked places not tested again) against a
// full rescan of that rectangle every tick. Each placement check sums the
// heights of its 31 x 31 window, about the work of the real one.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchWorld.h"
#include "baselib/Evn_Logic.h"
#include "logic/IBuildingMgr.h"
#include "logic/InputProcessor.h"
#include "main/NullGfxEngine.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "world/OwnerMap.h"
#include "world/TSparseMap.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSide = 512;
constexpr int kType = 3;

// The renderer of the view at the map's middle: 16 pixels per column, 8 per row.
class CViewGfx : public CNullGfxEngine {
public:
    int GetClosestMapPoint(int sx, int sy, int& x, int& y) override
    {
        x = 241 + sx / 16;
        y = 236 + sy / 8;
        return 1;
    }
};

class CWindowCheck : public IBuildingMgr {
public:
    void CrushBuilding(IEntity&) override {}
    void Clear() override {}
    int CheckForBuild(int x, int y, int, int, int) override
    {
        int sum = 0;
        for (int dy = -15; dy <= 15; ++dy)
            for (int dx = -15; dx <= 15; ++dx)
                sum += (*g_cWorld.m_pLandscape)[static_cast<size_t>(g_cWorld.WorldIdx(x + dx, y + dy))].m_uGfx0;
        // About half the places fit, with grades 1 to 8.
        return (x * 7 + y * 3 + (sum & 1)) % 16 - 7;
    }
};

class CTable : public IBuildingInfoTable {
public:
    CTable() { m_sInfo.m_uRoleKind = 4; }
    const SBuildingInfos* GetBuildingInfo(int, int) const override { return &m_sInfo; }
    const STriggerInfo* GetTriggerInfo(int, int) const override { return nullptr; }
    SBuildingInfos m_sInfo;
};

CViewGfx s_cGfx;
CWindowCheck s_cCheck;
CTable s_cTable;

// Mode 6 reached and the marks of the 3 x 3 screens settled.
void StartPlacing()
{
    BenchWorld(kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uGfx0 = static_cast<uint8_t>(i * 37 % 11);
    for (int sy = 0; sy < kSide / 16; ++sy)
        for (int sx = 0; sx < kSide / 16; ++sx)
            COwnerMap::Square(sx, sy)[0] = 1;
    g_pGfxEngine = &s_cGfx;
    g_pBuildingMgr = &s_cCheck;
    g_pBuildingInfoTable = &s_cTable;
    CPlayerManager::m_iLocalPlayer = 1;
    CPlayerManager::m_cPlayerInfos[1].m_bInGame = 1;
    g_cInputProcessor.Reset();
    CEvn_Logic start(439, 0, kType, 1);
    g_cInputProcessor.Dispatch(start);
    for (int tick = 0; tick < 64; ++tick)
        g_cInputProcessor.WorkOnBuildingSites();
}

void Stop()
{
    g_cInputProcessor.Reset();
    g_pGfxEngine = nullptr;
    g_pBuildingMgr = nullptr;
    g_pBuildingInfoTable = nullptr;
    std::memset(COwnerMap::m_sOwnerBits, 0, sizeof(COwnerMap::m_sOwnerBits));
}

void BM_ScanTick(benchmark::State& state)
{
    StartPlacing();
    for (auto _ : state)
        g_cInputProcessor.WorkOnBuildingSites();
    Stop();
}
BENCHMARK(BM_ScanTick);

void BM_FullRescanTick(benchmark::State& state)
{
    StartPlacing();
    const CInputProcessor& ip = g_cInputProcessor;
    for (auto _ : state) {
        for (int y = ip.m_iScanY0; y <= ip.m_iScanY1; ++y)
            for (int x = ip.m_iScanX0; x < ip.m_iScanX1; ++x) {
                const int g = s_cCheck.CheckForBuild(x, y, 1, kType, 0);
                g_cWorld.m_pIcons->Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                       static_cast<unsigned char>(g > 0 ? 9 + g : 0));
            }
        benchmark::ClobberMemory();
    }
    Stop();
}
BENCHMARK(BM_FullRescanTick);

} // namespace

BENCHMARK_MAIN();
