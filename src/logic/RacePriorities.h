#pragma once
// Both priority objects of a sector start from their race's defaults; the
// Zovi Vurud (and any other race) have none.

template <class T>
void CreateRacePriorities(T& priorities, int race)
{
    switch (race) {
    case 0:
        priorities.CreateRomanPriorities();
        break;
    case 1:
        priorities.CreateVikingPriorities();
        break;
    case 2:
        priorities.CreateMayaPriorities();
        break;
    default:
        break;
    }
}
