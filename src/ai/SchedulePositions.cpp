// Where new buildings and goods belong, and the squares on and beyond the
// eco-sector's border.
#include <memory>

#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/Schedule.h"
#include "ai/ScheduleBuildings.h"
#include "mapobjects/RaceTypes.h"
#include "world/Grid.h"
#include "world/Y16X16.h"

namespace {

// Starting value of the nearest-square search and so also its limit: a border square 100 or more
// squares away is not returned.
constexpr int kFarFromBorder = 100;
constexpr int kExpansionPlaces = 5;
constexpr int kRiverWorth = 20;

const CExpandationManagerTask* ExpansionManager(const CSchedule& s)
{
    return static_cast<const CExpandationManagerTask*>(s.GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
}

} // namespace

// Gives a packed position to build near, or 0 for no preference. Toolsmiths go to the iron
// smelters, residences to the sawmills.
int CSchedule::GetGoodPositionForBuilding(BUILDING_TYPES type) const
{
    std::vector<SBuildId> list;
    switch (type) {
    case BUILDING_TOOLSMITH:
        GetAllBuildingOfType(BUILDING_SMELTIRON, list);
        return AverageOfFirstTwo(list);
    case BUILDING_RESIDENCESMALL:
    case BUILDING_RESIDENCEMEDIUM:
    case BUILDING_RESIDENCEBIG: {
        if (m_iRace == RACE_DARK)
            return 0;
        GetAllBuildingOfType(BUILDING_SAWMILL, list);
        if (!list.empty())
            return AverageOfFirstTwo(list);
        // Only without any sawmill does a tower stand in, and then just the first small guard
        // tower listed; large towers are not asked for.
        std::vector<int> towers;
        IAIEcoManager* m = EcoManager();
        m->GetBuildingIDs(BUILDING_GUARDTOWERSMALL, towers);
        if (towers.empty())
            return 0;
        int x = 0, y = 0;
        m->GetBuildingPosition(towers.front(), x, y);
        return Y16X16::Pack(x, y);
    }
    default: return 0;
    }
}

// Averages the positions of the first two schedule buildings that use the good; 0 means an
// unlisted good or no usable building.
int CSchedule::GetTargetPosition(int good) const
{
    // The consumers the goods are for: bread feeds coal mines, fish gold
    // mines, meat iron mines.
    BUILDING_TYPES type;
    switch (good) {
    case GOOD_BOARD: type = BUILDING_SAWMILL; break;
    case GOOD_BREAD: type = BUILDING_COALMINE; break;
    case GOOD_FISH: type = BUILDING_GOLDMINE; break;
    case GOOD_LOG: type = BUILDING_WOODCUTTERHUT; break;
    case GOOD_MEAT: type = BUILDING_IRONMINE; break;
    default: return 0;
    }
    IAIEcoManager* m = EcoManager();
    int n = 0, seen = 0, sumX = 0, sumY = 0;
    // The walk has no early exit, so later buildings are skipped by the count. It rises before the
    // id test, so an unknown building uses up one of the two places: with the first unknown and
    // the second at (40, 60), the result is (40, 60) even if a third exists.
    ForEachScheduleBuilding(*m_pEntries, [&](const CProductivityControll& c) {
        if (c.m_eBuildingType != type || seen >= 2)
            return;
        ++seen;
        // A building the eco manager no longer knows would pull the
        // average towards (0, 0): it is left out.
        if (!m->CheckBuildingId(static_cast<unsigned int>(c.m_iBuildingId)))
            return;
        int x = 0, y = 0;
        m->GetBuildingPosition(c.m_iBuildingId, x, y);
        sumX += x;
        sumY += y;
        ++n;
    });
    // Integer division rounds down: (10, 20) and (13, 25) give (11, 22).
    return n > 0 ? Y16X16::Pack(sumX / n, sumY / n) : 0;
}

// Takes and returns square coordinates, not fields. On equal distance the border square listed
// first wins; without an expansion manager or a square in reach the result is 0.
int CSchedule::GetNextPositionInside(int sx, int sy) const
{
    const CExpandationManagerTask* e = ExpansionManager(*this);
    if (!e)
        return 0;
    int best = 0, bestDistance = kFarFromBorder;
    for (int square : e->m_vBorder) {
        const int d = Grid::Distance(Y16X16::X(square) - sx, Y16X16::Y(square) - sy);
        if (d < bestDistance) {
            bestDistance = d;
            best = square;
        }
    }
    return best;
}

// Without an expansion manager no square counts as border, so AreaHasOtherResource then adds no
// border penalty.
int CSchedule::IsBorderElement(int sx, int sy) const
{
    const CExpandationManagerTask* e = ExpansionManager(*this);
    return e ? e->IsBorderElement(sx, sy) : 0;
}

// Returns the number of buildings, not of squares: each building adds 16 squares, and neighbours
// can add the same square twice.
int CSchedule::CollectWorkingArea(int type, std::vector<int>& out) const
{
    out.clear();
    int n = 0;
    ForEachScheduleBuilding(*m_pEntries, [&](const CProductivityControll& c) {
        if (c.m_eBuildingType != type)
            return;
        ++n;
        // Fields become squares of 16. A building at (100, 50) lies in square (6, 3) and yields
        // squares 4 to 7 by 1 to 4, one more on the low side than on the high side.
        const int sx = Y16X16::X(c.m_iPosition) / 16, sy = Y16X16::Y(c.m_iPosition) / 16;
        for (int i = -2; i <= 1; ++i)
            for (int j = -2; j <= 1; ++j)
                out.push_back((sx + i) + (sy + j) * 65536);
    });
    return n;
}

// Rates the foreign squares in a 4 by 4 block around each border square and returns those the
// filter keeps. Places are appended, and the result is the size of the whole vector, so whatever
// the caller left in it is counted too.
int CSchedule::GetNearExpandationPositionOutside(int, int, std::vector<int>& out) const
{
    const CExpandationManagerTask* e = ExpansionManager(*this);
    IAIEcoManager* m = EcoManager();
    auto filter = std::make_unique<CFilter>(kExpansionPlaces);
    if (e)
        for (int border : e->m_vBorder) {
            const int bx = Y16X16::X(border), by = Y16X16::Y(border);
            // Runs on through one block and starts again at the next border square: squares worth
            // 5, 0 and 20 enter the filter with 5, 5 and 25.
            int running = 0;
            for (int sx = bx - 2; sx <= bx + 1; ++sx)
                for (int sy = by - 2; sy <= by + 1; ++sy) {
                    // The square's centre field decides whose land it is; square 3 is tested at
                    // field 56.
                    if (m->IsMyEcoSector(sx * 16 + 8, sy * 16 + 8))
                        continue;
                    for (int code : {ECO_RESOURCE_COAL, ECO_RESOURCE_GOLDORE, ECO_RESOURCE_IRONORE,
                                     ECO_RESOURCE_STONES, ECO_RESOURCE_MINESTONE})
                        running += m->GetResourceAmountAt(code, sx, sy);
                    if (m->HasRiver(sx, sy))
                        running += kRiverWorth;
                    filter->AddFilterEntry(new CResourceFilter(sx, sy, running));
                }
        }
    // The places are copied out as packed squares because the filter and its entries do not
    // outlive this call.
    for (int i = 0; i < filter->Kept(); ++i) {
        const auto* r = static_cast<const CResourceFilter*>(filter->GetFilterEntry(i));
        out.push_back(r->m_iSX + r->m_iSY * 65536);
    }
    return static_cast<int>(out.size());
}
