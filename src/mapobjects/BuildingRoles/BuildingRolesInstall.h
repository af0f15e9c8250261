#pragma once
// Puts the building roles of this library into the building manager: the
// construction site as role kind 0 with its side of the placement (the
// digging plan and its height sum), and the working roles: simple 1,
// work-up 2, ranch 3, smiths 4, workshops 5, gatherer huts 6, mines 7,
// farms 8, storage areas 12 (their piles need the pile subsystem's trade
// pile role), residences 14 and eye-catchers 19, the temples 16 and 17, and the
// military roles' seams (MilitaryRolesInstall.h). The game's assembly calls
// it once at start.
void InstallBuildingRoles();
