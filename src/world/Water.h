#pragma once
// Ship water: ships sail only on open water and keep apart. The front of
// the water flags and the ship lists: the tiling initialises it when a map
// is set up, ships enter, leave and move through it, and the vehicle
// manager asks it whether a ship may be created at a place. Positions are
// packed (Y16X16). Refusals return 0 and change nothing, except MoveShip.
#include <cstdint>

class CWater {
public:
    CWater();
    ~CWater();

    static void Init(unsigned short* layer);
    static void Done();
    static int IsPlaceShipOk(int position);
    static int PlaceShip(int position);
    // 0 when the position is not in its square's list (flags untouched).
    static int RemoveShip(int position);
    // Moves a ship: 1 at the new position; 0 when refused, with the ship
    // back at its old position if that can still take it.
    static int MoveShip(int newPosition, int oldPosition);
    // As PlaceShip and RemoveShip, only where the map-object layer holds an id.
    static int PlacePseudoShip(int position);
    static int RemovePseudoShip(int position);

    static int32_t m_iInitialized;
    static int32_t m_iInstanceCounter;
};

extern CWater g_cWater;
