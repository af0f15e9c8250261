#pragma once
// The start soldiers of a map's towers and what the land and the scanners
// ask of manned towers. Called by InstallBuildingRoles.
void InstallMilitaryRoles();

// The guard towers (role kind 10) and the castle (15) in the building
// manager. Called by InstallBuildingRoles.
void InstallMilitaryRoleKinds();

// One start soldier (Homling type 29 + j) for the tower, when it has room
// for one of that kind: made beside the ensign and taken in at once.
void AddSoldierToStartTower(int tower, int j);
