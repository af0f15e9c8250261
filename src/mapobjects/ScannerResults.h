#pragma once
// The result records of the area scanners.
#include <cstdint>

struct SFindNearestResult {
    int32_t id = 0;          // 0: none
    int32_t distance = 0x4000;
};

// The ally values leave out the asking player.
struct SEvalFightersResult {
    int32_t ownCount = 0, allyCount = 0, enemyCount = 0;
    int32_t ownStrength = 0, allyStrength = 0, enemyStrength = 0;
};

// Allied counts include the asking player's units; the fighter counts take
// bowmen and the other fighter kinds together.
struct SCountFightersResult {
    int32_t ownBowmen = 0, ownFighters = 0;
    int32_t alliedBowmen = 0, alliedFighters = 0;
    int32_t enemyBowmen = 0, enemyFighters = 0;
};

struct SEvalTowersResult {
    int32_t enemyTowers = 0, enemySwordsmen = 0, enemyBowmen = 0, enemyStrength = 0;
};
