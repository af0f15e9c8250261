// The sector's two priority objects: creation for the race, their stored
// forms inside the sector's, and the menus that show and change them.
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "logic/InfoRecords.h"

CEcoSector::~CEcoSector()
{
    g_cESMgr.UnregisterEcoSector(m_uId, this);
    ReleasePriorities();
}

void CEcoSector::ReleasePriorities()
{
    delete m_pSupplyPriority;
    m_pSupplyPriority = nullptr;
    delete m_pTransportPriority;
    m_pTransportPriority = nullptr;
}

void CEcoSector::CreatePriorities(int race)
{
    m_pSupplyPriority = new CBuildingSupplyPriority(race);
    m_pTransportPriority = new CGoodTransportPriority(static_cast<unsigned char>(race));
}

void CEcoSector::StorePriorities(IJ6Chunk& chunk) const
{
    m_pSupplyPriority->Store(chunk);
    m_pTransportPriority->Store(chunk);
}

// Each stored form starts with its class id, which is read and not compared.
void CEcoSector::LoadPriorities(IJ6Chunk& chunk)
{
    chunk.LoadUnsigned32();
    m_pSupplyPriority = new CBuildingSupplyPriority(chunk);
    chunk.LoadUnsigned32();
    m_pTransportPriority = new CGoodTransportPriority(chunk);
}

void CEcoSector::ChangeTransportPrio(int good, int delta)
{
    m_pTransportPriority->ChangePriority(static_cast<PILE_TYPES>(good), delta);
}

void CEcoSector::FillTransportPrio(CTransportpriorityInfo* record) const
{
    if (!record)
        return;
    m_pTransportPriority->GetSortedGoods(record->m_aGoods, CTransportpriorityInfo::kGoods);
    record->m_iCount = m_pTransportPriority->GetCount();
}

void CEcoSector::ChangeBuildingSupplyPrio(int good, int type, signed char delta)
{
    m_pSupplyPriority->ChangePriority(static_cast<PILE_TYPES>(good), static_cast<BUILDING_TYPES>(type), delta);
}

void CEcoSector::FillGoodDistribution(CGoodDistributionInfo* record) const
{
    if (!record)
        return;
    SDistributionInfo list[CGoodDistributionInfo::kConsumers];
    const int n = m_pSupplyPriority->GetNumberOfSupplyBuildings(static_cast<PILE_TYPES>(record->m_iGood), list,
                                                                CGoodDistributionInfo::kConsumers);
    for (int i = 0; i < n; ++i)
        record->m_aConsumers[i] = {list[i].m_iBuildingType, list[i].m_iShare};
    record->m_iCount = n;
}

void CEcoSector::ChangeGoodDistribution(CGoodDistributionInfo* record)
{
    if (!record)
        return;
    SDistributionInfo list[CGoodDistributionInfo::kConsumers];
    for (int i = 0; i < CGoodDistributionInfo::kConsumers; ++i)
        list[i] = {record->m_aConsumers[i].m_iBuildingType, record->m_aConsumers[i].m_iShare};
    m_pSupplyPriority->ChangePriority(static_cast<PILE_TYPES>(record->m_iGood), list, CGoodDistributionInfo::kConsumers);
}
