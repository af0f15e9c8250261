#pragma once
// Puts the logic tick into the game run. The program calls it once at start.
void InstallLogic();
