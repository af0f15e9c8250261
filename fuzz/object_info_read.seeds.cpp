// Seeds for object_info_read: the generated file, every terminator, types
// outside the table, negative and huge rings, a cut file and a count larger
// than the entries.
#include <cstdint>
#include <vector>

#include "objectinfo/ObjectInfoWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    using namespace objectinfo;
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> generated = ObjectInfoFile(DefaultObjectInfo());
    w.Add("generated", generated);
    w.Add("tabs", ObjectInfoFile(DefaultObjectInfo(), -1, '\t'));
    w.Add("slashes", ObjectInfoFile(DefaultObjectInfo(), -1, '/'));
    w.Add("nul", ObjectInfoFile(DefaultObjectInfo(), -1, '\0'));
    SObjectEntry none{"OBJECT_NO_OBJECT"};
    none.numbers = false;
    w.Add("odd", ObjectInfoFile({none, {"OBJECT_SHADOWHERB", 3, 9, 0, 1}, {"OBJECT_BUSH1", -7, 99999, 0, 0},
                                 {"OBJECT_WHEAT1", 0, 80, 0, 0}, {"NOT_A_DEFINE", 1, 1, 1, 1}}));
    w.Add("cut", std::vector<uint8_t>(generated.begin(), generated.begin() + static_cast<long>(generated.size() / 2)));
    w.Add("count_too_large", ObjectInfoFile({{"OBJECT_TREE01A", 1, 1, 0, 0}}, 1000));
    w.Add("negative_count", ObjectInfoFile({{"OBJECT_TREE01A", 1, 1, 0, 0}}, -3));
    return w.Finish();
}
