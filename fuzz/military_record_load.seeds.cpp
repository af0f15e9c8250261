// Seeds for military_record_load: each kind's record as the game writes
// it, the big temple's first version, other versions and a barracks with
// more piles than its dialog holds. The first byte is the kind's row.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CBarrackRole.h"
#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/CCastleRole.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/BuildingRoles/CLookoutTowerRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Seed(uint8_t row, IBuildingRole& role)
{
    std::vector<uint8_t> bytes{row};
    AppendSavedBytes(bytes, [&](IJ6Chunk& c) { role.Store(c); });
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CLookoutTowerRole lookout;
    lookout.m_bAlarm = 1;
    lookout.m_uState = 3;
    const std::vector<uint8_t> l = Seed(0, lookout);
    w.Add("lookout", l);
    std::vector<uint8_t> l2 = l;
    l2[l2.size() - 5] = 2;
    w.Add("lookout_v2", l2);
    CBarrackRole barracks;
    barracks.m_uLastClass = 1;
    barracks.m_vPiles = {11, 12, 13, 14};
    const std::vector<uint8_t> b = Seed(1, barracks);
    w.Add("barracks", b);
    std::vector<uint8_t> b2 = b;
    b2[b2.size() - 8 - 2 - 4] = 2;
    w.Add("barracks_v2", b2);
    barracks.m_vPiles = {1, 2, 3, 4, 5, 6, 7};
    w.Add("barracks_seven_piles", Seed(1, barracks));
    CSmallTempleRole small;
    small.m_uOfferingPile = 321;
    w.Add("small_temple", Seed(2, small));
    CBigTempleRole big;
    big.m_uSent = 4;
    const std::vector<uint8_t> t = Seed(3, big);
    w.Add("big_temple", t);
    std::vector<uint8_t> v1(t.begin(), t.end() - 1);
    v1[v1.size() - 4] = 1;
    w.Add("big_temple_v1", v1);
    // Towers (row 4) and castles (row 5): version 3 as written, the older
    // forms without the reserved word and the smoke, and lists past a
    // record's places.
    CMilitaryBuildingRole tower;
    tower.m_uPresentMelee = 2;
    tower.m_uPresentRanged = 1;
    tower.m_uWishedMelee = 2;
    tower.m_uWishedRanged = 1;
    tower.m_uDoorUnit = 40;
    tower.m_iDamageLevel = 1;
    tower.m_bSmokeShown = 1;
    tower.m_vThrowOut = {7};
    tower.m_vPlaces = {41, 42, 0, 43, 0, 0};
    const std::vector<uint8_t> m = Seed(4, tower);
    w.Add("tower", m);
    // After the version word: 6 + 2 + 2 bytes, reserved 4, smoke 9, the lists.
    const size_t lists = 4 + 2 * 1 + 4 + 2 * 6;
    const size_t at = m.size() - lists - 9 - 4 - 10 - 4;
    for (uint8_t version : {1, 2}) {
        std::vector<uint8_t> old(m.begin(), m.begin() + static_cast<long>(at + 4 + 10 + (version == 2 ? 4 : 0)));
        old.insert(old.end(), m.end() - static_cast<long>(lists), m.end());
        old[at] = version;
        w.Add(version == 1 ? "tower_v1" : "tower_v2", old);
    }
    std::vector<uint8_t> v4 = m;
    v4[at] = 4;
    w.Add("tower_v4", v4);
    tower.m_vPlaces.assign(SBuildingInfosFixed::kMaxPlaces + 1, 5);
    w.Add("tower_too_many_places", Seed(4, tower));
    CCastleRole castle;
    castle.m_uPresentMelee = 1;
    castle.m_vPlaces = {50, 0, 0, 0, 0};
    w.Add("castle", Seed(5, castle));
    return w.Finish();
}
