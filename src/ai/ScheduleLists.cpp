// Lists of the schedule's buildings and of the places its planned ones
// take, and the nearest suppliers of a building.
#include <memory>

#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/ReserveEntry.h"
#include "ai/Schedule.h"
#include "ai/ScheduleBuildings.h"
#include "world/Y16X16.h"

// Empties out first. Every id the manager returns is listed as standing without asking for its
// progress, and only events still in the planned phase are added, so an event further on adds no
// record of its own.
int CSchedule::GetAllBuildingOfType(BUILDING_TYPES type, std::vector<SBuildId>& out) const
{
    out.clear();
    std::vector<int> ids;
    EcoManager()->GetBuildingIDs(type, ids);
    for (int id : ids)
        out.push_back(SBuildId{id, BUILD_LEVEL_STANDING});
    ForEachBuildingEvent(*m_pEntries, [&](const CBuildingEvent& e) {
        if (e.m_eBuildingType == type && e.m_iPhase == CBuildingEvent::kPhasePlanned)
            out.push_back(SBuildId{e.m_iBuildingId, BUILD_LEVEL_PLANNED});
    });
    return static_cast<int>(out.size());
}

// Unlike GetAllBuildingOfType this keeps what records already holds, and it takes every building
// event that is not removed, whatever its phase or type.
int CSchedule::GetBuildingInPlannedStatus(std::vector<SReservedPlace>& records) const
{
    int appended = 0;
    ForEachBuildingEvent(*m_pEntries, [&](const CBuildingEvent& e) {
        SReservedPlace p;
        p.m_eType = e.m_eBuildingType;
        p.m_iX = e.m_iX;
        p.m_iY = e.m_iY;
        p.m_iNumber = 0;
        p.m_iPlace = e.m_iPosition;
        records.push_back(p);
        appended = 1;
    });
    return appended;
}

void CSchedule::UnmarkBuildings()
{
    ForEachScheduleBuilding(*m_pEntries, [](CProductivityControll& c) { c.m_bWeakMark = 0; });
}

// Finds the building's control, looks up which building type makes the chosen input, and passes
// the controls of that type within range through a filter sized by the supplier's table row. The
// result covers just the entries the filter kept.
int CSchedule::GetNearestInputBuildings(SBuildId building, int which, std::vector<SBuildId>& out)
{
    const CProductivityControll* control = GetProductivityControll(building);
    if (!control)
        return 0;
    const SProductionDataEntry& data = CProductionDataTab::EntryOf(m_iRace, control->m_eBuildingType);
    const PILE_TYPES input = which != 0 ? data.m_eInput2 : data.m_eInput1;
    const BUILDING_TYPES supplierType = CProductionDataTab::GoodTypeProducedBy(input, 0, m_iRace);
    const SProductionDataEntry& supplierData = CProductionDataTab::EntryOf(m_iRace, supplierType);
    std::vector<CProductivityControll*> suppliers;
    ForEachScheduleBuilding(*m_pEntries, [&](CProductivityControll& c) {
        // The second test keeps the list empty when the input has no producing type.
        if (c.m_eBuildingType == supplierType && supplierType != BUILDING_NO_BUILDING)
            suppliers.push_back(&c);
    });
    if (suppliers.empty())
        return 0;
    CFilter filter(supplierData.m_iSuppliers);
    for (CProductivityControll* s : suppliers) {
        const int d = Y16X16::DistanceFast(s->m_iPosition, control->m_iPosition);
        // The range is the supplier's, not the customer's, and a supplier exactly at that distance
        // still counts.
        if (d <= supplierData.m_iRange)
            filter.AddFilterEntry(new CFilterNearCustomer(d, s->m_iBuildingId, s->m_eLevel, s->CalcPotentialOutput()));
    }
    int sum = 0;
    // Cleared only here, so both early returns leave out as it was. If suppliers exist but none is
    // in range, the caller gets an empty list and 0.
    out.clear();
    for (int i = 0; i < filter.Kept(); ++i) {
        const auto* e = static_cast<const CFilterNearCustomer*>(filter.GetFilterEntry(i));
        out.push_back(SBuildId{e->m_iBuildingId, e->m_eLevel});
        sum += e->m_iOutput;
    }
    return sum;
}

// A planned building takes its position from its event, any other level from the manager. The walk
// cannot stop early, so found makes the first matching event win; without a match the position is
// 0.
int CSchedule::PositionOfListed(const SBuildId& b) const
{
    if (b.m_eLevel == BUILD_LEVEL_PLANNED) {
        int position = 0;
        bool found = false;
        ForEachBuildingEvent(*m_pEntries, [&](const CBuildingEvent& e) {
            if (!found && e.m_iBuildingId == b.m_iId) {
                position = e.m_iPosition;
                found = true;
            }
        });
        return position;
    }
    int x = 0, y = 0;
    EcoManager()->GetBuildingPosition(b.m_iId, x, y);
    return Y16X16::Pack(x, y);
}

// Averages x and y apart, since halving a sum of packed positions could let an odd y spill into x.
// Positions (100, 40) and (111, 50) give (105, 45), rounded down. One entry gives its own
// position, an empty list 0.
int CSchedule::AverageOfFirstTwo(const std::vector<SBuildId>& list) const
{
    const size_t n = list.size() < 2 ? list.size() : 2;
    if (n == 0)
        return 0;
    int sumX = 0, sumY = 0;
    for (size_t i = 0; i < n; ++i) {
        const int p = PositionOfListed(list[i]);
        sumX += Y16X16::X(p);
        sumY += Y16X16::Y(p);
    }
    return Y16X16::Pack(sumX / static_cast<int>(n), sumY / static_cast<int>(n));
}
