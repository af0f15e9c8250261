#pragma once
// Area searches over the war map and the land: nearest and any enemy
// fighters, civilians and towers in a sector, the strength of fighters and
// towers around a place, animals to hunt, and ownership tests of areas.
// Every war-map search first cuts the map down to the at most 25 squares
// its circle overlaps (CVWList) and never touches elements; the influence
// tests answer from the per-square sums. No state; one instance s_cScanner.
//
// Distances are hex distances; positions are packed (Y16X16). Nothing
// found: -1 for a position, 0 for an id or a yes/no, 0x4000 for a distance.
#include "mapobjects/ScannerResults.h"

class IEntity;

class CScanner {
public:
    static constexpr int kFighterKinds = 0x3C;   // selection kinds 2 to 5
    static constexpr int kNone = 0x4000;

    static int FindNearestFighter(int x, int y, int radius, int kindMask, int playerMask);
    static int FindNearestEnemyFighter(int x, int y, int radius, int player);
    static int FindNearestOwnFighter(int x, int y, int radius, int player);
    static int FindNearestAllyFighter(int x, int y, int radius, int player);
    static int FindNearestEnemyBowman(int x, int y, int radius, int player);
    static int FindNearestEnemySwordsman(int x, int y, int radius, int player);
    static int FindNearestAnimal(int x, int y, int radius, bool huntableOnly, int ecoSector);
    static int FindAnyEnemyFighter(int x, int y, int radius, int kindMask, int player);
    static int FindAnyHomlingOrVehicle(int x, int y, int radius, int player);
    static bool CheckIfAEnemyUnitMayBeInRange(int x, int y, int radius, int player);
    static int CountCiviliansAndFindNearestInSector(int x, int y, int radius, int ownerMask, int* nearest);
    static int FindNearestTowerInSector(SFindNearestResult& result, int x, int y, int radius, int ownerMask);
    static void EvaluateFighters(SEvalFightersResult& result, int x, int y, int radius, int player);
    static void CountFighters(SCountFightersResult& result, int x, int y, int radius, int player);
    static void EvaluateTowers(SEvalTowersResult& result, int x, int y, int radius, int player);

    // Land and ownership tests (no war map).
    static int IsNearMyLand(int player, int x, int y);
    static int IsAreaCompletelyOwned(int x, int y, int ring, int player);
    static int IsAreaCompletelyGreen(int x, int y, int ring);
    static int IsAreaCompletelyDarkLand(int x, int y, int ring);
    static int FindNearestPlayerLand(int player, int& x, int& y);
    // Units of the zero-terminated type and player lists within the radius
    // whose element lies in the sector, counted up to the limit.
    static int CountHomlings(int x, int y, int radius, const int* types, const int* players, int sector, int limit);

    // The sector and eco-sector of an element's tile in the walking tiling (0: none).
    static int SectorOf(int x, int y);
    static int EcoSectorOf(int x, int y);
    // Bit p - 1 for the entity's owner p, 0 for none.
    static unsigned OwnerBit(const IEntity& e);
    static int SelectionKind(const IEntity& e);
    static int DoorPosition(const IEntity& building);
};

extern CScanner s_cScanner;
