#pragma once
// Writes the world layers of a map: the landscape and object chunks of an
// editor map (13 and 6) and the world chunks 200 to 210 of a saved game,
// each one raw array of W x W elements in element-index order (x + y * W),
// little-endian.
#include <cstdint>
#include <utility>
#include <vector>

#include "mapwriter/ChunkFileWriter.h"
#include "mapwriter/MapWriter.h"

namespace mapwriter {

// The editor form: per element a 4-byte landscape element (byte 1 the
// landscape type, byte 2 bit 0x40 dark land) and a 4-byte object record
// (decoration type, owner 0 to 8, flags byte, resources byte).
struct SEditorWorld {
    explicit SEditorWorld(uint32_t side, uint8_t type = 16);

    uint32_t side;
    std::vector<uint8_t> landscape;
    std::vector<uint8_t> objects;

    size_t Index(uint32_t x, uint32_t y) const { return static_cast<size_t>(y) * side + x; }
    void SetType(uint32_t x, uint32_t y, uint8_t type) { landscape[4 * Index(x, y) + 1] = type; }
    void SetHeight(uint32_t x, uint32_t y, uint8_t height) { landscape[4 * Index(x, y)] = height; }
    void SetDarkLand(uint32_t x, uint32_t y, bool dark);
    void SetDecoration(uint32_t x, uint32_t y, uint8_t type) { objects[4 * Index(x, y)] = type; }
    void SetOwner(uint32_t x, uint32_t y, uint8_t owner) { objects[4 * Index(x, y) + 1] = owner; }
    void SetFlags(uint32_t x, uint32_t y, uint8_t flags) { objects[4 * Index(x, y) + 2] = flags; }
    void SetResources(uint32_t x, uint32_t y, uint8_t r) { objects[4 * Index(x, y) + 3] = r; }
    // Sets the type on every element within hex distance radius of (cx, cy).
    void FillHex(int cx, int cy, int radius, uint8_t type);
    // Sets the owner on every land element within hex distance radius.
    void OwnHex(int cx, int cy, int radius, uint8_t owner);
};

// A playable editor world: grass, a road strip, a lake large enough for
// open ship water, a few blocked rocks, and land owned by each player
// around its start position.
SEditorWorld SampleEditorWorld(uint32_t side, const std::vector<SMapPlayer>& players);

// Adds chunks 13 and 6 (packed, as the map editor writes them, or raw).
void AddEditorWorld(CMapWriter& writer, const SEditorWorld& world, bool packed = true);

// The save form.
struct SWorldLayers {
    explicit SWorldLayers(uint32_t side);

    uint32_t side;
    std::vector<uint8_t> landscape;   // 4 bytes per element (chunk 200)
    std::vector<uint16_t> pileIds;    // 201
    std::vector<uint16_t> mapObjectIds;  // 202
    std::vector<uint8_t> flags;       // 205
    std::vector<uint16_t> tileIds;    // 206
    std::vector<uint16_t> catapultTileIds;  // 208
    std::vector<uint8_t> resources;   // 207
    std::vector<uint8_t> walkWear;    // 209
    std::vector<uint8_t> owners;      // 210

    // Chunk type and body of every layer, in the order a save holds them.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> Chunks() const;
};

void AddWorldLayers(CChunkFileWriter& writer, const SWorldLayers& layers, bool packed = false);

} // namespace mapwriter
