/*
 * Exercises a sector of the economy and the manager that finds sectors by id: idle and offer
 * lists, clamped orders, storage registrations, good requests and the stored form. A sector made
 * with new enters g_cESMgr from its constructor, and the manager's Clear deletes it, so the tests
 * keep plain pointers that are dead after Clear. A sector reloaded with world index -1 has no id
 * and stays out of the manager, so those tests own it through a unique_ptr. The stored form is
 * tested by editing saved bytes at offsets counted from the sector's signature. The game-load test
 * goes further and sends sectors through whole save files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "EconomyTestSupport.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiles.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EconomyInstall.h"
#include "logic/InfoRecords.h"
#include "main/GameRun.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/RaceTypes.h"
#include "support/SavedBytes.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace {

// Adds a small fake map to the economy fixture, plus helpers that find and reload a stored sector.
// The map matters because a loading sector takes its id from the tile at its stored world index.
class EcoSectorTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        SetUpSectorClasses();
        // Player 2 becomes a viking before any sector exists, because the constructor picks the
        // weapon goods and shares by race.
        CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_VIKING;
    }
    void TearDown() override
    {
        // The static pointer may aim into m_vTileIds, which dies with the fixture, so it is
        // dropped before the base teardown.
        ITiling::m_pTileIds[0] = nullptr;
        EconomyTest::TearDown();
    }
    // Reads a stored sector back through the class registry.
    static CEcoSector* Reload(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return CPersistence::NewAs<CEcoSector>(in);
    }
    // Offset of the sector's own signature in its stored form.
    static size_t FieldsAt(const std::vector<uint8_t>& b)
    {
        // Writing the bound as i + 4 <= size keeps it right for buffers under four bytes, where
        // size - 4 would wrap around. The scan moves byte by byte, so the signature needs no
        // alignment.
        for (size_t i = 0; i + 4 <= b.size(); ++i)
            if (ByteOrder::GetLE32(&b[i]) == CEcoSector::kSignature)
                return i;
        return 0;
    }
    // Points element 0 of the map at a tile of eco-sector id.
    void PutSectorAtElement(int element, int id)
    {
        // 64 * 64 elements cover the test map. All refer to tile 0 except the chosen one, which
        // refers to tile 100 and so carries the id.
        m_vTileIds.assign(64 * 64, 0);
        m_vTileIds[static_cast<size_t>(element)] = 100;
        CTiles::m_cTiles[100].m_uType = 0;
        CTiles::m_cTiles[100].m_uEcoSector = static_cast<uint16_t>(id);
        // The pointer is taken after assign, which may move the vector's storage.
        ITiling::m_pTileIds[0] = m_vTileIds.data();
    }
    // Backs ITiling::m_pTileIds[0] after PutSectorAtElement, so it must stay alive and unresized
    // while a test reads the map.
    std::vector<unsigned short> m_vTileIds;
};

TEST_F(EcoSectorTest, IdleListsFollowAReferenceListAndTheOfferedFlag)
{
    constexpr int kUnits = 40;
    std::vector<CListEntity*> units;
    // Types cycle through 0, 1 and 2, so 40 units fill three lists of 14, 13 and 13 candidates.
    for (int i = 0; i < kUnits; ++i)
        units.push_back(Unit(1, i % 3));
    CEcoSector* s = new CEcoSector(1, 7);
    // Plain reference lists, one per type, kept in the order the sector's own lists should have.
    std::list<int> model[3];
    // The fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(25);
    for (int step = 0; step < 10000; ++step) {
        CListEntity* u = units[random() % kUnits];
        const int type = u->m_uType;
        auto it = std::find(model[type].begin(), model[type].end(), u->m_uId);
        // The coin toss ignores whether the unit is already listed. Offering a member and
        // withdrawing a non-member therefore come up too, and both must leave the lists alone.
        if (random() % 2) {
            s->SetHomlingOffer(type, u->m_uId);
            // New members go to the front because the sector links at the head of its list.
            if (it == model[type].end())
                model[type].push_front(u->m_uId);
        } else {
            s->GetHomlingOutOfOffer(u->m_uId);
            if (it != model[type].end())
                model[type].erase(it);
        }
        // The full comparison is costly, so it runs at steps 0, 97, 194 up to 9991. Step 9999 is
        // no multiple of 97 and is named to cover the final state.
        if (step % 97 == 0 || step == 9999) {
            for (int t = 0; t < 3; ++t) {
                std::vector<int> walked;
                // The list runs through the entities themselves: m_uClassValue2 holds the next id
                // and 0 ends the chain.
                for (int id = s->GetHomlingOffer(t); id; id = static_cast<CListEntity*>(CMapObjectMgr::GetEntity(id))->m_uClassValue2)
                    walked.push_back(id);
                ASSERT_EQ(walked, std::vector<int>(model[t].begin(), model[t].end())) << step;
            }
            for (CListEntity* e : units) {
                // The offered flag must agree with real membership for all units, including those
                // that were just unlinked.
                const bool member = std::find(model[e->m_uType].begin(), model[e->m_uType].end(), e->m_uId) != model[e->m_uType].end();
                ASSERT_EQ((e->m_uFlags & ENTITY_FLAG_OFFERED) != 0, member) << step;
            }
            ASSERT_TRUE(s->CheckInvariants());
        }
    }
    // Linking a member again, even under another type, changes nothing.
    const int head = s->GetHomlingOffer(0);
    // The random run may leave list 0 empty, and then there is no member to link twice.
    if (head) {
        // An entity has a single next link, so putting a type 0 member into list 1 as well would
        // tie the two lists together.
        s->SetHomlingOffer(1, head);
        EXPECT_EQ(s->GetHomlingOffer(0), head);
        EXPECT_TRUE(s->CheckInvariants());
    }
}

TEST_F(EcoSectorTest, NearestHomlingSkipsBusyUnitsAndKeepsTheFirstOfEqualDistance)
{
    CEcoSector* s = new CEcoSector(1, 1);
    // With no candidates the answer is 0, the id that stands for no entity.
    EXPECT_EQ(s->GetNearestHomling(1, 10, 10), 0);
    // Seen from (10, 10), this unit is 1 away, the next one 4, and the last two 2 each on opposite
    // sides.
    CListEntity* busyNear = Unit(1, 1, 10, 11);
    CListEntity* farther = Unit(1, 1, 10, 14);
    CListEntity* tieA = Unit(1, 1, 12, 10);
    CListEntity* tieB = Unit(1, 1, 8, 10);
    for (CListEntity* e : {busyNear, farther, tieA, tieB})
        s->SetHomlingOffer(1, e->m_uId);
    // Being listed is not enough: the unit at distance 4 wins while the nearer three lack the idle
    // flag.
    farther->m_uFlags |= ENTITY_FLAG_IDLE;
    EXPECT_EQ(s->GetNearestHomling(1, 10, 10), farther->m_uId);
    // Now two idle units at distance 2 beat the one at 4, and list order has to settle the tie.
    tieA->m_uFlags |= ENTITY_FLAG_IDLE;
    tieB->m_uFlags |= ENTITY_FLAG_IDLE;
    // The list is newest first: tieB comes before tieA.
    EXPECT_EQ(s->GetNearestHomling(1, 10, 10), tieB->m_uId);
    EXPECT_TRUE(s->HaveFreeCarrier());
}

TEST_F(EcoSectorTest, OfferListsCountTheirPilesAndUnlinkByThePilesGood)
{
    CEcoSector* s = new CEcoSector(1, 1);
    CListEntity* a = Unit(16, 0);
    CListEntity* b = Unit(16, 0);
    a->m_iGood = b->m_iGood = GOOD_BOARD;
    // NrOfGoods sums the amounts of the listed piles, here 3 + 5 = 8, not the number of piles.
    a->m_uAmount = 3;
    b->m_uAmount = 5;
    s->SetGoodOffer(GOOD_BOARD, a->m_uId);
    s->SetGoodOffer(GOOD_BOARD, b->m_uId);
    EXPECT_EQ(s->NrOfGoods(GOOD_BOARD), 8);
    // The good passed here is wrong on purpose. The pile holds boards, so it must leave the board
    // list, and the head falls back to a with its 3 boards.
    s->GetPileOutOfOffer(GOOD_STONE, b->m_uId);
    EXPECT_EQ(s->GetGoodOffer(GOOD_BOARD), a->m_uId);
    EXPECT_EQ(b->m_uFlags & ENTITY_FLAG_OFFERED, 0u);
    EXPECT_EQ(s->NrOfGoods(GOOD_BOARD), 3);
}

TEST_F(EcoSectorTest, OrdersWishesAndReserveFollowTheirRules)
{
    CEcoSector* s = new CEcoSector(1, 1);
    // The count of 3 under the key 1, 48 is what later stops the wish of -200 for type 48 at -3.
    m_cHomlings.m_mCounts = {{{1, 48}, 3}};
    // All steps work on one sector in table order, so a wanted value often builds on earlier
    // steps. Soldier orders go 30, 60, 90 and then 100, since 120 is cut to the upper limit.
    // Inserting or moving a step changes what follows.
    struct SStep {
        const char* what;
        // May hold several calls when a limit depends on a count. With 20 carriers a reserve of 5
        // + 3 gives 8; after 13 leave, 8 + 3 = 11 is held at the 7 that remain.
        std::function<void()> change;
        // May read another key than the one changed. Type 38 is read back through 35 because they
        // share a slot, and type 61 acts on other slots: 0 clears them, while 5 leaves them as
        // they were.
        std::function<int()> read;
        // Wishes show the clamping: 100 becomes 99, then 99 - 200 stops at -3, and -3 + 5 gives 2.
        // A change of 0 resets the wish. Homling counts stay within 0 and 65535, and goods 0 and
        // 38 are ignored.
        int want;
    } const steps[] = {
        {"soldier +30", [&] { s->TakeSoldierOrder(29, 30); }, [&] { return s->SoldierOrder(29); }, 30},
        {"soldier +30", [&] { s->TakeSoldierOrder(29, 30); }, [&] { return s->SoldierOrder(29); }, 60},
        {"soldier +30", [&] { s->TakeSoldierOrder(29, 30); }, [&] { return s->SoldierOrder(29); }, 90},
        {"soldier +30", [&] { s->TakeSoldierOrder(29, 30); }, [&] { return s->SoldierOrder(29); }, 100},
        {"soldier -200", [&] { s->TakeSoldierOrder(29, -200); }, [&] { return s->SoldierOrder(29); }, 0},
        {"soldier 100", [&] { s->TakeSoldierOrder(44, 100); }, [&] { return s->SoldierOrder(44); }, 100},
        {"shared slot", [&] { s->TakeSoldierOrder(38, 5); }, [&] { return s->SoldierOrder(35); }, 5},
        {"61 with 5", [&] { s->TakeSoldierOrder(61, 5); }, [&] { return s->SoldierOrder(44); }, 100},
        {"61 with 0", [&] { s->TakeSoldierOrder(61, 0); }, [&] { return s->SoldierOrder(44) + s->SoldierOrder(35); }, 0},
        {"no slot", [&] { s->TakeSoldierOrder(1, 50); }, [&] { return s->SoldierOrder(1); }, 0},
        {"weapon", [&] { s->TakeWeaponOrder(GOOD_BOW, 40); }, [&] { return s->WeaponOrder(GOOD_BOW); }, 40},
        {"weapon not made", [&] { s->TakeWeaponOrder(GOOD_BLOWGUN, 40); }, [&] { return s->WeaponOrder(GOOD_BLOWGUN); }, 0},
        {"tool", [&] { s->TakeToolOrder(GOOD_HAMMER, 100); }, [&] { return s->ToolOrder(GOOD_HAMMER); }, 100},
        {"reserve -10", [&] { s->ChangeMinMaxValues(1, -10); }, [&] { return static_cast<int>(s->m_uCarrierReserve); }, 5},
        {"reserve +2000", [&] { s->ChangeMinMaxValues(1, 2000); }, [&] { return static_cast<int>(s->m_uCarrierReserve); }, 999},
        {"20 carriers", [&] { s->m_uCarrierReserve = 5; s->ChangeNrOfHomling(1, 20); s->ChangeMinMaxValues(1, 3); },
         [&] { return static_cast<int>(s->m_uCarrierReserve); }, 8},
        {"7 carriers", [&] { s->ChangeNrOfHomling(1, -13); s->ChangeMinMaxValues(1, 3); },
         [&] { return static_cast<int>(s->m_uCarrierReserve); }, 7},
        {"wish 100", [&] { s->ChangeSpecialistWish(48, 100); }, [&] { return s->SpecialistWishes(48); }, 99},
        {"wish -200", [&] { s->ChangeSpecialistWish(48, -200); }, [&] { return s->SpecialistWishes(48); }, -3},
        {"wish +5", [&] { s->ChangeSpecialistWish(48, 5); }, [&] { return s->SpecialistWishes(48); }, 2},
        {"wish 0", [&] { s->ChangeSpecialistWish(48, 0); }, [&] { return s->SpecialistWishes(48); }, 0},
        {"diggers -9", [&] { s->ChangeNrOfHomling(2, 4); s->ChangeMinMaxValues(2, -9); }, [&] { return s->WorkerDeltaAmount(2); }, -4},
        {"builders 100", [&] { s->ChangeMinMaxValues(3, 100); }, [&] { return s->WorkerDeltaAmount(3); }, 99},
        {"extra reserve", [&] { s->SetExtraMinCarrierForRecruitment(150); }, [&] { return static_cast<int>(s->m_iExtraCarrierReserve); }, 99},
        {"count floor", [&] { s->ChangeNrOfHomling(5, -3); }, [&] { return s->NrOfHomling(5); }, 0},
        {"count ceiling", [&] { s->ChangeNrOfHomling(5, 70000); }, [&] { return s->NrOfHomling(5); }, 65535},
        {"goods floor", [&] { s->ChangeNumberOfGoodsPile(GOOD_LOG, -4); }, [&] { return s->GetNumberOfGoods(GOOD_LOG, STATISTIC_GOOD_PILE); }, 0},
        {"goods both", [&] { s->ChangeNumberOfGoodsPile(GOOD_LOG, 4); s->ChangeNumberOfGoodsCarrier(GOOD_LOG, 2); },
         [&] { return s->GetNumberOfGoods(GOOD_LOG, STATISTIC_GOOD_ALL); }, 6},
        {"good 0", [&] { s->ChangeNumberOfGoodsPile(0, 4); }, [&] { return s->GetNumberOfGoods(0, STATISTIC_GOOD_ALL); }, 0},
        {"good 38", [&] { s->ChangeNumberOfGoodsPile(38, 4); }, [&] { return s->GetNumberOfGoods(38, STATISTIC_GOOD_PILE); }, 0},
        {"on order floor", [&] { s->ResetCarrierNextHomlingTypeAndDecrementOrder(1); }, [&] { return static_cast<int>(s->m_uCarriersOnOrder); }, 0},
    };
    for (const SStep& step : steps) {
        step.change();
        // A failed step does not stop the loop. As state carries over, later failures may just
        // follow from the first one reported.
        EXPECT_EQ(step.read(), step.want) << step.what;
    }
}

TEST_F(EcoSectorTest, WeaponSharesComeFromTheSideBarDefaults)
{
    CEcoSector* roman = new CEcoSector(1, 1);
    // Three weapons cannot share 100 evenly, so the first takes the spare point: 34 + 33 + 33.
    EXPECT_EQ(roman->m_vWeaponShares, (std::vector<uint8_t>{34, 33, 33}));
    EXPECT_EQ(roman->m_vWeaponGoods, (std::vector<uint8_t>{GOOD_SWORD, GOOD_BOW, GOOD_BATTLEAXE}));
    EXPECT_EQ(roman->m_vToolGoods, (std::vector<uint8_t>{GOOD_AXE, GOOD_HAMMER}));
    CEcoSector* viking = new CEcoSector(2, 2);
    EXPECT_EQ(viking->m_vWeaponShares, (std::vector<uint8_t>{25, 25, 25, 25}));
    EXPECT_EQ(g_cWeaponSideBarInfo.m_aSlots[3].m_uShare, 25);
    // One byte per weapon, lowest byte first: 0x28, 0x1E, 0x14 and 0x0A are 40, 30, 20 and 10,
    // together 100.
    viking->SetWeaponPercentage(0x0A141E28u);
    EXPECT_EQ(viking->m_vWeaponShares, (std::vector<uint8_t>{0x28, 0x1E, 0x14, 0x0A}));
    // The same value on a sector with three weapons drops the top byte, so index 3 reads 0 instead
    // of 10.
    roman->SetWeaponPercentage(0x0A141E28u);
    EXPECT_EQ(roman->WeaponPercentage(2), 0x14);
    EXPECT_EQ(roman->WeaponPercentage(3), 0);
}

TEST_F(EcoSectorTest, StorageRegistrationsAreUniqueAndRemovedBySwap)
{
    CEcoSector* s = new CEcoSector(1, 1);
    // Registering returns 1 when an entry was added and 0 when the same pair was already there.
    EXPECT_EQ(s->RegisterGoodStorage(10, GOOD_BREAD), 1);
    EXPECT_EQ(s->RegisterGoodStorage(10, GOOD_BREAD), 0);
    EXPECT_EQ(s->RegisterGoodStorage(11, GOOD_FISH), 1);
    EXPECT_EQ(s->RegisterGoodStorage(12, GOOD_MEAT), 1);
    // Entries 10, 11 and 12 sit at indexes 0, 1 and 2. Removal moves the last one into the gap, so
    // indexes do not survive an unregister call.
    EXPECT_EQ(s->UnregisterGoodStorage(10, GOOD_BREAD), 1);
    EXPECT_EQ(s->GetRegisteredGoodStorage(12, GOOD_MEAT), 0);  // the last took the place
    EXPECT_EQ(s->GetRegisteredGoodStorage(10, GOOD_BREAD), -1);
    EXPECT_EQ(s->UnregisterGoodStorage(10, GOOD_BREAD), 0);
    // Free piles are keyed by position alone, and storage piles by position and good. The lists
    // are separate, which is why the storage pile below gets index 0 again.
    EXPECT_EQ(s->RegisterFreeStoragePile(3, 4), 1);
    EXPECT_EQ(s->RegisterFreeStoragePile(3, 4), 0);
    EXPECT_EQ(s->RegisterGoodStoragePile(3, 5, GOOD_LOG), 1);
    EXPECT_EQ(s->GetRegisteredGoodStoragePile(3, 5, GOOD_LOG), 0);
    s->ClearAllStorageRegistrations();
    EXPECT_EQ(s->GetRegisteredFreeStoragePile(3, 4), -1);
    // With no pile registered, 0 is returned, unlike the index lookups, which use -1 for nothing
    // found.
    EXPECT_EQ(s->GetFullPile(GOOD_LOG), 0);
}

TEST_F(EcoSectorTest, CleanUpBuildingNeedRemovesEveryQueuedRequest)
{
    CEcoSector* s = new CEcoSector(1, 1);
    // Boards are requested twice, so cleaning up must go on after the first match in a queue.
    for (int good : {GOOD_BOARD, GOOD_BOARD, GOOD_STONE})
        s->RequestGood(77, good);
    s->RequestGood(78, GOOD_BOARD);
    TraceCapture trace;
    s->CleanUpBuildingNeed(77);
    // Stops the test here if the queue has another size, because the next line reads its first
    // element.
    ASSERT_EQ(s->m_cRequests.Size(GOOD_BOARD), 1u);
    EXPECT_EQ(s->m_cRequests.Of(GOOD_BOARD)[0], 78);
    EXPECT_TRUE(s->m_cRequests.Empty(GOOD_STONE));
    // Three requests of building 77 were queued, two for boards and one for stone, and each
    // removal writes its own trace line.
    EXPECT_EQ(std::count(trace.Lines().begin(), trace.Lines().end(), "CleanUpBuildingNeed  erase building 77"), 3);
}

TEST_F(EcoSectorTest, SectorsRegisterWithSerialsAndTheManagerClears)
{
    CEcoSector* a = new CEcoSector(1, 3);
    CEcoSector* b = new CEcoSector(1, 9);
    // Serials count up from 0x10000000 in order of construction and do not depend on the ids 3 and
    // 9.
    EXPECT_EQ(a->m_iSerial, 0x10000000);
    EXPECT_EQ(b->m_iSerial, 0x10000001);
    EXPECT_EQ(g_cESMgr.GetEcoSector(9), b);
    EXPECT_EQ(g_cESMgr.m_iHighestId, 9);
    // Slot 3 is taken by a, so registration fails rather than replacing it.
    EXPECT_FALSE(g_cESMgr.RegisterEcoSector(3, b, false));
    EXPECT_FALSE(g_cESMgr.RegisterEcoSector(16384, b, false));
    g_cESMgr.Clear();
    EXPECT_EQ(g_cESMgr.GetEcoSector(3), nullptr);
    // Clear also restarts the serials, so the next sector gets the first number again.
    EXPECT_EQ(g_cESMgr.m_iNextSerial, 0x10000000);
}

TEST_F(EcoSectorTest, ClearDeletesTheSectorOfTheLastSlot)
{
    // The highest valid index shows that Clear's loop reaches the end of the table.
    new CEcoSector(1, CEcoSectorMgr::kSlots - 1);
    g_cESMgr.Clear();
    EXPECT_EQ(g_cESMgr.GetEcoSector(CEcoSectorMgr::kSlots - 1), nullptr);
    EXPECT_EQ(g_cESMgr.m_iHighestIdEver, 0);
}

TEST_F(EcoSectorTest, StoredSectorRoundTripsByteForByte)
{
    CEcoSector* s = new CEcoSector(2, 5);
    s->ChangeNrOfHomling(1, 12);
    // A bare number with no entity behind it is fine here: reading a sector does not check list
    // heads, CheckListHeads does.
    s->m_aIdleHead[4] = 321;
    s->RequestGood(40, GOOD_WATER);
    s->RequestGood(41, GOOD_WATER);
    // An empty inner list before a filled one shows that the position of the lists is kept as well
    // as their contents.
    s->m_vFullStoragePiles = {{}, {7, 8}};
    s->TakeWeaponOrder(GOOD_BLOWGUN, 20);
    s->TakeToolOrder(GOOD_SAW, 100);
    s->m_aDeliveries[41] = 9;
    s->m_iReserved = -4;
    // The sector was built with id 5, but the map has 44 at element 130. The reloaded sector must
    // report 44, so its id comes from the map and not from the stored bytes.
    PutSectorAtElement(130, 44);
    s->SetWorldIdxForStore(130);
    const std::vector<uint8_t> stored = Stored(*s);
    // Storing uses up the world index, so it has to be set again before each further store.
    EXPECT_EQ(s->m_iWorldIdxForStore, -1);
    // Deletes s and empties the registry before the copy registers itself.
    g_cESMgr.Clear();
    CEcoSector* back = Reload(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_uId, 44);
    EXPECT_EQ(g_cESMgr.GetEcoSector(44), back);
    EXPECT_EQ(back->m_iSerial, 0x10000000);  // no new serial
    // Without this the second store would write -1 as world index, and the bytes would differ.
    back->SetWorldIdxForStore(130);
    EXPECT_EQ(Stored(*back), stored);
}

TEST_F(EcoSectorTest, ArraysOfOtherLengthsAndIgnoredSignaturesLoad)
{
    CEcoSector* s = new CEcoSector(1, 5);
    // Each slot gets its own value, type t holding t + 1, so a shifted read shows up at once.
    for (int t = 0; t < CEcoSector::kHomlingTypes; ++t)
        s->ChangeNrOfHomling(t, t + 1);
    // Soldier orders are stored after the counts, so reading 7 back proves the loader stayed in
    // step.
    s->TakeSoldierOrder(44, 7);
    std::vector<uint8_t> stored = Stored(*s);
    const size_t at = FieldsAt(stored);
    const size_t counts = at + 36;  // Homling counts: size, count, values
    ASSERT_EQ(ByteOrder::GetLE32(&stored[counts + 4]), 61u);

    std::vector<uint8_t> shortForm = stored;
    PutLE32(shortForm, counts + 4, 60);
    // Values take two bytes, so dropping the 61st removes bytes 120 and 121 of the value block.
    shortForm.erase(shortForm.begin() + static_cast<long>(counts + 8 + 60 * 2), shortForm.begin() + static_cast<long>(counts + 8 + 61 * 2));
    PutLE32(shortForm, at, 0);  // signatures are not checked
    PutLE32(shortForm, shortForm.size() - 4, 0);
    std::vector<uint8_t> longForm = stored;
    PutLE32(longForm, counts + 4, 63);
    // Four extra bytes are two more values, matching the raised count of 63. The loader must read
    // past them and keep its own 61.
    longForm.insert(longForm.begin() + static_cast<long>(counts + 8 + 61 * 2), {1, 2, 3, 4});

    std::unique_ptr<CEcoSector> shortBack(Reload(shortForm));
    EXPECT_EQ(shortBack->NrOfHomling(59), 60);
    // The slot missing from the shorter array reads 0.
    EXPECT_EQ(shortBack->NrOfHomling(60), 0);
    EXPECT_EQ(shortBack->SoldierOrder(44), 7);
    EXPECT_EQ(shortBack->m_uId, 0);  // world index -1: no id, not registered
    std::unique_ptr<CEcoSector> longBack(Reload(longForm));
    EXPECT_EQ(longBack->NrOfHomling(60), 61);
    EXPECT_EQ(longBack->SoldierOrder(44), 7);
    // The tool goods lie near the end of the stored form, which shows that everything before them
    // was read at the right length.
    EXPECT_EQ(longBack->m_vToolGoods, s->m_vToolGoods);
}

TEST_F(EcoSectorTest, DamagedSectorsAreRefused)
{
    CEcoSector* s = new CEcoSector(1, 5);
    const std::vector<uint8_t> stored = Stored(*s);
    const size_t at = FieldsAt(stored);
    // Skips the 36 bytes before the first array, two arrays of 61 values and one of 38, each with
    // an 8 byte head: 36 + 260 + 84 = 380. A new field before the requests moves this offset.
    const size_t requests = at + 36 + (8 + 61 * 2) * 2 + (8 + 38 * 2);
    ASSERT_EQ(ByteOrder::GetLE32(&stored[requests]), 0u);
    struct {
        const char* what;
        // Edits a fresh copy of the good bytes, so no damage carries over to the next case.
        std::function<void(std::vector<uint8_t>&)> damage;
    } const cases[] = {
        {"version 5", [&](std::vector<uint8_t>& b) { PutLE32(b, at + 4, 5); }},
        {"player 0", [&](std::vector<uint8_t>& b) { b[at + 16] = 0; }},
        {"player 9", [&](std::vector<uint8_t>& b) { b[at + 16] = 9; }},
        {"off the map", [&](std::vector<uint8_t>& b) { PutLE32(b, at + 32, 64 * 64); }},
        {"below -1", [&](std::vector<uint8_t>& b) { PutLE32(b, at + 32, 0xFFFFFFFEu); }},
        {"huge request queue", [&](std::vector<uint8_t>& b) { PutLE32(b, requests, 0x40000000u); }},
        {"huge array", [&](std::vector<uint8_t>& b) { PutLE32(b, at + 40, 0x7FFFFFFFu); }},
        {"weapon list too long", [&](std::vector<uint8_t>& b) {
             // Counts back from the end: 4 bytes of signature, then byte lists with one length
             // byte each, 23 bytes in all. A change to the lists stored last must be repeated
             // here.
             const size_t weapons = b.size() - 4 - (1 + 2) - (1 + 2) - 1 - (1 + 3) - (1 + 3) - (1 + 3);
             b[weapons] = 4;
             // The extra byte matches the raised length, so the rest still lines up and the length
             // of 4 is the sole reason to refuse.
             b.insert(b.begin() + static_cast<long>(weapons + 1), 0);
         }},
        {"cut short", [&](std::vector<uint8_t>& b) { b.erase(b.end() - 5, b.end()); }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = stored;
        c.damage(bytes);
        // The delete runs just when the load wrongly succeeds, so a failing case leaks nothing.
        EXPECT_THROW(delete Reload(bytes), CJ6InvalidMapException) << c.what;
    }
    // Two stored sectors of one id: the second is refused.
    PutSectorAtElement(0, 5);
    std::vector<uint8_t> atZero = stored;
    // World index 0 now leads to id 5, which s still holds. The loader must throw and leave s
    // registered.
    PutLE32(atZero, at + 32, 0);
    EXPECT_THROW(delete Reload(atZero), CJ6InvalidMapException);
    EXPECT_EQ(g_cESMgr.GetEcoSector(5), s);
}

TEST_F(EcoSectorTest, ListHeadsOfLoadedSectorsMustNameListedEntities)
{
    CEcoSector* s = new CEcoSector(1, 5);
    CListEntity* carrier = Unit(1, 1);
    CListEntity* pile = Unit(16, 0);
    pile->m_iGood = GOOD_FISH;
    s->SetHomlingOffer(1, carrier->m_uId);
    s->SetGoodOffer(GOOD_FISH, pile->m_uId);
    s->m_aIdleHead[2] = pile->m_uId;     // a pile where a Homling belongs
    s->m_aOfferHead[GOOD_WINE] = 9999;  // nothing there
    // The result is the number of bad heads. Those are reset to 0, while the two good lists stay
    // as they were.
    EXPECT_EQ(s->CheckListHeads(), 2);
    EXPECT_EQ(s->GetHomlingOffer(1), carrier->m_uId);
    EXPECT_EQ(s->GetGoodOffer(GOOD_FISH), pile->m_uId);
    EXPECT_EQ(s->GetHomlingOffer(2), 0);
}

} // namespace

namespace {

TEST_F(EcoSectorTest, AGameLoadRefusesSectorListHeadsThatNameNoListedEntity)
{
    // These tables are global to the process and InstallEconomy changes such state, so copies are
    // put back at the end for the tests that follow.
    const SaveGameParticipantTable savedTable = SaveGameParticipants();
    const SGameRunHooks savedHooks = GameRunHooks();
    const SMapObjectServices savedMapObjects = MapObjectServices();
    const SVehicleServices savedVehicles = VehicleServices();
    const SSubsystemFactories savedFactories = SubsystemFactories();
    // Starting from an empty table leaves just the participants that InstallEconomy adds.
    SaveGameParticipants().clear();
    // The manager's own chunk 180.
    InstallEconomy();
    TempDir dir;
    PutSectorAtElement(130, 44);
    // The tile of element 130 (square 0, 0) is where the manager finds the
    // sector's element when it saves.
    const STile savedTile = CTiles::m_cTiles[100];
    const SSquareFirstLast savedSquare = CTiles::SquareList(0, 0);
    // Element 130 is 2 * 64 + 2 on a map 64 wide, so column and row are both 2, packed as low and
    // high half.
    CTiles::m_cTiles[100].m_uPosition = 2 | 2 << 16;
    CTiles::m_cTiles[100].m_uSquareNext = 0;
    // Tile 100 is both first and last of the square, and its next index of 0 ends the chain.
    CTiles::SquareList(0, 0) = {100, 100};
    struct {
        const char* what;
        std::function<void(CEcoSector&, CListEntity& carrier, CListEntity& pile)> make;
        bool loads;
    } const cases[] = {
        {"listed carrier and pile", [](CEcoSector& s, CListEntity& c, CListEntity& p) {
             s.SetHomlingOffer(1, c.m_uId);
             s.SetGoodOffer(GOOD_FISH, p.m_uId);
         }, true},
        {"empty lists", [](CEcoSector&, CListEntity&, CListEntity&) {}, true},
        {"idle head names a pile", [](CEcoSector& s, CListEntity&, CListEntity& p) {
             s.m_aIdleHead[2] = p.m_uId;
         }, false},
        {"offer head names a Homling", [](CEcoSector& s, CListEntity& c, CListEntity&) {
             // With the flag set, the kind of entity is all that is wrong with this head.
             c.m_uFlags |= ENTITY_FLAG_OFFERED;
             s.m_aOfferHead[GOOD_FISH] = c.m_uId;
         }, false},
        {"head without the offered flag", [](CEcoSector& s, CListEntity& c, CListEntity&) {
             // The unit is of the right kind, but writing the head directly skips the flag that
             // SetHomlingOffer would set.
             s.m_aIdleHead[1] = c.m_uId;
         }, false},
        {"head names nothing", [](CEcoSector& s, CListEntity&, CListEntity&) { s.m_aOfferHead[GOOD_WINE] = 9999; }, false},
    };
    for (const auto& c : cases) {
        CListEntity* carrier = Unit(1, 1);
        CListEntity* pile = Unit(16, 0);
        pile->m_iGood = GOOD_FISH;
        // The id must match the 44 on the map, since the manager looks for the sector's tile when
        // saving.
        CEcoSector* s = new CEcoSector(1, 44);
        c.make(*s, *carrier, *pile);
        const std::string path = dir.File(std::string(c.what) + ".sav");
        ASSERT_EQ(CGameRun::SaveGame(path.c_str()), 1) << c.what;
        // The saved sector would be refused as a duplicate if the old one still held id 44.
        g_cESMgr.Clear();
        TraceCapture trace;
        EXPECT_EQ(CGameRun::LoadGame(path.c_str()), c.loads ? 1 : 0) << c.what;
        EXPECT_EQ(trace.Contains("list head names no listed entity"), !c.loads) << c.what;
        // The sector is there even after a refused load, so the heads are checked once sectors are
        // registered. The Clear below has to remove it in both outcomes.
        EXPECT_NE(g_cESMgr.GetEcoSector(44), nullptr) << c.what;
        g_cESMgr.Clear();
    }
    CTiles::m_cTiles[100] = savedTile;
    CTiles::SquareList(0, 0) = savedSquare;
    // Set to none rather than to a saved value, as no copy of it was taken above.
    SetEcoSectorNotices(nullptr);
    SubsystemFactories() = savedFactories;
    SaveGameParticipants() = savedTable;
    GameRunHooks() = savedHooks;
    MapObjectServices() = savedMapObjects;
    VehicleServices() = savedVehicles;
}

TEST_F(EcoSectorTest, MenusShowAndChangeTheSectorsPriorities)
{
    CEcoSector* s = new CEcoSector(1, 1);
    // Null is accepted and must not crash.
    s->FillTransportPrio(nullptr);
    CTransportpriorityInfo& ranks = g_cTransportpriorityInfo;
    s->FillTransportPrio(&ranks);
    // The swap below needs at least two ranked goods.
    ASSERT_GT(ranks.m_iCount, 1);
    const int first = ranks.m_aGoods[0];
    const int second = ranks.m_aGoods[1];
    // Moving rank 1 to rank 0 pushes the former first good down to rank 1.
    s->ChangeTransportPrio(second, 0);  // to the top
    s->FillTransportPrio(&ranks);
    EXPECT_EQ(ranks.m_aGoods[0], second);
    EXPECT_EQ(ranks.m_aGoods[1], first);

    CGoodDistributionInfo& shares = g_cGoodDistributionInfo;
    // The good is an input: FillGoodDistribution reads it from the structure and fills in the
    // consumers.
    shares.m_iGood = GOOD_BREAD;
    s->FillGoodDistribution(&shares);
    ASSERT_GT(shares.m_iCount, 0);
    const int type = shares.m_aConsumers[0].m_iBuildingType;
    const int share = shares.m_aConsumers[0].m_iShare;
    s->ChangeBuildingSupplyPrio(GOOD_BREAD, type, -10);
    s->FillGoodDistribution(&shares);
    // The -10 is a change and not a new share, and a share under 10 ends at 0.
    EXPECT_EQ(shares.m_aConsumers[0].m_iShare, std::max(0, share - 10));
    // Here the edited structure is handed back whole, and 77 is taken as the new share itself.
    shares.m_aConsumers[0].m_iShare = 77;
    s->ChangeGoodDistribution(&shares);
    s->FillGoodDistribution(&shares);
    EXPECT_EQ(shares.m_aConsumers[0].m_iShare, 77);
    // Both priorities travel inside the stored sector.
    const std::vector<uint8_t> stored = Stored(*s);
    // No world index was set, so the copy is unregistered and belongs to this pointer.
    std::unique_ptr<CEcoSector> back(Reload(stored));
    back->FillTransportPrio(&ranks);
    EXPECT_EQ(ranks.m_aGoods[0], second);
    back->FillGoodDistribution(&shares);
    EXPECT_EQ(shares.m_aConsumers[0].m_iShare, 77);
}

} // namespace
