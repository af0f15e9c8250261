/*
 * Builds the raw element layers of a map in memory and hands them to a chunk writer, either as the
 * two interleaved 4-byte arrays of an editor map or as the nine separate layers of a save. An
 * editor world starts as flat land of one type; the fill and owner methods then stamp hexes into
 * it. Types have to be in place before owners, because ownership is decided from the type bytes.
 * Nothing reaches a writer until AddEditorWorld or AddWorldLayers is called.
 */
#include "mapwriter/WorldLayerWriter.h"

#include <algorithm>
#include <cstdlib>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"

namespace mapwriter {
namespace {

constexpr uint8_t kFlatShade = 8;

// Hex distance on skewed axes: one step may change x and y together in the same direction, but not
// in opposite directions. So (2, 1) is 2 steps away, while (2, -1) takes 3. The sign bit of dx ^
// dy is set just when the signs differ.
int HexDistance(int dx, int dy)
{
    if ((dx ^ dy) < 0)
        return std::abs(dx) + std::abs(dy);
    return std::max(std::abs(dx), std::abs(dy));
}

// Gives two bytes per value, low byte first, whatever the host's byte order. An empty layer gives
// an empty body.
std::vector<uint8_t> Bytes16(const std::vector<uint16_t>& v)
{
    std::vector<uint8_t> b(v.size() * 2);
    for (size_t i = 0; i < v.size(); ++i)
        ByteOrder::PutLE16(&b[2 * i], v[i]);
    return b;
}

} // namespace

// The side is widened before multiplying, since s * s * 4 no longer fits 32 bits from side 32768
// on. Height, byte 3 and the object records stay 0.
SEditorWorld::SEditorWorld(uint32_t s, uint8_t type)
    : side(s), landscape(static_cast<size_t>(s) * s * 4, 0), objects(static_cast<size_t>(s) * s * 4, 0)
{
    // Flat land everywhere: the slope shade of level ground is 8 (lower
    // shades draw the ground darker).
    for (size_t i = 0; i < static_cast<size_t>(s) * s; ++i) {
        landscape[4 * i + 1] = type;
        landscape[4 * i + 2] = kFlatShade;
    }
}

// Byte 2 holds the shade as well, so just the one bit changes: shade 8 becomes 0x48 and returns to
// 8.
void SEditorWorld::SetDarkLand(uint32_t x, uint32_t y, bool dark)
{
    uint8_t& b = landscape[4 * Index(x, y) + 2];
    b = dark ? static_cast<uint8_t>(b | 0x40) : static_cast<uint8_t>(b & ~0x40);
}

// Scans the bounding square and keeps what lies within the distance: radius 1 visits 9 elements
// and sets 7, leaving out (1, -1) and (-1, 1). Bounds are tested while the coordinates are signed,
// so a hex may hang over the map edge.
void SEditorWorld::FillHex(int cx, int cy, int radius, uint8_t type)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < static_cast<int>(side) && y < static_cast<int>(side) &&
                HexDistance(x - cx, y - cy) <= radius)
                SetType(static_cast<uint32_t>(x), static_cast<uint32_t>(y), type);
}

// Types up to 8 keep their old owner, so a later change of type does not update ownership. Where
// hexes overlap, the last call wins.
void SEditorWorld::OwnHex(int cx, int cy, int radius, uint8_t owner)
{
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < static_cast<int>(side) && y < static_cast<int>(side) &&
                HexDistance(x - cx, y - cy) <= radius &&
                landscape[4 * Index(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) + 1] > 8)
                SetOwner(static_cast<uint32_t>(x), static_cast<uint32_t>(y), owner);
}

// Later steps overwrite earlier ones. With side 64 the lake has radius 8 around (32, 32), the road
// is row 16 and the rocks stand at x 12, 15, 18 and 21 in row 48. The setters check no bounds, and
// the resources reach column 18, so the side must be at least 19.
SEditorWorld SampleEditorWorld(uint32_t side, const std::vector<SMapPlayer>& players)
{
    SEditorWorld w(side, 16);
    const int s = static_cast<int>(side);
    // A lake in the middle: water type 1, wide enough for open ship water.
    w.FillHex(s / 2, s / 2, std::max(7, s / 8), 1);
    // A road strip along a row above the lake.
    for (int x = 2; x < s - 2; ++x)
        w.SetType(static_cast<uint32_t>(x), static_cast<uint32_t>(s / 4), 29);
    // Rocks that block walking.
    for (int k = 0; k < 4; ++k)
        w.SetType(static_cast<uint32_t>(s / 5 + 3 * k), static_cast<uint32_t>(3 * s / 4), 80);
    // Some trees and resources.
    for (int k = 0; k < 8; ++k) {
        w.SetDecoration(static_cast<uint32_t>(3 + 2 * k), static_cast<uint32_t>(s - 6), 1);
        w.SetResources(static_cast<uint32_t>(4 + 2 * k), static_cast<uint32_t>(s - 8), 0x23);
    }
    // Player p owns as p + 1, because 0 is the value of untouched elements; players after the
    // eighth get no land.
    for (size_t p = 0; p < players.size() && p < 8; ++p) {
        const int x = std::clamp(players[p].x, 0, s - 1), y = std::clamp(players[p].y, 0, s - 1);
        w.OwnHex(x, y, std::max(4, s / 16), static_cast<uint8_t>(p + 1));
    }
    return w;
}

void AddEditorWorld(CMapWriter& writer, const SEditorWorld& world, bool packed)
{
    if (packed) {
        writer.AddPackedChunk(ChunkType::kMapLandscapeGfx, 0, world.landscape);
        writer.AddPackedChunk(ChunkType::kMapObjects, 0, world.objects);
    } else {
        writer.AddChunk(ChunkType::kMapLandscapeGfx, 0, world.landscape);
        writer.AddChunk(ChunkType::kMapObjects, 0, world.objects);
    }
}

SWorldLayers::SWorldLayers(uint32_t s)
    : side(s), landscape(static_cast<size_t>(s) * s * 4, 0), pileIds(static_cast<size_t>(s) * s, 0),
      mapObjectIds(static_cast<size_t>(s) * s, 0), flags(static_cast<size_t>(s) * s, 0),
      tileIds(static_cast<size_t>(s) * s, 0), catapultTileIds(static_cast<size_t>(s) * s, 0),
      resources(static_cast<size_t>(s) * s, 0), walkWear(static_cast<size_t>(s) * s, 0),
      owners(static_cast<size_t>(s) * s, 0)
{
}

// Returns copies, so later changes to the layers do not show in them. By the header's numbers 208
// stands before 207, so the order is not numeric.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> SWorldLayers::Chunks() const
{
    return {
        {ChunkType::kWorldLandscape, landscape},
        {ChunkType::kWorldPileIds, Bytes16(pileIds)},
        {ChunkType::kWorldMapObjectIds, Bytes16(mapObjectIds)},
        {ChunkType::kWorldFlags, flags},
        {ChunkType::kWorldTileIds, Bytes16(tileIds)},
        {ChunkType::kWorldCatapultTileIds, Bytes16(catapultTileIds)},
        {ChunkType::kWorldResources, resources},
        {ChunkType::kWorldWalkWear, walkWear},
        {ChunkType::kWorldOwners, owners},
    };
}

void AddWorldLayers(CChunkFileWriter& writer, const SWorldLayers& layers, bool packed)
{
    // The returned vector lives until the loop ends, which keeps each body pointer valid during
    // its call.
    for (const auto& [type, body] : layers.Chunks()) {
        if (packed)
            writer.AddPacked(type, 0, body.data(), body.size());
        else
            writer.AddRaw(type, 0, body.data(), body.size());
    }
}

} // namespace mapwriter
