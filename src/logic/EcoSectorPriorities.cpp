// The sector's two priority objects: creation for the race, their stored
// forms inside the sector's, and the menus that show and change them.
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "logic/InfoRecords.h"

// Hands the manager both the id and the object itself, so that its entry for this sector does not
// outlive the sector.
CEcoSector::~CEcoSector()
{
    g_cESMgr.UnregisterEcoSector(m_uId, this);
}

void CEcoSector::ChangeTransportPrio(int good, int delta)
{
    m_cTransportPriority.ChangePriority(static_cast<PILE_TYPES>(good), delta);
}

void CEcoSector::FillTransportPrio(CTransportpriorityInfo* record) const
{
    if (!record)
        return;
    m_cTransportPriority.GetSortedGoods(record->m_aGoods, CTransportpriorityInfo::kGoods);
    record->m_iCount = m_cTransportPriority.GetCount();
}

void CEcoSector::ChangeBuildingSupplyPrio(int good, int type, signed char delta)
{
    m_cSupplyPriority.ChangePriority(static_cast<PILE_TYPES>(good), static_cast<BUILDING_TYPES>(type), delta);
}

// The record is input and output: its m_iGood selects the good, and the consumers and their count
// are filled in for it.
void CEcoSector::FillGoodDistribution(CGoodDistributionInfo* record) const
{
    if (!record)
        return;
    SDistributionInfo list[CGoodDistributionInfo::kConsumers];
    const int n = m_cSupplyPriority.GetNumberOfSupplyBuildings(static_cast<PILE_TYPES>(record->m_iGood), list,
                                                                CGoodDistributionInfo::kConsumers);
    // The first n entries are written and the rest keep their old contents, so a reader has to
    // stop at m_iCount.
    for (int i = 0; i < n; ++i)
        record->m_aConsumers[i] = {list[i].m_iBuildingType, list[i].m_iShare};
    record->m_iCount = n;
}

void CEcoSector::ChangeGoodDistribution(CGoodDistributionInfo* record)
{
    if (!record)
        return;
    SDistributionInfo list[CGoodDistributionInfo::kConsumers];
    // The whole array goes to the priority, whatever m_iCount says, so the caller must have set
    // the entries past the count too. The copy is needed because the record and the priority use
    // different entry types.
    for (int i = 0; i < CGoodDistributionInfo::kConsumers; ++i)
        list[i] = {record->m_aConsumers[i].m_iBuildingType, record->m_aConsumers[i].m_iShare};
    m_cSupplyPriority.ChangePriority(static_cast<PILE_TYPES>(record->m_iGood), list, CGoodDistributionInfo::kConsumers);
}
