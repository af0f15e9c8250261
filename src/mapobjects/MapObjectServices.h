#pragma once
// What the map objects ask of the subsystems above them: the war map, the
// input processor, the unit groups, the statistics and the renderer. Each
// installs its entries when it starts; an empty entry is skipped with the
// result the comment gives.
#include <cstdint>

class IEntity;
struct SBoxSelectionState;

struct SMapObjectServices {
    // War map: link into and unlink from the list of the entity's square.
    void (*WarMapAddEntity)(IEntity& entity) = nullptr;
    void (*WarMapRemoveEntity)(IEntity& entity) = nullptr;
    // Input processor: clear the selection flags 0x600 and drop the id from
    // the current selection.
    void (*DeSelectEntity)(int id) = nullptr;
    // Input processor: the selection class of an entity (none: 0).
    int (*GetEntitySelectionType)(const IEntity* entity) = nullptr;
    // Input processor: the box selection under way, or null.
    SBoxSelectionState* m_pBoxSelection = nullptr;
    // Unit groups: take the entity out of every group.
    void (*DetachEntityFromAllGroups)(int id) = nullptr;
    // Statistics: kills and losses of people units and of vehicles by type.
    void (*IncKillsOfType)(int killer, int type) = nullptr;
    void (*IncLossesOfType)(int player, int type) = nullptr;
    void (*IncKillsVehicleOfType)(int killer, int type) = nullptr;
    void (*IncLossesVehicleOfType)(int player, int type) = nullptr;
    // Renderer: the screen position of a map element; 0 (none: always)
    // when it is not on screen.
    int (*GetScreenOffsetsByMapIndices)(int x, int y, int& sx, int& sy) = nullptr;
};

// The one set of entries of the process.
SMapObjectServices& MapObjectServices();
