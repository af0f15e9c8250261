// The records the people units fill for the side bars: where their fields
// lie for the menus that read them, and what the fillers put in and send.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "baselib/ConfigManager.h"
#include "baselib/EventTypes.h"
#include "defines/DefineRegistry.h"
#include "homlingvalues/HomlingValuesWriter.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/CfgMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingRecords.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleServices.h"
#include "world/WorldFlags.h"

namespace {

// Positions are counted from m_iInfoKind, so whatever a record holds in front of that field does
// not enter the numbers. The expected values pin the array lengths as well: soldier slots run from
// 4 to 136, which is room for 11 slots of 12 bytes, and specialist slots from 4 to 64, which is
// room for 5. Moving, resizing or inserting a field breaks a row here, and the failure text names
// it.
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
    // The table only fixes where each array begins; these sizes fix the step from one element to
    // the next. For the production record, 4 + 5 * 32 gives 164, the expected place of the free
    // carriers.
    EXPECT_EQ(sizeof(SHealthSlot), 12u);
    EXPECT_EQ(sizeof(CHomlingProductionInfo::SEntry), 32u);
    EXPECT_EQ(sizeof(CHomlingStatisticInfo::SEntry), 8u);
}

// A selected entity: a unit (kind 1) of a Roman type and hit points.
class CSelected : public IEntity {
public:
    // The entity takes a free slot of the map object manager as its id, which is what the
    // selection list refers to. Kind, type and health are narrowed to bytes, so values above 255
    // would wrap.
    CSelected(int type, int health, int kind = ENTITY_KIND_HOMLING) : IEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = static_cast<uint8_t>(kind);
        m_uType = static_cast<uint8_t>(type);
        m_uAmount = static_cast<uint8_t>(health);
        m_uOwner = 1 << 4;
    }
    // Returns a member, so the pointer lives exactly as long as the unit.
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    SGfxObjectInfo m_sGfx;
};

// Per-player counts as a manager keeps them: type t counts t units.
class CCounts : public IHomlingMgr {
public:
    int AddHomling(int, int, int, int, int) override { return 0; }
    void DeleteHomling(int) override {}
    void CheckFlee(int, int) override {}
    void Clear() override {}
    // Count equals type, so a sum shows which types went into it: 29 + 30 + 31 gives 90. Players
    // other than 1 have nothing, so a filler that asks for the wrong player yields zeros.
    int NumberOfHomling(int player, int type) override { return player == 1 ? type : 0; }
    // Passed on to the real manager, so the fillers see the real grouping of soldier types while
    // the counts stay artificial.
    uint8_t HomlingWarriorType(int type) override { return g_cHomlingMgr.HomlingWarriorType(type); }
};

// SetUp replaces the configuration store, the vehicle services, the selection and the local
// player, all of them global. TearDown puts the saved values back, so a test may change them
// freely. The records themselves are global too and keep what an earlier test left in them.
class HomlingRecordsFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pStore = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*m_pStore);
        m_pSavedCfg = g_pCfgMgr;
        g_pCfgMgr = m_pStore.get();
        const std::vector<uint8_t> b = homlingvalues::HomlingValuesFile(homlingvalues::GeneratedHomlingValues());
        CHomlingMgr::ReadHomlingValues(b.data(), b.size());
        m_sSavedServices = VehicleServices();
        s_vSent.clear();
        // Captures what the fillers send instead of passing it to a menu. The lambda has no
        // capture, which works because s_vSent is static. Records are noted by handle, the same
        // form that Sent() builds.
        VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* record) { s_vSent.push_back({type, InfoRecords::HandleOf(record)}); };
        CInputProcessor::m_vSelection.clear();
        m_iSavedLocal = CPlayerManager::m_iLocalPlayer;
        CPlayerManager::m_iLocalPlayer = 1;
    }
    void TearDown() override
    {
        // The selection is emptied before the units go, so it never names a destroyed unit. The
        // store itself is freed only with the fixture, after g_pCfgMgr points to the earlier one
        // again.
        CPlayerManager::m_iLocalPlayer = m_iSavedLocal;
        CInputProcessor::m_vSelection.clear();
        m_vUnits.clear();
        VehicleServices() = m_sSavedServices;
        CHomlingMgr::ClearInfo();
        g_pCfgMgr = m_pSavedCfg;
    }
    // The fixture owns the unit, and the selection gets only its id. Units are held by pointer, so
    // they stay put while the vector grows.
    void Select(int type, int health, int kind = ENTITY_KIND_HOMLING)
    {
        m_vUnits.push_back(std::make_unique<CSelected>(type, health, kind));
        CInputProcessor::m_vSelection.push_back(m_vUnits.back()->m_uId);
    }
    static std::pair<int, int> Sent(const CInfoExchange& r, uint32_t type)
    {
        return {static_cast<int>(type), InfoRecords::HandleOf(&r)};
    }

    // Shared by all tests of the fixture, hence the clearing in SetUp.
    static inline std::vector<std::pair<int, int>> s_vSent;
    std::vector<std::unique_ptr<CSelected>> m_vUnits;
    std::unique_ptr<CConfigManager> m_pStore;
    CConfigManager* m_pSavedCfg = nullptr;
    SVehicleServices m_sSavedServices;
    int m_iSavedLocal = 0;
};

TEST_F(HomlingRecordsFillTest, OnlyCarriersSelectedGiveNoSpecialistBarAndAnEmptySoldierBar)
{
    Select(1, 10);
    Select(1, 10);
    g_cSpecialistsInfo.m_iInfoKind = 77;
    HomlingRecords::FillSpecialistMenu(&g_cSpecialistsInfo, false);
    // Without a specialist the filler sends nothing, whereas the soldier filler below sends its
    // record even when all slots are empty.
    EXPECT_TRUE(s_vSent.empty());
    HomlingRecords::FillSoldierMenu(&g_cSoldierInfo, false);
    ASSERT_EQ(s_vSent.size(), 1u);
    // The second argument of the fillers picks the event: false opens the menu, true refreshes it.
    EXPECT_EQ(s_vSent[0], Sent(g_cSoldierInfo, EventType::kOpenContextMenu));
    EXPECT_EQ(g_cSoldierInfo.m_iInfoKind, 18);
    for (const SHealthSlot& s : g_cSoldierInfo.m_aSlots)
        EXPECT_EQ(s.m_iCount, 0);
    EXPECT_EQ(g_cSoldierInfo.m_iWounded, 0);
}

TEST_F(HomlingRecordsFillTest, SoldiersFillTheirLevelSlotsAndCountTheWounded)
{
    // Swordsmen of level 1 have 20 hit points at most.
    Select(29, 10);
    Select(29, 15);
    // With 25 taken as 20 this unit adds 20 to the health and nothing to the missing points.
    Select(29, 25);  // above the maximum: counts as 20
    Select(35, 15);  // a medic and an axe warrior of level 1 share slot 6
    Select(38, 15);
    Select(45, 15);
    // Were the kind not checked, slot 0 would count four units and a health of 50.
    Select(29, 5, 8);  // not a unit
    HomlingRecords::FillSoldierMenu(&g_cSoldierInfo, true);
    ASSERT_EQ(s_vSent.size(), 1u);
    EXPECT_EQ(s_vSent[0], Sent(g_cSoldierInfo, EventType::kRefreshContextMenu));
    const SHealthSlot& swords = g_cSoldierInfo.m_aSlots[0];
    EXPECT_EQ(swords.m_iCount, 3);
    EXPECT_EQ(swords.m_iHealth, 10 + 15 + 20);
    EXPECT_EQ(swords.m_iMissing, 10 + 5);
    EXPECT_EQ(g_cSoldierInfo.m_aSlots[6].m_iCount, 2);
    // Both units have 15 points; one is at its maximum and the other is 5 short of 20.
    EXPECT_EQ(g_cSoldierInfo.m_aSlots[6].m_iMissing, 0 + 5);
    EXPECT_EQ(g_cSoldierInfo.m_aSlots[10].m_iCount, 1);
    // Three swordsmen after the first wounded one, then the axe warrior.
    EXPECT_EQ(g_cSoldierInfo.m_iWounded, 3 + 1);
}

TEST_F(HomlingRecordsFillTest, SpecialistsFillTheirSlotsInTheBarsOrder)
{
    Select(1, 10);
    // Selected before the gardener but placed in a later slot: the type decides the slot, not the
    // order of selection.
    Select(48, 4);   // thief: slot 4
    Select(50, 10);  // gardener: slot 0
    HomlingRecords::FillSpecialistMenu(&g_cSpecialistsInfo, false);
    ASSERT_EQ(s_vSent.size(), 1u);
    EXPECT_EQ(s_vSent[0], Sent(g_cSpecialistsInfo, EventType::kOpenContextMenu));
    EXPECT_EQ(g_cSpecialistsInfo.m_iInfoKind, 19);
    EXPECT_EQ(g_cSpecialistsInfo.m_aSlots[0].m_iCount, 1);
    EXPECT_EQ(g_cSpecialistsInfo.m_aSlots[4].m_iHealth, 4);
    // 4 present and 6 missing make the maximum of 10.
    EXPECT_EQ(g_cSpecialistsInfo.m_aSlots[4].m_iMissing, 6);
    EXPECT_EQ(g_cSpecialistsInfo.m_bOwnLand, 0) << "no land under them";
}

TEST_F(HomlingRecordsFillTest, WithoutAViewedSectorTheBarsArriveZeroedAndInvalid)
{
    CCounts counts;
    // Stale values, so that the zeros below prove the filler resets the record.
    g_cFreeCarrierInfo.m_iCarriers = 9;
    g_cFreeCarrierInfo.m_bValid = 1;
    HomlingRecords::FillFreeCarrier(&g_cFreeCarrierInfo, false);
    EXPECT_EQ(g_cFreeCarrierInfo.m_iCarriers, 0);
    EXPECT_EQ(g_cFreeCarrierInfo.m_bValid, 0);
    EXPECT_EQ(g_cFreeCarrierInfo.m_iInfoKind, 31);
    HomlingRecords::FillSpecialistProduction(counts, &g_cHomlingProductionInfo, true);
    // The types are entered in this falling order even when the record is invalid, while the
    // counts stay 0.
    const int types[] = {50, 49, 48, 47, 46};
    for (int i = 0; i < CHomlingProductionInfo::kEntries; ++i) {
        EXPECT_EQ(g_cHomlingProductionInfo.m_aEntries[i].m_iType, types[i]);
        EXPECT_EQ(g_cHomlingProductionInfo.m_aEntries[i].m_iCount, 0);
    }
    EXPECT_EQ(g_cHomlingProductionInfo.m_bValid, 0);
    const std::vector<std::pair<int, int>> want = {Sent(g_cFreeCarrierInfo, EventType::kOpenSideBar),
                                                   Sent(g_cHomlingProductionInfo, EventType::kRefreshSideBar)};
    // Compares the order of the events too: the first call opened a side bar, the second refreshed
    // one.
    EXPECT_EQ(s_vSent, want);
    EXPECT_EQ(HomlingRecords::GetUserESInMiddleOfTheScreen(), 0);
}

TEST_F(HomlingRecordsFillTest, TheJobOverviewSumsSoldierLevelsAndSkipsOtherRecords)
{
    CCounts counts;
    HomlingRecords::FillHomlingAmount(counts, &g_cSoldierInfo, false);
    EXPECT_TRUE(s_vSent.empty()) << "another class";
    g_cHomlingStatisticInfo.Clear();
    // The overview asks by type. 30 and 36 are each the middle of three levels and stand for all
    // three, 44 and 5 count only themselves, and 0 marks an entry without a type.
    const int types[] = {1, 0, 30, 36, 44, 5};
    for (int i = 0; i < 6; ++i)
        g_cHomlingStatisticInfo.m_aEntries[i].m_iType = types[i];
    // A leftover count in the entry without a type; it has to come out as 0.
    g_cHomlingStatisticInfo.m_aEntries[1].m_iCount = 4;
    HomlingRecords::FillHomlingAmount(counts, &g_cHomlingStatisticInfo, true);
    ASSERT_EQ(s_vSent.size(), 1u);
    EXPECT_EQ(s_vSent[0], Sent(g_cHomlingStatisticInfo, EventType::kRefreshSideBar));
    const int want[] = {1, 0, 29 + 30 + 31, 35 + 36 + 37, 44, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_cHomlingStatisticInfo.m_aEntries[i].m_iCount, want[i]) << types[i];
    EXPECT_EQ(g_cHomlingStatisticInfo.m_iInfoKind, 29);
    EXPECT_EQ(g_cHomlingStatisticInfo.m_iWorkingCarriers, 1);
    EXPECT_EQ(g_cHomlingStatisticInfo.m_iSectorWorkingCarriers, 1) << "the whole player outside local view";
}

} // namespace
