// 500 searching specialists (geologists, pioneers, gardeners and dark
// gardeners, 125 each, in the middle of their failed searches) on a crowded
// 1024 x 1024 mission map: their spot searches (the window of the spiral
// table each role scans) against scoring every element of the rings those
// windows reach (the naive search, which then keeps the window's winner):
// both must find the same winners. Target: 5 times faster. CPU time of the
// searches alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "Pathing/Tiles.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameStateHandler.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/Homling/roles/SpotSearch.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSide = 1024;
constexpr int kEach = 125;
constexpr int kPioneer = 47, kGeologist = 49, kGardener = 50, kDarkGardener = 52;
// World draws 0 to 20 failed searches for each unit and starts its spiral that many windows
// further out.
constexpr int kMaxFailures = 20;
using bench::CpuMs;
using SpotSearch::SWinner;

// Held for the whole program, because s_vUnits keeps plain pointers to units of this game.
std::unique_ptr<CHeadlessGame> s_pGame;
std::vector<CHomling*> s_vUnits;

// The spiral index of every offset up to the last ring, by (dx, dy).
class CSpiralIndex {
public:
    // One more than the last ring, so the square table spans -kReach to kReach on both axes.
    static constexpr int kReach = CSpiralOffsets::kMaxRing + 1;
    // Offsets that the spiral table does not hold keep -1, which callers must test for before
    // using the index.
    CSpiralIndex() : m_vIndex((2 * kReach + 1) * (2 * kReach + 1), -1)
    {
        for (int i = 0; i < CSpiralOffsets::kOffsetCount; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            m_vIndex[static_cast<size_t>(Slot(o.dx, o.dy))] = i;
        }
    }
    int At(int dx, int dy) const { return m_vIndex[static_cast<size_t>(Slot(dx, dy))]; }

private:
    // Row by row, shifted so that the smallest offset lands on 0. With a reach of 2 the rows are 5
    // wide: (-2, -2) gives 0, (0, 0) gives 12 and (2, 2) gives 24. Nothing checks the range; a dx
    // beyond the reach would land in a neighbouring row.
    static int Slot(int dx, int dy) { return (dy + kReach) * (2 * kReach + 1) + dx + kReach; }
    std::vector<int> m_vIndex;
};

// The order of the fields matters: EveryElementOfTheRings fills them by position.
struct SCandidate {
    int index, x, y;
    uint32_t score;
};

// Every element of the rings the window reaches is checked and scored; the
// winner is then the window's: its first valid candidates in spiral order,
// the lowest score, the earlier on a tie.
template <class Valid, class Scorer>
SWinner EveryElementOfTheRings(int ux, int uy, int start, int length, int maxValid, SpotSearch::EOffMap offMap,
                               Valid&& valid, Scorer&& score)
{
    static const CSpiralIndex s_cIndex;
    // Static so that its room is reused from search to search; it is cleared on each call, and the
    // function must not be entered twice at once.
    static std::vector<SCandidate> s_vFound;
    // The end is exclusive, so the window's last element is end - 1. A window that starts inside
    // ring 3 and stops inside ring 5 makes the scan cover rings 3, 4 and 5 whole.
    const int end = SpotSearch::WindowEnd(start, length);
    const int first = CSpiralOffsets::m_sOffsets[static_cast<size_t>(start)].ring;
    const int last = CSpiralOffsets::m_sOffsets[static_cast<size_t>(end - 1)].ring;
    // The square scanned below has to hold the outermost ring, and must itself stay within the
    // reach of CSpiralIndex.
    const int reach = CSpiralOffsets::m_uMaxDists[static_cast<size_t>(last)];
    s_vFound.clear();
    bool offTheMap = false;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int i = s_cIndex.At(dx, dy);
            if (i < 0)
                continue;
            const int ring = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].ring;
            if (ring < first || ring > last)
                continue;
            const int x = ux + dx, y = uy + dy;
            if (!g_cWorld.IsOnMap(x, y)) {
                // Only an element of the window itself counts here. The rest of its rings may hang
                // over the map's edge without changing the result, since the window search would
                // not have looked there.
                offTheMap = offTheMap || (i >= start && i < end);
                continue;
            }
            // Elements outside the window are checked and scored too. That is the cost being
            // measured; they are dropped again when the winner is picked.
            if (valid(x, y))
                s_vFound.push_back({i, x, y, score(x, y)});
        }
    // In this mode a single window element off the map leaves the search without a winner, even if
    // valid candidates were found.
    if (offTheMap && offMap == SpotSearch::EOffMap::kEnds)
        return SWinner();
    // The square was walked row by row, but both the limit on valid candidates and the tie rule go
    // by spiral order. Each offset has its own index, so no two candidates compare equal.
    std::sort(s_vFound.begin(), s_vFound.end(), [](const SCandidate& a, const SCandidate& b) { return a.index < b.index; });
    SWinner w;
    uint32_t best = 0;
    int taken = 0;
    for (const SCandidate& c : s_vFound) {
        if (c.index < start || c.index >= end)
            continue;
        // Counted after the window test, so candidates outside the window do not use up the limit.
        // With a limit of 3, the fourth valid candidate ends the loop unseen.
        if (taken++ == maxValid)
            break;
        // The first candidate is taken whatever its score, so the starting value of best does not
        // matter. The strict comparison keeps the earlier candidate on a tie.
        if (!w.Found() || c.score < best)
            best = c.score, w.x = c.x, w.y = c.y;
    }
    return w;
}

SWinner Search(const CHomling& u)
{
    // The unit's type alone decides which role class its pointer is cast to, without a check. Any
    // type not listed is taken for a dark gardener, so a new kind of specialist needs its own case
    // here, in Naive and in World.
    switch (u.m_uType) {
    case kGeologist:
        return static_cast<const CGeologistRole*>(u.m_pRole)->FindSpot(u);
    case kPioneer:
        return static_cast<const CPioneerRole*>(u.m_pRole)->FindSpot(u);
    case kGardener: {
        const auto* r = static_cast<const CGardenerRole*>(u.m_pRole);
        const SWinner w = r->FindSpot(u, CGardenerRole::kMushrooms);
        // Dark land is searched only when the same window has no spot for mushrooms. Naive tries
        // the two kinds in the same order.
        return w.Found() ? w : r->FindSpot(u, CGardenerRole::kDarkLand);
    }
    default:
        return static_cast<const CDarkGardenerRole*>(u.m_pRole)->FindSpot(u);
    }
}

// Repeats each role's search with its own window, limit, validity test and scoring. These must
// follow the role's FindSpot: a difference in one of them can change a winner, and the benchmark
// then stops with an error.
SWinner Naive(const CHomling& u)
{
    const int ux = u.X(), uy = u.Y();
    const int sector = CTiles::LandSectorIdAt(u.WorldIdx());
    // Looks the element up by its world index, so the position must be on the map.
    const auto same = [sector](int x, int y) { return CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) == sector; };
    switch (u.m_uType) {
    case kGeologist: {
        const auto* r = static_cast<const CGeologistRole*>(u.m_pRole);
        // The geologist's sector is tested once, on the element above the unit, and not for each
        // candidate. The map test comes first because same needs a position on the map.
        if (!g_cWorld.IsOnMap(ux, uy - 1) || !same(ux, uy - 1))
            return SWinner();
        return EveryElementOfTheRings(
            ux, uy, r->m_iSpiralStart, CGeologistRole::kWindow, CGeologistRole::kMaxValid, SpotSearch::EOffMap::kSkip,
            &CGeologistRole::IsFreeSpot,
            [&](int x, int y) { return SpotSearch::Score(x, y, r->m_iSearchCenterX, r->m_iSearchCenterY, 1, ux, uy, 3); });
    }
    case kPioneer: {
        const auto* r = static_cast<const CPioneerRole*>(u.m_pRole);
        // The pioneer is the one role here whose search fails as soon as its window leaves the
        // map; the others skip such elements.
        return EveryElementOfTheRings(
            ux, uy, r->m_iSpiralStart, CPioneerRole::kWindow, CPioneerRole::kMaxValid, SpotSearch::EOffMap::kEnds,
            [&](int x, int y) { return CPioneerRole::CheckLand(x, y, u, true); },
            [&](int x, int y) { return SpotSearch::Score(x, y, r->m_iSearchCenterX, r->m_iSearchCenterY, 1, ux, uy, 3); });
    }
    case kGardener: {
        const auto* r = static_cast<const CGardenerRole*>(u.m_pRole);
        for (const int kind : {CGardenerRole::kMushrooms, CGardenerRole::kDarkLand}) {
            const SWinner w = EveryElementOfTheRings(
                ux, uy, r->m_iSpiralStart, CGardenerRole::kWindow, CGardenerRole::kMaxValid, SpotSearch::EOffMap::kSkip,
                [&](int x, int y) { return same(x, y) && CGardenerRole::CheckPosition(x, y, kind, false); },
                [&](int x, int y) { return SpotSearch::Score(x, y, r->m_iSearchCenterX, r->m_iSearchCenterY, 1, ux, uy, 2); });
            if (w.Found())
                return w;
        }
        return SWinner();
    }
    default: {
        const auto* r = static_cast<const CDarkGardenerRole*>(u.m_pRole);
        return EveryElementOfTheRings(
            ux, uy, r->m_iSpiralStart, CDarkGardenerRole::kWindow, CDarkGardenerRole::kMaxValid, SpotSearch::EOffMap::kSkip,
            [&](int x, int y) { return same(x, y) && CDarkGardenerRole::IsGreenLowland(x, y); },
            [&](int x, int y) { return SpotSearch::Score(x, y, ux, uy, 1, r->m_iSearchCenterX, r->m_iSearchCenterY, 4); });
    }
    }
}

// The game, the crowd and the specialists, made once.
bool World()
{
    // Runs on the first call only. A failure is remembered as well, so later calls return false
    // without another try.
    static const bool s_bMade = [] {
        const std::string dir = bench::TempFolder("search_position_bench");
        datagen::SDataFolderOptions o;
        o.sound = o.fonts = o.texts = false;
        if (!datagen::GenerateDataFolder(dir, o) || !CHeadlessGame::UseDataFolder(dir))
            return false;
        CGameStateHandler::InitConfigManager();
        mapwriter::SMissionMap m;
        m.side = kSide;
        const std::string map = dir + "/specialists1024.map";
        if (!mapwriter::MissionMapWriter(m).Write(map, nullptr))
            return false;
        s_pGame = std::make_unique<CHeadlessGame>(map);
        if (!s_pGame->Ok())
            return false;
        // A fixed seed repeats the same draws from run to run. Adding, removing or moving a call
        // of rand changes everything drawn after it.
        std::srand(1312);
        // The inner loop counts only units that were really made; a refused position is drawn
        // again until there are 125 of the type.
        for (const int type : {kGeologist, kPioneer, kGardener, kDarkGardener})
            for (int made = 0; made < kEach;) {
                // Draws 20 to 1003, which leaves a margin of 20 elements at the edges.
                const int x = 20 + std::rand() % (kSide - 40), y = 20 + std::rand() % (kSide - 40);
                const int id = g_cHomlingMgr.AddHomling(x, y, 1, type, 0);
                if (id <= 0)
                    continue;
                s_vUnits.push_back(static_cast<CHomling*>(CMapObjectMgr::GetEntity(id)));
                ++made;
            }
        // The crowd: mountains with resources in the west, dark land in the
        // east; every other element blocked, marked or holding something.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int i = g_cWorld.WorldIdx(x, y);
                if (x < kSide / 2)
                    g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 32;
                // Comes before the test for map objects, so elements that hold one get resources
                // too.
                g_cWorld.m_pResources->m_pData[i] = static_cast<uint8_t>(std::rand() & 0x3F);
                if (g_cWorld.MapObjectId(i) != 0)
                    continue;
                const int r = std::rand() % 10;
                uint8_t& f = g_cWorld.m_pFlags->m_pData[i];
                // Replaces the whole flag byte: of ten draws, four give 0x01, two 0x40, one 0x08
                // and three nothing. The 0x04 of the eastern half is therefore added afterwards.
                f = static_cast<uint8_t>(r < 4 ? 0x01 : r < 6 ? 0x40 : r < 7 ? 0x08 : 0);
                if (x >= kSide / 2 && std::rand() % 3 == 0)
                    f |= 0x04;
            }
        for (CHomling* u : s_vUnits) {
            const int failures = std::rand() % (kMaxFailures + 1);
            // The centre lies up to 10 elements from the unit on each axis. With the margin of 20
            // used for the units it stays on the map.
            const int cx = u->X() + std::rand() % 21 - 10, cy = u->Y() + std::rand() % 21 - 10;
            switch (u->m_uType) {
            case kGeologist: {
                auto* r = static_cast<CGeologistRole*>(u->m_pRole);
                // A start after 3 failures, for example, is the fourth window of the spiral; each
                // role counts in its own window length.
                r->m_iSearchCenterX = cx, r->m_iSearchCenterY = cy, r->m_iSpiralStart = failures * CGeologistRole::kWindow;
                break;
            }
            case kPioneer: {
                auto* r = static_cast<CPioneerRole*>(u->m_pRole);
                r->m_iSearchCenterX = cx, r->m_iSearchCenterY = cy, r->m_iSpiralStart = failures * CPioneerRole::kWindow;
                break;
            }
            case kGardener: {
                auto* r = static_cast<CGardenerRole*>(u->m_pRole);
                r->m_iSearchCenterX = cx, r->m_iSearchCenterY = cy, r->m_iSpiralStart = failures * CGardenerRole::kWindow;
                break;
            }
            default: {
                auto* r = static_cast<CDarkGardenerRole*>(u->m_pRole);
                r->m_iSearchCenterX = cx, r->m_iSearchCenterY = cy;
                r->m_iSpiralStart = failures * CDarkGardenerRole::kWindow;
            }
            }
        }
        return s_vUnits.size() == 4 * kEach;
    }();
    return s_bMade;
}

// Folds the winners into one number in the order of s_vUnits, so two searches agree only if each
// unit gets the same spot, barring a chance collision.
uint64_t Winners(SWinner (*search)(const CHomling&), int& found)
{
    uint64_t sum = 0;
    found = 0;
    for (const CHomling* u : s_vUnits) {
        const SWinner w = search(*u);
        found += w.Found();
        // On this map x + 1 and y + 1 stay below 4096, so each spot has its own value: (5, 9) adds
        // 6 * 4096 + 10 = 24586. The sum may wrap, which is harmless for an unsigned number.
        sum = sum * 1000003u + static_cast<uint64_t>(w.x + 1) * 4096u + static_cast<uint64_t>(w.y + 1);
    }
    return sum;
}

void BM_SpecialistSearches(benchmark::State& state)
{
    if (!World()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const bool naive = state.range(0) == 0;
    int found = 0;
    // The window search sets the expected sum, untimed, for both arguments. For argument 1 the
    // comparison shows that repeating the searches leaves their results unchanged.
    const uint64_t expected = Winners(&Search, found);
    double total = 0.0;
    uint64_t sum = 0;
    for (auto _ : state) {
        const double a = CpuMs();
        sum = Winners(naive ? &Naive : &Search, found);
        total += CpuMs() - a;
    }
    // Compares the sum of the last iteration; on a mismatch the run ends as an error and reports
    // no counters.
    if (sum != expected) {
        state.SkipWithError("not the same winners");
        return;
    }
    state.counters["found"] = found;
    state.counters["cpu_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpecialistSearches)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace
