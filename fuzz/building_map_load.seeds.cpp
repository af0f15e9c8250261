// Seeds for building_map_load: chunks the map writer makes, with buildings
// of every player and kind, records at the margin, bad types, players and
// positions, and the editor's empty chunk.
#include <cstdint>
#include <vector>

#include "mapwriter/BuildingChunkWriter.h"
#include "support/SeedWriter.h"

namespace {

// The casts narrow without a check: 65535 is the largest position and 255 the largest type or
// player that arrives unchanged, while 256 as a type would become 0.
mapwriter::SMapBuilding Record(int x, int y, int type, int player)
{
    mapwriter::SMapBuilding b;
    b.x = static_cast<uint16_t>(x);
    b.y = static_cast<uint16_t>(y);
    b.type = static_cast<uint8_t>(type);
    b.player = static_cast<uint8_t>(player);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("editor_empty", std::vector<uint8_t>(16, 0));
    mapwriter::SMapBuilding tower = Record(24, 24, 46, 1);
    tower.useSoldiers = true;
    tower.soldiers = {2, 0, 0, 0, 0, 0, 0, 0, 1};
    w.Add("town", mapwriter::BuildingRecords({Record(18, 18, 3, 1), tower, Record(28, 18, 47, 2),
                                              Record(18, 28, 48, 3), Record(28, 28, 55, 2), Record(20, 30, 0, 1)}));
    // Coordinates 16 and 31 are paired with 15 and 32, one step further out on either side, so
    // that an error by one in the bounds test shows.
    w.Add("margin", mapwriter::BuildingRecords({Record(16, 16, 3, 1), Record(31, 31, 3, 2), Record(15, 20, 3, 1),
                                                Record(20, 32, 3, 1)}));
    // Each record departs from a plain one (20, 20, type 3, player 1) in type, in player or in
    // position alone, so that one failed check cannot hide another.
    w.Add("bad", mapwriter::BuildingRecords({Record(20, 20, 80, 1), Record(20, 20, 255, 1), Record(20, 20, 71, 1),
                                             Record(20, 20, 3, 0), Record(20, 20, 3, 4), Record(20, 20, 3, 255),
                                             Record(65535, 65535, 3, 1), Record(20, 20, 65, 1)}));
    std::vector<uint8_t> trailing = mapwriter::BuildingRecords({Record(22, 22, 5, 2)});
    // resize fills just the 11 new bytes, so the record in front stays intact.
    trailing.resize(trailing.size() + 11, 0xAB);
    w.Add("trailing", trailing);
    return w.Finish();
}
