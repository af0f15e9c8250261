// The smiths: the worker cycle, the cyclic order search, the automatic
// weapon shares, the side bars and the stored form.
#include <gtest/gtest.h>

#include <memory>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "support/SavedBytes.h"
#include "logic/IBuildingMgr.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingTypes.h"

namespace {

// Sets up tool and weapon smiths with shortened pile lists and checks how their role chooses and
// paces its work. A job needs a worker, an input bar, room in the outputs and an order from the
// land's sector, and the tests supply or withhold these one at a time. Product, output pile and
// sector order share one slot number, which is what most checks compare. Some tests run ticks and
// read the recorded job and return times, others call the role directly; the automatic weapon
// choice also depends on the game's random state.
class ProductionRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    // The sectors' tool and weapon lists come from the smiths' records.
    void Records() override
    {
        // Passing false trims the records without placing a smith. All products are kept here, so
        // the sector's slots match the lists below even when a test's own smith keeps fewer.
        Smith(BUILDING_TOOLSMITH, 0, m_vTools.size(), false);
        Smith(BUILDING_WEAPONSMITH, 0, m_vWeapons.size(), false);
    }
    // A smith of the type as the writer writes it, with the case's delay,
    // and only its first products' output piles (the sector's list order)
    // and its iron-bar input pile.
    CBuilding* Smith(int type, int delay, size_t products, bool place = true)
    {
        Take(type, delay);
        // The record of each race is trimmed, so the result does not depend on the race of the
        // smith's owner.
        for (auto& race : m_cTable.m_aInfos) {
            SBuildingInfos& r = race[type];
            int kept = 0;
            size_t outputs = 0;
            for (int i = 0; i < r.m_iPileCount; ++i) {
                const SPileInfo p = r.m_aPiles[i];
                const bool output = p.m_uRoleKind == 0;
                // The counter moves only for outputs, because the right side is not evaluated for
                // other piles. With two products the third output is dropped; inputs other than
                // iron bars go too, so the material check depends on one pile.
                if ((output && outputs++ < products) || (!output && p.m_uGood == GOOD_IRONBAR))
                    r.m_aPiles[kept++] = p;
            }
            // Entries behind the new count stay in the array but are no longer part of the record.
            r.m_iPileCount = kept;
        }
        return place ? Finished(kX, kY, type) : nullptr;
    }
    // The sector of the smiths' land.
    static CEcoSector* Sector() { return SectorOf(kX + 6, kY + 6); }
    // The ticks from each of the worker's first three returns from a job to
    // his next job, a tool smith with endless orders and material.
    std::vector<int> Gaps(int delay)
    {
        CBuilding* b = Smith(BUILDING_TOOLSMITH, delay, 2);
        // Eight bars and an order that never runs out keep the jobs coming, so the gaps measure
        // the pause alone.
        Input(Role(b))->IncreaseUnforeseen(8);
        Sector()->m_vToolOrders[0] = CProductionBuildingRole::kEndless;
        Idle(WorkerOf(BUILDING_TOOLSMITH), kX + 6, kY + 6);
        Run(400);
        std::vector<int> gaps;
        // Return 0 is the arrival; the later ones end jobs.
        for (size_t i = 1; i < m_vReturnTicks.size() && i < m_vJobTicks.size() && gaps.size() < 3; ++i)
            gaps.push_back(m_vJobTicks[i] - m_vReturnTicks[i]);
        // There may be fewer than three if the worker stalls; callers compare with exactly three,
        // so that fails as well.
        return gaps;
    }
    // Gives null when the building has a role of another kind.
    static CProductionBuildingRole* Role(CBuilding* b) { return dynamic_cast<CProductionBuildingRole*>(b->Role()); }
    // Needs a smith with an input pile, as the first entry is read without a check.
    static CPile* Input(CProductionBuildingRole* r) { return CPileMgr::PileAt(r->m_vInputPiles[0]); }
    // A random state whose next draw gives r (0 to 99).
    static uint32_t StateFor(int r)
    {
        // Repeats the generator's step in 32 bits and takes the upper half modulo 100. State 1
        // gives 1812433254, whose upper half is 27655, so StateFor(55) is 1. It has to follow the
        // generator: if that changes, the weapon tests draw other numbers.
        for (uint32_t s = 1;; ++s)
            if (static_cast<int>(((s * 1812433253u + 1u) >> 16) % 100) == r)
                return s;
    }

    // The order matters: the index of a tool here is its slot in the sector's orders and in the
    // role's piles and products.
    std::vector<uint8_t> m_vTools{GOOD_AXE, GOOD_PICKAXE, GOOD_SAW, GOOD_HAMMER};
    std::vector<uint8_t> m_vWeapons{GOOD_SWORD, GOOD_BOW, GOOD_BATTLEAXE};
};

TEST_F(ProductionRoleTest, KindFourMakesTheRoleWithItsPiles)
{
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 2, 3);
    CProductionBuildingRole* r = Role(b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBuildingRole(), 4);
    EXPECT_EQ(r->m_uState, 1);
    ASSERT_EQ(r->m_vOutputPiles.size(), 3u);
    ASSERT_EQ(r->m_vInputPiles.size(), 1u);
    // The first output pile lies on the ensign, the others beside it.
    EXPECT_EQ(CPileMgr::PileAt(r->m_vOutputPiles[0])->m_iPosition, b->m_iEnsignPos);
    // Outputs and products are parallel lists, so the same index must name the same good in both.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r->m_vProducts[i], m_vTools[i]);
        EXPECT_EQ(CPileMgr::PileAt(r->m_vOutputPiles[i])->m_uBuildingId, b->m_uId);
    }
    // A need is answered with the id of the pile to deliver to, and 0 means that the good is not
    // wanted; a smith does not ask for its own product.
    EXPECT_EQ(r->GetBuildingNeed(GOOD_IRONBAR), r->m_vInputPiles[0]);
    EXPECT_EQ(r->GetBuildingNeed(m_vTools[0]), 0);
    EXPECT_EQ(r->GetPileIdWithGood(m_vTools[1]), r->m_vOutputPiles[1]);
}

// The worker back at t: with delay 2 the next job at t + 81, with delay 0
// at t + 31.
TEST_F(ProductionRoleTest, PauseAfterTheWorkersReturnLastsDelayPlusTwoTimesTwenty)
{
    // (2 + 2) * 20 makes 80 ticks, and the job goes out on the tick after.
    EXPECT_EQ(Gaps(2), std::vector<int>(3, 81));
}

TEST_F(ProductionRoleTest, WithoutDelayTheNextJobComesAfter31Ticks)
{
    // The rule for longer delays would give 41 here, so delay 0 is a case of its own, with the
    // same 31 ticks as the interval for asking for a worker.
    EXPECT_EQ(Gaps(0), std::vector<int>(3, 31));
}

TEST_F(ProductionRoleTest, WithoutAWorkerTheBuildingAsksEvery31Ticks)
{
    CWarningScope texts({});
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 0, 2);
    Run(3);  // the first update (tick 3, two slots on) finds nobody
    EXPECT_EQ(Role(b)->m_uState, 1);
    // The worker turns up just after the first request. The building does not notice him by itself
    // and calls him when it asks again, at tick 34.
    Idle(WorkerOf(BUILDING_TOOLSMITH), kX + 6, kY + 6);
    Run(60);
    EXPECT_EQ(m_vCallTicks, std::vector<int>{3 + 31});
    EXPECT_EQ(Role(b)->m_uState, 3);
}

TEST_F(ProductionRoleTest, OrderSearchStartsAfterTheLastSlotAndCountsDownButNotEndless)
{
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 0, 4);
    CProductionBuildingRole* r = Role(b);
    CEcoSector* s = Sector();
    ASSERT_NE(s, nullptr);
    // Cleared first, so that only the orders set below can be found.
    std::fill(s->m_vToolOrders.begin(), s->m_vToolOrders.end(), 0);
    // Orders only in slot 0, last slot 0: slots 1 to 3 are passed, then 0.
    s->m_vToolOrders[0] = 1;
    // The search begins one after this slot, so slot 0 is looked at last.
    r->m_uLastOrderSlot = 0;
    ASSERT_TRUE(r->HaveProductionOrder());
    EXPECT_EQ(r->m_uCurrentProduct, m_vTools[0]);
    // The order is taken off when it is chosen, not when the tool is finished, so calling the
    // search has a lasting effect.
    EXPECT_EQ(s->m_vToolOrders[0], 0);
    EXPECT_FALSE(r->HaveProductionOrder());
    // 100 stays; the search goes on cyclically.
    s->m_vToolOrders[1] = CProductionBuildingRole::kEndless;
    s->m_vToolOrders[3] = 2;
    // From slot 0 the search finds the endless slot 1, then 3, whose count goes from 2 to 1, then
    // 1 again, then 3, which falls to 0, and then only 1 is left.
    const int expect[] = {1, 3, 1, 3, 1};
    for (int slot : expect) {
        ASSERT_TRUE(r->HaveProductionOrder());
        EXPECT_EQ(r->m_uLastOrderSlot, slot);
        EXPECT_EQ(r->m_uCurrentProduct, m_vTools[static_cast<size_t>(slot)]);
    }
    EXPECT_EQ(s->m_vToolOrders[1], CProductionBuildingRole::kEndless);
    EXPECT_EQ(s->m_vToolOrders[3], 0);
}

TEST_F(ProductionRoleTest, OutputsHoldingEightTogetherWaitEvenWithAnEmptyPile)
{
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 0, 3);
    CProductionBuildingRole* r = Role(b);
    // 5 and 2 make 7, which leaves room for one. The next piece makes 8 and closes the smith,
    // though the third pile is still empty: the sum counts, not the single pile.
    CPileMgr::PileAt(r->m_vOutputPiles[0])->IncreaseUnforeseen(5);
    CPileMgr::PileAt(r->m_vOutputPiles[1])->IncreaseUnforeseen(2);
    EXPECT_TRUE(r->HaveFreeSlotForProduct(b));
    CPileMgr::PileAt(r->m_vOutputPiles[1])->IncreaseUnforeseen(1);
    EXPECT_FALSE(r->HaveFreeSlotForProduct(b));
    EXPECT_FALSE(r->HaveMaterial(b));
    // Material is judged apart from the room for products, so one bar is enough even while the
    // outputs are full.
    Input(r)->IncreaseUnforeseen(1);
    EXPECT_TRUE(r->HaveMaterial(b));
    // With a worker and orders it still sends no job.
    Sector()->m_vToolOrders[2] = 5;
    Idle(WorkerOf(BUILDING_TOOLSMITH), kX + 6, kY + 6);
    Run(200);
    EXPECT_TRUE(m_vJobTicks.empty());
    // The untouched order shows that room is checked before the order search, which would
    // otherwise take one off for a job that never starts.
    EXPECT_EQ(Sector()->m_vToolOrders[2], 5);
}

TEST_F(ProductionRoleTest, AutomaticWeaponsFollowTheShares)
{
    CBuilding* b = Smith(BUILDING_WEAPONSMITH, 0, 3);
    CProductionBuildingRole* r = Role(b);
    CEcoSector* s = Sector();
    ASSERT_NE(s, nullptr);
    // With no manual orders left, only the shares can lead to a product.
    std::fill(s->m_vWeaponOrders.begin(), s->m_vWeaponOrders.end(), 0);
    // One byte per slot, the lowest first: 30, 30 and 40 percent.
    s->SetWeaponPercentage(30u | 30u << 8 | 40u << 16);
    // Off and no orders: no job.
    s->SetWeaponAutoProduction(false);
    EXPECT_FALSE(r->HaveProductionOrder());
    s->SetWeaponAutoProduction(true);
    // The shares are added up slot by slot: slot 0 covers 0 to 29, slot 1 covers 30 to 59 and slot
    // 2 covers 60 to 99, so 75 falls to slot 2.
    g_pGameData->m_uRandomState = StateFor(75);
    r->m_uCurrentProduct = 0;
    ASSERT_TRUE(r->HaveProductionOrder());
    EXPECT_EQ(r->m_uCurrentProduct, m_vWeapons[2]);
    // The automatic choice took slot 2 but leaves the place of the cyclic order search alone.
    EXPECT_EQ(r->m_uLastOrderSlot, 0);
    // r = 20 takes slot 0; when slot 0 is full the walk goes on to slot 1.
    g_pGameData->m_uRandomState = StateFor(20);
    ASSERT_TRUE(r->HaveProductionOrder());
    EXPECT_EQ(r->m_uCurrentProduct, m_vWeapons[0]);
    CPileMgr::PileAt(r->m_vOutputPiles[0])->IncreaseUnforeseen(8);
    // Each search draws a new number, so the state is set again to repeat the draw of 20.
    g_pGameData->m_uRandomState = StateFor(20);
    ASSERT_TRUE(r->HaveProductionOrder());
    EXPECT_EQ(r->m_uCurrentProduct, m_vWeapons[1]);
    // Slot 2 full with three products: the product stays and the job starts.
    CPileMgr::PileAt(r->m_vOutputPiles[2])->IncreaseUnforeseen(8);
    // A marker value: finding it unchanged proves that no slot was chosen. Slot 2 is the last, and
    // the walk does not turn back to slot 1, although that pile has room.
    r->m_uCurrentProduct = 77;
    g_pGameData->m_uRandomState = StateFor(75);
    EXPECT_TRUE(r->HaveProductionOrder());
    EXPECT_EQ(r->m_uCurrentProduct, 77);
    // No slot chosen and no product yet: no job.
    r->m_uCurrentProduct = 0;
    g_pGameData->m_uRandomState = StateFor(75);
    // A current product of 0 counts as none, so there is nothing to fall back on.
    EXPECT_FALSE(r->HaveProductionOrder());
}

TEST_F(ProductionRoleTest, SideBarsShowProductsAmountsOrdersAndShares)
{
    CBuilding* b = Smith(BUILDING_WEAPONSMITH, 0, 3);
    CProductionBuildingRole* r = Role(b);
    CEcoSector* s = Sector();
    s->m_vWeaponOrders[1] = 4;
    s->SetWeaponPercentage(30u | 30u << 8 | 40u << 16);
    s->SetWeaponAutoProduction(true);
    CPileMgr::PileAt(r->m_vOutputPiles[2])->IncreaseUnforeseen(3);
    r->FillWeaponSideBar(&g_cWeaponSideBarInfo, false);
    // A reference to the shared record, so the checks read what the call above has written.
    const CWeaponSideBarInfo& w = g_cWeaponSideBarInfo;
    EXPECT_EQ(w.m_iInfoKind, 11);
    EXPECT_EQ(w.m_bAutoProduction, 1);
    EXPECT_EQ(w.m_aSlots[1].m_iOrders, 4);
    EXPECT_EQ(w.m_aSlots[2].m_iAmount, 3);
    EXPECT_EQ(w.m_aSlots[2].m_uShare, 40);
    EXPECT_EQ(w.m_aSlots[0].m_uGood, m_vWeapons[0]);
    r->FillDialog(b, false);
    const CResourceUpgradeInfo& d = g_cResourceUpgradeInfo;
    EXPECT_EQ(d.m_iInfoKind, 3);
    EXPECT_EQ(d.m_uBuildingType, BUILDING_WEAPONSMITH);
    EXPECT_EQ(d.m_uConstant, 1);
    EXPECT_EQ(d.m_uSwitchedOn, 1);
    EXPECT_EQ(d.m_aInputs[0].m_uGood, GOOD_IRONBAR);
    EXPECT_EQ(d.m_aOutputs[2].m_uAmount, 3);
    // The smith has three products, so the fourth output entry stays empty, with good 0.
    EXPECT_EQ(d.m_aOutputs[3].m_uGood, 0);
}

TEST_F(ProductionRoleTest, ToolSideBarShowsEachSlot)
{
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 0, 3);
    CProductionBuildingRole* r = Role(b);
    Sector()->m_vToolOrders[2] = CProductionBuildingRole::kEndless;
    CPileMgr::PileAt(r->m_vOutputPiles[0])->IncreaseUnforeseen(2);
    r->FillToolSideBar(&g_cAddToolSideBarInfo, true);
    const CAddToolSideBarInfo& t = g_cAddToolSideBarInfo;
    EXPECT_EQ(t.m_iInfoKind, 12);
    EXPECT_EQ(t.m_aSlots[0].m_uGood, m_vTools[0]);
    EXPECT_EQ(t.m_aSlots[0].m_iAmount, 2);
    EXPECT_EQ(t.m_aSlots[2].m_iOrders, 100);
    // The sector knows four tools, but the bar shows the smith's own three piles and leaves the
    // last slot empty.
    EXPECT_EQ(t.m_aSlots[3].m_uGood, 0);
    // The logic opens the bar by its GUI id through the installed manager.
    g_cAddToolSideBarInfo.Clear();
    // The record was cleared above, so the values checked next can only come from this second way
    // in, which finds the smith by its building id.
    ASSERT_NE(g_pBuildingMgr, nullptr);
    g_pBuildingMgr->FillSideBar(456, &g_cAddToolSideBarInfo, false, b->m_uId);
    EXPECT_EQ(t.m_iInfoKind, 12);
    EXPECT_EQ(t.m_aSlots[0].m_iAmount, 2);
}

TEST_F(ProductionRoleTest, StoredFormRoundTripsAndRefusesOtherVersionsAndCounts)
{
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 0, 3);
    CProductionBuildingRole* r = Role(b);
    // Set away from their starting values, so that a field left out of the stored form would show.
    r->m_uCurrentProduct = m_vTools[1];
    r->m_uLastOrderSlot = 2;
    const std::vector<uint8_t> bytes = Stored(*r);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, CProductionBuildingRole::kKind));
    ASSERT_NE(dynamic_cast<CProductionBuildingRole*>(loaded.get()), nullptr);
    EXPECT_EQ(Stored(*loaded), bytes);
    EXPECT_EQ(static_cast<CProductionBuildingRole&>(*loaded).m_vOutputPiles, r->m_vOutputPiles);
    EXPECT_EQ(static_cast<CProductionBuildingRole&>(*loaded).m_uLastOrderSlot, 2);
    // The own part: version, two bytes, 3 outputs, 1 input, 3 products.
    const size_t own = bytes.size() - (4 + 2 + 4 + 3 * 2 + 4 + 2 + 4 + 3);
    struct SDamage {
        size_t at;
        uint8_t value;
    };
    // Version 1 and 3; 11 output piles; 2 products for 3 outputs.
    for (const SDamage d : {SDamage{own, 1}, SDamage{own, 3}, SDamage{own + 6, 11}, SDamage{own + 22, 2}}) {
        std::vector<uint8_t> bad = bytes;
        // Changing the lowest byte is enough, since the counts are small and stored with that byte
        // first.
        bad[d.at] = d.value;
        CJ6MemChunk c;
        c.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        // The delete frees the role if loading wrongly succeeds, so a failed check does not leak.
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(c, CProductionBuildingRole::kKind), CJ6InvalidMapException)
            << d.at;
    }
}

TEST_F(ProductionRoleTest, ALoadedSmithMustHaveTheRecordsPilesOfItsOwn)
{
    CBuilding* b = Smith(BUILDING_TOOLSMITH, 0, 3);
    // Only trims the weapon smith's record. The building is placed separately, because the helper
    // would put it on the spot the tool smith already holds.
    Smith(BUILDING_WEAPONSMITH, 0, 3, false);
    CBuilding* other = Finished(kX, kY + 10, BUILDING_WEAPONSMITH);
    CProductionBuildingRole* r = Role(b);
    // Copies for undoing the damage, which is done on the living role so that it can be stored.
    const std::vector<uint16_t> outputs = r->m_vOutputPiles, inputs = r->m_vInputPiles;
    const std::vector<uint8_t> products = r->m_vProducts;
    struct SCase {
        const char* what;
        void (*damage)(CProductionBuildingRole& role, const CProductionBuildingRole& other);
        bool loads;
    };
    for (const SCase& c : {
             SCase{"as stored", [](CProductionBuildingRole&, const CProductionBuildingRole&) {}, true},
             SCase{"an output fewer",
                   [](CProductionBuildingRole& s, const CProductionBuildingRole&) {
                       s.m_vOutputPiles.pop_back();
                       // The product goes with its pile. With unequal counts the load itself would
                       // refuse the bytes, and the comparison with the record would not be
                       // reached.
                       s.m_vProducts.pop_back();
                   },
                   false},
             SCase{"no input", [](CProductionBuildingRole& s, const CProductionBuildingRole&) { s.m_vInputPiles.clear(); },
                   false},
             SCase{"another smith's pile",
                   [](CProductionBuildingRole& s, const CProductionBuildingRole& o) {
                       // The pile exists and its id reads well, but it belongs to the other
                       // building.
                       s.m_vOutputPiles[1] = o.m_vOutputPiles[1];
                   },
                   false},
             SCase{"a pile that could not be made",
                   [](CProductionBuildingRole& s, const CProductionBuildingRole&) { s.m_vInputPiles[0] = 0; }, true},
         }) {
        c.damage(*r, *Role(other));
        const std::vector<uint8_t> bytes = Stored(*r);
        // Put back before anything is checked, so each case starts from the full lists and the
        // smith on the map stays whole.
        r->m_vOutputPiles = outputs;
        r->m_vInputPiles = inputs;
        r->m_vProducts = products;
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, CProductionBuildingRole::kKind));
        // Loading succeeds in each case, even the damaged ones, because the bytes agree among
        // themselves. Only PostLoadInit gets the building and can compare the piles with its
        // record.
        ASSERT_NE(loaded, nullptr) << c.what;
        if (c.loads)
            EXPECT_NO_THROW(loaded->PostLoadInit(b)) << c.what;
        else
            EXPECT_THROW(loaded->PostLoadInit(b), CJ6InvalidMapException) << c.what;
    }
}

} // namespace
