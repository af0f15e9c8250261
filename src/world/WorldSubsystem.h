#pragma once
// Installs the world into the game run: the alliance table of every game
// (and the teams the in-game state asks for), a new game's landscape and
// objects from its editor map, the layers' save chunks 200 to 210 with their state
// hash, and the deletion of the layers when the game ends. The program's
// main calls it once before start-up.
void InstallWorldSubsystem();
