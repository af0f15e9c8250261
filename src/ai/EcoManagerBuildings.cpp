// The eco manager's questions about buildings: the entity table, the
// building manager's lists and records, and the building roles.
#include <cstdint>

#include "ai/EcoManager.h"
#include "ai/EcoSpecialBuildingInfos.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/BuildingRoles/CResidenceBuildingRole.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

// Cap for the radius that GetContentOfWorkingArea takes from a building record: a record radius of
// 10 is searched as 7, which bounds the index into the spiral offset table.
constexpr int kWorkingAreaMaxRing = 7;
constexpr int kSteepFrom = 8;
constexpr uint8_t kUnusable = WORLD_FLAG_BLOCKED | WORLD_FLAG_DARK_LAND | 0x08;
// A building list holds at most the building manager's count: a damaged
// link must not loop.
constexpr int kListGuard = CBuildingMgr::kMaxBuildings + 1;

int GroundClass(int index)
{
    return g_cWorld.LandscapeType(index) & 0xF0;
}

} // namespace

// With guarded set, a building that carries kFlagDying is answered as null, as if it were gone;
// without it the caller still gets the dying building. Callers test for null in both cases.
CBuilding* CEcoManager::BuildingOf(int building, bool guarded)
{
    CBuilding* b = CBuildingMgr::GetBuilding(building);
    if (b && guarded && (b->m_uFlags & CBuilding::kFlagDying))
        return nullptr;
    return b;
}

const SBuildingInfos* CEcoManager::Record(int type)
{
    return g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(GetRace(), type) : nullptr;
}

bool CEcoManager::InThisSector(const CBuilding& building) const
{
    return building.EcoSectorId() == m_iEcoSectorId;
}

int CEcoManager::GetBuildingIndex(int x, int y)
{
    // Layers and bounds are tested before the read, so 0 also comes back for a position off the
    // map or without layers.
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) ? g_cWorld.BuildingId(x, y) : 0;
}

bool CEcoManager::GetBuildingPosition(int building, int& x, int& y)
{
    // A dying building counts as missing here: x and y become 0 and the answer is false, so the
    // result must be tested before (0, 0) is taken for a position.
    const CBuilding* b = BuildingOf(building, true);
    x = b ? b->X() : 0;
    // y is the upper half of the packed position, read as signed: 0x00200010 gives 32 and
    // 0xFFFF0000 gives -1.
    y = b ? static_cast<int16_t>(static_cast<uint32_t>(b->m_iPosition) >> 16) : 0;
    return b != nullptr;
}

int CEcoManager::GetPileAmount(int building, PILE_TYPES good)
{
    const CBuilding* b = BuildingOf(building, false);
    if (!b || !b->Role())
        return 0;
    const IEntity* pile = CMapObjectMgr::GetEntity(b->Role()->GetPileIdWithGood(good));
    return pile && pile->m_uKind == ENTITY_KIND_PILE ? pile->Amount() : 0;
}

// Answers from the table for a building type, so no such building need exist;
// GetCountOfPendingGoodsForBuilding asks the role of an actual building instead.
int CEcoManager::GetCountOfGoodsForBuilding(BUILDING_TYPES type, IECONEEDEDRESOURCE what)
{
    const CAIEcoSpecialBuildingInfos* infos = CAIEcoSpecialBuildingInfos::Instance();
    if (!infos)
        return 0;
    switch (what) {
    case ECO_NEEDED_BOARDS: return infos->GetNrNeededBoards(GetRace(), type);
    case ECO_NEEDED_STONES: return infos->GetNrNeededStones(GetRace(), type);
    case ECO_NEEDED_GOLD: return infos->GetNrNeededGold(GetRace(), type);
    default: return 0;
    }
}

int CEcoManager::GetCountOfPendingGoodsForBuilding(int building, IECONEEDEDRESOURCE what)
{
    const CBuilding* b = BuildingOf(building, false);
    if (!b || !b->Role())
        return 0;
    switch (what) {
    case ECO_NEEDED_BOARDS: return b->Role()->GetBuildingNeed(GOOD_BOARD);
    case ECO_NEEDED_STONES: return b->Role()->GetBuildingNeed(GOOD_STONE);
    case ECO_NEEDED_GOLD: return b->Role()->GetBuildingNeed(GOOD_GOLDBAR);
    default: return 0;
    }
}

int CEcoManager::BuildingProgress(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    if (!b)
        return 0;
    // Without the site flag a building reports 100. A site whose role is not a CBuildingSiteRole
    // reports 0, the same as a missing building.
    if (!(b->m_uFlags & CBuilding::kFlagSite))
        return 100;
    auto* site = dynamic_cast<CBuildingSiteRole*>(b->Role());
    return site ? site->BuildingProgress() : 0;
}

BUILDING_TYPES CEcoManager::GetBuildingType(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    return b ? static_cast<BUILDING_TYPES>(b->m_uBuildingType) : BUILDING_NO_BUILDING;
}

bool CEcoManager::IsActive(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    // A site never counts, even with the working flag set; IsBuildingPlaceActive differs only in
    // letting sites through.
    return b && !(b->m_uFlags & CBuilding::kFlagSite) && (b->m_uFlags & CBuilding::kFlagWorking);
}

bool CEcoManager::IsBuildingPlaceActive(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    return b && (b->m_uFlags & CBuilding::kFlagWorking);
}

int CEcoManager::HaveInhabitant(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    return b && b->Role() ? b->Role()->m_bWorkerInside : 0;
}

int CEcoManager::GetNrOfHomlingComingOutOfResidence(BUILDING_TYPES type)
{
    const SBuildingInfos* r = Record(type);
    return r ? r->m_iResidentMax : 0;
}

int CEcoManager::GetRemainingNrOfHomlingsComingOutOfResidence(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    // The range test relies on the residence types lying next to each other in the enum, from
    // small to big; the cast then confirms the role, and either test failing gives 0.
    if (!b || b->m_uBuildingType < BUILDING_RESIDENCESMALL || b->m_uBuildingType > BUILDING_RESIDENCEBIG)
        return 0;
    const auto* residence = dynamic_cast<const CResidenceBuildingRole*>(b->Role());
    return residence ? residence->ReturnRemainingHomlings() : 0;
}

int CEcoManager::GetBuildingEcoSectorID(int building)
{
    const CBuilding* b = BuildingOf(building, true);
    return b ? b->EcoSectorId() : 0;
}

int CEcoManager::GetContentOfWorkingArea(int building)
{
    const CBuilding* b = BuildingOf(building, false);
    if (!b)
        return 0;
    // The centre is packed like a position, x in the low and y in the signed upper half, and is
    // unpacked for the count by type and point.
    const uint32_t centre = static_cast<uint32_t>(b->m_iWorkingAreaPos);
    return GetContentOfWorkingArea(static_cast<BUILDING_TYPES>(b->m_uBuildingType), static_cast<int>(centre & 0xFFFF),
                                   static_cast<int16_t>(centre >> 16));
}

int CEcoManager::GetPositionWorkingArea(int building, int& x, int& y)
{
    const CBuilding* b = BuildingOf(building, false);
    const uint32_t centre = b ? static_cast<uint32_t>(b->m_iWorkingAreaPos) : 0;
    x = static_cast<int>(centre & 0xFFFF);
    y = static_cast<int16_t>(centre >> 16);
    return b ? 1 : 0;
}

int CEcoManager::GetContentOfWorkingArea(BUILDING_TYPES type, int x, int y)
{
    // Each grower needs one ground class and one side of the steepness limit; other types end at 0
    // before the world is touched.
    int wantedClass;
    bool steep;
    switch (type) {
    case BUILDING_VINYARD: wantedClass = 0x10, steep = true; break;
    case BUILDING_GRAINFARM: wantedClass = 0x10, steep = false; break;
    case BUILDING_AGAVEFARMERHUT: wantedClass = 0x40, steep = false; break;
    default: return 0;
    }
    if (!g_cWorld.HasLayers())
        return 0;
    const int ring = std::min(GetWorkingAreaSize(type), kWorkingAreaMaxRing);
    // The area is walked as one run of spiral offsets up to the last index for the ring. Elements
    // past the map's edge are skipped, so an area at the border counts fewer.
    const int last = GetLastSpiralIndex(ring);
    int n = 0;
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        const int index = g_cWorld.WorldIdx(ex, ey);
        if (GroundClass(index) != wantedClass || (g_cWorld.Flags(index) & kUnusable))
            continue;
        const int rawness = CSearchRoutines::CalcRawness(index);
        // On class 0x10 an element of rawness 9 counts for the vineyard and one of rawness 5 for
        // the grain farm, so no element counts for both.
        if (steep ? rawness >= kSteepFrom : rawness < kSteepFrom)
            ++n;
    }
    return n;
}

int CEcoManager::GetWorkingAreaSize(BUILDING_TYPES type)
{
    const SBuildingInfos* r = Record(type);
    return r ? r->m_iWorkingRadius : 0;
}

int CEcoManager::GetRangeOfTower(BUILDING_TYPES type)
{
    const SBuildingInfos* r = Record(type);
    return r ? r->m_iTowerRange : 0;
}

int CEcoManager::GetBuildingAmount(BUILDING_TYPES type)
{
    if (!ValidType(type))
        return 0;
    int n = 0, guard = kListGuard;
    // Walks the player's list for this type through m_uNextBuilding until id 0. No flags are
    // tested, so any site or dying building on the list counts too if it is in this sector.
    for (int id = g_cBuildingMgr.GetFirstBuildingId(m_iPlayer, type); id && guard-- > 0;) {
        const CBuilding* b = CBuildingMgr::GetBuilding(id);
        if (!b)
            break;
        n += InThisSector(*b);
        id = b->m_uNextBuilding;
    }
    return n;
}

int CEcoManager::GetBuildingIDs(BUILDING_TYPES type, std::vector<int>& out)
{
    out.clear();
    if (!ValidType(type))
        return 0;
    int guard = kListGuard;
    for (int id = g_cBuildingMgr.GetFirstBuildingId(m_iPlayer, type); id && guard-- > 0;) {
        const CBuilding* b = CBuildingMgr::GetBuilding(id);
        if (!b)
            break;
        // Only sites and ready buildings are listed, so the result can be shorter than
        // GetBuildingAmount for the same type.
        if ((b->m_uFlags & (CBuilding::kFlagSite | CBuilding::kFlagReady)) && InThisSector(*b))
            out.push_back(id);
        id = b->m_uNextBuilding;
    }
    return static_cast<int>(out.size());
}

bool CEcoManager::CheckBuildingId(unsigned int building)
{
    // A negative id converted to unsigned becomes huge and fails here, as do 0 and 65535.
    if (building < 1 || building > 65534)
        return false;
    const CBuilding* b = BuildingOf(static_cast<int>(building), true);
    return b && InThisSector(*b);
}

int CEcoManager::GetStoragePlace(int building, int good)
{
    const CBuilding* b = BuildingOf(building, false);
    const auto* storage = b ? dynamic_cast<const CStorageBuildingRole*>(b->Role()) : nullptr;
    return storage ? storage->GetSpaceAmount(good) : 0;
}
