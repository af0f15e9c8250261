#pragma once
// Who can carry goods for a vehicle or a trading building: the nearest free
// donkey, cart or ship of a player on the same land, or an idle carrier of
// the right sector. The searches keep no state.
class IEntity;

class CTransportMgr {
public:
    static constexpr int kKindHomling = 1;
    static constexpr int kKindWarMachine = 4;
    static constexpr int kDonkey = 60;
    static constexpr int kDonkeyCapacity = 8;

    // Kind 1: the nearest unemployed idle (0x1000) unit of the type in the
    // player's list of selectable units; any other kind: the nearest
    // unemployed vehicle of the type. Only candidates on the land sector of
    // (x, y) count; the first of equal distances wins; null for none.
    static IEntity* GetNearestEntity(int kind, int type, int player, int x, int y);
    // Who loads goods from the pile at (x1, y1) into the vehicle at (x2, y2):
    // for a war machine the nearest free donkey (8 a trip), else an idle
    // carrier of the sector both lie in (1 a trip), taken out of its idle
    // list; null for none.
    static IEntity* GetVehicleCargoLoader(int kind, int player, int x1, int y1, int x2, int y2, int& capacity);
};
