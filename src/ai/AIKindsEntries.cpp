/*
 * Appends the sector-AI table and five task-force entries to the caller's list; a task-force entry
 * is true when its class has a kind.
 */
#include "ai/AIKindsEntries.h"

#include <string>

#include "ai/AISectorAI.h"
#include "ai/AITaskForces.h"

#define AI_KINDS(X) X(CreateNormalSectorAI) X(CreateDarkTribeSectorAI)

void ListAIKinds(InstalledEntryList& out)
{
    HOMLINGS_LIST_TABLE(out, "AIKinds", SAIKinds, AIKinds(), AI_KINDS);
    for (int c = 3; c <= 7; ++c)
        out.push_back({"AIKinds.TaskForceClass" + std::to_string(c), CAITaskForces::TaskForceKind(c) != nullptr});
}
