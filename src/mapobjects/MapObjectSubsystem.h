#pragma once
// Installs the map object manager into the game run: it is made when a game
// is set up and deleted when it ends, saved as chunk 170 with its state
// hash, and, until the logic exists, its update wheel is the logic update
// of every tick. The vehicle manager (chunk 166, properties read once per
// run), the unit groups (chunk 134, emptied for every game), the war map
// (emptied for every game) and the links between map objects (chunk 171)
// go with it. The program's main calls it once before start-up.
void InstallMapObjectSubsystem();
