#include "ai/EcoSectorAI.h"

#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductionTab.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"

CEcoSectorAI::CEcoSectorAI(IAIEcoManager* manager, IAISectorAI* sectorAI, int player, int race)
    : m_pReserveDatabase(std::make_unique<CReserveDatabase>()), m_pProductionTab(std::make_unique<CProductionTab>()),
      m_pProductionDataTab(std::make_unique<CProductionDataTab>()), m_pEcoManager(manager), m_pSectorAI(sectorAI)
{
    m_pSchedule = std::make_unique<CSchedule>(this, player, race);
    m_pSchedule->Settings();
}

CEcoSectorAI::~CEcoSectorAI()
{
    m_pReserveDatabase.reset();
    m_pProductionTab.reset();
    m_pProductionDataTab.reset();
    m_pSchedule.reset();
}

IAIEcoSectorAI* CEcoSectorAI::Create(IAIEcoManager* manager)
{
    if (!manager)
        return nullptr;
    return new CEcoSectorAI(manager, manager->GetSectorAI(), manager->GetPlayerId(), manager->GetRace());
}

void CEcoSectorAI::Release()
{
    delete this;
}

int CEcoSectorAI::Execute()
{
    return m_pSchedule->trigger();
}

int CEcoSectorAI::PutUpBuilding(int, int, int, int)
{
    // The planner's problem event that would carry the order does not
    // exist yet: nothing is planned.
    return 0;
}
