#pragma once
// The sprite files of a data folder: "sprites.bar" with one entry per
// sprite id (empty entries where none is given), "spriteinfo.dat" and the
// gfx index sets of the system at their versions; and the game's set, which
// holds a sprite for every map object the generated maps show, at the ids
// the gfx manager's getters compute (markers, object jobs with the waves and
// the border stone, piles, buildings, people-unit, vehicle and animal
// families, effects). Pages are RGBA 4-4-4-4 in colours exact at 4 bits.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "spritewriter/GfxIndexWriter.h"

namespace spritewriter {

// The archive of count entries; entry n is entries[n] or the empty entry.
std::vector<uint8_t> BuildSpritesBar(const std::map<int, std::vector<uint8_t>>& entries, int count = 34802);

// A sprite: one page of 16 modules in colours from seed (a 4 x 4 grid of
// the page), one frame per module placed at the box's top-left, and one
// animation per entry of steps; step s of animation a shows frame
// (a + s) mod 16, each for one time unit.
struct SSpriteLayout {
    std::vector<int> steps;
    int pageWidth = 64;
    int pageHeight = 64;
    int pageType = 16;  // RGBA 4-4-4-4
    int16_t left = -8;
    int16_t top = -16;
    int16_t right = 8;
    int16_t bottom = 0;
};
std::vector<uint8_t> BuildSprite(int seed, const SSpriteLayout& layout);
// The colour of module m of a sprite of the seed (exact at 4 bits).
uint32_t SpriteModuleColour(int seed, int module);

// A demo sprite of 64 x 64: `animations` animations of steps(a) steps.
std::vector<uint8_t> BuildDemoSprite(int seed, int animations, int (*steps)(int animation));

// The index sets of the system: 20-23 (kind 0, version 43), 10-13 (1, 40),
// 3 (2, 7; no .sil), 5 (3, 61), 7 (6, 25), 8 (5, 12), 6 (7, 33), 30-32
// (4, 9), and 1 (8: only .gil), each with a few chained entries: the .sil
// entries of types 0 to 3 name jobs 0 to 3, which have .dil data.
std::vector<SGfxIndexSet> SystemIndexSets();

// One sprite of the game's set.
struct SGameSprite {
    int id;
    SSpriteLayout layout;
};
// Every sprite of the game's set, by id.
std::vector<SGameSprite> GameSprites();

// The names written by WriteMinimalSpriteSet, relative to the folder.
std::vector<std::string> MinimalSpriteSetNames();
// Writes the game's set: "sprites.bar", "spriteinfo.dat" (each sprite's box
// and the step count of its first animation) and "Gfx/" into folder.
bool WriteMinimalSpriteSet(const std::string& folder, std::string* error = nullptr);

} // namespace spritewriter
