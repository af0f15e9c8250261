/*
 * Connects the one global unit manager to the parts of the game that reach it through function
 * pointers. The installing function fills the role table first, then sets the hooks for loading,
 * saving and the state hash, the interface pointer g_pHomlingMgr and the service tables of
 * scanner, vehicles and map objects. The small functions forward to the manager or find a unit's
 * role by its id.
 */
#include "mapobjects/Homling/HomlingSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"

namespace {

void LoadHomlingInfo()
{
    g_cHomlingMgr.LoadInfo();
}

void LoadHomlingData(J6::CMapFile& file, int chunk)
{
    g_cHomlingMgr.LoadHomlingData(file, chunk);
}

IJ6ChunkObject* HomlingObject()
{
    return &g_cHomlingMgr;
}

uint64_t HomlingHash()
{
    return g_cHomlingMgr.StateHash();
}

// An unknown id, an entity of another kind and a unit without a role all give null, so callers
// need just one test.
IHomlingRole* RoleOfUnit(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    CHomling* u = e && e->m_uKind == CHomling::kKind ? dynamic_cast<CHomling*>(e) : nullptr;
    return u ? u->Role() : nullptr;
}

CDonkeyRole* DonkeyOf(int id)
{
    return dynamic_cast<CDonkeyRole*>(RoleOfUnit(id));
}

IEntity* MakePlaceholder(int id)
{
    return new CHomling(CHomling::kPlaceholderType, id);
}

void InstallSeams()
{
    SScannerServices& scanner = ScannerServices();
    // The arguments change places here: the scanner asks by type and player, the manager takes the
    // player first. Both are plain ints, so the compiler would not notice a mix-up.
    scanner.FirstHomlingId = [](int type, int player) { return g_cHomlingMgr.GetFirstHomlingId(player, type); };
    scanner.NextHomlingId = [](int id) { return g_cHomlingMgr.GetNextHomlingId(id); };
    SVehicleServices& vehicles = VehicleServices();
    vehicles.OrderSpecialist = [](int vehicle, int type) { return g_cHomlingMgr.OrderSpecialist(vehicle, type); };
    vehicles.DeleteHomling = [](int id) { g_cHomlingMgr.DeleteHomling(id); };
    // The answer 0 stands for no unit or no role.
    vehicles.GetHomlingRole = [](int unit) {
        IHomlingRole* r = RoleOfUnit(unit);
        return r ? r->GetHomlingRole() : 0;
    };
    vehicles.UpdateCatapultPosition = [](int unit, int position) {
        if (IHomlingRole* r = RoleOfUnit(unit))
            r->UpdateCatapultPosition(position);
    };
    vehicles.ComeToBuildUpCart = [](int donkey, int meetingPoint, int cart) {
        if (CDonkeyRole* d = DonkeyOf(donkey))
            d->ComeToBuildUpCart(meetingPoint, cart);
    };
    // The written return type turns the donkey role into its trade interface; null stays null.
    TradeDonkeyOf() = [](int unit) -> ITradeDonkey* { return DonkeyOf(unit); };
    CMapObjectMgr::s_pMakePlaceholder = &MakePlaceholder;
}

} // namespace

void InstallHomlingSubsystem()
{
    InstallHomlingRoles();
    SGameRunHooks& h = GameRunHooks();
    h.LoadHomlingInfo = &LoadHomlingInfo;
    h.LoadHomlingData = &LoadHomlingData;
    SSaveGameParticipant& units = SaveGameParticipants()[ChunkType::kHomlings];
    units.Object = &HomlingObject;
    units.StateHash = &HomlingHash;
    g_pHomlingMgr = &g_cHomlingMgr;
    InstallSeams();
}
