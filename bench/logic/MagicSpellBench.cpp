// The shared body of the timed unit spells: 20000 units, 2000 of them within
// radius 30 of the target, found through the spiral walk of the map-object
// layer, against a scan of the whole entity table with the hex distance.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "logic/MagicSpell.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldServices.h"

namespace {

// Sets a flag bit on the units around a centre cell in two ways: through
// CMagicSpell::HomlingFlagBitChange and through a plain loop over the entity table. World builds
// the population once, a dense group near the centre and the rest well outside the radius, and the
// benchmarks share it. Each pass first clears the bit with the timer paused, so both methods
// always start from unmarked units; a third benchmark times the pause and resume alone.
constexpr int kSide = 512;
constexpr int kCentre = 256;
constexpr int kRadius = 30;
constexpr int kUnits = 20000;
constexpr int kNear = 2000;
constexpr uint32_t kBit = ENTITY_FLAG_SPELL_SHIELD;
constexpr uint32_t kKinds = CMagicSpell::kKindsFighters;

class CBenchUnit : public IEntity {
public:
    // Takes a free slot as its id and enters that id in the map-object layer, so the unit can be
    // found from its cell as well as from the table. The cell must lie in the world and be empty,
    // or the unit already there would lose its entry.
    CBenchUnit(int x, int y) : IEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = 1;
        // The player number sits four bits up: player 1 is stored as 16.
        m_uOwner = 1 << 4;
        m_uFlags = ENTITY_FLAG_READY | 2;
        // x fills the low 16 bits and y the bits above: 256, 256 gives 16777472.
        m_iPosition = x | y << 16;
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), m_uId);
    }
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    SGfxObjectInfo m_sGfx;
};

struct SWorld {
    // Declared before the units because they take their slots from it on construction; members are
    // destroyed in reverse order, so the units also go first.
    std::unique_ptr<CMapObjectMgr> m_pObjects = std::make_unique<CMapObjectMgr>();
    std::vector<std::unique_ptr<CBenchUnit>> m_vUnits;

    SWorld()
    {
        BenchWorld(kSide);
        // Answers 0 for an id that has no entity.
        WorldServices().EntityKind = [](unsigned int id) {
            const IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(id));
            return e ? static_cast<int>(e->m_uKind) : 0;
        };
        CPlayerManager::m_iNumberOfPlayer = 1;
        CAlliances::m_sData[CAlliances::AllyMask(1)] = 1;
        // Every other element of the area near the target, then the rest far off.
        int near = 0;
        // Three of every four spiral offsets get a unit (i % 4 of 0, 1 or 2), which leaves gaps in
        // the area. The 2000th unit falls on offset 2665; the second condition ends the loop
        // earlier if the radius has fewer offsets.
        for (int i = 0; near < kNear && i <= CSpiralOffsets::Last(kRadius); i += 1) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            if ((i % 4) < 3) {
                m_vUnits.push_back(std::make_unique<CBenchUnit>(kCentre + o.dx, kCentre + o.dy));
                ++near;
            }
        }
        // i counts tries, not units, since a rejected cell adds nothing. Try 100 gives x = 3700 %
        // 512 = 116 and y = (10 * 11 + 100) % 512 = 210, far enough from the centre to be used if
        // free.
        for (int i = 0; static_cast<int>(m_vUnits.size()) < kUnits; ++i) {
            const int x = (i * 37) % kSide, y = (i * 53 / kSide * 11 + i) % kSide;
            const int index = g_cWorld.WorldIdx(x, y);
            // The 10 extra cells keep these units clear of the radius, and the layer test stops
            // two units from sharing a cell.
            if (Grid::Distance(x - kCentre, y - kCentre) > kRadius + 10 && g_cWorld.MapObjectId(index) == 0)
                m_vUnits.push_back(std::make_unique<CBenchUnit>(x, y));
        }
    }
    void ClearBits()
    {
        // Without this the table scan would change units in its first pass only, as it skips those
        // that already have the bit.
        for (auto& u : m_vUnits)
            u->m_uFlags &= ~kBit;
    }
};

SWorld& World()
{
    static SWorld s_cWorld;
    return s_cWorld;
}

void BM_HomlingFlagBitChange(benchmark::State& state)
{
    SWorld& w = World();
    CMagicSpell spell;
    spell.m_iPlayer = 1;
    spell.m_iX = kCentre;
    spell.m_iY = kCentre;
    spell.m_iRadius = kRadius;
    spell.m_iCount = kUnits;
    spell.m_iDuration = 400;
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.ClearBits();
        state.ResumeTiming();
        changed = spell.HomlingFlagBitChange(1, kKinds, kBit, EFFECT_NO_EFFECT, 0);
        benchmark::DoNotOptimize(changed);
    }
    // The count of the last pass; the table scan reports the same counter, so the two can be
    // checked against each other.
    state.counters["changed"] = changed;
}

// The baseline: every entry of the entity table, the distance of each unit.
void BM_EntityTableScan(benchmark::State& state)
{
    SWorld& w = World();
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.ClearBits();
        state.ResumeTiming();
        changed = 0;
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::kLastId; ++id) {
            IEntity* e = CMapObjectMgr::GetEntity(id);
            // The null test must come first, as the others read the entity. The low flag bits are
            // a kind number that is turned into a mask bit: kind 2 tests bit value 4 of kKinds.
            // The distance comes last, so it is worked out only for units that pass the rest.
            if (!e || e->m_uKind != 1 || !(e->m_uFlags & ENTITY_FLAG_READY) ||
                !(kKinds & (1u << (e->m_uFlags & ENTITY_FLAG_SELECTION_KIND))) || e->OwnerPlayer() != 1 ||
                (e->m_uFlags & kBit) || Grid::Distance(e->X() - kCentre, e->Y() - kCentre) > kRadius)
                continue;
            e->m_uFlags |= kBit;
            ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
    state.counters["changed"] = changed;
}

// The floor both pay: pausing and resuming the timer around the untimed
// clearing, with nothing timed between.
void BM_TimerFloor(benchmark::State& state)
{
    SWorld& w = World();
    for (auto _ : state) {
        state.PauseTiming();
        w.ClearBits();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_HomlingFlagBitChange);
BENCHMARK(BM_EntityTableScan);
BENCHMARK(BM_TimerFloor);

} // namespace

BENCHMARK_MAIN();
