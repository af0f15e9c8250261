#pragma once
// The tiling's own tables as a save chunk. Tile ids depend on the history
// of blocks and frees, so a rebuild from the layers gives other ids than the
// running game had; a load that finds the chunk takes the tables as saved
// (and the tile ids of layers 206 and 208 with them), one that does not
// keeps the rebuild.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "baselib/J6MapFile.h"

namespace TilingTables {

inline constexpr uint32_t kVersion = 1;

// The running tiling's tables as the chunk's body.
std::vector<uint8_t> Write();
// Writes the chunk; nothing while the tiling is not built.
void Save(J6::CMapFile& file);
// Takes a body over the tiling just rebuilt (or initialised for saved
// tables) for the same world, with the saved tile-id layers (their chunks'
// bodies: little-endian words); raises CJ6InvalidMapException on damage,
// leaving the tiling as it was.
void Read(const uint8_t* body, size_t size, const uint8_t* layer0, const uint8_t* layer1);
// Reads the chunk and layers 206 and 208 of the file after the world's load;
// an absent chunk keeps the rebuild. A tiling initialised for saved tables
// is built when the chunk is absent or refused.
void Load(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS status, unsigned int side);

} // namespace TilingTables
