/*
 * Lists both slots of the economy AI's factory table under the name "EcoAIFactories".
 */
#include "ai/EcoAIFactoriesEntries.h"

#include "ai/IAIEcoSectorAI.h"

#define ECO_AI_FACTORIES(X) X(CreateEcoManager) X(CreateEcoSectorAI)

void ListEcoAIFactories(InstalledEntryList& out)
{
    HOMLINGS_LIST_TABLE(out, "EcoAIFactories", SEcoAIFactories, EcoAIFactories(), ECO_AI_FACTORIES);
}
