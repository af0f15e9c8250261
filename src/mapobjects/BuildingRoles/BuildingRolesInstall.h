#pragma once
// Puts the building roles of this library into the building manager: the
// construction site as role kind 0 with its side of the placement (the
// digging plan and its height sum), the work-up buildings and ranches as
// kinds 2 and 3, the smiths as kind 4 and the mines as kind 7. The game's
// assembly calls it once at start.
void InstallBuildingRoles();
