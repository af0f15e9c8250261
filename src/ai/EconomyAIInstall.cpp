/*
 * Fills the shared factory table with function pointers, which must happen before an eco manager
 * or eco-sector AI is made through it.
 */
#include "ai/EconomyAIInstall.h"

#include "ai/EcoManager.h"
#include "ai/EcoSectorAI.h"

namespace {

IAIEcoManager* MakeEcoManager(int ecoSectorId, IAISectorAI* sectorAI, IAIEventQueue* queue)
{
    return new CEcoManager(ecoSectorId, sectorAI, queue);
}

} // namespace

void InstallEconomyAI()
{
    SEcoAIFactories& f = EcoAIFactories();
    f.CreateEcoManager = &MakeEcoManager;
    f.CreateEcoSectorAI = &CEcoSectorAI::Create;
}
