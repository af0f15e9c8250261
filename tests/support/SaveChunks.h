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
// The chunk types whose bodies differ between two save files, in file
// order, the general information (130: its wall-clock save time) left out;
// {-1} when the files do not hold the same chunk types in the same order or
// the first cannot be read.
std::vector<int> DifferingChunks(const std::string& a, const std::string& b);
// Writes the file header (marker and type) and the chunks; false on failure.
bool WriteFileChunks(const std::string& path, const std::vector<SFileChunk>& chunks);
