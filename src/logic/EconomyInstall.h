#pragma once
// Puts the economy into the game run: the statistics' set-up, tick and
// chunk 133, and the entries through which the map objects and vehicles
// reach the sectors and the statistics. InstallLogic calls it.
void InstallEconomy();
