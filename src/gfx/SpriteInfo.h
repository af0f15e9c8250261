#pragma once
// One record of "spriteinfo.dat" (ten bytes, little-endian): the box around
// the sprite's anchor (rows grow downwards) and its frame count.
#include <cstdint>

struct SSpriteInfo {
    static constexpr int kBytes = 10;

    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    uint8_t frames = 0;

    static SSpriteInfo FromBytes(const uint8_t* bytes);
};
