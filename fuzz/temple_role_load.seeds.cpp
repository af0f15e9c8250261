// Seeds for temple_role_load: the stored small and big temple, the big
// temple's first version, and other versions.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "support/SeedWriter.h"

namespace {

// The pick byte goes first because the target takes the temple's kind from its low bit, 0 for
// small and 1 for big, and loads only the bytes after it as the role.
std::vector<uint8_t> Seed(uint8_t pick, IBuildingRole& role)
{
    std::vector<uint8_t> bytes{pick};
    AppendSavedBytes(bytes, [&](IJ6Chunk& c) { role.Store(c); });
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CSmallTempleRole small;
    small.m_uOfferingPile = 321;
    small.m_uState = 2;
    const std::vector<uint8_t> s = Seed(0, small);
    w.Add("small", s);
    CBigTempleRole big;
    big.m_uSent = 4;
    const std::vector<uint8_t> b = Seed(1, big);
    w.Add("big", b);
    // Dropping the last byte shifts positions counted from the end by one, so size - 4 here is the
    // same byte that big_v3 changes at size - 5.
    std::vector<uint8_t> v1(b.begin(), b.end() - 1);
    v1[v1.size() - 4] = 1;
    w.Add("big_v1", v1);
    std::vector<uint8_t> v3 = b;
    v3[v3.size() - 5] = 3;
    w.Add("big_v3", v3);
    std::vector<uint8_t> s2 = s;
    // This position is also counted back from the end, so it moves if the fields stored after it
    // change size.
    s2[s2.size() - 10] = 2;
    w.Add("small_v2", s2);
    return w.Finish();
}
