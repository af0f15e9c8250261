#pragma once
// The land types the animal manager asks the resource map about, as the
// game data names them.
enum T_RESOURCE_LANDTYPE : int {
    ANIMAL_LAND_NONE = 0,
    ANIMAL_LAND_GRASS = 1,
    ANIMAL_LAND_PLAIN = 2,
    ANIMAL_LAND_LIGHTFOREST = 3,
    ANIMAL_LAND_DEEPFOREST = 4,
    ANIMAL_LAND_SNOW = 5,
    ANIMAL_LAND_ROCKS = 6,
    ANIMAL_LAND_WATER = 7,
    ANIMAL_LAND_DARK = 8,
    ANIMAL_LAND_TOWN = 9,
    ANIMAL_LAND_AIRFX = 10,
    ANIMAL_LAND_LAKEFX = 11,
    ANIMAL_LAND_FLOWERFX = 12,
    ANIMAL_LAND_COAST = 13,
    ANIMAL_LAND_RIVER = 14,
    ANIMAL_LAND_DESERT = 15,
    ANIMAL_LAND_SWAMP = 16,
    ANIMAL_LAND_COUNT = 17,
};
