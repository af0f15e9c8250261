// Temples: offerings to mana, the locked offering pile, the dialog record,
// the big temple's mana and priests, and the stored forms.
#include <gtest/gtest.h>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "logic/Magic.h"
#include "logic/MagicConfig.h"
#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/BuildingTypes.h"
#include "support/RecordLayout.h"
#include "support/SavedBytes.h"

namespace {

// Checks small and big temples by building one, advancing the world tick by tick and reading the
// counters that result. A small temple needs a priest inside before it turns offering goods into
// mana, so its tests first run 40 ticks for the priest to walk in and then fill the pile. A big
// temple needs no such wait: its mana is there as soon as it stands, and priests then appear at
// its door at intervals. Mana and the dialog record are global state, read here for player 1. The
// last test saves roles to bytes, alters version fields by hand and loads them again.
class TempleRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;
    static constexpr int kOffering = GOOD_WINE;

    // The writer writes no temples: records of its making (role, priest,
    // the small one's offering pile and job), read as the game reads them.
    void Records() override
    {
        buildinginfo::SRecord small = buildinginfo::BuildingRecord("BUILDING_SMALLTEMPLE", "HOUSE_KIND_SMALLTEMPLE", 3, 3);
        small.worker = "HOMLING_PRIEST";
        small.piles = {{2, 1, "GOOD_WINE", 1}};
        small.products = {"JOB_PRIEST_WORK"};
        buildinginfo::SRecord big = buildinginfo::BuildingRecord("BUILDING_BIGTEMPLE", "HOUSE_KIND_BIGTEMPLE", 4, 4);
        big.worker = "HOMLING_PRIEST";
        std::vector<buildinginfo::SRaceBlock> blocks;
        // Races 0, 1 and 2 get the same two records, so a lookup under any of these races finds
        // both temples.
        for (int race = 0; race < 3; ++race)
            blocks.push_back({race, {small, big}});
        buildinginfo::FillFromWriter(m_cTable, blocks);
    }
    CBuilding* SmallTemple(int delay)
    {
        Take(BUILDING_SMALLTEMPLE, delay);
        CBuilding* b = Finished(kX, kY, BUILDING_SMALLTEMPLE);
        // The priest starts idle four fields beside the temple at (30, 30), so he has to walk in;
        // tests that need him inside run the world first.
        Idle(Worker(), 34, 30);
        return b;
    }
    CBuilding* BigTemple(int delay)
    {
        Take(BUILDING_BIGTEMPLE, delay);
        return Finished(kX, kY, BUILDING_BIGTEMPLE);
    }
    int Worker() const { return WorkerOf(BUILDING_SMALLTEMPLE); }
    static CSmallTempleRole* Small(CBuilding* b) { return dynamic_cast<CSmallTempleRole*>(b->Role()); }
    static CBigTempleRole* Big(CBuilding* b) { return dynamic_cast<CBigTempleRole*>(b->Role()); }
    // The pile is looked up by its stored id on each call. The building must hold a small temple
    // role, since the result of the cast is used unchecked.
    static CPile* Offering(CBuilding* b) { return CPileMgr::PileAt(Small(b)->m_uOfferingPile); }
};

TEST_F(TempleRoleTest, TheFirstEntryGivesNoManaAndEachOfferingOne)
{
    CBuilding* b = SmallTemple(0);
    ASSERT_NE(Small(b), nullptr);
    ASSERT_NE(Offering(b), nullptr);
    Run(40);
    ASSERT_TRUE(Small(b)->m_bWorkerInside);
    // Taken with the priest inside and the pile still empty, this zero shows that entering earns
    // nothing, so the 3 mana below can come from the three offerings alone.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 0);
    Offering(b)->IncreaseUnforeseen(3);
    Run(200);
    EXPECT_EQ(m_vJobs.size(), 3u);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 3);
    EXPECT_EQ(CMagic::TotalAmountOfCollectedMana(1), 3);
    EXPECT_EQ(Offering(b)->Amount(), 0);
}

TEST_F(TempleRoleTest, TheOfferingPileIsLockedFromSendToReturn)
{
    CBuilding* b = SmallTemple(0);
    Run(40);
    Offering(b)->IncreaseUnforeseen(1);
    m_iJobTicks = 10;
    // Single ticks stop the loop on the tick that sends the job, while the lock can still be seen.
    // The limit of 200 turns a job that never comes into a failed assertion instead of an endless
    // loop.
    while (m_vJobs.empty() && m_uTick < 200)
        Run(1);
    ASSERT_EQ(m_vJobs.size(), 1u);
    // The job handed to the priest is the first product of the building's record, here
    // JOB_PRIEST_WORK.
    EXPECT_EQ(m_vJobs[0].m_iParam3, m_cTable.m_aInfos[0][BUILDING_SMALLTEMPLE].m_vProducts.at(0));
    EXPECT_TRUE(Offering(b)->m_uFlags & RoleWork::kPileLocked);
    while (m_vReturnTicks.size() < 2 && m_uTick < 400)  // the first entry, then the offering
        Run(1);
    EXPECT_FALSE(Offering(b)->m_uFlags & RoleWork::kPileLocked);
}

TEST_F(TempleRoleTest, SwitchedOffItKeepsItsWorkerAndTakesNoOffering)
{
    CBuilding* b = SmallTemple(0);
    Run(40);
    // The order matters: the priest is already inside and the pile still empty when the working
    // flag goes, so no offering can be used up before the switch.
    b->m_uFlags &= ~CBuilding::kFlagWorking;
    Offering(b)->IncreaseUnforeseen(2);
    Run(200);
    EXPECT_TRUE(Small(b)->m_bWorkerInside);
    EXPECT_TRUE(m_vJobs.empty());
    EXPECT_EQ(Offering(b)->Amount(), 2);
}

TEST_F(TempleRoleTest, TheDialogShowsTheOfferingAndTheMana)
{
    ExpectRecordLayout({
        {"worker type", RECORD_AT(CSmallTempleInfo, m_iWorkerType), 13},
        {"offering good", RECORD_AT(CSmallTempleInfo, m_uOfferingGood), 15},
        {"offering amount", RECORD_AT(CSmallTempleInfo, m_uOfferingAmount), 16},
        {"mana", RECORD_AT(CSmallTempleInfo, m_iMana), 20},
    });
    CBuilding* b = SmallTemple(0);
    Run(40);
    Offering(b)->IncreaseUnforeseen(2);
    CMagic::IncreaseMana(1, 17);
    b->m_uFlags &= ~CBuilding::kFlagWorking;
    Small(b)->FillDialog(b, false);
    const CSmallTempleInfo& r = g_cSmallTempleInfo;
    EXPECT_EQ(r.m_iInfoKind, 8);
    // Expected to be 1 although the working flag was cleared just above, so this field must not be
    // read as a copy of that flag.
    EXPECT_EQ(r.m_uSwitchedOn, 1);
    EXPECT_EQ(r.m_uConstant, 1);
    EXPECT_EQ(r.m_uWorkerPresent, 1);
    EXPECT_EQ(r.m_iWorkerType, Worker());
    EXPECT_EQ(r.m_uOfferingGood, kOffering);
    EXPECT_EQ(r.m_uOfferingAmount, 2);
    EXPECT_EQ(r.m_iMana, 17);
}

TEST_F(TempleRoleTest, ABigTempleGivesItsManaOnceAndTenPriestsOnePer31Ticks)
{
    CBuilding* b = BigTemple(0);
    ASSERT_NE(Big(b), nullptr);
    // Read before the first tick: the mana comes with the finished building, not with its priests.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), MagicConfig::ManaPerBigTemple());
    Run(32);
    EXPECT_EQ(m_cHomlings.m_iAddedAtDoor, 1);
    // 32 + 62 = 94 ticks have now passed, which covers three intervals of 31 (93 ticks), hence
    // three priests.
    Run(31 * 2);
    EXPECT_EQ(m_cHomlings.m_iAddedAtDoor, 3);
    EXPECT_EQ(m_cHomlings.m_iAddedType, WorkerOf(BUILDING_BIGTEMPLE));
    // Time for twenty more priests, so the count stops because of the limit and not because the
    // run ends.
    Run(31 * 20);
    EXPECT_EQ(m_cHomlings.m_iAddedAtDoor, CBigTempleRole::kPriests);
    EXPECT_EQ(Big(b)->m_uSent, CBigTempleRole::kPriests);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), MagicConfig::ManaPerBigTemple());
}

TEST_F(TempleRoleTest, ABlockedDoorMakesNone)
{
    CBuilding* b = BigTemple(0);
    // The door position packs x into the low 16 bits and y into the high 16 bits; WorldIdx turns
    // the pair into an index of the flag array.
    const int door = g_cWorld.WorldIdx(b->m_iDoorPos & 0xFFFF, b->m_iDoorPos >> 16);
    g_cWorld.m_pFlags->m_pData[door] |= 0x01;
    // An open door has let out three priests after 94 ticks, so 124 ticks without one show the
    // block at work. m_uSent stays 0 too: a blocked attempt does not use up a priest.
    Run(31 * 4);
    EXPECT_EQ(m_cHomlings.m_iAddedAtDoor, 0);
    EXPECT_EQ(Big(b)->m_uSent, 0);
}

TEST_F(TempleRoleTest, StoredFormsRoundTripAndOtherVersionsThrow)
{
    CBuilding* small = SmallTemple(0);
    Run(40);
    CBuilding* big = BigTemple(0);
    // A value other than the starting 0, so a count dropped on the way would change the bytes
    // compared below.
    Big(big)->m_uSent = 7;
    const auto load = [](const std::vector<uint8_t>& bytes, int kind) {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, kind));
    };
    struct SCase {
        CBuilding* b;
        size_t version;  // bytes from the end
    };
    for (const SCase c : {SCase{small, 10}, SCase{big, 5}}) {
        const int kind = c.b->Role()->GetBuildingRole();
        const std::vector<uint8_t> bytes = Stored(*c.b->Role());
        std::unique_ptr<IBuildingRole> loaded = load(bytes, kind);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Stored(*loaded), bytes);
        // One version below and one above the accepted range; just the low byte of the version is
        // overwritten.
        for (uint8_t version : {0, 3}) {
            std::vector<uint8_t> bad = bytes;
            bad[bad.size() - c.version] = version;
            EXPECT_THROW(load(bad, kind), CJ6InvalidMapException) << kind << " " << int(version);
        }
    }
    // The big temple's version 1: no count, which starts at 0.
    std::vector<uint8_t> v1 = Stored(*big->Role());
    // The count is the last byte, behind the four version bytes. Once it is removed, the version's
    // low byte moves from 5 to 4 bytes before the end.
    v1.pop_back();
    v1[v1.size() - 4] = 1;
    std::unique_ptr<IBuildingRole> old = load(v1, CBigTempleRole::kKind);
    ASSERT_NE(dynamic_cast<CBigTempleRole*>(old.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CBigTempleRole*>(old.get())->m_uSent, 0);
    v1[v1.size() - 4] = 2;
    EXPECT_THROW(load(v1, CBigTempleRole::kKind), CJ6InvalidMapException);  // version 2 without its count
}

} // namespace
