#include "ai/AIMainInstall.h"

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
    // A kind already there (a test's stand-in) stays for the games it starts.
    if (!AIKinds().CreateNormalSectorAI)
        AIKinds().CreateNormalSectorAI = &CAINormalSectorAI::Create;
    InstallDarkTribeAIKinds();
}
