// Seeds for homling_values_read: the generated set, a record per race with
// '/' separators, and damaged variants (bad counts, a cut file).
#include <cstdint>
#include <vector>

#include "homlingvalues/HomlingValuesWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> all = homlingvalues::HomlingValuesFile(homlingvalues::GeneratedHomlingValues());
    w.Add("generated", all);
    const std::vector<homlingvalues::SType> roman = homlingvalues::RomanTypes();
    w.Add("slashes", homlingvalues::HomlingValuesFile({{"RACE_ROMAN", {roman[7], roman[44]}},
                                                        {"RACE_VIKING", {roman[35]}}},
                                                       '/'));
    w.Add("bad_count", homlingvalues::HomlingValuesFile({{"RACE_ROMAN", {roman[1]}, -5}}));
    w.Add("cut", std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(all.size() / 3)));
    return w.Finish();
}
