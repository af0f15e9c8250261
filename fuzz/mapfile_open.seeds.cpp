// Seeds: container files with raw and packed chunks, set-up sub-ids, a
// chunk object body, a duplicate chunk, and a few damaged variants.
#include <string>
#include <vector>

#include "mapwriter/ChunkFileWriter.h"
#include "mapwriter/MapWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    using mapwriter::CChunkFileWriter;
    CChunkFileWriter save;
    const uint8_t object[] = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    save.AddRaw(130, 0, object, sizeof object);
    const std::vector<uint8_t> layer(4096, 3);
    save.AddRaw(200, 0, layer.data(), layer.size());
    save.AddPacked(2, 0, layer.data(), layer.size(), 7);
    save.AddRaw(2, 0, object, sizeof object);  // a second chunk with the same id
    save.AddPacked(3, 1, object, sizeof object);
    w.Add("save", save.Bytes());

    mapwriter::SMapInfo info;
    info.players = {{0, 1, 2, "a"}, {1, 3, 4, "b"}};
    info.setups = {{0, "s", {{0, 1}, {1, 2}}}};
    info.description = "description";
    w.Add("map", mapwriter::CMapWriter(info).Build());

    CChunkFileWriter cut = save;
    std::vector<uint8_t> b = cut.Bytes();
    b.resize(b.size() - 5);
    w.Add("cut", b);
    CChunkFileWriter bad(0x1, 31);
    J6::SChunkHeader h;
    h.type = 2;
    h.storedSize = 8;
    h.unpackedSize = 100000000;
    bad.AddWithHeader(h, "12345678", 8);
    w.Add("huge-unpacked", bad.Bytes());
    w.Add("type30", CChunkFileWriter(J6::kFileMarker, 30).Bytes());
    return w.Finish();
}
