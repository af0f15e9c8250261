// Seeds for building_info_read: the generated building and trigger files,
// records with every field kind, odd delimiters and cut files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "buildinginfo/BuildingInfoWriter.h"
#include "support/SeedWriter.h"

namespace {

// The byte put in front is the one building_info_read takes modulo 2 to choose the reader, so an
// even tag sends the bytes to the building reader and an odd one to the trigger reader.
std::vector<uint8_t> Tagged(uint8_t file, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out{file};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The minimum keeps the end iterator inside the data: a keep beyond the size gives a full copy.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t keep)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(keep, bytes.size())));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace buildinginfo;
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> info = Tagged(0, BuildingInfoFile(MinimalBuildingInfo()));
    const std::vector<uint8_t> triggers = Tagged(1, BuildingTriggerFile(MinimalBuildingTriggers()));
    w.Add("info", info);
    w.Add("triggers", triggers);
    // Tags 2 and 3 reach the same readers as 0 and 1 (2 % 2 is 0, 3 % 2 is 1); what differs is the
    // delimiter.
    w.Add("info_tabs", Tagged(2, BuildingInfoFile(MinimalBuildingInfo(), '\t')));
    w.Add("triggers_slash", Tagged(3, BuildingTriggerFile(MinimalBuildingTriggers(), '/')));
    w.Add("info_cut", Cut(info, info.size() / 3));
    w.Add("triggers_cut", Cut(triggers, triggers.size() / 2));
    SRecord wide;
    wide.type = "BUILDING_SHIPYARDB";
    wide.waterRows = {{1, 2, 3}};
    wide.places = {{1, 2, 3, 0}, {4, 5, 6, 1}};
    wide.products = {"JOB_WOODCUTTER_WORK", "NO_SUCH_JOB"};
    SRecord bad;
    bad.builderPlaces.assign(12, {0, 0, 0});
    bad.rows = {{0x80000000u, 0, 0, 0}};
    bad.anchorX = 0;
    // The group numbers are out of order, both records appear before and after each other, and the
    // last group has none.
    w.Add("odd_records", Tagged(0, BuildingInfoFile({{0, {wide, bad}}, {7, {wide}}, {2, {bad, wide}}, {3, {}}})));
    // With the tag alone, the reader gets zero bytes.
    w.Add("empty_info", std::vector<uint8_t>{0});
    w.Add("empty_triggers", std::vector<uint8_t>{1});
    return w.Finish();
}
