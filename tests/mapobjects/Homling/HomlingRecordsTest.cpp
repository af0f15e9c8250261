// The records the people units fill for the side bars: where their fields
// lie for the menus that read them.
#include <gtest/gtest.h>

#include <cstddef>

#include "logic/InfoRecords.h"

namespace {

TEST(HomlingRecordsTest, TheFieldsLieWhereTheMenusReadThem)
{
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-offsetof"
#define AT(T, f) static_cast<int>(offsetof(T, f) - offsetof(T, m_iInfoKind))
    struct SCase {
        const char* field;
        int at, expected;
    };
    for (const SCase c : {
             SCase{"soldier slots", AT(CSoldierInfo, m_aSlots), 4},
             SCase{"soldier offence", AT(CSoldierInfo, m_iOffence), 136},
             SCase{"soldier defence", AT(CSoldierInfo, m_iDefence), 140},
             SCase{"soldier mana", AT(CSoldierInfo, m_iMana), 144},
             SCase{"soldier wounded", AT(CSoldierInfo, m_iWounded), 148},
             SCase{"specialist slots", AT(CSpecialistsInfo, m_aSlots), 4},
             SCase{"specialist own land", AT(CSpecialistsInfo, m_bOwnLand), 64},
             SCase{"carriers", AT(CFreeCarrierInfo, m_iCarriers), 4},
             SCase{"carriers free", AT(CFreeCarrierInfo, m_iFreeCarriers), 12},
             SCase{"shovel flag", AT(CFreeCarrierInfo, m_bShovels), 28},
             SCase{"shovels", AT(CFreeCarrierInfo, m_iShovels), 32},
             SCase{"builders", AT(CFreeCarrierInfo, m_iBuilders), 36},
             SCase{"hammer flag", AT(CFreeCarrierInfo, m_bHammers), 48},
             SCase{"hammers", AT(CFreeCarrierInfo, m_iHammers), 52},
             SCase{"carrier bar valid", AT(CFreeCarrierInfo, m_bValid), 56},
             SCase{"production entries", AT(CHomlingProductionInfo, m_aEntries), 4},
             SCase{"production free carriers", AT(CHomlingProductionInfo, m_iFreeCarriers), 164},
             SCase{"production valid", AT(CHomlingProductionInfo, m_bValid), 168},
             SCase{"entry tool flag", static_cast<int>(offsetof(CHomlingProductionInfo::SEntry, m_bTool)), 12},
             SCase{"entry tools", static_cast<int>(offsetof(CHomlingProductionInfo::SEntry, m_iTools)), 16},
             SCase{"entry coming", static_cast<int>(offsetof(CHomlingProductionInfo::SEntry, m_iComing)), 28},
             SCase{"overview local view", AT(CHomlingStatisticInfo, m_bLocalView), 4},
             SCase{"overview beds", AT(CHomlingStatisticInfo, m_iTotalBeds), 8},
             SCase{"overview sector striking", AT(CHomlingStatisticInfo, m_iSectorStrikingCarriers), 32},
             SCase{"overview entries", AT(CHomlingStatisticInfo, m_aEntries), 36},
         })
        EXPECT_EQ(c.at, c.expected) << c.field;
#undef AT
#pragma clang diagnostic pop
    EXPECT_EQ(sizeof(SHealthSlot), 12u);
    EXPECT_EQ(sizeof(CHomlingProductionInfo::SEntry), 32u);
    EXPECT_EQ(sizeof(CHomlingStatisticInfo::SEntry), 8u);
}

} // namespace
