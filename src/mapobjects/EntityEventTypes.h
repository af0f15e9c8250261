#pragma once
// Type numbers of the events posted to map objects (CEntityEvent), and what
// their parameters carry. Every entity event number the code sends or reads
// gets its name here, and only here.

namespace EntityEventType {

// Go to work in the building in the second parameter, to which the unit
// was attached.
inline constexpr int kGoToWork = 1;
// Come to the building in the second parameter (the Zovi Vurud's dark
// temple, which binds the unit to it); the third a flag.
inline constexpr int kGoToTemple = 2;
// Do the job list in the third parameter (fourth: an entity or 0); a
// building's worker makes its product with it.
inline constexpr int kDoJobList = 3;
// A priest casts the spell in the first parameter (the second its owner)
// at the packed position in the fourth: the same number as kDoJobList.
inline constexpr int kCastSpell = 3;
// Work on the entity in the third parameter at the packed position in the
// fourth; 6: work at (or plant the object type in the third at) the packed
// position in the fourth.
inline constexpr int kWorkOnObject = 5;
// A mushroom farm calls its servants back to work.
inline constexpr int kServantsToWork = 5;
inline constexpr int kWorkAtPlace = 6;

// The sender (second parameter) stops or releases the receiver: stop where
// it stands. Buildings send it when they stop working.
inline constexpr int kStop = 7;
// The building in the second parameter works again.
inline constexpr int kStarted = 8;
// The sender in the second parameter is gone, or withdraws its order; the
// third parameter: a vehicle's class byte, a building's cause of death, or
// the economic-sector id under a vehicle whose order is withdrawn (or 0).
inline constexpr int kGone = 9;
// Carry one good from the pile in the third parameter to the pile in the
// fourth (a donkey: go to the building in the fourth).
inline constexpr int kCarryGood = 10;
// Fetch the number of goods in the second parameter from the pile in the
// third and bring them to the vehicle in the fourth.
inline constexpr int kFetchGoods = 11;
// Go to x = third parameter, y = fourth parameter.
inline constexpr int kDestination = 13;
// A soldier inside a tower comes out to fight an enemy fighter within three
// elements of the packed position in the third parameter.
inline constexpr int kTowerSally = 15;
// A move order: first parameter the order kind (kOrderMove), second the
// order flags (a signed byte), third the packed destination, fourth the
// packed position the order pointed at (shared by a group's members).
inline constexpr int kMoveOrder = 17;
inline constexpr int kOrderMove = 13;
// A carrier changes its type: 20 becomes the type in the second parameter
// at once; 21 fetches a tool from the pile in the third (0: none needed)
// first; 22 becomes the type and goes to work in the building in the
// third; 23 fetches the tool from the pile in the third, becomes the type
// and goes to work in the building in the fourth.
inline constexpr int kBecomeType = 20;
inline constexpr int kFetchToolBecomeType = 21;
inline constexpr int kBecomeTypeAndWork = 22;
inline constexpr int kFetchToolBecomeTypeAndWork = 23;
// Come to the vehicle in the second parameter and board it; third
// parameter the packed meeting point (from a ferry).
inline constexpr int kComeToVehicle = 24;
// Leave the vehicle in the second parameter: a people unit at the packed
// position in the third parameter, a wheeled vehicle at x = third, y =
// fourth parameter.
inline constexpr int kLeaveVehicle = 25;
// A carrier bound to a barracks collects its weapon (the pile in the
// third parameter) and goods there and becomes the soldier type in the
// second; the fourth is the barracks.
inline constexpr int kBecomeSoldier = 26;

// A military building fills all its places (18) or, with a negative
// second parameter, empties down to one soldier (19); with a second
// parameter of 0 or more 19 wishes one soldier less of the kind in the
// first (not 0 ranged, 0 melee).
inline constexpr int kFillTower = 18;
inline constexpr int kEmptyTower = 19;

// A carrier without a bed: the second parameter 1 strikes, 0 ends the strike.
inline constexpr int kStrike = 27;

} // namespace EntityEventType
