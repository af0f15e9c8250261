// Seeds for homling_map_load: map unit chunks the map writer makes, with
// sound records of each role's type and of vehicles, records the loader
// skips (player 0 or 9, x past the width, type 206, a taken place), and a
// cut record.
#include <cstdint>
#include <vector>

#include "mapwriter/HomlingChunkWriter.h"
#include "support/HomlingFuzzWorld.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    using namespace HomlingFuzz;
    using mapwriter::HomlingRecords;
    SeedWriter w(argc, argv);
    w.Add("empty", HomlingRecords({}));
    const std::vector<mapwriter::SMapHomling> sound = {
        {4, 4, kCarrier, 1}, {6, 4, kWorker, 1}, {8, 4, kBuilder, 1}, {10, 4, kDigger, 1},
        {4, 24, kCarrier, 1}, {20, 26, kCarrier, 2}, {12, 12, 200, 1},
    };
    w.Add("sound", HomlingRecords(sound));
    std::vector<mapwriter::SMapHomling> bad = sound;
    bad.push_back({5, 5, kCarrier, 0});
    bad.push_back({5, 6, kCarrier, 9});
    bad.push_back({kSide, 6, kCarrier, 1});
    bad.push_back({7, kSide + 3, kCarrier, 1});
    bad.push_back({7, 7, 206, 1});
    bad.push_back({7, 8, 61, 1});
    bad.push_back({4, 4, kCarrier, 1});  // the place is taken
    w.Add("bad", HomlingRecords(bad));
    std::vector<uint8_t> cut = HomlingRecords(sound);
    cut.resize(cut.size() - 2);
    w.Add("cut", cut);
    return w.Finish();
}
