#pragma once
// What the route searches and the walking objects ask of the map objects
// above them. Each entry is installed by the map objects; an empty one
// answers 0 (or null).
class CWalkingBase;

struct SPathingServices {
    // The class byte of the moving entity with the id (0, 5 or 10 for people
    // units by job): how much a standing unit weighs in a local route.
    int (*UnitClassByte)(int id) = nullptr;
    // The walking object of the moving entity with the id, or null.
    CWalkingBase* (*EntityWalking)(int id) = nullptr;
    // The highest entity id in use (none: 0) and, for the fog of war, the
    // sight radius of the entity with the id as the players of the ally mask
    // see it, with its element (0: it sees nothing).
    int (*LastUsedEntityId)() = nullptr;
    int (*EntitySight)(int id, unsigned int allyMask, int& x, int& y) = nullptr;
};

// The one set of entries of the process.
SPathingServices& PathingServices();
