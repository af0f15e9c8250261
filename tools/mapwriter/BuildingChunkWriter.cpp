/*
 * Turns a list of buildings into fixed-size records and adds them to a map as one chunk, with the
 * record count as its parameter.
 */
#include "mapwriter/BuildingChunkWriter.h"

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"

namespace mapwriter {

namespace {

constexpr size_t kRecordBytes = 20;

} // namespace

std::vector<uint8_t> BuildingRecords(const std::vector<SMapBuilding>& buildings)
{
    // Zero filling covers the four unused bytes at the end of each record, which nothing below
    // writes.
    std::vector<uint8_t> out(buildings.size() * kRecordBytes, 0);
    for (size_t i = 0; i < buildings.size(); ++i) {
        const SMapBuilding& b = buildings[i];
        uint8_t* r = &out[i * kRecordBytes];
        ByteOrder::PutLE16(r, b.x);
        ByteOrder::PutLE16(r + 2, b.y);
        r[4] = b.type;
        r[5] = b.player;
        r[6] = b.useSoldiers ? 1 : 0;
        // The nine counts fill bytes 7 to 15.
        for (size_t j = 0; j < b.soldiers.size(); ++j)
            r[7 + j] = b.soldiers[j];
    }
    return out;
}

void AddBuildingChunk(CMapWriter& writer, const std::vector<SMapBuilding>& buildings)
{
    writer.AddChunk(ChunkType::kMapBuildings, 0, BuildingRecords(buildings), static_cast<uint32_t>(buildings.size()));
}

} // namespace mapwriter
