// What a candidate place is worth for a new building: the resource it can
// reach, the land it takes from other uses, the grade of levelling and the
// distances to the buildings it serves.
#include <vector>

#include "ai/EcoManagerTypes.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/ReserveDatabase.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "world/Grid.h"

namespace {

// Stands in for the river distance on squares without a river: it costs 25 * 25 = 625 points, so a
// place beside a river square starts from 875.
constexpr int kNoRiverDistance = 25;
constexpr int kTowerNear = 20;
constexpr int kNearCandidate = 19;
constexpr int kMineRing = 3;
constexpr int kSampledPlaces = 20;

// The low half holds x without a sign, the high half y with one. Pack goes through unsigned so
// that a negative y neither shifts a signed value nor spills into x: Pack(3, -1) reads back as 3
// and -1.
int PackedX(int p) { return static_cast<int>(static_cast<unsigned int>(p) & 0xFFFFu); }
int PackedY(int p) { return p >> 16; }  // signed high half
int Pack(int x, int y) { return static_cast<int>((static_cast<unsigned int>(y) << 16) | (static_cast<unsigned int>(x) & 0xFFFFu)); }
int PackedDistance(int a, int b) { return Grid::Distance(PackedX(a) - PackedX(b), PackedY(a) - PackedY(b)); }
// Square 3 covers fields 48 to 63 and is represented by field 56.
int SquareCentre(int s) { return s * 16 + 8; }

bool IsResourceWorker(BUILDING_TYPES type)
{
    switch (type) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_STONECUTTERHUT:
    case BUILDING_FISHERHUT:
    case BUILDING_HUNTERHUT: return true;
    default: return false;
    }
}

// Relies on the mines being consecutive in the enum; a type inserted between these two would count
// as a mine.
bool IsMine(BUILDING_TYPES type) { return type >= BUILDING_STONEMINE && type <= BUILDING_SULFURMINE; }

bool IsLandFarm(BUILDING_TYPES type)
{
    return type == BUILDING_GRAINFARM || type == BUILDING_VINYARD || type == BUILDING_AGAVEFARMERHUT ||
           type == BUILDING_BEEKEEPERHUT;
}

// What one resource task's candidate area adds to the penalty of a type.
int ResourcePenalty(int code, BUILDING_TYPES type)
{
    switch (code) {
    case ECO_RESOURCE_FISH: return type == BUILDING_WATERWORKHUT || type == BUILDING_FISHERHUT ? 1 : 2;
    case ECO_RESOURCE_COAL:
    case ECO_RESOURCE_IRONORE:
        return type == BUILDING_IRONMINE || type == BUILDING_COALMINE || type == BUILDING_SMELTIRON ||
                       type == BUILDING_TOOLSMITH || type == BUILDING_WEAPONSMITH
                   ? 1
                   : 3;
    case ECO_RESOURCE_GOLDORE:
    case ECO_RESOURCE_SULFUR: return type == BUILDING_IRONMINE || type == BUILDING_COALMINE ? 2 : 1;
    case ECO_RESOURCE_STONES: return type == BUILDING_STONECUTTERHUT ? 1 : 2;
    case ECO_RESOURCE_TREES:
        return type == BUILDING_FORESTERHUT || type == BUILDING_SAWMILL || type == BUILDING_STONECUTTERHUT ||
                       type == BUILDING_FISHERHUT
                   ? 2
                   : 1;
    default: return 1;
    }
}

} // namespace

// Rates one place for one building type; higher is better, and BestAndPossiblePlaceOf8Grid accepts
// only scores above 0. Place, reference and target are packed field positions, while the square
// helpers get them divided by 16.
int CSchedule::GeneralValuation(BUILDING_TYPES type, int, int place, int reference, int target, bool flag,
                                int grade)
{
    IAIEcoManager* m = EcoManager();
    const int sx = PackedX(place) / 16, sy = PackedY(place) / 16;
    int score = 0;
    switch (type) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_STONECUTTERHUT:
    case BUILDING_FISHERHUT:
    case BUILDING_HUNTERHUT:
    case BUILDING_GRAINFARM:
    case BUILDING_STONEMINE:
    case BUILDING_IRONMINE:
    case BUILDING_GOLDMINE:
    case BUILDING_COALMINE:
    case BUILDING_SULFURMINE:
    case BUILDING_VINYARD:
    case BUILDING_AGAVEFARMERHUT:
    case BUILDING_BEEKEEPERHUT:
        // The resource in reach is weighed against other uses of the square: an amount of 50 with
        // a penalty of 12 gives 500 - 120 = 380.
        return 10 * GetSumResourceAmount(type, place, 0, 1) - 10 * AreaHasOtherResource(type, sx, sy);
    case BUILDING_WATERWORKHUT: {
        const bool river = m->HasRiver(sx, sy);
        const int riverDistance = river ? PackedDistance(place, m->GetFirstRiverPos(sx, sy)) : kNoRiverDistance;
        // A river 10 fields away and a reference 30 fields away give 2000 - 250 - 30 = 1720; in a
        // neighbouring square the same reference gives 875 - 30 = 845.
        if (river)
            return 2000 - 25 * riverDistance - PackedDistance(place, reference);
        if (m->HasRiverAround(sx, sy))
            return 1500 - 25 * riverDistance - PackedDistance(place, reference);
        return 0;
    }
    case BUILDING_BARRACKS:
    case BUILDING_RESIDENCESMALL:
    case BUILDING_RESIDENCEMEDIUM:
    case BUILDING_RESIDENCEBIG:
    // Only the levelling grade counts here. Grade 12 still scores 40, grade 13 scores -40 and is
    // therefore not chosen.
    case BUILDING_BIGTEMPLE: return 1000 - 80 * grade;
    case BUILDING_GUARDTOWERSMALL:
    case BUILDING_GUARDTOWERBIG: {
        score = 1000 - 3 * grade;
        std::vector<int> towers;
        m->GetBuildingIDs(type, towers);
        for (int id : towers) {
            int x = 0, y = 0;
            m->GetBuildingPosition(id, x, y);
            // A tower of the same type closer than 20 fields uses up the whole base score, so such
            // a place cannot come out above 0. Towers of the other size are not counted.
            if (PackedDistance(place, Pack(x, y)) < kTowerNear)
                score -= 1000;
        }
        return score - 5 * PackedDistance(place, target);
    }
    case BUILDING_FORESTERHUT:
    case BUILDING_SAWMILL:
    case BUILDING_SLAUGHTERHOUSE:
    case BUILDING_MILL:
    case BUILDING_BAKERY:
    case BUILDING_ANIMALRANCH:
    case BUILDING_SMELTGOLD:
    case BUILDING_SMELTIRON:
    case BUILDING_TOOLSMITH:
    case BUILDING_WEAPONSMITH:
    case BUILDING_CHARCOALMAKER:
    case BUILDING_TEQUILAMAKERHUT:
    case BUILDING_MEADMAKERHUT:
    case BUILDING_SMALLTEMPLE:
        // 20 fields from the reference, grade 5 and penalty 2 give 3000 - 200 - 50 - 60 = 2690.
        score = 3000 - 10 * PackedDistance(place, reference) - 10 * grade - 30 * AreaHasOtherResource(type, sx, sy);
        // A target of 0 means there is none. Otherwise a place farther from the target than the
        // reference is loses 200 per extra field: with 35 against 30 fields, 2690 drops by 1000 to
        // 1690, and the flag then adds 1000 - 350 = 650, making 2340.
        if (target > 0) {
            const int dt = PackedDistance(place, target);
            const int dr = PackedDistance(reference, target);
            if (dt > dr)
                score -= 200 * (dt - dr);
            if (flag)
                score += 1000 - 10 * dt;
        }
        return score;
    default: return 0;  // the rest of 1 to 47 and every type outside
    }
}

// Sums up what speaks against using a square; GeneralValuation multiplies the result by 10 for
// resource buildings and by 30 for workshops. A sawmill on a border square near a river, inside a
// coal area, gets 10 + 2 + 3 = 15 and so loses 450 points.
int CSchedule::AreaHasOtherResource(BUILDING_TYPES type, int sx, int sy)
{
    IAIEcoManager* m = EcoManager();
    int penalty = 0;
    // Waterworks, fisher huts and small guard towers are spared the border and water penalties;
    // big guard towers are not.
    if (type != BUILDING_WATERWORKHUT && type != BUILDING_FISHERHUT && type != BUILDING_GUARDTOWERSMALL) {
        if (IsBorderElement(sx, sy))
            penalty += 10;
        if (m->HasRiverAround(sx, sy) || m->HasWaterAround(sx, sy))
            penalty += 2;
    }
    if (m->GetLandscapeAmount(2, sx, sy) > 0)
        penalty += 30;
    // Each resource task whose area covers the square adds its share, so overlapping resources add
    // up.
    for (CDynListEntry* e = m_pEntries->Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind != IScheduleEntry::KIND_RESOURCE_MANAGER)
            continue;
        const auto* task = static_cast<const CResourceManagerTask*>(s);
        if (task->AreaHasResource(sx, sy))
            penalty += ResourcePenalty(task->m_iResourceCode, type);
    }
    return penalty;
}

// Measures the type's resource around a position, in a way that depends on the type, so results
// are comparable only within one type. With scale 1 the position is in fields; with a larger scale
// it is in squares of that size and is moved to the square's centre.
int CSchedule::GetSumResourceAmount(BUILDING_TYPES type, int position, int, int scale)
{
    int x, y;
    if (scale == 1) {
        x = PackedX(position);
        y = PackedY(position);
    } else {
        x = scale * PackedX(position) + scale / 2;
        y = scale * PackedY(position) + scale / 2;
    }
    const int code = CProductionDataTab::GetResourceForBuilding(type, m_iRace);
    // This comes before the type branches, so a type without a resource code in the table gets 0
    // whatever branch it would have reached.
    if (code == ECO_RESOURCE_NONE)
        return 0;
    IAIEcoManager* m = EcoManager();
    const CResourceManagerTask* task = GetResourceManager(code);
    const CFilter* candidates = task ? task->m_pFilter.get() : nullptr;
    if (IsResourceWorker(type)) {
        int sum = 0;
        if (candidates)
            for (CDynListEntry* e = candidates->Entries().Head(); e; e = e->m_pNext) {
                const auto* r = static_cast<const CResourceFilter*>(e);
                const int d = Grid::Distance(SquareCentre(r->m_iSX) - x, SquareCentre(r->m_iSY) - y);
                // Candidates up to 19 fields away add 20 times their amount less the distance:
                // amount 3 at distance 12 adds 48. Terms that are not positive are left out, so a
                // poor candidate cannot lower the sum.
                if (d <= kNearCandidate && 20 * r->m_iAmount - d > 0)
                    sum += 20 * r->m_iAmount - d;
            }
        // If no candidate contributed, or there is no resource task at all, the concentration in
        // the place's own square is used.
        return sum != 0 ? sum : m->GetSingleResourceConcentrationAt(code, x / 16, y / 16);
    }
    if (type == BUILDING_WATERWORKHUT)
        return m->HasRiver(x / 16, y / 16) ? 1000 : 0;
    if (IsLandFarm(type)) {
        // Only the last entry of the filter's list counts for land farms, hence the walk to its
        // end.
        const CDynListEntry* last = nullptr;
        if (candidates)
            for (const CDynListEntry* e = candidates->Entries().Head(); e; e = e->m_pNext)
                last = e;
        if (!last)
            return 0;
        const auto* r = static_cast<const CResourceFilter*>(last);
        const int d = Grid::Distance(SquareCentre(r->m_iSX) - x, SquareCentre(r->m_iSY) - y);
        // Distance costs nothing within the type's range and counts in full beyond it. With amount
        // 8 and a range of 15, distance 10 gives 80 and distance 20 gives 60.
        return 10 * r->m_iAmount - (d > CProductionDataTab::EntryOf(m_iRace, type).m_iRange ? d : 0);
    }
    if (IsMine(type)) {
        int sum = 0;
        // Mines add up single fields along the spiral around the place; the index returned for the
        // ring is itself excluded.
        const int last = m->GetLastSpiralIndex(kMineRing);
        for (int i = 0; i < last; ++i) {
            int dx = 0, dy = 0;
            m->GetSpiralDeltaOffset(i, dx, dy);
            sum += m->GetResourceAmountXY(code, x + dx, y + dy);
        }
        return sum;
    }
    return 0;
}

// Samples the places of one square and reports the best score and its index. Index 0 is also what
// comes out when nothing was found, so the return value must be checked first.
bool CSchedule::BestAndPossiblePlaceOf8Grid(BUILDING_TYPES type, const SBUILDINFODATA* square,
                                            const std::vector<SReservedPlace>& occupied, int& score, int& index,
                                            int reference, int target, bool flag)
{
    IAIEcoManager* m = EcoManager();
    if (type == BUILDING_WATERWORKHUT)
        target = m->GetFirstRiverPos(square->x, square->y);
    const int n = static_cast<int>(square->m_vPlaces.size());
    // Keeps the sample to 20 places at most: 19 places are all tried, 39 are tried in steps of 2,
    // 100 in steps of 6.
    const int step = n / kSampledPlaces + 1;
    int best = 0, bestIndex = 0;
    for (int i = 0; i < n; i += step) {
        const SPOSS_BUILD_PLACE& p = square->m_vPlaces[static_cast<size_t>(i)];
        if (!CReserveDatabase::IsBuildingPlaceAvailable(m, type, p.m_iPosition, occupied))
            continue;
        const int v = GeneralValuation(type, 1, p.m_iPosition, reference, target, flag, p.m_uGrade);
        // Starting from 0 with a strict comparison rejects places worth nothing or less and keeps
        // the earlier of two equal ones.
        if (v > best) {
            best = v;
            bestIndex = i;
        }
    }
    score = best;
    index = bestIndex;
    return best > 0;
}

// Copies the squares where the type's resource can be found. Only resource huts and mines are
// preselected; for other types the result is 0 with an empty list, which says nothing about the
// squares. The array must hold at least count entries.
int CSchedule::PreSelect16Grid(BUILDING_TYPES type, const SBUILDINFODATA* squares,
                               const std::vector<SReservedPlace>&, std::vector<SBUILDINFODATA>& out, int count)
{
    out.clear();
    if (!IsResourceWorker(type) && !IsMine(type))
        return 0;
    for (int i = 0; i < count; ++i) {
        const SBUILDINFODATA& s = squares[i];
        if (GetSumResourceAmount(type, Pack(s.x, s.y), 0, 16) > 0)
            out.push_back(s);
    }
    return static_cast<int>(out.size());
}
