// Seeds: maps from the map writer (players, set-ups, packed preview and
// texts, marks, editor information), and variants with odd edges and ends.
#include "baselib/ChunkTypes.h"
#include "mapwriter/MapWriter.h"
#include "support/SeedWriter.h"

// Writes three map files that share one description of players, set-ups and texts. The full map
// comes first; the others change a copy of that description before a map writer builds the bytes.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    mapwriter::SMapInfo info;
    info.players = {{0, 10, 20, "Aurelia"}, {2, 30, 40, "Ixchel"}, {255, 5, 5, "Open"}};
    info.setups = {{0, "one", {{0, 1}, {1, 2}, {2, 0}}}, {9, "last", {{0, 1}, {0, 2}, {255, 2}}}};
    info.description = "Beschreibung";
    info.tandt = "Tipps";
    info.englishDescription = "Description";
    info.englishTandT = "Tips";
    info.editorMark = true;
    info.campaignMark = true;
    w.Add("full", mapwriter::CMapWriter(info).Build());
    mapwriter::SMapInfo raw = info;
    raw.packPreview = false;
    raw.endType = ChunkType::kMapEnd;
    w.Add("raw-preview", mapwriter::CMapWriter(raw).Build());
    // Copied from info, not raw, so the preview packing and end type set above do not carry over.
    mapwriter::SMapInfo small = info;
    small.previewEdge = 0;
    small.players.resize(1);
    small.setups.clear();
    // The writer gets the description only after its edits; the two extra chunks must be added
    // before Build.
    mapwriter::CMapWriter objects(small);
    objects.AddChunk(ChunkType::kMapHomlings, 0, std::vector<uint8_t>(8, 0));
    objects.AddPackedChunk(ChunkType::kMapObjects, 0, std::vector<uint8_t>(1000, 4));
    w.Add("objects", objects.Build());
    return w.Finish();
}
