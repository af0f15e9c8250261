#pragma once
// The routines a worker's working-area search runs on each element: an
// entity to take (its id), a free element to work or plant at (-1), or
// nothing (0). g_sSearchData gives each search kind (0 to 24) its routine
// and the offset from the examined element to where the worker goes.
// Routines that draw take the game's random numbers, so their calls are
// part of the deterministic sequence.
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"

struct SSearchData {
    IBuildingRole::SearchRoutine m_pRoutine;
    int32_t m_iDx;
    int32_t m_iDy;
    int32_t m_iSpare;
};

enum ESearchKind : int {
    SEARCH_NO_SEARCH = 0,
    SEARCH_FISH,
    SEARCH_GRAIN_SEED_POS,
    SEARCH_GRAIN,
    SEARCH_AGAVE_SEED_POS,
    SEARCH_AGAVE,
    SEARCH_TREE_SEED_POS,
    SEARCH_TREE_SEED_POS_MAYA,
    SEARCH_TREE,
    SEARCH_VINE_SEED_POS,
    SEARCH_VINE,
    SEARCH_BEEHIVE_SEED_POS,
    SEARCH_BEEHIVE,
    SEARCH_MUSHROOM_SEED_POS,
    SEARCH_MUSHROOM,
    SEARCH_STONE,
    SEARCH_VENISON,
    SEARCH_WATER,
    SEARCH_GOLD,
    SEARCH_IRON,
    SEARCH_COAL,
    SEARCH_GRANITE,
    SEARCH_SULFUR,
    SEARCH_DARK_LAND,
    SEARCH_GREEN_LAND,
    SEARCH_KINDS,
};

extern const SSearchData g_sSearchData[SEARCH_KINDS];

class CSearchRoutines {
public:
    static constexpr int kObjectGrape = 162;
    static constexpr int kObjectWheat1 = 209;
    static constexpr int kObjectWheat2 = 210;
    static constexpr int kObjectAgave = 211;
    static constexpr int kObjectMushroomDark1 = 212;
    static constexpr int kObjectMushroomDark2 = 213;
    static constexpr int kObjectMushroomDark3 = 214;
    static constexpr int kObjectHive = 217;
    static constexpr int kRoad = 29;
    static constexpr int kFlatBelow = 8;
    static constexpr int kFishKeepsAtMost = 21625;
    static const int s_iTreeExtraRings[8];

    // The entry of kinds 1 to 24, entry 0 for any other.
    static const SSearchData& GetSearchData(int kind);
    // The largest height step across the element (left-right, up-down and
    // the diagonal); 255 when a neighbour lies off the map.
    static int CalcRawness(int index);

    static int SearchNoSearch(int, int, int) { return 0; }
    static int SearchFish(int x, int y, int flags);
    static int SearchGrainSeedPos(int x, int y, int flags);
    static int SearchGrain(int x, int y, int flags);
    static int SearchAgaveSeedPos(int x, int y, int flags);
    static int SearchAgave(int x, int y, int flags);
    static int SearchTreeSeedPos(int x, int y, int flags);
    static int SearchTreeSeedPosMaya(int x, int y, int flags);
    static int SearchTree(int x, int y, int flags);
    static int SearchVineSeedPos(int x, int y, int flags);
    static int SearchVine(int x, int y, int flags);
    static int SearchBeehivePos(int x, int y, int flags);
    static int SearchBeehive(int x, int y, int flags);
    static int SearchMushroomSeedPos(int x, int y, int flags);
    static int SearchMushroom(int x, int y, int flags);
    static int SearchStone(int x, int y, int flags);
    static int SearchVenison(int x, int y, int flags);
    static int SearchWater(int x, int y, int flags);
    static int SearchGold(int x, int y, int flags);
    static int SearchIron(int x, int y, int flags);
    static int SearchCoal(int x, int y, int flags);
    static int SearchGranit(int x, int y, int flags);
    static int SearchSulfur(int x, int y, int flags);
    static int SearchDarkLand(int x, int y, int flags);
    static int SearchGreenLand(int x, int y, int flags);
};
