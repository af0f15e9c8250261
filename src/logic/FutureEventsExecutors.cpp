// The executors of the future-event kinds and the terrain conversion.
#include <array>

#include "logic/FutureEvents.h"
#include "logic/IAnimalMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/IMagic.h"
#include "world/WorldServices.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Vehicle.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

// Homling types handed to AddHomling as the type of the replacement, not entity kinds.
constexpr int kHomlingSlaved = 55;
constexpr int kHomlingCarrier = 1;
// Entity kinds as compared with m_uKind of an entity. They are separate from the event kinds,
// which index the executor table.
constexpr int kKindHomling = 1;
constexpr int kKindShip = 2;
constexpr int kKindVehicle = 4;
constexpr int kKindBuilding = 8;

// Landscape types of the conversion, by rank.
constexpr std::array<int, 5> s_iShortcutGroundTypes = {128, 129, 35, 32, 0};

// Steps to the six neighbours: (1,0), (1,1), (0,1), (-1,0), (-1,-1) and (0,-1). The diagonals
// (1,-1) and (-1,1) are no neighbours on this grid, and both arrays must keep the same order.
constexpr int kDirDx[6] = {1, 1, 0, -1, -1, 0};
constexpr int kDirDy[6] = {0, 1, 1, 0, -1, -1};

// The result can be null, so the executors test it before use.
IEntity* EntityOf(unsigned int id)
{
    return CMapObjectMgr::GetEntity(static_cast<int>(id));
}

// Inverse of s_iShortcutGroundTypes for its first four entries. Every other type ranks 4, above
// the highest level 3, so the conversion leaves it alone.
int Rank(int type)
{
    switch (type) {
    case 128: return 0;
    case 129: return 1;
    case 35: return 2;
    case 32: return 3;
    default: return 4;
    }
}

void SetGroundAndRedraw(int element, int type)
{
    // The ground is set before the hook runs, so the hook sees the new type. Without a hook only
    // the ground changes.
    g_cWorld.SetGround(element, type);
    if (auto update = WorldServices().UpdateWorldPosition)
        update(element);
}

// Calls f for each of the six neighbours of the element that lie on the map.
template <class F>
void ForNeighbours(int element, F f)
{
    // Splits the index into its column and row: with a width of 64, element 130 is x 2, y 2.
    const int w = static_cast<int>(g_cWorld.Width());
    const int x = element % w, y = element / w;
    for (int d = 0; d < 6; ++d)
        if (g_cWorld.IsOnMap(x + kDirDx[d], y + kDirDy[d]))
            f(g_cWorld.WorldIdx(x + kDirDx[d], y + kDirDy[d]));
}

// Replaces a Homling by a new one of the type for the player; the new id or 0.
int ReplaceHomling(IEntity& victim, int player, int type, int aiTag)
{
    if (!g_pHomlingMgr)
        return 0;
    // The position is read first, since the victim must not be used once it is deleted.
    const int x = victim.X(), y = victim.Y();
    victim.m_uFlags &= ~ENTITY_FLAG_VISIBLE;
    g_pHomlingMgr->DeleteHomling(victim.m_uId);
    const int id = g_pHomlingMgr->AddHomling(x, y, player, type, aiTag);
    // Folds negative results into 0, so callers need only one test for failure.
    return id > 0 ? id : 0;
}

} // namespace

// Execute indexes this table with the event kind, so the order is fixed by the kind numbers, for
// example 7 for the moving animals. A new kind needs its entry here and a larger kExecutors; an
// entry left out would be a null pointer that Execute calls.
const std::array<CFutureEvents::Executor, CFutureEvents::kExecutors> CFutureEvents::m_pExecuteFunctions = {
    &CFutureEvents::ExecuteNone,         &CFutureEvents::ExecuteChangeEntityFlags,
    &CFutureEvents::ExecuteDamageEntity, &CFutureEvents::ExecuteCastSpell,
    &CFutureEvents::ExecuteSpellShortcut, &CFutureEvents::ExecuteCrushBuilding,
    &CFutureEvents::ExecuteVehicleFire,  &CFutureEvents::ExecuteMovingAnimalUpdate,
    &CFutureEvents::ExecuteEnslaveHomling, &CFutureEvents::ExecuteFreeServant,
};

void CFutureEvents::ExecuteChangeEntityFlags(const SFutureEvent& e)
{
    IEntity* entity = EntityOf(e.m_uEntityId);
    // Bits are set first and cleared second, so a bit in both masks ends up cleared: flags 0001
    // with set mask 0110 and clear mask 0010 give 0101.
    if (entity && (entity->m_uFlags & (ENTITY_FLAG_WORKING | ENTITY_FLAG_UNDER_CONSTRUCTION | ENTITY_FLAG_READY)))
        entity->m_uFlags = (entity->m_uFlags | e.m_uParam1) & ~e.m_uParam2;
}

void CFutureEvents::ExecuteDamageEntity(const SFutureEvent& e)
{
    // Read as signed, so a parameter from 0x80000000 up turns negative and is dropped with zero.
    const int damage = static_cast<int>(e.m_uParam1);
    if (e.m_uEntityId == 0 || damage <= 0)
        return;
    IEntity* entity = EntityOf(e.m_uEntityId);
    if (entity && (entity->m_uFlags & (ENTITY_FLAG_UNDER_CONSTRUCTION | ENTITY_FLAG_READY)))
        entity->Decrease(damage, static_cast<int>(e.m_uParam2));
}

void CFutureEvents::ExecuteCastSpell(const SFutureEvent& e)
{
    if (g_pMagic)
        g_pMagic->ExecuteCastSpell(e.m_uEntityId, e.m_uParam1, e.m_uParam2);
}

void CFutureEvents::ExecuteCrushBuilding(const SFutureEvent& e)
{
    IEntity* entity = EntityOf(e.m_uEntityId);
    if (entity && entity->m_uKind == kKindBuilding && g_pBuildingMgr)
        g_pBuildingMgr->CrushBuilding(*entity);
}

void CFutureEvents::ExecuteVehicleFire(const SFutureEvent& e)
{
    // The entity may have changed since the event was booked, so its kind and ready flag are
    // tested at the time of firing.
    IEntity* entity = EntityOf(e.m_uEntityId);
    if (!entity || (entity->m_uKind != kKindShip && entity->m_uKind != kKindVehicle) || !(entity->m_uFlags & ENTITY_FLAG_READY))
        return;
    if (auto* vehicle = dynamic_cast<CVehicle*>(entity))
        vehicle->FireMissile(static_cast<int>(e.m_uParam1), static_cast<int>(e.m_uParam2));
}

void CFutureEvents::ExecuteMovingAnimalUpdate(const SFutureEvent& e)
{
    // Each parameter packs two 16-bit values, low half first: 0x00050003 gives 3, then 5.
    if (g_pAnimalMgr)
        g_pAnimalMgr->UpdateMovingEffect(e.m_uParam1 & 0xFFFF, e.m_uParam1 >> 16, e.m_uParam2 & 0xFFFF,
                                         e.m_uParam2 >> 16);
}

void CFutureEvents::ExecuteEnslaveHomling(const SFutureEvent& e)
{
    // The victim's id is in the low half of the first parameter, not in m_uEntityId, so the
    // identity check in Execute does not cover it. The second parameter therefore carries the
    // victim's unique id, compared here in case the id was reused. The map must also still name
    // the victim at its position.
    IEntity* victim = EntityOf(e.m_uParam1 & 0xFFFF);
    if (!victim || victim->m_uKind != kKindHomling || victim->m_uUniqueId != e.m_uParam2 ||
        !(victim->m_uFlags & ENTITY_FLAG_VISIBLE) || (victim->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) || !g_cWorld.HasLayers() ||
        g_cWorld.MapObjectId(victim->WorldIdx()) != victim->m_uId)
        return;
    // The high half is the new owner: 0x00020123 means victim 0x123 for player 2.
    ReplaceHomling(*victim, static_cast<int>(e.m_uParam1 >> 16), kHomlingSlaved, 2);
}

void CFutureEvents::ExecuteFreeServant(const SFutureEvent& e)
{
    IEntity* servant = EntityOf(e.m_uEntityId);
    if (!servant || servant->m_uKind != kKindHomling)
        return;
    const int player = static_cast<int>(e.m_uParam1);
    // Kept for the owner test below, because the servant is gone after the replacement.
    const int x = servant->X(), y = servant->Y();
    const int id = ReplaceHomling(*servant, player, kHomlingCarrier, 0);
    // A nonzero id also proves that g_pHomlingMgr is set, as ReplaceHomling returns 0 without it.
    // The flee check is run only on land not owned by the player.
    if (id && g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) && g_cWorld.OwnerId(g_cWorld.WorldIdx(x, y)) != player)
        g_pHomlingMgr->CheckFlee(id, 0);
}

void CFutureEvents::ExecuteSpellShortcut(const SFutureEvent& e)
{
    if (!g_cWorld.HasLayers())
        return;
    // Both halves are unsigned, so the centre cannot be negative and only the upper bounds need a
    // test.
    const int cx = static_cast<int>(e.m_uParam1 & 0xFFFF), cy = static_cast<int>(e.m_uParam1 >> 16);
    const int w = static_cast<int>(g_cWorld.Width()), h = static_cast<int>(g_cWorld.Height());
    if (cx >= w || cy >= h)
        return;
    const int firstRing = static_cast<int>(e.m_uParam2 & 0xFFFF), lastRing = static_cast<int>(e.m_uParam2 >> 16);
    if (firstRing >= CSpiralOffsets::kFirstLastCount || lastRing >= CSpiralOffsets::kFirstLastCount)
        return;
    // The spiral table is ordered by ring, so one index range covers all rings from the first to
    // the last.
    const int first = CSpiralOffsets::First(firstRing), last = CSpiralOffsets::Last(lastRing);
    for (int i = first; i <= last && i < CSpiralOffsets::kRecordCount; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = cx + o.dx, y = cy + o.dy;
        if (x < 3 || y < 3 || x > w - 4 || y > w - 4)
            continue;
        const int element = g_cWorld.WorldIdx(x, y);
        const int type = g_cWorld.LandscapeType(element);
        // Only ranks 0 to 2 are converted. An element already at 32 is passed over and does not
        // spread to its neighbours again.
        if (type != 128 && type != 129 && type != 35)
            continue;
        SetGroundAndRedraw(element, 32);
        // Level 2 turns neighbours of lower rank into 35, and their neighbours in turn into 129 at
        // level 1, which gives a graded border around the 32.
        ForNeighbours(element, [](int n) { ShortcutSetScreeSnow(n, 2); });
    }
}

void CFutureEvents::ShortcutSetScreeSnow(int element, int level)
{
    // Level 0 ends the recursion, which goes one level down with each step outwards.
    if (level < 1 || level > 3)
        return;
    // Ground is never graded back, and an element that is far enough already stops the spread
    // there.
    if (Rank(g_cWorld.LandscapeType(element)) >= level)
        return;
    // The level is the index of the new type: 1 gives 129, 2 gives 35, 3 gives 32.
    SetGroundAndRedraw(element, s_iShortcutGroundTypes[static_cast<size_t>(level)]);
    ForNeighbours(element, [level](int n) { ShortcutSetScreeSnow(n, level - 1); });
}
