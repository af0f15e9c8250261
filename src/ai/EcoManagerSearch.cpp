// The build-place search of the eco manager: per building type a search
// cut into bounded steps, one per Invoke call. The scan walks the
// eco-sector's squares, at most two per call, and keeps the squares worth
// examining as candidates; each candidate is then tested element by
// element, one pass of 256 / n elements per call, into the type's tree.
#include <algorithm>

#include "ai/EcoManager.h"
#include "ai/EcoSpecialBuildingInfos.h"
#include "ai/EcoSquareTiles.h"
#include "Pathing/Links.h"
#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/building/BuildingMgr.h"

namespace {

// Running asks the caller to invoke again. Done from CreateTree only says that the candidates are
// used up; Invoke still checks whether anything was found.
constexpr int kSearchRunning = 2;
constexpr int kSearchNothing = 1;
constexpr int kSearchDone = 0;
constexpr int kMinesLandscape = 4;
constexpr int kFishingRadius = 2;

// Relies on the mine types standing in one unbroken run of BUILDING_TYPES, from the stone mine to
// the sulfur mine.
bool IsMine(int type)
{
    return type >= BUILDING_STONEMINE && type <= BUILDING_SULFURMINE;
}

} // namespace

// The list gives the order of examination and the bit keeps a square from being filed twice, so
// both must change together. Square (3, 5) is packed as 0x0503.
void CEcoManager::SSearchState::AddCandidate(int sx, int sy)
{
    SAI_ECO_POSS_BUILD_PLACE c;
    c.m_uSquare = static_cast<uint16_t>(sx | sy << 8);
    m_vCandidates.push_back(std::move(c));
    MarkCandidate(sx, sy);
}

// Makes the state on first use. The type indexes the array unchecked, so it must have been
// validated before.
CEcoManager::SSearchState& CEcoManager::Search(int type)
{
    if (!m_apSearch[type])
        m_apSearch[type] = std::make_unique<SSearchState>();
    return *m_apSearch[type];
}

// Types never searched share one resting state, so a mere query allocates nothing.
const CEcoManager::SSearchState& CEcoManager::SearchOrRest(int type) const
{
    static const SSearchState s_rest;
    return m_apSearch[type] ? *m_apSearch[type] : s_rest;
}

// Clears the state in place instead of freeing it, which lets BeginCall and Invoke keep their
// reference to it across this call. The tree is destroyed, so pointers to its nodes end here. The
// result tells whether there was a tree.
bool CEcoManager::Discard(BUILDING_TYPES type)
{
    if (type < 0 || type >= kTypes)
        return false;
    // A type without a state holds nothing to clear.
    if (SSearchState* found = m_apSearch[type].get()) {
        SSearchState& s = *found;
        std::fill(std::begin(s.m_aCandidateBits), std::end(s.m_aCandidateBits), 0);
        s.m_bInvoked = s.m_bScanFinished = s.m_bSquarePrepared = s.m_bPassesFinished = s.m_bScanStarted = 0;
        s.m_iCandidateIndex = s.m_iElementsPerPass = s.m_iPasses = s.m_iCurrentPass = 0;
        s.m_iBaseNodesAdded = s.m_iSquaresFinished = 0;
        s.m_vCandidates.clear();
        // Clearing alone would keep the capacity; this asks for the memory back while the type
        // rests.
        s.m_vCandidates.shrink_to_fit();
    }
    const bool had = m_apTrees[type] != nullptr;
    delete m_apTrees[type];
    m_apTrees[type] = nullptr;
    return had;
}

// Opens every Invoke call. The counters of the last call always start at 0, while the rest is
// reset only when no search is under way.
CEcoManager::SSearchState& CEcoManager::BeginCall(BUILDING_TYPES type, bool seeded)
{
    SSearchState& s = Search(type);
    s.m_iLastSquares = s.m_iLastElements = s.m_iLastPlacementTests = 0;
    if (!s.m_bInvoked) {
        // A new search: the last one's tree goes. A seeded search runs no
        // scan of its own.
        Discard(type);
        s.m_bScanStarted = 0;
        s.m_bSquarePrepared = 0;
        s.m_bInvoked = 1;
        // With the scan marked as finished, CreateTree goes straight to the candidates the seeds
        // have filed.
        s.m_bScanFinished = seeded ? 1 : 0;
        s.m_iCandidateIndex = 0;
    }
    return s;
}

// One step of the search; the caller repeats it while the result is running. The tree is made here
// also for a seeded search, since the seeding call itself creates none.
int CEcoManager::Invoke(BUILDING_TYPES type)
{
    if (!ValidType(type))
        return kSearchNothing;
    SSearchState& s = BeginCall(type, false);
    if (!m_apTrees[type])
        m_apTrees[type] = new CEcoManagerTree();
    const int r = CreateTree(type, m_apTrees[type]);
    if (r == kSearchRunning)
        return kSearchRunning;
    // The finished tree stays for its readers, and only the invoked flag falls. The next Invoke
    // for this type therefore starts anew and destroys the tree.
    if (r == kSearchDone && m_apTrees[type]->GetNrBaseLeaves() > 0) {
        s.m_bInvoked = 0;
        return kSearchDone;
    }
    // Nothing was found: the empty tree and the candidates go, and the cleared invoked flag lets
    // the next call begin a new search.
    Discard(type);
    return kSearchNothing;
}

// Seeds a search with up to nine squares around (sx, sy) and examines none of them. The plain
// Invoke has to follow to build the tree. Further seeds add to the same candidates, and a seed
// given during an ordinary search joins that one without ending its scan.
int CEcoManager::Invoke(BUILDING_TYPES type, int sx, int sy)
{
    if (!ValidType(type) || sx < 0 || sx >= 64 || sy < 0 || sy >= 64)
        return kSearchRunning;
    SSearchState& s = BeginCall(type, true);
    // The squares around, inside the map's squares only.
    for (int y = std::max(sy - 1, 0); y <= sy + 1 && y < m_uSquaresY; ++y)
        for (int x = std::max(sx - 1, 0); x <= sx + 1 && x < m_uSquaresX; ++x) {
            // Neighbouring seeds overlap, so a square filed by an earlier one is passed over.
            if (s.IsCandidate(x, y) || !EcoSquareTiles::IsSearchable(x, y, m_iEcoSectorId))
                continue;
            ++s.m_iLastSquares;
            if (WorkOnTile(type, x, y))
                s.AddCandidate(x, y);
        }
    return kSearchRunning;
}

// Runs one of three steps per call: starting the walk, scanning squares, or working on one
// candidate. The scan must end before the first candidate is examined, and every change of step
// costs a call that returns running.
int CEcoManager::CreateTree(BUILDING_TYPES type, CEcoManagerTree* tree)
{
    if (!Sector())
        return kSearchNothing;
    SSearchState& s = Search(type);
    if (!s.m_bScanFinished) {
        // The first call only sets up the walk and looks at no square.
        if (!s.m_bScanStarted) {
            s.m_bSquarePrepared = 0;
            s.m_bScanStarted = 1;
            s.m_cIterator.Init(m_iEcoSectorId);
            s.m_iCandidateIndex = s.m_iBaseNodesAdded = s.m_iSquaresFinished = 0;
            return kSearchRunning;
        }
        // Only squares that reach WorkOnTile count against the limit. Those already filed or not
        // searchable are skipped for free, so one call can move the iterator by more than
        // kSquaresPerScanCall.
        int worked = 0;
        while (worked < kSquaresPerScanCall) {
            if (s.m_cIterator.IsEnd()) {
                s.m_bScanFinished = 1;
                return kSearchRunning;
            }
            const uint32_t square = s.m_cIterator.GetNext();
            if (square == CAI_Ecosector_Grid_Iterator::kEnd) {
                s.m_bScanFinished = 1;
                return kSearchRunning;
            }
            const int sx = static_cast<int>(square & 0xFF), sy = static_cast<int>(square >> 8 & 0xFF);
            if (s.IsCandidate(sx, sy) || !EcoSquareTiles::IsSearchable(sx, sy, m_iEcoSectorId))
                continue;
            ++worked;
            ++s.m_iLastSquares;
            if (WorkOnTile(type, sx, sy))
                s.AddCandidate(sx, sy);
        }
        return kSearchRunning;
    }
    return ExamineCandidate(type, s, tree);
}

// Takes one candidate through its preparation, its passes and a closing call that files the
// places. With four passes that makes five calls: the first both prepares and runs pass 0, the
// fifth creates the leaf.
int CEcoManager::ExamineCandidate(BUILDING_TYPES type, SSearchState& s, CEcoManagerTree* tree)
{
    if (s.m_iCandidateIndex >= static_cast<int>(s.m_vCandidates.size()))
        return kSearchDone;
    const uint16_t square = s.m_vCandidates[static_cast<size_t>(s.m_iCandidateIndex)].m_uSquare;
    const int sx = square & 0xFF, sy = square >> 8;
    if (!s.m_bSquarePrepared) {
        s.m_bPassesFinished = 0;
        s.m_bSquarePrepared = 1;
        s.m_vScratch.clear();
        const int kind = IsMine(type) ? kMinesLandscape : GetDefaultUndergroundByRace();
        const CAIEcoSpecialBuildingInfos* infos = CAIEcoSpecialBuildingInfos::Instance();
        const int blocking = infos ? infos->GetBlockingBitAmount(GetRace(), type) : 0;
        // The square's count of fitting ground divided by the elements the building blocks gives
        // the passes: 200 over 50 makes 4 passes of 64 elements. Without a blocking amount n is 0,
        // and the whole square is tested in one pass.
        const int n = blocking > 0 ? GetLandscapeAmount(kind, sx, sy) / blocking : 0;
        if (n < 1) {
            s.m_iElementsPerPass = kSquareElements;
            s.m_iPasses = 1;
        } else {
            // A square can hold few buildings when n is small: test it in
            // n passes, one per call.
            s.m_iPasses = std::min(n, kSquareElements);
            s.m_iElementsPerPass = kSquareElements / s.m_iPasses;
        }
        s.m_iCurrentPass = 0;
    }
    if (s.m_bPassesFinished) {
        // A square without a single place gets no leaf, so a tree with no base leaves means that
        // the search found nothing.
        if (!s.m_vScratch.empty()) {
            tree->CreateBaseLeaf(type, sx, sy, s.m_vScratch);
            ++s.m_iBaseNodesAdded;
        }
        ++s.m_iCandidateIndex;
        // Makes the next call prepare the following candidate with its own passes and an empty
        // scratch list.
        s.m_bSquarePrepared = 0;
        ++s.m_iSquaresFinished;
        return kSearchRunning;
    }
    return ScanPass(type, s, sx, sy);
}

int CEcoManager::ScanPass(BUILDING_TYPES type, SSearchState& s, int sx, int sy)
{
    for (int i = 0; i < s.m_iElementsPerPass; ++i) {
        // The square's elements are numbered row by row and each pass takes the next run. With 64
        // per pass, pass 1 covers 64 to 127, and element 70 lies at offset (6, 4).
        const int j = i + s.m_iElementsPerPass * s.m_iCurrentPass;
        const int x = sx * 16 + j % 16, y = sy * 16 + j / 16;
        const int position = x + y * 65536;
        ++s.m_iLastElements;
        // Trees and stones rule an element out with a plain layer read. This and the overlap check
        // run before CheckForBuild, so m_iLastPlacementTests counts only the elements that got
        // that far.
        if (GetResourceAmountXY(0x70, x, y) > 0 || GetResourceAmountXY(0x60, x, y) > 0)
            continue;
        if (CheckBuildingOverlappingWithinGrid(type, position) != 0)
            continue;
        ++s.m_iLastPlacementTests;
        // Only a positive grade makes a place; it is kept with the position for the leaf.
        const int grade = g_cBuildingMgr.CheckForBuild(x, y, m_iPlayer, type, 0);
        if (grade > 0)
            s.m_vScratch.push_back(SPOSS_BUILD_PLACE{position, static_cast<uint8_t>(grade)});
    }
    if (++s.m_iCurrentPass >= s.m_iPasses)
        s.m_bPassesFinished = 1;
    return kSearchRunning;
}

// A copy of the state's figures that advances nothing. An invalid type yields a default record, a
// type never searched the figures of the resting state.
SEcoSearchProgress CEcoManager::SearchProgress(BUILDING_TYPES type) const
{
    SEcoSearchProgress p;
    if (!ValidType(type))
        return p;
    const SSearchState& s = SearchOrRest(type);
    p.m_iCandidates = static_cast<int>(s.m_vCandidates.size());
    p.m_iCandidateIndex = s.m_iCandidateIndex;
    p.m_iPasses = s.m_iPasses;
    p.m_iElementsPerPass = s.m_iElementsPerPass;
    p.m_bScanFinished = s.m_bScanFinished != 0;
    p.m_iLastSquares = s.m_iLastSquares;
    p.m_iLastElements = s.m_iLastElements;
    p.m_iLastPlacementTests = s.m_iLastPlacementTests;
    return p;
}

int CEcoManager::GetDefaultUndergroundByRace()
{
    return GetRace() == RACE_DARK ? 0 : 1;
}

// Looks for a tile of our eco-sector that links to a shore tile, first in the square itself, then
// in the squares within kFishingRadius.
bool CEcoManager::HasFishingShore(int sx, int sy)
{
    const auto shore = [this](int x, int y) {
        // Caps the walk at 514 tiles, so a chain that ran in a circle could not hang the search.
        int guard = 2 * 256 + 2;
        for (unsigned int t = EcoSquareTiles::FirstTile(x, y); t != 0 && guard-- > 0; t = CTiles::m_cTiles[t].m_uSquareNext) {
            const STile& tile = CTiles::m_cTiles[t];
            if (tile.m_uEcoSector != m_iEcoSectorId)
                continue;
            const int list = static_cast<int>(tile.m_uLinks);
            // Both the list start and each link below are held inside the link table, and a linked
            // tile number is checked before it indexes the tile array.
            if (list < 0 || list + 2 >= CLinks::kEntries)
                continue;
            const int count = CLinks::Count(list);
            for (int k = 0; k < count && list + 2 + k < CLinks::kEntries; ++k) {
                const unsigned int linked = CLinks::Links(list)[k];
                if (linked < static_cast<unsigned int>(TileId::kCount) &&
                    (CTiles::m_cTiles[linked].m_uType & TileType::kShore))
                    return true;
            }
        }
        return false;
    };
    if (shore(sx, sy))
        return true;
    // For the squares around, the land and water bits come first: they are single reads and spare
    // most tile walks.
    return AnyInDisc(sx, sy, kFishingRadius, [&](int x, int y) { return HasLand(x, y) && HasWater(x, y) && shore(x, y); });
}

// A coarse filter on whole squares, mostly from their records. Nonzero makes the square a
// candidate; whether a building really fits is settled later, element by element, in ScanPass.
int CEcoManager::WorkOnTile(BUILDING_TYPES type, int sx, int sy)
{
    if (!HasLand(sx, sy))
        return 0;
    // Mines skip the ground test. Other types need at least one element of the race's ground:
    // landscape 1, or 0 for the dark race, with 3 added for Vikings and 2 for Mayas.
    if (!IsMine(type)) {
        const int race = GetRace();
        int amount = GetLandscapeAmount(race == RACE_DARK ? 0 : 1, sx, sy);
        if (race == RACE_VIKING)
            amount += GetLandscapeAmount(3, sx, sy);
        else if (race == RACE_MAYA)
            amount += GetLandscapeAmount(2, sx, sy);
        if (amount < 1)
            return 0;
    }
    switch (type) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_HUNTERHUT:
        return IsResourceAround(0x70, sx, sy, 2) || GetResourceAmountAt(0x70, sx, sy) > 0;
    case BUILDING_STONECUTTERHUT:
        return IsResourceAround(0x60, sx, sy, 2) || GetResourceAmountAt(0x60, sx, sy) > 0;
    case BUILDING_WATERWORKHUT: return HasRiverAround(sx, sy);
    // The resource question is asked first, as the shore test has to follow tile chains.
    case BUILDING_FISHERHUT: return IsResourceAround(0x00, sx, sy, kFishingRadius) && HasFishingShore(sx, sy);
    case BUILDING_STONEMINE: return GetResourceAmountAt(0x50, sx, sy) > 0;
    case BUILDING_IRONMINE: return GetResourceAmountAt(0x20, sx, sy) > 0;
    case BUILDING_GOLDMINE: return GetResourceAmountAt(0x30, sx, sy) > 0;
    case BUILDING_COALMINE: return GetResourceAmountAt(0x10, sx, sy) > 0;
    case BUILDING_SULFURMINE: return GetResourceAmountAt(0x40, sx, sy) > 0;
    case BUILDING_SHIPYARD:
    case BUILDING_PORT: return HasWaterAround(sx, sy);
    case BUILDING_VINYARD: return IsLandscapeAround(6, sx, sy, 1);
    case BUILDING_AGAVEFARMERHUT: return IsLandscapeAround(2, sx, sy, 1) || GetLandscapeAmount(2, sx, sy) > 0;
    // Types without a need of their own pass on the land and ground tests alone.
    default: return 1;
    }
}
