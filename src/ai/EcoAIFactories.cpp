/*
 * Keeps one process-wide table of factory functions, through which both Create calls go; a slot
 * with no factory yields null.
 */
#include "ai/IAIEcoManager.h"
#include "ai/IAIEcoSectorAI.h"

SEcoAIFactories& EcoAIFactories()
{
    // Built on the first call, whoever makes it.
    static SEcoAIFactories s_sFactories;
    return s_sFactories;
}

IAIEcoManager* IAIEcoManager::CreateEcoManager(int ecoSectorId, IAISectorAI* sectorAI, IAIEventQueue* queue)
{
    SEcoAIFactories& f = EcoAIFactories();
    return f.CreateEcoManager ? f.CreateEcoManager(ecoSectorId, sectorAI, queue) : nullptr;
}

IAIEcoSectorAI* IAIEcoSectorAI::CreateEcoSectorAI(IAIEcoManager* manager)
{
    SEcoAIFactories& f = EcoAIFactories();
    return f.CreateEcoSectorAI ? f.CreateEcoSectorAI(manager) : nullptr;
}
