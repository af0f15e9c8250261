#pragma once
// Makes the tiling the world's g_pTiling and puts its per-tick update and
// its end into the game run. The program calls it once at start.
void InstallPathing();
