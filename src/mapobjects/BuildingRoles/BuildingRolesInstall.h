#pragma once
// Puts the building roles of this library into the building manager: the
// construction site as role kind 0 with its side of the placement (the
// digging plan and its height sum), the work-up buildings and ranches as
// kinds 2 and 3, the smiths as kind 4, the gatherer huts as kind 6, the
// mines as kind 7 and the farms as kind 8. The game's assembly calls it
// once at start.
void InstallBuildingRoles();
