#pragma once
// The four races: the low four bits of an owner byte.

enum RACE_TYPES : int {
    RACE_ROMAN = 0,
    RACE_VIKING = 1,
    RACE_MAYA = 2,
    RACE_DARK = 3,
    RACE_COUNT = 4,
};
