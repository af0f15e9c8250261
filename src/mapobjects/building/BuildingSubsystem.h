#pragma once
// Puts the buildings into the game run: the records are read when a game is
// set up (once per run) and the table the libraries below read is
// installed; a new map's buildings come from its chunk 8, and the buildings
// are saved, loaded and hashed as chunk 162. The program calls it once at
// start.
void InstallBuildingSubsystem();
