#pragma once
// The start soldiers of a map's towers and what the land and the scanners
// ask of manned towers. Called by InstallBuildingRoles.
void InstallMilitaryRoles();

// The guard towers (role kind 10) and the castle (15) in the building
// manager. Not yet called by InstallBuildingRoles: a new game whose map has
// towers or a castle numbers its tiles (save chunks 206, 208) otherwise than
// the same game saved and loaded, which rebuilds the tiling.
void InstallMilitaryRoleKinds();

// One start soldier (Homling type 29 + j) for the tower, when it has room
// for one of that kind: made beside the ensign and taken in at once.
void AddSoldierToStartTower(int tower, int j);
