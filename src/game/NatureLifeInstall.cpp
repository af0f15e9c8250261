#include "game/NatureLifeInstall.h"

#include "ai/AIMainStandIn.h"

void InstallNatureLife()
{
    InstallAIMainStandIn();
}
