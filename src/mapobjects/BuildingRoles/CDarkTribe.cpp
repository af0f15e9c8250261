/*
 * Switches map elements between dark and green land, keeps the objects on them in step, and sends
 * servants and farmers to their buildings. Land changes go through ChangeElementToDarkOrGreen,
 * which sets the bit and then converts the object on the element or, through CloseRing, the larger
 * object whose surroundings are now complete. The callers then fill single elements left enclosed
 * by the new state. On the unit side, an idle servant goes to a chosen farm or, when none fits, to
 * the temple. The methods work on g_cWorld and the managers and keep no state of their own between
 * calls.
 */
#include "mapobjects/BuildingRoles/CDarkTribe.h"

#include <vector>

#include "Pathing/Tiles.h"
#include "logic/IAIMain.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IEffects.h"
#include "logic/IHomlingMgr.h"
#include "logic/Logic.h"
#include "logic/LogicTick.h"
#include "main/IGfxEngine.h"
#include "main/SoundIds.h"
#include "mapobjects/BuildingRoles/CDarkMushroomFarmRole.h"
#include "mapobjects/BuildingRoles/CDarkTempleRole.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/LandscapeProperties.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

CDarkTribe g_cDarkTribe;

namespace {

constexpr uint8_t kDecoFootprint = 0x40;
constexpr uint8_t kBuildingFootprint = 0x08;
constexpr int kFirstLandType = 9;
constexpr int kMountainGroup = 32;
constexpr int kDecoRing = 3;
constexpr int kBestCountStart = 5;
constexpr int kBestDistanceStart = 16384;
constexpr int kCloserBy = 50;

bool OnMap(int x, int y)
{
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y);
}

// Does no bounds check; the caller must know that (x, y) is on the map.
uint8_t FlagsAt(int x, int y)
{
    return g_cWorld.Flags(g_cWorld.WorldIdx(x, y));
}

bool IsDark(int x, int y)
{
    return (FlagsAt(x, y) & WORLD_FLAG_DARK_LAND) != 0;
}

// Every neighbour on the map has the state (those off the map count as having it).
bool AllNeighboursAre(int x, int y, bool dark)
{
    for (const SNeighborPoint& d : g_sNeighborPoints) {
        const int nx = x + d.dx, ny = y + d.dy;
        if (g_cWorld.IsOnMap(nx, ny) && IsDark(nx, ny) != dark)
            return false;
    }
    return true;
}

// A draw above 16383 of the upper 16 bits: three in four.
bool ThreeInFour()
{
    return (LogicTick::NextRandomState() >> 16) > 16383u;
}

IAnimatedEntity* Animated(int id)
{
    return dynamic_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id));
}

} // namespace

// Changes only the bit and its picture. Objects are not converted and no AI event is posted, which
// is the work of ChangeElementToDarkOrGreen. The element must be on the map.
void CDarkTribe::SetDarkBit(int x, int y, bool dark)
{
    uint8_t& f = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
    f = dark ? static_cast<uint8_t>(f | WORLD_FLAG_DARK_LAND) : static_cast<uint8_t>(f & ~WORLD_FLAG_DARK_LAND);
    if (g_pGfxEngine)
        g_pGfxEngine->SetDarkLand(x, y, dark);
}

void CDarkTribe::ChangeElementToDarkOrGreen(int x, int y, bool dark, int destroyMode)
{
    if (!OnMap(x, y) || IsDark(x, y) == dark)
        return;
    // The bit is set before the object is handled, because the walk in CloseRing ends on this
    // element and demands that it already has the new state.
    SetDarkBit(x, y, dark);
    const int index = g_cWorld.WorldIdx(x, y);
    if (const int object = g_cWorld.RawPileId(index)) {
        ChangeObjectToDarkOrGreen(object, x, y, dark);
    } else {
        // Turning green also watches building footprints, since losing the dark land may destroy a
        // building; turning dark concerns decorations only.
        const unsigned mask = dark ? kDecoFootprint : kDecoFootprint | kBuildingFootprint;
        if (g_cWorld.Flags(index) & mask)
            CloseRing(x, y, dark, destroyMode, mask);
    }
    AIMain::PostAIEvent(IAIMain::AI_EVENT_DARK_LAND_CHANGED, x, y, dark ? 1 : 0);
}

// Walks round the blocked core of an object, beginning at (x, y), and acts only if each element
// walked has the new state and a footprint from mask. The turning relies on g_sNeighborPoints
// going round the element in order. Any break in the ring ends the method without a change.
void CDarkTribe::CloseRing(int x, int y, bool dark, int destroyMode, unsigned mask)
{
    int blocked = 0, d = -1;
    for (int dir = 0; dir < 6; ++dir) {
        const int nx = x + g_sNeighborPoints[dir].dx, ny = y + g_sNeighborPoints[dir].dy;
        if (!g_cWorld.IsOnMap(nx, ny))
            continue;
        if (FlagsAt(nx, ny) & WORLD_FLAG_BLOCKED) {
            ++blocked;
            if (g_cWorld.LandscapeType(g_cWorld.WorldIdx(nx, ny)) >= kFirstLandType)
                d = dir;
        }
    }
    // With no blocked neighbour of a land type there is no core to follow, and with all six
    // blocked there is no way to walk.
    if (d < 0 || blocked > 5)
        return;
    // r is the direction tried next, starting just beside the blocked neighbour d. n is 1 plus the
    // blocked tries minus the moves and tells the two kinds of loop apart at the end.
    int r = (d + 1) % 6, n = 1, cx = x, cy = y;
    bool closed = false;
    // The step limit ends a walk that does not come back to its start; it then counts as not
    // closed.
    for (int step = 0; step < kRingSteps && !closed; ++step) {
        const int nx = cx + g_sNeighborPoints[r].dx, ny = cy + g_sNeighborPoints[r].dy;
        // The walk never leaves the map.
        if (!g_cWorld.IsOnMap(nx, ny))
            return;
        const uint8_t f = FlagsAt(nx, ny);
        if (f & WORLD_FLAG_BLOCKED) {
            // A blocked element without the footprint is not part of the object, so the core
            // cannot be followed cleanly.
            if (!(f & mask))
                return;
            ++n;
            r = (r + 1) % 6;
            continue;
        }
        if (((f & WORLD_FLAG_DARK_LAND) != 0) != dark || !(f & mask))
            return;
        // After a move the direction turns back by one, toward the core, so that the walk keeps
        // hugging it.
        --n;
        r = (r + 5) % 6;
        if (nx == x && ny == y) {
            // Round a core of one element, six moves bring n from 1 to -5, which closes the ring.
            // Inside a hollow of two free elements the walk moves once, meets four blocked ones
            // and moves back, giving n = 3, and nothing is changed.
            if (n >= 0)
                return;
            closed = true;
        }
        cx = nx;
        cy = ny;
    }
    if (!closed)
        return;
    if (FlagsAt(x, y) & kDecoFootprint) {
        int ox = 0, oy = 0;
        const int object = g_pDecoObjMgr ? g_pDecoObjMgr->GetThisDecoObj(x, y, kDecoRing, ox, oy) : 0;
        // The object's own position may differ from (x, y). If it already has the new state, the
        // object is left as it is.
        if (object && g_cWorld.IsOnMap(ox, oy) && IsDark(ox, oy) != dark)
            ChangeObjectToDarkOrGreen(object, ox, oy, dark);
    } else if (!dark && destroyMode > 0) {
        // Reached only for an element without a decoration footprint; a destroyMode of 0 spares
        // the building.
        g_cBuildingMgr.DestroyBuilding(x, y, destroyMode);
    }
}

// Replaces a decoration by its counterpart, keeping the amount. Where there is no counterpart
// (type 0) or no room for it, the object vanishes in smoke. Other entities and kShadowHerb are
// left alone.
void CDarkTribe::ChangeObjectToDarkOrGreen(int objectId, int x, int y, bool dark)
{
    const IEntity* e = CMapObjectMgr::GetEntity(objectId);
    if (!e || e->m_uKind != ENTITY_KIND_DECORATION || e->m_uType == kShadowHerb || !OnMap(x, y))
        return;
    const int type = dark ? CDarkConvert::GetDarkObject(e->m_uType) : CDarkConvert::GetGreenObject(e->m_uType);
    // Type and amount are read before RemoveDecoObject, since e points to the very object being
    // removed.
    const int amount = e->Amount();
    if (g_pDecoObjMgr) {
        g_pDecoObjMgr->RemoveDecoObject(x, y);
        if (type != 0 && g_pDecoObjMgr->IsAddDecoObjOk(x, y, type, false, 0))
            g_pDecoObjMgr->AddDecoObj(x, y, type, amount, IDecoObjMgr::GROWN_STATE_1);
        else if (g_pLogic && g_pLogic->Effects())
            g_pLogic->Effects()->AddEffect(EFFECT_ANIM_SMOKE, SOUND_ANIMAL_BURN, x, y, 0, 0, false);
    }
    // Needed for calls from CloseRing, where the object's position lies inside the ring and was
    // not changed itself.
    if (IsDark(x, y) != dark)
        SetDarkBit(x, y, dark);
}

// Darkens the element and, if asked, a ragged patch around it. Elements off the map, already dark,
// or on blocking or mountain ground are passed over.
void CDarkTribe::ChangePositionOrSurroundingToDarkLand(int x, int y, bool surrounding)
{
    const int last = surrounding ? 6 : 0;
    for (int i = 0; i <= last; ++i) {
        // Offsets 0 and 6 always, 1 to 5 on a draw each.
        if (i >= 1 && i <= 5 && !ThreeInFour())
            continue;
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int cx = x + o.dx, cy = y + o.dy;
        if (!OnMap(cx, cy) || IsDark(cx, cy))
            continue;
        const int ground = g_cWorld.LandscapeType(g_cWorld.WorldIdx(cx, cy));
        // Clearing the lower four bits catches the whole group 32 to 47: 37 & 0xF0 is 32.
        if ((g_cLandscapeProperties[ground] & LANDSCAPE_PROP_BLOCKS) || (ground & 0xF0) == kMountainGroup)
            continue;
        ChangeElementToDarkOrGreen(cx, cy, true, 0);
        // Fills neighbours now enclosed by dark land, whatever their ground. No further round is
        // needed: an element is filled only when its neighbours are already dark, so it cannot
        // enclose another green one.
        for (int j = 1; j <= 6; ++j) {
            const SSpiralOffset& h = CSpiralOffsets::m_sOffsets[static_cast<size_t>(j)];
            const int hx = cx + h.dx, hy = cy + h.dy;
            if (g_cWorld.IsOnMap(hx, hy) && !IsDark(hx, hy) && AllNeighboursAre(hx, hy, true))
                ChangeElementToDarkOrGreen(hx, hy, true, 0);
        }
    }
}

void CDarkTribe::ChangePositionToGreenLand(int x, int y, int destroyMode)
{
    if (!OnMap(x, y))
        return;
    ChangeElementToDarkOrGreen(x, y, false, destroyMode);
    // Runs even if the element was green before, so dark elements left alone beside it are still
    // cleared. There is no draw here and no test of the ground.
    for (const SNeighborPoint& d : g_sNeighborPoints) {
        const int nx = x + d.dx, ny = y + d.dy;
        if (g_cWorld.IsOnMap(nx, ny) && IsDark(nx, ny) && AllNeighboursAre(nx, ny, false))
            ChangeElementToDarkOrGreen(nx, ny, false, destroyMode);
    }
}

// Fills the enclosed neighbours without touching (x, y) itself. Neighbours off the map count as
// having the state, so holes at the map edge close too.
void CDarkTribe::SetHolesDarkOrGreen(int x, int y, bool dark, int destroyMode)
{
    if (!OnMap(x, y))
        return;
    for (const SNeighborPoint& d : g_sNeighborPoints) {
        const int nx = x + d.dx, ny = y + d.dy;
        if (g_cWorld.IsOnMap(nx, ny) && IsDark(nx, ny) != dark && AllNeighboursAre(nx, ny, dark))
            ChangeElementToDarkOrGreen(nx, ny, dark, destroyMode);
    }
}

// Floods outward from (x, y) with bit changes only, so no object is converted and no AI event
// posted. It has no size limit: it stops at decoration footprints, the map edge and elements that
// already have the state.
void CDarkTribe::FillUnderObject(int x, int y, bool dark)
{
    if (!OnMap(x, y) || IsDark(x, y) == dark)
        return;
    // Each element is set when it is pushed, so none is pushed twice.
    SetDarkBit(x, y, dark);
    std::vector<int> stack{x | y << 16};
    while (!stack.empty()) {
        const int cx = stack.back() & 0xFFFF, cy = stack.back() >> 16;
        stack.pop_back();
        // The neighbours in spiral order up to the first footprint, which
        // ends the work at this element.
        std::vector<int> next;
        for (int j = 1; j <= 6; ++j) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(j)];
            const int nx = cx + o.dx, ny = cy + o.dy;
            if (!g_cWorld.IsOnMap(nx, ny))
                continue;
            if (FlagsAt(nx, ny) & kDecoFootprint)
                break;
            if (IsDark(nx, ny) != dark)
                next.push_back(nx | ny << 16);
        }
        // Pushed in reverse, so that the stack hands the neighbours back in spiral order.
        for (auto it = next.rbegin(); it != next.rend(); ++it) {
            SetDarkBit(*it & 0xFFFF, *it >> 16, dark);
            stack.push_back(*it);
        }
    }
}

CBuilding* CDarkTribe::GetDarkTempleIfReady(int player)
{
    CBuilding* b = CBuildingMgr::GetBuilding(GetDarkTempleId(player));
    return b && (b->m_uFlags & CBuilding::kFlagReady) ? b : nullptr;
}

// Either both outputs are set and the result is 1, or both are null and it is 0, so a caller needs
// to test only the result.
int CDarkTribe::GetDarkTempleIfReady(int player, CBuilding*& building, CDarkTempleRole*& role)
{
    building = GetDarkTempleIfReady(player);
    role = building ? dynamic_cast<CDarkTempleRole*>(building->Role()) : nullptr;
    if (!role)
        building = nullptr;
    return role ? 1 : 0;
}

int CDarkTribe::GetDarkTempleId(int player)
{
    if (player < 0 || player >= CBuildingMgr::kPlayers)
        return 0;
    // A temple is preferred; the fortress is looked up only when the player has no temple.
    const int temple = g_cBuildingMgr.GetFirstBuildingId(player, kTempleType);
    return temple ? temple : g_cBuildingMgr.GetFirstBuildingId(player, kFortressType);
}

// Gives -1 when the unit is no Homling, 0 when no temple is ready and the unit was told to wait,
// and 1 when it is on its way.
int CDarkTribe::OrderHomlingToDarkTemple(int unit, bool flag)
{
    IEntity* e = CMapObjectMgr::GetEntity(unit);
    IHomling* h = e && e->m_uKind == ENTITY_KIND_HOMLING ? HomlingOf(e) : nullptr;
    if (!h)
        return -1;
    CBuilding* temple = GetDarkTempleIfReady(e->OwnerPlayer());
    if (!temple) {
        h->TakeWaitList();
        return 0;
    }
    h->AttachToBuilding(temple->m_uId);
    e->SetEvent(CEntityEvent(EntityEventType::kGoToTemple, 0, temple->m_uId, flag ? 1 : 0, 0));
    return 1;
}

// Weighs the servants a farm already has against its distance, among ready farms in the servant's
// own land sector. Gives 0 when none fits.
int CDarkTribe::FindMushroomFarmForServant(int servantId)
{
    const IEntity* s = CMapObjectMgr::GetEntity(servantId);
    if (!s || s->m_uKind != ENTITY_KIND_HOMLING || s->m_uType != kServantType || !OnMap(s->X(), s->Y()))
        return 0;
    const int sector = CTiles::LandSectorIdAt(g_cWorld.WorldIdx(s->X(), s->Y()));
    int best = 0, bestCount = kBestCountStart, bestDistance = kBestDistanceStart;
    for (int id = g_cBuildingMgr.GetFirstBuildingId(s->OwnerPlayer(), kFarmType); id;) {
        const CBuilding* farm = CBuildingMgr::GetBuilding(id);
        if (!farm)
            break;
        // The successor is taken before the filters, so each continue below moves on to the next
        // farm.
        id = farm->m_uNextBuilding;
        const auto* role = dynamic_cast<const CDarkMushroomFarmRole*>(farm->Role());
        if (!role || !(farm->m_uFlags & CBuilding::kFlagReady) || farm->EnsignWorldIdx() < 0 ||
            CTiles::LandSectorIdAt(farm->EnsignWorldIdx()) != sector || role->m_iServants > kMaxServantsForChoice)
            continue;
        const int k = role->m_iServants;
        const int m = Grid::Distance((farm->m_iEnsignPos & 0xFFFF) - s->X(),
                                     static_cast<int>(static_cast<uint32_t>(farm->m_iEnsignPos) >> 16) - s->Y());
        // A farm with at least two servants fewer wins at any distance; otherwise each servant of
        // difference counts as 50 of distance. Against a best of 2 servants at distance 60, one
        // with 1 at 100 scores 50 and wins, one with 3 at 5 scores 55 and wins, and one with 4
        // cannot win.
        if (k < bestCount - 1 || (k <= bestCount + 1 && (k - bestCount) * kCloserBy + m < bestDistance)) {
            best = farm->m_uId;
            bestCount = k;
            bestDistance = m;
        }
    }
    return best;
}

// Attaches the servant to the farm's role before the event sends it to work. If either id does not
// fit, nothing happens.
void CDarkTribe::OrderServantToMushroomFarm(int servantId, int farmId)
{
    CBuilding* farm = CBuildingMgr::GetBuilding(farmId);
    auto* role = farm ? dynamic_cast<CDarkMushroomFarmRole*>(farm->Role()) : nullptr;
    IAnimatedEntity* servant = Animated(servantId);
    if (!role || !servant)
        return;
    role->AttachServant(farm, servantId);
    servant->SetEvent(CEntityEvent(EntityEventType::kGoToWork, 0, farmId, 0, 0));
}

void CDarkTribe::AssociateServantWithMushroomFarm(int unit)
{
    const IEntity* s = CMapObjectMgr::GetEntity(unit);
    if (!s || s->m_uKind != ENTITY_KIND_HOMLING || s->m_uType != kServantType)
        return;
    if (const int farm = FindMushroomFarmForServant(unit))
        OrderServantToMushroomFarm(unit, farm);
    else
        OrderHomlingToDarkTemple(unit, false);
}

// Gives the new farmer's id, 0 when the temple found no place for it, and -1 when farmId is no
// farm or its owner has no ready temple. A caller can thus tell a lack of room from a missing
// building.
int CDarkTribe::OrderMushroomFarmer(int farmId)
{
    CBuilding* farm = CBuildingMgr::GetBuilding(farmId);
    if (!farm || farm->m_uBuildingType != kFarmType)
        return -1;
    CBuilding* temple = nullptr;
    CDarkTempleRole* role = nullptr;
    if (!GetDarkTempleIfReady(farm->Player(), temple, role))
        return -1;
    const int farmer = role->ProduceMushroomFarmer(temple);
    IEntity* e = CMapObjectMgr::GetEntity(farmer);
    if (farmer <= 0 || !e)
        return 0;
    if (IHomling* h = HomlingOf(e))
        h->AttachToBuilding(farmId);
    e->SetEvent(CEntityEvent(EntityEventType::kGoToWork, 0, farmId, 0, 0));
    return farmer;
}
