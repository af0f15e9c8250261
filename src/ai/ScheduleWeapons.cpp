// The schedule's weapons orders for the military AI's wishes.
#include <cstdint>
#include <vector>

#include "ai/IAIEcoManager.h"
#include "ai/Schedule.h"
#include "mapobjects/RaceTypes.h"

// Both arguments carry two wanted stocks: a holds swords in its low half and bows in its high
// half, b the race's own weapon low and armour high. An a of 0x0003000A asks for 10 swords and 3
// bows. The result is 0 on every path, so it doesn't tell whether anything was ordered.
int CSchedule::ProduceWeapons(int a, int b)
{
    IAIEcoManager* m = EcoManager();
    if (m->GetBuildingAmount(BUILDING_WEAPONSMITH) < 1)
        return 0;
    // What counts is the wanted stock less what is there: 10 wanted with 4 in store gives 6, and a
    // surplus gives a negative number that is never ordered.
    const int swords = static_cast<int>(static_cast<uint32_t>(a) & 0xFFFF) - m->GetGoodAmount(GOOD_SWORD);
    const int bows = static_cast<int16_t>(static_cast<uint32_t>(a) >> 16) - m->GetGoodAmount(GOOD_BOW);
    const int armour = static_cast<int16_t>(static_cast<uint32_t>(b) >> 16) - m->GetGoodAmount(GOOD_ARMOR);
    const PILE_TYPES raceWeapon = m_iRace == RACE_VIKING ? GOOD_BATTLEAXE : m_iRace == RACE_MAYA ? GOOD_BLOWGUN
                                                                                                 : GOOD_NO_GOOD;
    const int raceWeapons = raceWeapon != GOOD_NO_GOOD
                                ? static_cast<int>(static_cast<uint32_t>(b) & 0xFFFF) - m->GetGoodAmount(raceWeapon)
                                : 0;
    std::vector<int> ids;
    m->GetBuildingIDs(BUILDING_WEAPONSMITH, ids);
    // Id 0 stands for no active smith; the first active one gets all the orders.
    int smith = 0;
    for (int id : ids)
        if (m->IsActive(id)) {
            smith = id;
            break;
        }
    if (!smith)
        return 0;
    // The standing orders are cleared first, then the missing amounts ordered.
    struct SOrder {
        PILE_TYPES good;
        int missing;
    };
    std::vector<SOrder> orders = {{GOOD_SWORD, swords}, {GOOD_BOW, bows}, {GOOD_ARMOR, armour}};
    if (raceWeapon != GOOD_NO_GOOD)
        orders.push_back({raceWeapon, raceWeapons});
    for (const SOrder& o : orders)
        m->SendProduceOrder(smith, o.good, 0);
    for (const SOrder& o : orders)
        if (o.missing > 0)
            m->SendProduceOrder(smith, o.good, o.missing);
    return 0;
}
