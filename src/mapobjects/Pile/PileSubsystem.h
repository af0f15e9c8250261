#pragma once
// Puts the pile manager into the game run: the logic's pile seam, the map's
// piles chunk, the save chunk 163 (which feeds the state hash with its
// bytes), the trade pile role (kind 4) and the pile entries of the vehicle
// services. The program calls it once at start.
void InstallPileSubsystem();
