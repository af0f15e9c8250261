#pragma once
// What the unit groups and the vehicles ask of the subsystems above them:
// the logic (selection, magic, future events, effects, messages), the
// economy (eco-sector stock and idle lists, transport, statistics), the
// buildings and piles, the people units, the AI, the renderer and the
// menus. Each subsystem installs its entries when it starts; an empty
// entry is skipped and gives the result its comment names.
#include <cstdint>
#include <vector>

class CInfoExchange;
class IEntity;
struct SGfxObjectInfo;

// The trading role of a trading building, reached by the building's id.
struct STradingRoleCalls {
    void (*VehicleArrived)(int building, int vehicle, int transport) = nullptr;
    void (*VehicleArrivedAtTarget)(int building, int vehicle, int transport) = nullptr;
    void (*VehicleArriveCancel)(int building, int vehicle, int transport) = nullptr;
    void (*RegisterIncomingTrader)(int building, int vehicle, int transport, bool neutral) = nullptr;
    void (*UnregisterIncomingTrader)(int building, int vehicle, int transport) = nullptr;
};

struct SVehicleServices {
    // Menus: a GUI event naming an information record; the menus receive
    // the record's handle in the record table. Empty: nothing is sent.
    void (*SendGuiEvent)(int type, const CInfoExchange* record) = nullptr;
    // Empty: 0.
    int (*PossibleSpells)(int player, int category) = nullptr;
    int (*SpellCategoryCost)(int player, int category) = nullptr;
    int (*Mana)(int player) = nullptr;

    // Input processor: the current selection (ids), or null.
    const std::vector<uint16_t>* m_pSelection = nullptr;

    // Future events: vehicle fire (kind 6) and damage (kind 2).
    void (*AddFutureEvent)(int kind, int dueIn, int a, int b, int c) = nullptr;
    // Effects and missiles; the flight time in ticks. Empty: 0.
    int (*AddEffect)(int effect, int sound, int position, int delay, int a, bool last) = nullptr;
    int (*AddMissile)(int kind, int from, int to, int delay) = nullptr;

    // Statistics.
    void (*AddVehicle)(int player, int type, int n) = nullptr;
    void (*DecVehicle)(int player, int type, int n) = nullptr;
    void (*AddProducedVehicle)(int player, int type, int n) = nullptr;
    // Fighting-strength factor in 1/256 (allied land or full). Empty: 256.
    int (*FightFactor)(int player, bool alliedLand) = nullptr;

    // Economy: the eco-sector's stock, idle people, and requests. A
    // sector id of 0 stands for none. Empty: 0 / nothing.
    int (*EcoSectorPlayer)(int ecoSector) = nullptr;
    int (*NrOfGoods)(int ecoSector, int good) = nullptr;
    int (*GetNearestHomling)(int ecoSector, int type, int x, int y) = nullptr;
    void (*GetHomlingOutOfOffer)(int ecoSector, int id) = nullptr;
    void (*SetHomlingOffer)(int ecoSector, int type, int id) = nullptr;
    void (*ChangeNrOfHomling)(int ecoSector, int type, int delta) = nullptr;
    void (*RequestGoodToVehicle)(int ecoSector, int vehicle, int good) = nullptr;
    // Transport: the nearest ready entity of the kind on the walk area.
    int (*GetNearestEntity)(int kind, int type, int player, int x, int y) = nullptr;

    // Buildings and piles.
    STradingRoleCalls Trading;
    // The entity joins the building's observers. Empty: nothing.
    void (*BuildingAttach)(int building, int observer) = nullptr;
    // The ensign's packed position of a building. Empty: the building's.
    int (*BuildingEnsign)(int building) = nullptr;
    // A harbour's ship place (where ships wait) and ship approach position
    // (packed). Empty: the building's own position.
    int (*BuildingShipPosition)(int building) = nullptr;
    int (*BuildingShipApproach)(int building) = nullptr;
    // The workshop role of a shipyard: whether a pile of it holds the good,
    // and the id of its first pile of the good. Empty: no / 0.
    bool (*WorkshopHasShipAmmo)(int building, int good) = nullptr;
    int (*WorkshopPileIdWithGood)(int building, int good) = nullptr;
    void (*AddPile)(int x, int y, int good, int amount, int role) = nullptr;
    void (*SearchSpaceForGoods)(int x, int y, int good, int amount) = nullptr;

    // People units.
    int (*OrderSpecialist)(int vehicle, int type) = nullptr;
    void (*DeleteHomling)(int id) = nullptr;
    void (*ComeToBuildUpCart)(int donkey, int meetingPoint, int cart) = nullptr;

    // AI.
    void (*PostAIEvent)(int type, int player, int a, int b) = nullptr;

    // Catapult ammunition. Magic: the Viking war-machine shot cost (empty:
    // 1) and the mana paid for a shot. Piles: the amount reserved for
    // leaving (empty: 0), a take nobody ordered, a reservation for a loader.
    // Economy: the nearest pile offering the good on the player's walk area
    // (empty: 0); transport: a loader for a vehicle kind, with its capacity
    // (empty: 0). People units: the role kind (1 carrier, 20 donkey; empty:
    // 0) and the new meeting point of a unit bringing ammunition.
    int (*VikingShotCost)() = nullptr;
    void (*DecreaseManaAfterWarmachineShot)(int player) = nullptr;
    int (*PileAmountLeaving)(int pile) = nullptr;
    void (*PileDecreaseUnforeseen)(int pile, int n) = nullptr;
    void (*PileAttachAndIncAmountLeaving)(int pile, int loader, int n, int kind) = nullptr;
    int (*GetNearestPileIDOfferGood)(int player, int x, int y, int good) = nullptr;
    int (*GetVehicleCargoLoader)(int vehicleKind, int player, int fromX, int fromY, int toX, int toY,
                                 int* capacity) = nullptr;
    int (*GetHomlingRole)(int unit) = nullptr;
    void (*UpdateCatapultPosition)(int unit, int position) = nullptr;


    // Renderer: first job, frame counts, draw records. Empty: job 0, one
    // frame, an untouched record.
    int (*GetVehicleFirstJob)(int race, int type) = nullptr;
    int (*GetVehicleFrameCount)(int race, int job) = nullptr;
    void (*GetVehicleGfxInfo)(SGfxObjectInfo& info, int color, int race, int job, int dir, int frame) = nullptr;
};

// The one set of entries of the process.
SVehicleServices& VehicleServices();
