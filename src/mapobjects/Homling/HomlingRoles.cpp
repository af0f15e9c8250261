/*
 * Fills the role factory's table with the game's role classes, pairing a role id with the class's
 * Create function and the address of its persistent class id. The factory takes an entry from
 * there to make a new role or to load a stored one. The same function sets the soldier role's hook
 * for guard towers, so that the soldier code can ask for a place through a plain function pointer
 * instead of knowing the building classes.
 */
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/Homling/roles/BuilderRole.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/roles/DiggerRole.h"
#include "mapobjects/Homling/roles/DoorRole.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"
#include "mapobjects/Homling/roles/FleeRole.h"
#include "mapobjects/Homling/roles/FreeWorkerRole.h"
#include "mapobjects/Homling/roles/HouseWorkerRole.h"
#include "mapobjects/Homling/roles/HunterRole.h"
// Fighters, priests and thieves.
#include "mapobjects/Homling/roles/PriestRole.h"
#include "mapobjects/Homling/roles/SaboteurRole.h"
#include "mapobjects/Homling/roles/ShamanRole.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapobjects/Homling/roles/SquadLeaderRole.h"
#include "mapobjects/Homling/roles/ThiefRole.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
// Specialists and the Zovi Vurud's servants.
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/MushroomFarmerRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/Homling/roles/SlaveRole.h"

namespace {

// A soldier ordered onto a guard tower or castle takes one of its free
// places of his kind, counted as coming.
bool ReserveTowerPlace(CBuilding& tower, int selectionKind)
{
    // The cast gives null for a building without a role as well as for one whose role is not a
    // military one; both answer false, and no place is taken.
    auto* role = dynamic_cast<CMilitaryBuildingRole*>(tower.Role());
    return role && role->HaveFreeSlots(selectionKind);
}

} // namespace

// Each line hands over the address of the class id, not its value, so the id may still be unset
// when the line runs; what counts is its value when the entry is read. Of two lines with the same
// role id the later one wins.
void InstallHomlingRoles()
{
    // Register checks the size at compile time, so a role class that outgrows a block of the role
    // pool stops the build at its line here.
    CHomlingRoleFactory::Register<CCarrierRole>(IHomlingRole::CARRIER_ROLE);
    CHomlingRoleFactory::Register<CDiggerRole>(IHomlingRole::DIGGER_ROLE);
    CHomlingRoleFactory::Register<CBuilderRole>(IHomlingRole::BUILDER_ROLE);
    CHomlingRoleFactory::Register<CHouseWorkerRole>(IHomlingRole::HOUSE_WORKER_ROLE);
    CHomlingRoleFactory::Register<CFleeRole>(IHomlingRole::FLEE_ROLE);
    CHomlingRoleFactory::Register<CFreeWorkerRole>(IHomlingRole::FREE_WORKER_ROLE);
    CHomlingRoleFactory::Register<CHunterRole>(IHomlingRole::HUNTER_ROLE);
    CHomlingRoleFactory::Register<CDonkeyRole>(IHomlingRole::DONKEY_ROLE);
    // Fighters, priests and thieves.
    CHomlingRoleFactory::Register<CSoldierRole>(IHomlingRole::SOLDIER_ROLE);
    CHomlingRoleFactory::Register<CSquadLeaderRole>(IHomlingRole::SQUAD_LEADER_ROLE);
    CHomlingRoleFactory::Register<CSaboteurRole>(IHomlingRole::SABOTEUR_ROLE);
    CHomlingRoleFactory::Register<CShamanRole>(IHomlingRole::SHAMAN_ROLE);
    CHomlingRoleFactory::Register<CPriestRole>(IHomlingRole::PRIEST_ROLE);
    CHomlingRoleFactory::Register<CThiefRole>(IHomlingRole::THIEF_ROLE);
    CHomlingRoleFactory::Register<CTowerSoldier>(IHomlingRole::TOWER_SOLDIER_ROLE);
    CHomlingRoleFactory::Register<CDoorRole>(IHomlingRole::DOOR_ROLE);
    // The hook is a static of the class, so one assignment serves every soldier role.
    CSoldierRole::s_pReserveTowerPlace = &ReserveTowerPlace;
    // Specialists and the Zovi Vurud's servants.
    CHomlingRoleFactory::Register<CPioneerRole>(IHomlingRole::PIONEER_ROLE);
    CHomlingRoleFactory::Register<CGeologistRole>(IHomlingRole::GEOLOGIST_ROLE);
    CHomlingRoleFactory::Register<CGardenerRole>(IHomlingRole::GARDENER_ROLE);
    CHomlingRoleFactory::Register<CDarkGardenerRole>(IHomlingRole::DARK_GARDENER_ROLE);
    CHomlingRoleFactory::Register<CMushroomFarmerRole>(IHomlingRole::MUSHROOMFARMER_ROLE);
    CHomlingRoleFactory::Register<CSlaveRole>(IHomlingRole::SLAVE_ROLE);
}
