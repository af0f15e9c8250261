#pragma once
// What the world asks of the subsystems above it. Each of them installs its
// entries when it starts (the renderer, the nature objects, the map-object
// manager); an empty entry is skipped with the result the comment gives.
#include <cstdint>

struct SMiniMapColor;

struct SWorldServices {
    // Renderer: whether the element may take the landscape type; none means
    // there is no landscape yet, so false.
    bool (*CanChangeGround)(int x, int y, int type) = nullptr;
    // Renderer: refresh the element's shading after a ground change.
    void (*UpdateWorldPosition)(int index) = nullptr;
    // Nature: create a decoration object (x, y, type, 0, grown state).
    void (*AddDecoObjWithoutFlags)(int x, int y, int type, int flags, int grownState) = nullptr;
    // Map objects: the kind byte of the entity with the id; none means 0.
    int (*EntityKind)(unsigned int id) = nullptr;
    // Map objects: the minimap colour of the entity with the id, or null.
    const SMiniMapColor* (*EntityMiniMapColor)(unsigned int id) = nullptr;
    // Buildings: true for a manned military building with a land area (a
    // small or big guard tower or a castle whose first soldier entered), with
    // its type, owner and element; none means no building counts.
    bool (*MannedMilitaryBuilding)(unsigned int id, int& type, int& owner, int& x, int& y) = nullptr;
    // Buildings: the building on the element goes (CBuildingMgr::DestroyBuilding).
    void (*DestroyBuilding)(int x, int y, int flags) = nullptr;
};

// The one set of entries of the process.
SWorldServices& WorldServices();
