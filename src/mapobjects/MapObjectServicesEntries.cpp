/*
 * Reports which entries of the vehicle, trading, map object and scanner service tables are filled,
 * under one name for each table. The macros below name the members of a table once, and the
 * listing macros expand those names against the live table. The result therefore shows the state
 * at the moment of the call and nothing is cached.
 */
#include "mapobjects/MapObjectServicesEntries.h"

#include "mapobjects/MapObjectServices.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

// Kept apart from the vehicles' list because these members sit in the nested Trading table and are
// listed under its name.
#define TRADING_CALLS(X)                                                                                      \
    X(VehicleArrived) X(VehicleArrivedAtTarget) X(VehicleArriveCancel) X(RegisterIncomingTrader)               \
    X(UnregisterIncomingTrader)

// A new member of SVehicleServices has to be named here, or above if it belongs to Trading; the
// assertion below counts both lists together.
#define VEHICLE_SERVICES(X)                                                                                   \
    X(SendGuiEvent) X(PossibleSpells) X(SpellCategoryCost) X(Mana) X(m_pSelection) X(AddFutureEvent)           \
    X(AddEffect) X(AddMissile) X(AddVehicle) X(DecVehicle) X(AddProducedVehicle) X(FightFactor)                \
    X(EcoSectorPlayer) X(NrOfGoods) X(GetNearestHomling) X(GetHomlingOutOfOffer) X(SetHomlingOffer)            \
    X(ChangeNrOfHomling) X(RequestGoodToVehicle) X(GetNearestEntity) X(BuildingAttach) X(BuildingEnsign)                         \
    X(BuildingShipPosition) X(BuildingShipApproach) X(WorkshopHasShipAmmo) X(WorkshopPileIdWithGood) X(AddPile) \
    X(SearchSpaceForGoods) X(OrderSpecialist) X(DeleteHomling) X(ComeToBuildUpCart) X(PostAIEvent)             \
    X(VikingShotCost) X(DecreaseManaAfterWarmachineShot) X(PileAmountLeaving) X(PileDecreaseUnforeseen)        \
    X(PileAttachAndIncAmountLeaving) X(GetNearestPileIDOfferGood) X(GetVehicleCargoLoader) X(GetHomlingRole)   \
    X(UpdateCatapultPosition) X(GetVehicleFirstJob) X(GetVehicleFrameCount) X(GetVehicleGfxInfo)

// m_pBoxSelection is a data pointer that is null whenever no box selection is under way, so
// finding it unfilled does not mean that the input processor failed to install.
#define MAP_OBJECT_SERVICES(X)                                                                                \
    X(WarMapAddEntity) X(WarMapRemoveEntity) X(DeSelectEntity) X(GetEntitySelectionType) X(m_pBoxSelection)    \
    X(DetachEntityFromAllGroups) X(IncKillsOfType) X(IncLossesOfType) X(IncKillsVehicleOfType)                 \
    X(IncLossesVehicleOfType) X(GetScreenOffsetsByMapIndices)

#define SCANNER_SERVICES(X)                                                                                   \
    X(BuildingDoorPosition) X(TowerSoldiers) X(IsHuntable) X(FirstHomlingId) X(NextHomlingId) X(TowerOccupied)

// The trading calls are a table inside the vehicles' one.
static_assert(ListsEveryMember<SVehicleServices>(0 VEHICLE_SERVICES(HOMLINGS_COUNT_ENTRY)
                                                     TRADING_CALLS(HOMLINGS_COUNT_ENTRY)),
              "list every vehicle service");

} // namespace

// Call it after the subsystems have installed their entries; before that they show as unfilled.
void ListMapObjectServices(InstalledEntryList& out)
{
    HOMLINGS_LIST_MEMBERS(out, "VehicleServices", SVehicleServices, VehicleServices(), VEHICLE_SERVICES);
    HOMLINGS_LIST_TABLE(out, "VehicleServices.Trading", STradingRoleCalls, VehicleServices().Trading, TRADING_CALLS);
    HOMLINGS_LIST_TABLE(out, "MapObjectServices", SMapObjectServices, MapObjectServices(), MAP_OBJECT_SERVICES);
    HOMLINGS_LIST_TABLE(out, "ScannerServices", SScannerServices, ScannerServices(), SCANNER_SERVICES);
}
