#include "ai/AIMainInstall.h"

#include "ai/AIContinuationChunk.h"
#include "ai/AIDarkTribeSectorAI.h"
#include "ai/AIDifficultyLevels.h"
#include "ai/AIMain.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AISectorAI.h"
#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"

namespace {

void AIInit()
{
    g_pAI->Init();
}

void AIDone()
{
    g_pAI->Done();
}

void AIExecute()
{
    g_pAI->Execute();
}

void AIInitScripting()
{
    g_pAI->InitScripting();
}

void ActivatePlayerAI(int player, int difficulty)
{
    g_pAI->ActivatePlayerAI(player);
    g_pAIDifficultyLevels->SetDifficultyLevel(player, difficulty);
}

void DeactivatePlayerAI(int player)
{
    g_pAI->DeactivatePlayerAI(player);
}

IJ6ChunkObject* AIChunkObject()
{
    return g_pAI;
}

// Chunk 151 goes with games that have computer players only: the saves and
// state hashes of the others stay as they were.
IJ6ChunkObject* AIContinuationObject()
{
    return CAIContinuationChunk::InGame() ? &AIContinuationChunk() : nullptr;
}

void SaveAIContinuation(J6::CMapFile& file)
{
    if (CAIContinuationChunk::InGame())
        file.SaveChunkObject(ChunkType::kAIContinuation, 0, AIContinuationChunk());
}

void LoadAIContinuation(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS status, unsigned int)
{
    file.LoadChunkObject(ChunkType::kAIContinuation, 0, AIContinuationChunk(), status);
}

} // namespace

void InstallPlayerAI()
{
    g_pAIMain = g_pAI;
    SGameRunHooks& run = GameRunHooks();
    run.AIInit = &AIInit;
    run.AIDone = &AIDone;
    run.AIExecute = &AIExecute;
    run.AIInitScripting = &AIInitScripting;
    run.ActivatePlayerAI = &ActivatePlayerAI;
    GameStateHooks().DeactivatePlayerAI = &DeactivatePlayerAI;
    SaveGameParticipants()[ChunkType::kAI].Object = &AIChunkObject;
    SSaveGameParticipant& continuation = SaveGameParticipants()[ChunkType::kAIContinuation];
    continuation.Save = &SaveAIContinuation;
    continuation.Load = &LoadAIContinuation;
    // Hashed as saved; absent (and unhashed) without computer players.
    continuation.Object = &AIContinuationObject;
    // A kind already there (a test's stand-in) stays for the games it starts.
    if (!AIKinds().CreateNormalSectorAI)
        AIKinds().CreateNormalSectorAI = &CAINormalSectorAI::Create;
    InstallDarkTribeAIKinds();
}
