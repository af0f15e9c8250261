/*
 * Turns a list of units and vehicles into packed six-byte records and adds them to a map as one
 * chunk, with the record count as its parameter.
 */
#include "mapwriter/HomlingChunkWriter.h"

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"

namespace mapwriter {

namespace {

constexpr size_t kRecordBytes = 6;

} // namespace

std::vector<uint8_t> HomlingRecords(const std::vector<SMapHomling>& homlings)
{
    // Records follow each other without padding, so ten units take 60 bytes.
    std::vector<uint8_t> out(homlings.size() * kRecordBytes, 0);
    for (size_t i = 0; i < homlings.size(); ++i) {
        uint8_t* r = &out[i * kRecordBytes];
        ByteOrder::PutLE16(r, homlings[i].x);
        ByteOrder::PutLE16(r + 2, homlings[i].y);
        r[4] = homlings[i].type;
        r[5] = homlings[i].player;
    }
    return out;
}

void AddHomlingChunk(CMapWriter& writer, const std::vector<SMapHomling>& homlings)
{
    writer.AddChunk(ChunkType::kMapHomlings, 0, HomlingRecords(homlings), static_cast<uint32_t>(homlings.size()));
}

} // namespace mapwriter
