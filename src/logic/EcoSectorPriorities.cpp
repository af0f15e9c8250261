// interim stub, not committed
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
class CBuildingSupplyPriority {};
class CGoodTransportPriority {};
CEcoSector::~CEcoSector() { g_cESMgr.UnregisterEcoSector(m_uId, this); }
void CEcoSector::CreatePriorities(int) {}
void CEcoSector::StorePriorities(IJ6Chunk&) const {}
void CEcoSector::LoadPriorities(IJ6Chunk&) {}
void CEcoSector::ChangeTransportPrio(int, int) {}
void CEcoSector::FillTransportPrio(CTransportpriorityInfo*) const {}
void CEcoSector::ChangeBuildingSupplyPrio(int, int, signed char) {}
void CEcoSector::FillGoodDistribution(CGoodDistributionInfo*) const {}
void CEcoSector::ChangeGoodDistribution(CGoodDistributionInfo*) {}
void CEcoSector::ReleasePriorities() {}
