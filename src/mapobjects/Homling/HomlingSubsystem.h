#pragma once
// Puts the Homling units into the game run: so far the unit type table,
// read at every game set-up. The program calls it once at start.
void InstallHomlingSubsystem();
