#pragma once
// What the people units' roles look up around a unit: the eco sector
// under it, buildings, sites, piles and vehicles by id, the game random
// and the start of a walk.
#include <cstdint>
#include <initializer_list>

class CBuilding;
class CBuildingSiteRole;
class CEcoSector;
class CHomling;
class CPile;
class CVehicle;
class CWalking;
class IHomlingRole;
class IJ6Chunk;

namespace RoleSupport {

// The sector of the tile under the unit; null when none.
CEcoSector* SectorUnder(const CHomling& unit);
// The same when it is the unit's player's.
CEcoSector* OwnSectorUnder(const CHomling& unit);
// The entity of the id when it is of that kind; null otherwise.
CBuilding* BuildingOf(int id);
CPile* PileOf(int id);
CVehicle* VehicleOf(int id);
// The unit of the id while the role is its role (a role stored on its own
// or being replaced has none); null otherwise.
CHomling* UnitOf(int id, const IHomlingRole* role);
// The construction-site role of the building of the id; null otherwise.
CBuildingSiteRole* SiteOf(int id);
// The upper 16 bits of the next draw of the game random (0 without a game).
uint32_t Random();
// 1 to 4 ticks from the game random: bits 16-17 of the next state, plus 1.
int IdleDelay();
// Walks the unit to the packed position: task kind GO, activity walking,
// the first step at once.
void WalkTo(CHomling& unit, int destination, int flags);
// The unit enters the war map, unless it is dying.
void JoinWarMap(CHomling& unit);
// After loading: back into the war map when it was there, on the map
// (not inside a building or vehicle, not killed).
void RejoinWarMap(CHomling& unit);
// A walking object of the type for the unit's player, without destination.
CWalking* NewWalking(const CHomling& unit, int type);
// Starts the race's job list of that id.
void StartList(CHomling& unit, int id);
// The next task of the list, the first after the last; then TakeJob.
void NextTaskOrFirst(CHomling& unit);
// The next task of the list, or WAIT unbooked at its end.
void NextTaskOrWait(CHomling& unit);
// An update in 1 tick unless the unit is booked already.
void BookUnlessBooked(CHomling& unit);
// The logic tick (0 without a game).
int LogicTick();
void SaveFloat(IJ6Chunk& chunk, float f);
// A role's own signed words, in order.
void SaveInts(IJ6Chunk& chunk, std::initializer_list<int32_t> values);
void LoadInts(IJ6Chunk& chunk, std::initializer_list<int32_t*> fields);
// The role's unit leaves the war map unless it is off the map layer (the
// specialists' roles as they are destroyed).
void LeaveWarMap(int selfId, const IHomlingRole* role);
// The walk of a task whose offsets move the destination (added once): frame
// 1, then walking there, roughly or not.
void WalkByTaskOffsets(CHomling& unit, bool rough);
// The check-in step at the unit's building: its role takes the unit in;
// false when the unit has none.
bool CheckInAtHome(CHomling& unit);
// A good put down runs its frames backwards to 0, one picked up forwards
// and round to 0 at the frame count (the servants); false for other kinds.
bool AnimateGoodWrapping(CHomling& unit, int taskKind);

// What the animation of a task in place does with the ticks elapsed: a
// virtual move loops its frames (never back to 0) and moves the screen
// offset by the steps; putting a good down runs the frames backwards,
// picking one up forwards to the last. Other kinds are left alone.
void AnimateInPlace(CHomling& unit, int taskKind, float stepX, float stepY);

} // namespace RoleSupport
