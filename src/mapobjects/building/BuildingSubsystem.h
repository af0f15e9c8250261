#pragma once
// Puts the building data into the game run: the records are read when a
// game is set up (once per run) and the table the libraries below read is
// installed. The program calls it once at start.
void InstallBuildingSubsystem();
