#include "mapobjects/MapObjectServicesEntries.h"

#include "mapobjects/MapObjectServices.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

#define TRADING_CALLS(X)                                                                                      \
    X(VehicleArrived) X(VehicleArrivedAtTarget) X(VehicleArriveCancel) X(RegisterIncomingTrader)               \
    X(UnregisterIncomingTrader)

#define VEHICLE_SERVICES(X)                                                                                   \
    X(SendGuiEvent) X(PossibleSpells) X(SpellCategoryCost) X(Mana) X(m_pSelection) X(AddFutureEvent)           \
    X(AddEffect) X(AddMissile) X(AddVehicle) X(DecVehicle) X(AddProducedVehicle) X(FightFactor)                \
    X(EcoSectorPlayer) X(NrOfGoods) X(GetNearestHomling) X(GetHomlingOutOfOffer) X(SetHomlingOffer)            \
    X(ChangeNrOfHomling) X(RequestGoodToVehicle) X(GetNearestEntity) X(BuildingEnsign)                         \
    X(BuildingShipPosition) X(BuildingShipApproach) X(WorkshopHasShipAmmo) X(WorkshopPileIdWithGood) X(AddPile) \
    X(SearchSpaceForGoods) X(OrderSpecialist) X(DeleteHomling) X(ComeToBuildUpCart) X(PostAIEvent)             \
    X(VikingShotCost) X(DecreaseManaAfterWarmachineShot) X(PileAmountLeaving) X(PileDecreaseUnforeseen)        \
    X(PileAttachAndIncAmountLeaving) X(GetNearestPileIDOfferGood) X(GetVehicleCargoLoader) X(GetHomlingRole)   \
    X(UpdateCatapultPosition) X(GetVehicleFirstJob) X(GetVehicleFrameCount) X(GetVehicleGfxInfo)

#define MAP_OBJECT_SERVICES(X)                                                                                \
    X(WarMapAddEntity) X(WarMapRemoveEntity) X(DeSelectEntity) X(GetEntitySelectionType) X(m_pBoxSelection)    \
    X(DetachEntityFromAllGroups) X(IncKillsOfType) X(IncLossesOfType) X(IncKillsVehicleOfType)                 \
    X(IncLossesVehicleOfType) X(GetScreenOffsetsByMapIndices)

#define SCANNER_SERVICES(X)                                                                                   \
    X(BuildingDoorPosition) X(TowerSoldiers) X(IsHuntable) X(FirstHomlingId) X(NextHomlingId) X(TowerOccupied)

#define COUNT(m) +1
static_assert(ListsEveryMember<STradingRoleCalls>(0 TRADING_CALLS(COUNT)), "list every trading call");
static_assert(ListsEveryMember<SVehicleServices>(0 VEHICLE_SERVICES(COUNT) TRADING_CALLS(COUNT)),
              "list every vehicle service");
static_assert(ListsEveryMember<SMapObjectServices>(0 MAP_OBJECT_SERVICES(COUNT)), "list every map-object service");
static_assert(ListsEveryMember<SScannerServices>(0 SCANNER_SERVICES(COUNT)), "list every scanner service");
#undef COUNT

} // namespace

void ListMapObjectServices(InstalledEntryList& out)
{
#define ADD(m) list.AddPointer(#m, table.m);
    {
        CInstalledEntries list(out, "VehicleServices");
        const SVehicleServices& table = VehicleServices();
        VEHICLE_SERVICES(ADD)
    }
    {
        CInstalledEntries list(out, "VehicleServices.Trading");
        const STradingRoleCalls& table = VehicleServices().Trading;
        TRADING_CALLS(ADD)
    }
    {
        CInstalledEntries list(out, "MapObjectServices");
        const SMapObjectServices& table = MapObjectServices();
        MAP_OBJECT_SERVICES(ADD)
    }
    {
        CInstalledEntries list(out, "ScannerServices");
        const SScannerServices& table = ScannerServices();
        SCANNER_SERVICES(ADD)
    }
#undef ADD
}
