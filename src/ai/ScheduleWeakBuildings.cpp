// The weak link of the production chain that ends in a building type: the
// chain as a tree of seven stages, the schedule's buildings of its types in
// clusters of neighbours, and per cluster the stage that holds it back.
#include <array>

#include "ai/ProductionDataTab.h"
#include "ai/ProductionMakroData.h"
#include "ai/Schedule.h"
#include "ai/ScheduleBuildings.h"
#include "world/Y16X16.h"

namespace {

// Three full levels of a binary tree: the end product, its two suppliers and their four suppliers.
constexpr int kStages = 7;
constexpr int kNoTwin = CProductionMakroData::kNoTwin;

using Stages = std::array<CProductionMakroData, kStages>;

// Stages 3 and 4 lead to 1, stages 5 and 6 to 2. For stage 0 the division truncates to 0, so the
// root is its own parent.
int ParentOf(int stage) { return (stage - 1) / 2; }

// The stage tree of the chain ending in the type: stage k's suppliers of
// its first and second input are stages 2k + 1 and 2k + 2; waterworks and
// missing suppliers leave a stage empty. Equal types are twins.
void BuildStages(Stages& stages, BUILDING_TYPES type, int race)
{
    for (CProductionMakroData& s : stages) {
        s.m_vMembers.clear();
        s.m_eBuildingType = BUILDING_NO_BUILDING;
        s.m_iTwin = kNoTwin;
        s.m_iPotentialOutput = 0;
        s.m_iEffectiveOutput = 0;
    }
    stages[0].m_eBuildingType = type;
    // Suppliers always have a higher index than their consumer, so stages 1 and 2 are filled
    // before their own turn comes.
    for (int k = 0; k < 3; ++k) {
        if (stages[static_cast<size_t>(k)].m_eBuildingType == BUILDING_NO_BUILDING)
            continue;
        const SProductionDataEntry& data = CProductionDataTab::EntryOf(race, stages[static_cast<size_t>(k)].m_eBuildingType);
        const PILE_TYPES inputs[2] = {data.m_eInput1, data.m_eInput2};
        for (int n = 0; n < 2; ++n) {
            BUILDING_TYPES supplier = inputs[n] == GOOD_NO_GOOD ? BUILDING_NO_BUILDING
                                                                : CProductionDataTab::GoodTypeProducedBy(inputs[n], 0, race);
            if (supplier == BUILDING_WATERWORKHUT)
                supplier = BUILDING_NO_BUILDING;
            stages[static_cast<size_t>(2 * k + 1 + n)].m_eBuildingType = supplier;
        }
    }
    for (int k = 1; k < kStages; ++k) {
        const BUILDING_TYPES t = stages[static_cast<size_t>(k)].m_eBuildingType;
        if (t == BUILDING_NO_BUILDING)
            continue;
        // The search finds the lowest equal stage and links both ways, so either stage can reach
        // the other's parent in GetWeakIndex.
        for (int j = 0; j < k; ++j)
            if (stages[static_cast<size_t>(j)].m_eBuildingType == t) {
                stages[static_cast<size_t>(k)].m_iTwin = j;
                stages[static_cast<size_t>(j)].m_iTwin = k;
                break;
            }
    }
}

// Of twins it returns the lower stage. An empty type would match an unused stage, so callers must
// sort that out beforehand.
int StageOf(const Stages& stages, BUILDING_TYPES type)
{
    for (int k = 0; k < kStages; ++k)
        if (stages[static_cast<size_t>(k)].m_eBuildingType == type)
            return k;
    return -1;
}

int AveragePosition(const std::vector<SMakroEntry>& members)
{
    if (members.empty())
        return 0;
    // Wide sums, so a long member list cannot overflow before the division.
    long long x = 0, y = 0;
    for (const SMakroEntry& m : members) {
        x += Y16X16::X(m.m_iPosition);
        y += Y16X16::Y(m.m_iPosition);
    }
    const long long n = static_cast<long long>(members.size());
    return Y16X16::Pack(static_cast<int>(x / n), static_cast<int>(y / n));
}

} // namespace

// Puts one record per cluster into out and returns 1 if there was any cluster. The weak marks note
// which buildings already belong to a cluster; they stay set afterwards, so each call has to clear
// them first.
int CSchedule::GetWeakBuilding(BUILDING_TYPES type, std::vector<SMakroEntry>& out, PILE_TYPES good, int& capacity)
{
    capacity = 0;
    UnmarkBuildings();
    out.clear();
    Stages stages;
    BuildStages(stages, type, m_iRace);
    // The range of the end type serves as neighbour distance for all stages.
    const int range = CProductionDataTab::EntryOf(m_iRace, type).m_iRange;
    bool more = true;
    // Each round builds one cluster. A building turned away sets more but may still join in a
    // later pass, so the last round can find nothing left; the empty cluster then ends the loop.
    while (more) {
        more = false;
        std::vector<SMakroEntry> cluster;
        // Passes repeat until nobody joins, because a newcomer can bring earlier entries into
        // reach. With range 20 and list order 0, 30, 15 on a line, the first pass takes 0 and 15,
        // the second takes 30.
        for (bool joined = true; joined;) {
            joined = false;
            ForEachScheduleBuilding(*m_pEntries, [&](CProductivityControll& c) {
                if (c.m_bWeakMark || c.m_eBuildingType == BUILDING_NO_BUILDING)
                    return;
                const int s = StageOf(stages, c.m_eBuildingType);
                if (s < 0)
                    return;
                // The first unmarked building of the chain starts the cluster, wherever it stands.
                bool near = cluster.empty();
                for (size_t i = 0; !near && i < cluster.size(); ++i)
                    near = Y16X16::DistanceFast(cluster[i].m_iPosition, c.m_iPosition) < range;
                if (!near) {
                    more = true;
                    return;
                }
                const SMakroEntry record{c.m_iBuildingId, c.m_eLevel, c.m_eBuildingType, c.m_iPosition};
                cluster.push_back(record);
                c.m_bWeakMark = 1;
                const int potential = c.CalcPotentialOutput();
                CProductionMakroData& stage = stages[static_cast<size_t>(s)];
                stage.m_iPotentialOutput += potential;
                // A building of a twin type serves both stages, so both get its full potential
                // here; GetWeakIndex splits it.
                if (stage.m_iTwin != kNoTwin) {
                    stages[static_cast<size_t>(stage.m_iTwin)].m_iPotentialOutput += potential;
                    stages[static_cast<size_t>(stage.m_iTwin)].m_vMembers.push_back(record);
                }
                stage.m_vMembers.push_back(record);
                joined = true;
            });
        }
        if (cluster.empty())
            break;
        // Capacity is added to, not set, so it sums over all clusters.
        const int w = GetWeakIndex(stages.data(), 0, good, capacity);
        const CProductionMakroData& weak = stages[static_cast<size_t>(w)];
        // Id 0 marks a proposal for a new building of the weak type, not an existing one.
        SMakroEntry record{0, BUILD_LEVEL_STANDING, weak.m_eBuildingType, 0};
        std::vector<SMakroEntry> suppliers = stages[1].m_vMembers;
        suppliers.insert(suppliers.end(), stages[2].m_vMembers.begin(), stages[2].m_vMembers.end());
        // A weak supplier belongs near the buildings it feeds, a weak end stage near its
        // suppliers. If those are missing, the cluster's centre is used with the id and level of
        // its first member, while the type stays that of the weak stage.
        if (w > 0 && !stages[static_cast<size_t>(ParentOf(w))].m_vMembers.empty()) {
            record.m_iPosition = AveragePosition(stages[static_cast<size_t>(ParentOf(w))].m_vMembers);
        } else if (w == 0 && !suppliers.empty()) {
            record.m_iPosition = AveragePosition(suppliers);
        } else {
            record.m_iBuildingId = cluster.front().m_iBuildingId;
            record.m_iLevel = cluster.front().m_iLevel;
            record.m_iPosition = AveragePosition(cluster);
        }
        out.push_back(record);
        // Types and twin links hold for the whole call; only the figures of this cluster are
        // cleared.
        for (CProductionMakroData& s : stages) {
            s.m_vMembers.clear();
            s.m_iPotentialOutput = 0;
            s.m_iEffectiveOutput = 0;
        }
    }
    return out.empty() ? 0 : 1;
}

// Works from the deepest stage up, so a supplier's effective output is final before its consumer
// is capped by it. Returns the supplier with the largest shortfall, or start if none falls short.
int CSchedule::GetWeakIndex(CProductionMakroData* stages, int start, PILE_TYPES good, int& capacity) const
{
    int result = start;
    int best = 0;
    for (int i = kStages - 1; i >= 0; --i) {
        CProductionMakroData& s = stages[i];
        if (s.m_eBuildingType == BUILDING_NO_BUILDING)
            continue;
        if (s.m_iTwin == kNoTwin) {
            s.m_iEffectiveOutput = s.m_iPotentialOutput;
        } else {
            // Twins share one output in proportion to their consumers' potential: 40 units with
            // consumers of 60 and 20 split into 30 and 10. If neither consumer has any, the stage
            // keeps it all.
            const int mine = stages[ParentOf(i)].m_iPotentialOutput;
            const int sum = mine + stages[ParentOf(s.m_iTwin)].m_iPotentialOutput;
            const float share = sum > 0 ? static_cast<float>(mine) / static_cast<float>(sum) : 1.0f;
            s.m_iEffectiveOutput = static_cast<int>(static_cast<float>(s.m_iPotentialOutput) * share);
        }
        // A stage without any output is the weak link outright. Leaving here skips the lower
        // indices, so a cluster lacking a supplier adds no capacity for the end product.
        if (s.m_iPotentialOutput == 0 && s.m_iTwin == kNoTwin)
            return i;
        // Stages 3 to 6 have no children in the array, so the limit also keeps h within it.
        if (i <= 2)
            for (int h = 2 * i + 1; h <= 2 * i + 2; ++h) {
                const CProductionMakroData& child = stages[h];
                if (child.m_eBuildingType == BUILDING_NO_BUILDING || child.m_iEffectiveOutput >= s.m_iEffectiveOutput)
                    continue;
                s.m_iEffectiveOutput = child.m_iEffectiveOutput;
                // Measured against the full potential, not the already capped output: potential
                // 100 with suppliers of 60 and 40 gives shortfalls of 40 and 60, and the second
                // supplier wins. On a tie the one found first, deeper in the tree, stays.
                const int deficit = s.m_iPotentialOutput - child.m_iEffectiveOutput;
                if (deficit > best) {
                    best = deficit;
                    result = h;
                }
            }
        // Added after capping, so the capacity is what the suppliers allow, not what the buildings
        // could do alone.
        if (good != GOOD_NO_GOOD && good == CProductionDataTab::EntryOf(m_iRace, s.m_eBuildingType).m_eOutput)
            capacity += s.m_iEffectiveOutput;
    }
    return result;
}

// Runs the whole cluster search for the producer of the good and keeps only the capacity. That
// also resets the weak marks, so it must not be called while another search relies on them.
int CSchedule::GetPotentialGoodCapacity(PILE_TYPES good)
{
    std::vector<SMakroEntry> scratch;
    int capacity = 0;
    GetWeakBuilding(CProductionDataTab::GoodTypeProducedBy(good, 0, m_iRace), scratch, good, capacity);
    return capacity;
}
