#pragma once
// The chunks of a container file (map, save, settings) in file order, read
// and written as they are (packed bodies stay packed), for tests that check
// the chunk order of a save, compare two saves or make damaged variants.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/J6ChunkHeader.h"

struct SFileChunk {
    J6::SChunkHeader header;
    std::vector<uint8_t> body;
};

// Empty when the file cannot be read or is cut inside a chunk.
std::vector<SFileChunk> ReadFileChunks(const std::string& path);
// The chunk types in file order.
std::vector<int> FileChunkTypes(const std::vector<SFileChunk>& chunks);
// The first chunk of the type, or null.
const SFileChunk* FindFileChunk(const std::vector<SFileChunk>& chunks, uint16_t type);
// Writes the file header (marker and type) and the chunks; false on failure.
bool WriteFileChunks(const std::string& path, const std::vector<SFileChunk>& chunks);
