#pragma once
// What the area scanners ask of the buildings, the people units and the
// animals above the map objects. Each installs its entries when it starts;
// an empty entry answers as its comment says.
#include <cstdint>

class IEntity;

struct SScannerServices {
    // Buildings: the packed position of the building's door; none means the
    // building's own position.
    int (*BuildingDoorPosition)(const IEntity& building) = nullptr;
    // Buildings: the ids of the soldiers inside a tower, at most max; the
    // number written. None means no soldiers.
    int (*TowerSoldiers)(const IEntity& building, uint16_t* ids, int max) = nullptr;
    // Nature: whether animals of the type may be hunted; none means all.
    bool (*IsHuntable)(int animalType) = nullptr;
    // People units: the first unit of a type and player and the next one in
    // that list; 0 ends. None means no units.
    int (*FirstHomlingId)(int type, int player) = nullptr;
    int (*NextHomlingId)(int id) = nullptr;
    // Buildings: whether a soldier is inside the tower; none means no.
    bool (*TowerOccupied)(const IEntity& building) = nullptr;
};

// The one set of entries of the process.
SScannerServices& ScannerServices();
