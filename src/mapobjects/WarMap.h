#pragma once
// The spatial index of the map objects: per 16 by 16 square five intrusive
// lists of entity ids (people units, vehicles, buildings, animals, piles),
// linked through each entity's CWarMapNode, so that area searches look only
// at the objects of the squares a circle overlaps. Linking and unlinking
// units and vehicles keeps their military influence in CInfluMap. A step
// inside a square costs one store; only crossing a border touches lists.
//
// Squares: 66 rows of 64, square row sy at row sy + 1. Static data only;
// Init installs the war map in the map objects' services, Done removes it.
#include <cstdint>

class IEntity;

class CWarMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;
    static constexpr int kLists = 5;
    static constexpr int kUnits = 0, kVehicles = 1, kBuildings = 2, kAnimals = 3, kPiles = 4;

    struct SList {
        uint16_t head;   // first entity id, 0 for none
        uint16_t count;
    };

    // Empties every list, forgets every registered position, fills the
    // military values and starts the influence map. The entities' links are
    // not touched.
    static void Init();
    static void Done();

    static void AddEntity(IEntity& entity);
    static void AddEntityEx(IEntity& entity, int position);
    // Nothing when the entity is unlinked, of a kind not entered or not registered.
    static void RemoveEntity(IEntity& entity);
    // The same without the link test.
    static void RemoveEntityEx(IEntity& entity, int position);
    // After the entity's position changed from previous.
    static void NotifyMove(IEntity& entity, int previous);

    // The list of an entity kind, or -1 when the kind is never entered.
    static int ListOfKind(int kind);
    // The military value an entity adds to the influence map.
    static int Influence(const IEntity& entity);
    static const SList& List(int sx, int sy, int list) { return m_sSquares[sy + 1][sx][list]; }
    static int RegisteredPosition(int id) { return s_iEntityWarMapXYs[id & 0xFFFF]; }

    static int32_t m_iInitialized;
    static SList m_sSquares[kRows][kColumns][kLists];
    static int32_t s_iEntityWarMapXYs[65536];
    // The influence each registered entity added and for whom: taken off
    // as added, though its kind of selection or its owner changed since.
    static int8_t s_iEntityInfluence[65536];
    static uint8_t s_uEntityInfluenceOwner[65536];
    static int32_t m_iHomlingInfluValues[64];
    static int32_t s_iVehicleInfluValues[6];

private:
    static void Register(IEntity& entity, int position);
    static void Unregister(IEntity& entity);
    static SList* ListAt(int position, int list);
};

extern CWarMap g_cWarMap;
