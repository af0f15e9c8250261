// Where a building's workers go: what its working area holds, moving the
// area to a better square, and whether a building of another type is near.
#include <algorithm>

#include "ai/BuildingManagerTask.h"
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/Schedule.h"
#include "ai/ScheduleBuildings.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"

namespace {

// Replaces the type's own working area size when agave land is counted.
constexpr int kAgaveRing = 20;
// An area whose content is above its farm's limit here is left where it is by
// SetSpecialWorkingAreaPosition.
constexpr int kGoodVineyard = 7;
constexpr int kGoodAgaveFarm = 110;
constexpr int kGoodGrainFarm = 50;
// In elements to each side of the building, so the farm search covers a square of 33 by 33.
constexpr int kFarmReach = 16;

// A packed position has x in the low 16 bits and y in the high ones: 0x00050010 is x 16, y 5.
int PackedX(int p) { return static_cast<int>(static_cast<unsigned int>(p) & 0xFFFFu); }
int PackedY(int p) { return p >> 16; }

bool IsLandCode(int code)
{
    return code == ECO_RESOURCE_AGAVE_LAND || code == ECO_RESOURCE_GRAIN_LAND || code == ECO_RESOURCE_VINEYARD_LAND;
}

} // namespace

// Measures the area where it stands now. Positions are in elements while the resource queries take
// squares of 16, hence the divisions; land codes go to the overload below, which counts single
// elements. A code not listed gives 0.
int CSchedule::GetContentOfWorkingArea(int id, BUILDING_TYPES type)
{
    IAIEcoManager* m = EcoManager();
    int wx = 0, wy = 0;
    m->GetPositionWorkingArea(id, wx, wy);
    const int code = CProductionDataTab::GetResourceForBuilding(type, m_iRace);
    switch (code) {
    case ECO_RESOURCE_FISH:
    case ECO_RESOURCE_COAL:
    case ECO_RESOURCE_IRONORE:
    case ECO_RESOURCE_MINESTONE: return m->GetResourceAmountAt(code, wx / 16, wy / 16);
    case ECO_RESOURCE_STONES:
    case ECO_RESOURCE_TREES: return m->GetSingleResourceConcentrationAt(code, wx / 16, wy / 16);
    case ECO_RESOURCE_AGAVE_LAND:
    case ECO_RESOURCE_GRAIN_LAND:
    case ECO_RESOURCE_VINEYARD_LAND: return GetContentOfWorkingArea(type, wx, wy);
    default: return 0;
    }
}

// Walks the spiral outward from x, y and counts the elements that suit the crop. Codes other than
// the three land ones are answered with the concentration of the square that holds the position.
int CSchedule::GetContentOfWorkingArea(BUILDING_TYPES type, int x, int y)
{
    IAIEcoManager* m = EcoManager();
    const int code = CProductionDataTab::GetResourceForBuilding(type, m_iRace);
    if (code != ECO_RESOURCE_AGAVE_LAND && code != ECO_RESOURCE_GRAIN_LAND && code != ECO_RESOURCE_VINEYARD_LAND)
        return m->GetSingleResourceConcentrationAt(code, x / 16, y / 16);
    // The agave's ring is clamped to the spiral table's last ring.
    const int ring = code == ECO_RESOURCE_AGAVE_LAND
                         ? std::min(kAgaveRing, static_cast<int>(CSpiralOffsets::kMaxRing))
                         : std::clamp(m->GetWorkingAreaSize(type), 0, static_cast<int>(CSpiralOffsets::kMaxRing));
    // Used as an exclusive end: the element at this index is not counted.
    const int last = m->GetLastSpiralIndex(ring);
    int n = 0;
    for (int i = 0; i < last; ++i) {
        int dx = 0, dy = 0;
        m->GetSpiralDeltaOffset(i, dx, dy);
        const int ex = x + dx, ey = y + dy;
        // Agave elements count whoever owns the sector; for grain and vineyard the grass must also
        // lie in an own sector.
        if (code == ECO_RESOURCE_AGAVE_LAND) {
            if (m->HasLandscapeType(static_cast<AI_ECO_LANDSCAPE_TYPE>(5), ex, ey))
                ++n;
        } else if (m->HasLandscapeType(AI_ECO_LANDSCAPE_GRASS, ex, ey) && m->IsMyEcoSector(ex, ey)) {
            ++n;
        }
    }
    return n;
}

// Scores the 3 by 3 squares around the building, not around the present area, and moves the area
// to the best one. Returns 1 if it moved, 0 if no square beat the present content. The two
// reference arguments are neither read nor written.
int CSchedule::SetBestWorkingAreaPosition(int id, BUILDING_TYPES type, int&, int&)
{
    IAIEcoManager* m = EcoManager();
    int bx = 0, by = 0;
    m->GetBuildingPosition(id, bx, by);
    const int code = CProductionDataTab::GetResourceForBuilding(type, m_iRace);
    // The score to beat. For ECO_RESOURCE_NONE it is 0, so a river candidate needs a score above
    // zero.
    int best = GetContentOfWorkingArea(id, type);
    int wx = 0, wy = 0;
    m->GetPositionWorkingArea(id, wx, wy);
    bool found = false;
    int nx = 0, ny = 0;
    for (int sx = bx / 16 - 1; sx <= bx / 16 + 1; ++sx)
        for (int sy = by / 16 - 1; sy <= by / 16 + 1; ++sy) {
            int v;
            int river = 0;
            switch (code) {
            case ECO_RESOURCE_FISH:
                // Fish are looked for in border squares or squares with a river; others are
                // skipped before their amount is asked for.
                if (!IsBorderElement(sx, sy) && !m->HasRiver(sx, sy))
                    continue;
                v = m->GetResourceAmountAt(ECO_RESOURCE_FISH, sx, sy);
                break;
            case ECO_RESOURCE_COAL:
            case ECO_RESOURCE_IRONORE:
            case ECO_RESOURCE_MINESTONE: v = m->GetResourceAmountAt(code, sx, sy); break;
            case ECO_RESOURCE_STONES:
            case ECO_RESOURCE_TREES: v = m->GetSingleResourceConcentrationAt(code, sx, sy); break;
            case ECO_RESOURCE_AGAVE_LAND: v = m->GetLandscapeAmount(2, sx, sy); break;
            case ECO_RESOURCE_GRAIN_LAND: v = m->GetLandscapeAmount(5, sx, sy); break;
            case ECO_RESOURCE_VINEYARD_LAND: v = m->GetLandscapeAmount(6, sx, sy); break;
            case ECO_RESOURCE_NONE:
                if (type != BUILDING_WATERWORKHUT)
                    continue;
                // A river in the square itself outranks one beside it, and the distance from the
                // building is taken off: a river square 12 away scores 988, a neighbouring one 5
                // away 495.
                if (m->HasRiver(sx, sy))
                    v = 1000;
                else if (m->HasRiverAround(sx, sy))
                    v = 500;
                else
                    continue;
                // Kept beyond the switch, because the hut's area is set on this river element and
                // not on the square's centre.
                river = m->GetFirstRiverPos(sx, sy);
                v -= Grid::Distance(bx - PackedX(river), by - PackedY(river));
                break;
            default: continue;
            }
            // An equal score changes nothing, so the area doesn't wander between equally good
            // squares.
            if (v <= best)
                continue;
            best = v;
            found = true;
            if (type == BUILDING_WATERWORKHUT) {
                nx = PackedX(river);
                ny = PackedY(river);
            } else {
                // The centre element of the square: sx 3 gives 56.
                nx = sx * 16 + 8;
                ny = sy * 16 + 8;
            }
        }
    if (!found)
        return 0;
    m->ChangeWorkingAreaTo(id, nx, ny);
    return 1;
}

// Tries positions on a grid of elements around a farm, finer than the whole squares of
// SetBestWorkingAreaPosition. Returns 1 if the area moved and 0 if it was good enough, not a land
// type, or unbeaten.
int CSchedule::SetSpecialWorkingAreaPosition(int id, BUILDING_TYPES type, int&, int&, int)
{
    IAIEcoManager* m = EcoManager();
    // The farms' areas are at least 2 across; a smaller one still steps.
    const int step = std::max(1, m->GetWorkingAreaSize(type) / 2);
    int bx = 0, by = 0;
    m->GetBuildingPosition(id, bx, by);
    const int code = CProductionDataTab::GetResourceForBuilding(type, m_iRace);
    int wx = 0, wy = 0;
    m->GetPositionWorkingArea(id, wx, wy);
    int best = m->GetContentOfWorkingArea(type, wx, wy);
    // The limits are strict: a vineyard with 7 is searched again, one with 8 stays.
    if (best != 0) {
        if ((type == BUILDING_VINYARD && best > kGoodVineyard) || (type == BUILDING_AGAVEFARMERHUT && best > kGoodAgaveFarm) ||
            (type == BUILDING_GRAINFARM && best > kGoodGrainFarm))
            return 0;
    }
    if (!IsLandCode(code))
        return 0;
    bool found = false;
    int nx = 0, ny = 0;
    // Steps of half the area's size make neighbouring candidates overlap. A size of 10 gives step
    // 5 and offsets -16, -11 and so on to 14, so 7 by 7 positions are counted.
    for (int x = bx - kFarmReach; x <= bx + kFarmReach; x += step)
        for (int y = by - kFarmReach; y <= by + kFarmReach; y += step) {
            const int v = m->GetContentOfWorkingArea(type, x, y);
            if (v > best) {
                best = v;
                found = true;
                nx = x;
                ny = y;
            }
        }
    if (!found)
        return 0;
    m->ChangeWorkingAreaTo(id, nx, ny);
    return 1;
}

// Tells whether a building of type other is nearer than distance, looking at both the schedule's
// building entries and its building events. When none is near enough, the answer comes from the
// building manager's planning, which takes no position into account here.
int CSchedule::ResourceNearAtWork(BUILDING_TYPES, BUILDING_TYPES other, int x, int y, int distance)
{
    // Zero means nothing found yet. That works because a distance of 0, such as the asking
    // building's own position, is left out.
    int nearest = 0;
    const auto consider = [&](int position) {
        const int d = Grid::Distance(x - PackedX(position), y - PackedY(position));
        if (d != 0 && (nearest == 0 || d < nearest))
            nearest = d;
    };
    ForEachScheduleBuilding(*m_pEntries, [&](const CProductivityControll& c) {
        if (c.m_eBuildingType == other)
            consider(c.m_iPosition);
    });
    ForEachBuildingEvent(*m_pEntries, [&](const CBuildingEvent& e) {
        if (e.m_eBuildingType == other)
            consider(e.m_iPosition);
    });
    // The limit is exclusive: with distance 20 a building 20 away does not count.
    if (nearest > 0 && nearest < distance)
        return 1;
    // The cast relies on KIND_BUILDING_MANAGER naming a task of this class; without such a task
    // the answer is 0.
    const auto* tasks = static_cast<const CBuildingManagerTask*>(GetSpecialTask(IScheduleEntry::KIND_BUILDING_MANAGER));
    return tasks ? tasks->IsBuildingAtPlanning(other) : 0;
}
