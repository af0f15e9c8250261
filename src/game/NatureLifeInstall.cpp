#include "game/NatureLifeInstall.h"

#include "ai/AIMainStandIn.h"
#include "mapobjects/nature/animals/AnimalSubsystem.h"

void InstallNatureLife()
{
    InstallAIMainStandIn();
    InstallAnimals();
}
