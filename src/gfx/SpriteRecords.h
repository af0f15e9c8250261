#pragma once
// The records of a sprite entry (little-endian in "sprites.bar"): modules
// cut out of texture pages, frames placing modules, and animations stepping
// through frames.
#include <cstdint>

// A texel rectangle on one page; only kind 0 is ever painted.
struct SSpriteModule {
    static constexpr int kBytes = 12;
    uint16_t kind;
    uint16_t page;
    uint16_t x;
    uint16_t y;  // from the top of the page picture
    uint16_t width;
    uint16_t height;
};

// One module placed in a frame, its top-left corner at (dx, dy) from the anchor.
struct SSpriteFrameModule {
    static constexpr int kBytes = 8;
    uint16_t module;
    int16_t dx;
    int16_t dy;
    uint16_t flags;
};

struct SSpriteFrame {
    static constexpr int kBytes = 14;  // in the entry; firstRect is computed
    uint16_t moduleCount;
    uint16_t firstModule;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    uint16_t rectCount;
    uint16_t firstRect;
};

// Kept as read; nothing interprets them.
struct SSpriteFrameRect {
    static constexpr int kBytes = 8;
    int16_t values[4];
};

// One step of an animation: frame, time (steps it is shown), anchor offset.
struct SSpriteAnimFrame {
    static constexpr int kBytes = 10;
    uint16_t frame;
    uint16_t time;
    int16_t dx;
    int16_t dy;
    uint16_t flags;
};

struct SSpriteAnimation {
    static constexpr int kBytes = 4;
    uint16_t steps;
    uint16_t first;
};
