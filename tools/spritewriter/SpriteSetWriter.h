#pragma once
// The sprite files of a data folder: "sprites.bar" with one entry per
// sprite id (empty entries where none is given), "spriteinfo.dat" and the
// gfx index sets of the system at their versions; and the minimal set the
// program starts from (sprites 0, 647 and 648 real, each with one page of
// distinctly coloured 16 x 16 modules).
#include <map>
#include <string>
#include <vector>

#include "spritewriter/GfxIndexWriter.h"

namespace spritewriter {

// The archive of count entries; entry n is entries[n] or the empty entry.
std::vector<uint8_t> BuildSpritesBar(const std::map<int, std::vector<uint8_t>>& entries, int count = 34802);

// A demo sprite: one 64 x 64 RGBA page of 16 modules in colours from seed,
// one frame per module, `animations` animations; animation a has
// steps(a) steps of time 1 showing frames a, a + 1, ... (mod 16).
std::vector<uint8_t> BuildDemoSprite(int seed, int animations, int (*steps)(int animation));

// The index sets of the system: 20-23 (kind 0, version 43), 10-13 (1, 40),
// 3 (2, 7; no .sil), 5 (3, 61), 7 (6, 25), 8 (5, 12), 6 (7, 33), 30-32
// (4, 9), and 1 (8: only .gil), each with a few chained entries.
std::vector<SGfxIndexSet> SystemIndexSets();

// The names written by WriteMinimalSpriteSet, relative to the folder.
std::vector<std::string> MinimalSpriteSetNames();
// Writes "sprites.bar", "spriteinfo.dat" and "Gfx/" into folder.
bool WriteMinimalSpriteSet(const std::string& folder, std::string* error = nullptr);

} // namespace spritewriter
