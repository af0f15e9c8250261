/*
 * Puts the animals into the game by running their installer.
 */
#include "game/NatureLifeInstall.h"

#include "mapobjects/nature/animals/AnimalSubsystem.h"

void InstallNatureLife()
{
    InstallAnimals();
}
