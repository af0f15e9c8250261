#pragma once
// The registry of every task force of every computer player. It makes task
// forces by type, runs them in round robin (about one eighth per AI run,
// each task force's delay byte skipping whole visits) and takes dead or
// changed entities out of theirs. It owns none of them: each links itself
// in and out, and only Init and Done delete those still linked.
#include <cstdint>

#include "ai/AITaskForceTypes.h"

class CAITaskForce;
class IJ6Chunk;

class CAITaskForces {
public:
    // Makes the task force of a class above the squads (priests, war
    // machines, war ships, dark gardeners, shamans) for a player and type;
    // null when the kind has none (a race without priests).
    using TaskForceMaker = CAITaskForce* (*)(int player, int type);

    // Deletes every task force still linked, clears the data, initialised.
    static void Init();
    // Not initialised, then deletes every task force still linked.
    static void Done();
    static bool IsInitialized();

    // Null when not initialised, the player is outside 1..8 or no kind
    // fits the type.
    static CAITaskForce* CreateTaskForce(int player, int type);
    // Visits n / 8 task forces from the cursor on, one more whenever the
    // remainder counter reaches 8.
    static void Execute();
    // Takes the entity out of the task force that holds it.
    static void RemoveEntityFromTaskForce(int id);

    // The kind of a class 3 to 7; replaces it and answers the one before
    // (null outside 3..7).
    static TaskForceMaker SetTaskForceKind(int taskForceClass, TaskForceMaker maker);
    static TaskForceMaker TaskForceKind(int taskForceClass);

    // Linking, done by every task force's constructor and destructor.
    static void AddTaskForce(CAITaskForce* taskForce);
    static void RemoveTaskForce(CAITaskForce* taskForce);
    static int TotalNumberOfTaskForces();
    static CAITaskForce* FirstTaskForce();
    static CAITaskForce* Cursor();
    // Nothing fills this table; kept for its readers.
    static int NumberOfTaskForces(int player, int type);
    static void DbgPrint();

    // The holders rebuild the task forces of a loaded game in their own
    // order, not the registry's, so chunk 150 carries the registry's order
    // and round-robin position by each task force's place among the
    // records saved or loaded since BeginChunk.
    static void BeginChunk();
    static uint32_t NextChunkPlace();
    // Record: count, remainder counter, the cursor's place (0: none), the
    // places in registry order.
    static void SaveOrder(IJ6Chunk& chunk);
    // Relinks the loaded task forces in the saved order (any made without
    // a record go last) and restores the round robin; raises
    // CJ6InvalidMapException on a count or place the load did not give.
    static void LoadOrder(IJ6Chunk& chunk);
};

extern CAITaskForces g_cAITaskForces;
