#pragma once
// Puts the animal manager into the game run, the save chunks, the scanners
// and the logic's animal seam.
void InstallAnimals();
