#pragma once
// The sprite ids that all map objects share: id n is record n of
// "spriteinfo.dat" and entry n of "sprites.bar". Directions are 0 to 5;
// colours are taken modulo 4.
namespace SpriteIds {

constexpr int kCount = 34802;
constexpr int kPinned = 0;          // loaded at start, never evicted
constexpr int kMapObjects = 647;    // animations are the object jobs
constexpr int kPiles = 648;         // animations are the pile kinds
constexpr int kUserLogo = 30985;    // animation = player number - 1

// The first ids of the six-direction families.
constexpr int kAnimalBase = 1;
constexpr int kHomlingBase = 649;
constexpr int kVehicleBase = 30986;

constexpr int Animal(int type, int direction) { return 1 + 6 * type + direction; }
constexpr int Building(int race, int type) { return 241 + 80 * race + type; }
constexpr int Effect(int type) { return 561 + type; }
constexpr int Homling(int colour, int race, int job, int direction)
{
    return 649 + 7584 * (colour & 3) + 1896 * race + 6 * job + direction;
}
constexpr int Vehicle(int colour, int race, int type, int direction)
{
    return 30986 + direction + 6 * (type + 53 * race + 159 * (colour & 3));
}
constexpr bool IsValid(int id) { return id >= 0 && id < kCount; }

} // namespace SpriteIds
