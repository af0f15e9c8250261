#pragma once
// What the specialists (geologist, pioneer, gardener) share about the
// vehicle or building they ride in: the stop of it (event 7), the walk to
// a vehicle and boarding (event 24), being put down (event 25) and the
// check-in step.
class CHomling;
class IHomlingRole;

namespace SpecialistVehicle {

// Event 7: back on the map layer, free for orders, on the wait list; AI
// event 21 with the entity that stopped.
void Stopped(CHomling& unit, int entity);
// Event 24: walks to the vehicle's meeting point on the type's check-in
// list and is bound to it; false (free for orders, on the wait list) when
// the vehicle is gone, gives no meeting point or takes nobody. rough: the
// walk to it goes roughly (the pioneer).
bool Board(CHomling& unit, int vehicle, bool rough);
// Event 25: set down near the packed position, back on the map layer,
// visible and free for orders (the role then chooses its list).
void PutDown(CHomling& unit, int packed);
// The check-in step: the bound vehicle takes the unit in.
void CheckIn(CHomling& unit);
// AI event 21 (left a vehicle or building) with the value.
void PostLeft(const CHomling& unit, int value);

} // namespace SpecialistVehicle
