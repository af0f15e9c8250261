/*
 * Ties the tables of one eco-sector to its schedule: Execute triggers the schedule, and
 * PutUpBuilding adds a problem event to it. The object owns the tables and the schedule, while the
 * managers are only pointed to and must outlive its use of them.
 */
#include "ai/EcoSectorAI.h"

#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductionTab.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"

CEcoSectorAI::CEcoSectorAI(IAIEcoManager* manager, IAISectorAI* sectorAI, int player, int race, bool adopt)
    : m_pReserveDatabase(std::make_unique<CReserveDatabase>()), m_pProductionTab(std::make_unique<CProductionTab>()),
      m_pProductionDataTab(std::make_unique<CProductionDataTab>()), m_pEcoManager(manager), m_pSectorAI(sectorAI)
{
    // Made in the body, after the tables, because the schedule receives this object while it is
    // still being built.
    m_pSchedule = std::make_unique<CSchedule>(this, player, race);
    if (adopt)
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

// Ends the object itself, so it must come from new, as in Create, and not be touched afterwards.
void CEcoSectorAI::Release()
{
    delete this;
}

int CEcoSectorAI::Execute()
{
    return m_pSchedule->trigger();
}

int CEcoSectorAI::PutUpBuilding(int type, int x, int y, int)
{
    // Problem 9: a building of the type near the position, posed by nobody.
    m_pSchedule->NewSchedEntry(new CMainProblemSolveEvent(-1, CQuorrelAI::PROBLEM_NEAR_POSITION, type,
                                                          x + y * 65536, 0, 0));
    return 1;
}
