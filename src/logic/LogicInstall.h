#pragma once
// Puts the logic into the game run: its creation and end, the start
// resources of a new game, the tick (in place of the map objects' own
// update, which the logic runs), chunks 142 and 143 and the tutorial. The
// program calls it once at start, after the map objects are installed.
void InstallLogic();
// The logic's entries of the services the map objects call upwards: the
// vehicles' future events, effects and missiles. InstallLogic does it too.
void InstallLogicServices();
