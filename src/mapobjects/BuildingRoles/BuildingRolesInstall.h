#pragma once
// Puts the building roles of this library into the building manager: the
// construction site as role kind 0 with its side of the placement (the
// digging plan and its height sum), and the working roles: simple 1,
// work-up 2, ranch 3, smiths 4, workshops 5, gatherer huts 6, mines 7,
// farms 8, lookout towers 9, barracks 11, storage areas 12 (their piles
// need the pile subsystem's trade pile role), ports and marketplaces 13
// with the vehicles' trade calls, the harbour places and the trade data
// (chunk 167), residences 14, temples 16 and 17, the dark temple 18 and the
// mushroom farm 20 with the Zovi Vurud's land rules (g_pDarkTribe), and
// eye-catchers 19, and the military roles' seams (MilitaryRolesInstall.h).
// The game's assembly calls it once at start.
void InstallBuildingRoles();
