// The workshop: its orders and the cyclic order search, the exit
// direction per shipyard, cancelling, the AI told when no orders are left,
// the piles seen by war ships, and the stored form.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/EffectTypes.h"
#include "logic/Effects.h"
#include "logic/InfoRecords.h"
#include "main/SoundIds.h"
#include "mapobjects/BuildingRoles/CWorkshopBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/VehicleProperties.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/WarShip.h"
#include "support/SavedBytes.h"

namespace {

// Checks how the workshop role keeps its vehicle orders, places and drops vehicles, reports its
// piles and is stored. Plain order arithmetic runs on a role without a building; the rest uses a
// vehicle hall or shipyard placed in the worker world. An order for type t sits in slot t - 1, and
// LogicUpdate picks an order, needs a free exit, places the vehicle and only then counts the order
// down. The hall's exit offset decides whether that exit is free, so each test chooses it through
// Hall.
class WorkshopRoleTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    // The writer's hall (board and iron bar piles) with its vehicle exit dx
    // elements east on its own row (0: on the hall).
    CBuilding* Hall(int exitDX = 0)
    {
        CVehicleInfoMgr::SetDefaults();
        Take(BUILDING_VEHICLEHALL, 0);
        for (auto& race : m_cTable.m_aInfos) {
            // The record holds the offset as a signed byte. With 8 the exit is at x = 38 on the
            // hall's row, clear of the building; with 0 it is blocked by the hall.
            race[BUILDING_VEHICLEHALL].m_iVehicleDX = static_cast<int8_t>(exitDX);
            race[BUILDING_VEHICLEHALL].m_iVehicleDY = 0;
        }
        return Finished(kX, kY, BUILDING_VEHICLEHALL);
    }
    // A working hall with its worker inside and the order placed.
    CWorkshopBuildingRole* Working(CBuilding* b, int type, int order)
    {
        CWorkshopBuildingRole* r = WorkshopOf(b);
        // This is the state in which LogicUpdate can start a vehicle, set by hand instead of
        // waiting for a worker to walk in. No homling is made, so the inhabitant's id is 0.
        r->m_bWorkerInside = 1;
        r->m_uInhabitantId = 0;
        r->m_uState = 3;
        // The flag is added to the others, which stay as the building set them.
        b->m_uFlags |= CBuilding::kFlagWorking;
        r->TakeOrder(type, order);
        return r;
    }
    static CWorkshopBuildingRole* WorkshopOf(CBuilding* b) { return dynamic_cast<CWorkshopBuildingRole*>(b->Role()); }
};

TEST_F(WorkshopRoleTest, OrdersAreSetClearedOrAddedWithinZeroToHundred)
{
    CWorkshopBuildingRole r;
    struct SCase {
        int type, before, value, after;
    };
    // 0 clears the order (50 becomes 0) instead of adding nothing. Other values are added and held
    // within the range: 100 - 1 = 99, 5 - 10 ends at 0, 95 + 10 ends at 100.
    for (const SCase c : {SCase{4, 0, 100, 100}, SCase{4, 50, 0, 0}, SCase{4, 100, -1, 99}, SCase{4, 5, -10, 0},
                          SCase{4, 95, 10, 100}, SCase{4, 3, 2, 5}, SCase{1, 0, 1, 1}, SCase{5, 7, -1, 6}}) {
        const int slot = CWorkshopBuildingRole::SlotOf(c.type);
        ASSERT_EQ(slot, c.type - 1);
        // The starting count is written straight into the slot, because TakeOrder would add to
        // what the case before left there.
        r.m_aOrders[slot] = static_cast<uint8_t>(c.before);
        r.TakeOrder(c.type, c.value);
        EXPECT_EQ(r.m_aOrders[slot], c.after) << c.type << " " << c.before << " " << c.value;
    }
    // Types outside the production map change nothing.
    CWorkshopBuildingRole empty;
    // These lie just outside 1 to 5 and at the ends of a byte; no slot may be written for them.
    for (int type : {0, 6, -1, 255})
        empty.TakeOrder(type, 100);
    EXPECT_FALSE(empty.HaveStillOrders());
}

TEST_F(WorkshopRoleTest, TheOrderSearchGoesOnCyclicallyFromTheNextSlot)
{
    CWorkshopBuildingRole r;
    // Slots 1 and 3 stand for types 2 and 4. From slot 2 the search finds slot 3 and moves on to
    // 4; from there it wraps past slot 0 to slot 1 and leaves 2 as the next.
    r.m_aOrders[1] = 1;
    r.m_aOrders[3] = 1;
    r.m_uNextSlot = 2;
    ASSERT_TRUE(r.HaveProductionOrder());
    EXPECT_EQ(r.m_uVehicleType, 4);
    EXPECT_EQ(r.m_uNextSlot, 4);
    ASSERT_TRUE(r.HaveProductionOrder());
    EXPECT_EQ(r.m_uVehicleType, 2);
    EXPECT_EQ(r.m_uNextSlot, 2);
    // The order for type 2 is still there after the search chose it: searching does not use up an
    // order.
    EXPECT_TRUE(r.HaveSpecialOrder(2));
    EXPECT_FALSE(r.HaveSpecialOrder(1));
    EXPECT_FALSE(r.HaveSpecialOrder(6));
    r.TakeOrder(2, 0);
    r.TakeOrder(4, 0);
    EXPECT_FALSE(r.HaveProductionOrder());
    // A search that finds nothing also resets the chosen type to 0.
    EXPECT_EQ(r.m_uVehicleType, 0);
}

TEST_F(WorkshopRoleTest, NewVehiclesFaceTheWaterOfTheirShipyard)
{
    CBuilding* b = Hall();
    struct SCase {
        int type, direction;
    };
    for (const SCase c : {SCase{BUILDING_SHIPYARDA, 4}, SCase{BUILDING_SHIPYARDB, -1}, SCase{BUILDING_SHIPYARDE, -1},
                          SCase{BUILDING_SHIPYARDC, 5}, SCase{BUILDING_SHIPYARDD, 1}, SCase{BUILDING_SHIPYARDG, 0},
                          SCase{BUILDING_SHIPYARDH, 3}, SCase{BUILDING_SHIPYARDF, 2}, SCase{BUILDING_SHIPYARD, 2},
                          SCase{BUILDING_VEHICLEHALL, 2}}) {
        // Only the type byte changes while the building stays the same, so the direction must come
        // from that byte alone.
        b->m_uBuildingType = static_cast<uint8_t>(c.type);
        EXPECT_EQ(CWorkshopBuildingRole::GetDirectionForNewVehicle(b), c.direction) << c.type;
    }
    // The hall gets its own type back, so that the teardown meets the building as it was placed.
    b->m_uBuildingType = BUILDING_VEHICLEHALL;
}

TEST_F(WorkshopRoleTest, AFinishedHallKeepsItsPilesAndAnswersTheWarShipEntries)
{
    CBuilding* b = Hall();
    CWorkshopBuildingRole* r = WorkshopOf(b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBuildingRole(), 5);
    ASSERT_EQ(r->m_vPiles.size(), 2u);
    // The piles follow the order of the record: boards first, then iron bars.
    const int iron = r->m_vPiles[1];
    EXPECT_EQ(r->GetPileIdWithGood(GOOD_IRONBAR), iron);
    // Pile id 0 means that the workshop has no pile for the good.
    EXPECT_EQ(r->GetPileIdWithGood(GOOD_LOG), 0);
    // The vehicle services answer through the installed role.
    const SVehicleServices& s = VehicleServices();
    ASSERT_NE(s.WorkshopHasShipAmmo, nullptr);
    ASSERT_NE(s.WorkshopPileIdWithGood, nullptr);
    // The iron pile is still empty here, so this entry tells whether the workshop keeps a pile for
    // the good, not whether goods lie on it.
    EXPECT_TRUE(s.WorkshopHasShipAmmo(b->m_uId, GOOD_IRONBAR));
    EXPECT_FALSE(s.WorkshopHasShipAmmo(b->m_uId, GOOD_LOG));
    EXPECT_EQ(s.WorkshopPileIdWithGood(b->m_uId, GOOD_IRONBAR), iron);
    // Building id 0 is no building, and the answer is pile 0 rather than a failure.
    EXPECT_EQ(s.WorkshopPileIdWithGood(0, GOOD_IRONBAR), 0);
    // A pile asks for goods until it holds (or gets) more than 7.
    CPileMgr::PileAt(iron)->IncreaseUnforeseen(7);
    // 7 goods are not more than 7, so the pile still asks. One more on its way makes 7 + 1 = 8,
    // and it stops.
    EXPECT_EQ(r->GetPileIdWithNeedForGood(GOOD_IRONBAR), iron);
    CPileMgr::PileAt(iron)->m_uAmountComing = 1;
    EXPECT_EQ(r->GetPileIdWithNeedForGood(GOOD_IRONBAR), 0);
    // Material: every pile must hold goods not reserved to leave.
    EXPECT_FALSE(r->HaveMaterial(b));
    // The iron pile holds 7, but the board pile was empty; one board is enough to turn the answer.
    CPileMgr::PileAt(r->m_vPiles[0])->IncreaseUnforeseen(1);
    EXPECT_TRUE(r->HaveMaterial(b));
    // Without a vehicle, cancelling does nothing.
    EXPECT_EQ(r->CancelCurrentProduction(), 0);
    EXPECT_EQ(r->m_uVehicle, 0);
}

TEST_F(WorkshopRoleTest, AWarShipTakesItsAmmunitionFromARealShipyardsPile)
{
    // The defaults must be set before the ammunition good is read from the vehicle properties.
    CVehicleInfoMgr::SetDefaults();
    const int ammo = IVehicleInfoMgr::m_sVehicleProperties[0][VEHICLE_WARSHIP][SVehicleProperties::kAmmoGood];
    ASSERT_NE(ammo, 0);
    CWarMap::Init();
    Take(BUILDING_SHIPYARDA, 0);
    CBuilding* yard = Finished(kX, kY, BUILDING_SHIPYARDA);
    // A yard placed as one of the lettered types carries the common shipyard type in m_uType; the
    // lettered type is what m_uBuildingType tells apart.
    ASSERT_EQ(yard->m_uType, BUILDING_SHIPYARD);
    const int pile = WorkshopOf(yard)->GetPileIdWithGood(ammo);
    ASSERT_NE(pile, 0);
    auto* ship = dynamic_cast<CWarShip*>(
        CMapObjectMgr::GetEntity(g_cVehicleMgr.AddVehicle(kX + 6, kY + 4, 1, VEHICLE_WARSHIP, 0, false)));
    ASSERT_NE(ship, nullptr);
    // An empty pile gives nothing; one with goods is found through the
    // workshop's entries.
    EXPECT_EQ(ship->SearchForAmmo(), 0);
    CPileMgr::PileAt(pile)->IncreaseUnforeseen(3);
    EXPECT_EQ(ship->SearchForAmmo(), pile);
    // The ship is deleted while the war map is still set up.
    g_cVehicleMgr.DeleteVehicle(ship->m_uId);
    CWarMap::Done();
}

TEST_F(WorkshopRoleTest, AnOccupiedExitGetsNoVehicleAndKeepsTheOrder)
{
    // The exit lies on the hall itself.
    CBuilding* b = Hall();
    CWorkshopBuildingRole* r = WorkshopOf(b);
    r->m_bWorkerInside = 1;
    r->m_uState = 3;
    b->m_uFlags |= CBuilding::kFlagWorking;
    r->TakeOrder(4, 100);
    EXPECT_FALSE(r->IsSpaceForVehicleAvailable(b, 4));
    // A type without an order slot gets the same refusal as a blocked exit.
    EXPECT_FALSE(r->IsSpaceForVehicleAvailable(b, 6));
    r->LogicUpdate(b);
    EXPECT_EQ(r->m_uVehicle, 0);
    // The order is counted down only when a vehicle is placed, so a blocked exit costs nothing.
    EXPECT_EQ(r->m_aOrders[3], 100);
}

TEST_F(WorkshopRoleTest, AnEndlessOrderCountsDownWhenItsVehicleIsPlaced)
{
    CBuilding* b = Hall(8);
    CWorkshopBuildingRole* r = Working(b, 4, 100);
    // Checked first, so that a blocked exit is not mistaken for a failure to place the vehicle.
    ASSERT_TRUE(r->IsSpaceForVehicleAvailable(b, 4));
    r->LogicUpdate(b);
    ASSERT_NE(r->m_uVehicle, 0);
    const IEntity* v = CMapObjectMgr::GetEntity(r->m_uVehicle);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_uKind, 4);
    EXPECT_EQ(v->m_uType, 4);
    EXPECT_EQ(v->X(), kX + 8);
    // 100 is not held fixed: placing the vehicle takes one off it like any other count.
    EXPECT_EQ(r->m_aOrders[3], 99);
    // The unique id is kept beside the entity id, because an id can be given to another entity
    // later.
    EXPECT_EQ(r->m_uVehicleUniqueId, v->m_uUniqueId);
    // Cancelling deletes it with a small crush and its sound; the order
    // stays counted down.
    const int vehicle = r->m_uVehicle;
    auto* effects = dynamic_cast<CEffects*>(g_pLogic->Effects());
    ASSERT_NE(effects, nullptr);
    // 0 means no such effect exists yet, so the one found afterwards must come from the
    // cancelling.
    ASSERT_EQ(effects->TutorialGetFirstIdByType(EFFECT_CRUSHSMALL), 0u);
    r->CancelCurrentProduction();
    EXPECT_EQ(r->m_uVehicle, 0);
    const unsigned int crush = effects->TutorialGetFirstIdByType(EFFECT_CRUSHSMALL);
    ASSERT_NE(crush, 0u);
    EXPECT_EQ(effects->Record(static_cast<int>(crush)).m_uSound, SOUND_AMB_CRUSHSMALLHOUSE);
    const IEntity* gone = CMapObjectMgr::GetEntity(vehicle);
    // A deleted vehicle may already be gone from the list or still be there with its killed mark;
    // both count.
    EXPECT_TRUE(!gone || (gone->m_uUniqueId & UNIQUE_ID_KILLED));
    EXPECT_EQ(r->m_aOrders[3], 99);
}

TEST_F(WorkshopRoleTest, AVehicleIdTakenByAnotherEntityIsDroppedUnasked)
{
    CBuilding* b = Hall(8);
    CWorkshopBuildingRole* r = Working(b, 5, 2);
    r->LogicUpdate(b);
    ASSERT_NE(r->m_uVehicle, 0);
    // Another vehicle under the id (the first died, the id came back).
    IEntity* v = CMapObjectMgr::GetEntity(r->m_uVehicle);
    // Changing the unique id under the same entity id looks to the role just like a reused id.
    v->m_uUniqueId += 1;
    r->m_uState = 3;
    r->LogicUpdate(b);
    // The update ends without a vehicle although the order of two was not used up: the foreign one
    // is let go, and no new one is placed in the same step.
    EXPECT_EQ(r->m_uVehicle, 0);
    EXPECT_TRUE(m_vJobs.empty());
    // After a load the first look takes the vehicle's unique id.
    CWorkshopBuildingRole loaded;
    // Only the entity id is set, as after a load. With no unique id to compare, the role takes
    // over the one it finds instead of dropping the vehicle.
    loaded.m_uVehicle = static_cast<uint16_t>(v->m_uId);
    loaded.FillDialog(b, false);
    EXPECT_EQ(loaded.m_uVehicleUniqueId, v->m_uUniqueId);
    EXPECT_EQ(g_cVehicleProductionInfo.m_iVehicleType, 0);
}

TEST_F(WorkshopRoleTest, TheAIHearsOfAWorkerBackWithNoOrdersLeft)
{
    CBuilding* b = Hall(8);
    CWorkshopBuildingRole* r = Working(b, 4, 1);
    // Clears what placing the hall may have reported, so that only the worker's returns are
    // counted.
    m_cAI.m_vEvents.clear();
    // Id 0 is the inhabitant that Working entered. One order is still open, so the AI hears
    // nothing.
    r->HomlingEnter(b, 0);
    EXPECT_TRUE(m_cAI.m_vEvents.empty());
    r->TakeOrder(4, 0);
    r->HomlingEnter(b, 0);
    ASSERT_EQ(m_cAI.m_vEvents.size(), 1u);
    EXPECT_EQ(m_cAI.m_vEvents[0], (std::array<int, 4>{7, 1, b->m_uId, 0}));
}

TEST_F(WorkshopRoleTest, ALoadedWorkshopMustHaveTheRecordsPiles)
{
    CBuilding* b = Hall();
    CWorkshopBuildingRole* r = WorkshopOf(b);
    const std::vector<uint8_t> bytes = Stored(*r);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, CWorkshopBuildingRole::kKind));
    // The undamaged role must pass first, or the refusals below would prove nothing.
    loaded->PostLoadInit(b);
    // A reference, so that the changes reach the loaded role's own list.
    auto& piles = static_cast<CWorkshopBuildingRole&>(*loaded).m_vPiles;
    const uint16_t last = piles.back();
    piles.pop_back();
    EXPECT_THROW(loaded->PostLoadInit(b), CJ6InvalidMapException) << "a pile short";
    // A pile that is gone or another building's is refused too.
    for (const int other : {0xFFF0, g_cPileMgr.AddPile(40, 40, GOOD_BOARD, 1, 1)}) {
        piles.push_back(static_cast<uint16_t>(other));
        EXPECT_THROW(loaded->PostLoadInit(b), CJ6InvalidMapException) << "pile " << other;
        // With the right id back the check passes again, which ties the refusal to that one entry.
        // The entry is then removed for the next round.
        piles.back() = last;
        loaded->PostLoadInit(b);
        piles.pop_back();
    }
}

TEST_F(WorkshopRoleTest, TheSideBarOffersTheHallsTypesWithTheirOrders)
{
    CBuilding* b = Hall();
    CWorkshopBuildingRole* r = WorkshopOf(b);
    r->TakeOrder(4, 3);
    r->TakeOrder(5, 100);
    r->FillAddVehicleSideBar(&g_cVehicleSideBarInfo, false);
    const CAddVehicleBarInfo& bar = g_cVehicleSideBarInfo;
    EXPECT_EQ(bar.m_iInfoKind, 17);
    // The entries are packed from the front in the order offered: types 4 and 5 use order slots 3
    // and 4 but bar entries 0 and 1. Unused entries stay zero.
    EXPECT_EQ(bar.m_aEntries[0].m_uType, 4);
    EXPECT_EQ(bar.m_aEntries[0].m_uOrders, 3);
    EXPECT_EQ(bar.m_aEntries[1].m_uType, 5);
    EXPECT_EQ(bar.m_aEntries[1].m_uOrders, 100);
    EXPECT_EQ(bar.m_aEntries[2].m_uType, 0);
    EXPECT_EQ(bar.m_aEntries[2].m_uOrders, 0);
    r->FillDialog(b, false);
    EXPECT_EQ(g_cVehicleProductionInfo.m_iInfoKind, 9);
    EXPECT_EQ(g_cVehicleProductionInfo.m_aPiles[1].m_uGood, GOOD_IRONBAR);
}

TEST_F(WorkshopRoleTest, TheStoredFormRoundTripsAndDamagedFormsAreRefused)
{
    CBuilding* b = Hall();
    CWorkshopBuildingRole* r = WorkshopOf(b);
    // Different values go into different fields, so that two fields swapped on loading would show.
    r->TakeOrder(2, 7);
    r->TakeOrder(4, 100);
    r->m_uNextSlot = 3;
    r->m_uVehicleType = 4;
    const std::vector<uint8_t> bytes = Stored(*r);
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IBuildingRole> loaded(CBuildingMgr::LoadBuildingRole(in, CWorkshopBuildingRole::kKind));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Stored(*loaded), bytes);
    const auto& w = static_cast<CWorkshopBuildingRole&>(*loaded);
    EXPECT_EQ(w.m_aOrders[1], 7);
    EXPECT_EQ(w.m_aOrders[3], 100);
    EXPECT_EQ(w.m_uNextSlot, 3);
    EXPECT_EQ(w.m_vPiles, r->m_vPiles);
    // Bytes counted from the end: the version, the order count, an order,
    // the pile count (more than a record holds), the next slot.
    const size_t version = 5 + 4 + 2 * 2 + 4 + 4 + 2 + 1 + 1 + 4;
    struct SCase {
        size_t fromEnd;
        uint8_t value;
    };
    // Each case breaks one rule: another version, 4 orders instead of 5, an order of 101 above the
    // limit of 100, 200 piles, and next slot 5 where the last slot is 4.
    for (const SCase c : {SCase{version, 2}, SCase{5 + 4, 4}, SCase{1, 101}, SCase{5 + 4 + 2 * 2 + 4, 200},
                          SCase{version - 4, 5}}) {
        // Each case starts from a fresh copy, so exactly one byte is wrong at a time.
        std::vector<uint8_t> bad = bytes;
        bad[bad.size() - c.fromEnd] = c.value;
        CJ6MemChunk d;
        d.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        EXPECT_THROW(delete CBuildingMgr::LoadBuildingRole(d, CWorkshopBuildingRole::kKind), CJ6InvalidMapException)
            << c.fromEnd;
    }
}

} // namespace
