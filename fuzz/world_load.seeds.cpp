// Seeds for world_load: a saved world and an editor world of 16 x 16 as the
// map writer makes them (raw and packed), and damaged variants.
#include <cstdint>
#include <vector>

#include "mapwriter/ChunkFileWriter.h"
#include "mapwriter/MapWriter.h"
#include "mapwriter/WorldLayerWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    mapwriter::SWorldLayers layers(16);
    for (size_t i = 0; i < layers.owners.size(); ++i) {
        // Landscape has four bytes to a tile, and this sets the second: 1 on tiles 0, 7, 14 and so
        // on, 16 on the rest.
        layers.landscape[4 * i + 1] = static_cast<uint8_t>(i % 7 == 0 ? 1 : 16);
        // Owners run from 0 to 8. The 256 tiles also give each wear value from 0 to 255 once.
        layers.owners[i] = static_cast<uint8_t>(i % 9);
        layers.walkWear[i] = static_cast<uint8_t>(i);
    }
    for (bool packed : {false, true}) {
        mapwriter::CChunkFileWriter f;
        mapwriter::AddWorldLayers(f, layers, packed);
        // The twelve bytes not listed are zero.
        const uint8_t icon[24] = {17, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
        f.AddRaw(204, 0, icon, sizeof icon);
        w.Add(packed ? "save-packed" : "save", f.Bytes());
    }
    mapwriter::SMapPlayer p;
    p.x = 4;
    p.y = 4;
    const mapwriter::SEditorWorld editor = mapwriter::SampleEditorWorld(16, {p});
    for (bool packed : {false, true}) {
        mapwriter::CMapWriter m;
        mapwriter::AddEditorWorld(m, editor, packed);
        w.Add(packed ? "editor-packed" : "editor", m.Build());
    }
    mapwriter::SWorldLayers bad = layers;
    // 12 is above the highest owner of the good layers; bad is a copy, so those stay as they were.
    bad.owners[5] = 12;
    mapwriter::CChunkFileWriter f;
    mapwriter::AddWorldLayers(f, bad, false);
    w.Add("owner-12", f.Bytes());
    // Half of the file just added, so the owner of 12 is in its source too.
    std::vector<uint8_t> cut = f.Bytes();
    cut.resize(cut.size() / 2);
    w.Add("cut", cut);
    return w.Finish();
}
