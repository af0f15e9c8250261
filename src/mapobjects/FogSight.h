#pragma once
// Who sees through the fog of war, and how far: people units that are
// selectable, ships, wheeled vehicles, ports and shipyards, lookout towers,
// manned guard towers and castles of the local player's alliance, and the
// dark temples and fortresses that reveal themselves to everyone.
// InstallFogSight hands the table to the fog (PathingServices).

// The sight radius of the entity with the id for the players of the ally
// mask, with its element; 0 when it sees nothing.
int FogSightOf(int id, unsigned int allyMask, int& x, int& y);
void InstallFogSight();
