#pragma once
// Puts the building roles of this library into the building manager: the
// construction site as role kind 0, and its side of the placement (the
// digging plan and its height sum). The game's assembly calls it once at start.
void InstallBuildingRoles();
