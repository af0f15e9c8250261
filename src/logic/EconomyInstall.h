#pragma once
// Puts the economy into the game run: the statistics' set-up, tick and
// chunk 133; the sector manager as the tiling's eco-sector notices, its
// tick, start-up calls and chunk 180; the per-player data records of the
// player table; and the entries through which the map objects and vehicles
// reach the sectors, the transport searches and the statistics.
// InstallLogic calls it.
void InstallEconomy();
