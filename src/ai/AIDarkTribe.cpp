/*
 * Keeps lists of map squares for one dark tribe player and answers from them where gardeners
 * should convert land next and where a mushroom farm can go. UpdateLandChangement feeds in single
 * land changes, which move squares between the occupied, border and work lists. Execute then
 * refills the short conversion list and classifies newly dark squares, both guarded by flags that
 * the other methods raise. Gardener queries read the conversion list, while InvokeBuilding uses up
 * a grid square and sends a build command. InitDarkTribeElements has to fill the lists first,
 * which CreateEcoAI does before handing out the object.
 */
#include "ai/AIDarkTribe.h"

#include <algorithm>

#include "ai/EcoSpecialBuildingInfos.h"
#include "ai/IAIEnvironment.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Net/INetworkEngine.h"
#include "mapobjects/WarMapWalk.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CAIDarkTribe* g_pAIDarkTribe = nullptr;

namespace {

constexpr int kSide = CAIResourceMap::kSquareSide;
constexpr int kRaceDarkTribe = 3;
constexpr int kResourceKindStone = 6;
constexpr int kResourceKindTree = 7;
constexpr int kManyDarkNeighbours = 5;
// Start value of the nearest searches; a square this far away or farther is not picked by the
// comparison.
constexpr int kFarDistance = 65535;

int SquareDistance(int a, int b)
{
    // Measured in squares, not elements, so the work radius counts squares too.
    return IAIEnvironment::GridDistance(CAIDarkTribe::SquareX(b) - CAIDarkTribe::SquareX(a),
                                        CAIDarkTribe::SquareY(b) - CAIDarkTribe::SquareY(a));
}

bool IsNextTo(int a, int b)
{
    const int dx = Y16X16::X(b) - Y16X16::X(a), dy = Y16X16::Y(b) - Y16X16::Y(a);
    for (const SNeighborPoint& n : g_sNeighborPoints)
        if (n.dx == dx && n.dy == dy)
            return true;
    return false;
}

bool ElementIsDark(int x, int y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    // Off-map elements count as not dark, which lets GetWorkingPosition probe neighbours at the
    // map edge without its own bounds check.
    if (x < 0 || y < 0 || x >= w || y >= w || !g_cWorld.HasLayers())
        return false;
    return (g_cWorld.Flags(x + y * w) & WORLD_FLAG_DARK_LAND) != 0;
}

} // namespace

IAIDarkTribeEcoAI* IAIDarkTribeEcoAI::CreateEcoAI(const SAIDarkTribeEcoAIParams& params)
{
    // The constructor leaves the lists empty, so they are filled here. The caller ends the object
    // through Release, as the interface's destructor is protected.
    auto* ai = new CAIDarkTribe(params.m_iPlayer);
    ai->InitDarkTribeElements();
    return ai;
}

CAIDarkTribe::CAIDarkTribe(int player) : m_iPlayer(player)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    // Whole squares only: with a side of 16, a world 100 wide has 6 squares, and elements 96 to 99
    // fail Inside and are ignored.
    m_iSquaresX = m_iSquaresY = std::min(w / kSide, static_cast<int>(CAIResourceMap::kColumns));
    g_pAIDarkTribe = this;
}

CAIDarkTribe::~CAIDarkTribe()
{
    // A newer object may have taken over the pointer by now; clearing it unconditionally would
    // lose that one.
    if (g_pAIDarkTribe == this)
        g_pAIDarkTribe = nullptr;
}

void CAIDarkTribe::Release()
{
    delete this;
}

void CAIDarkTribe::Execute()
{
    CheckSendGardenerPositions();
    CheckBuildingGrids();
}

int CAIDarkTribe::SquareOfPosition(int position) const
{
    return PackSquare(Y16X16::X(position) / kSide, Y16X16::Y(position) / kSide);
}

int CAIDarkTribe::OccupiedIndex(int square) const
{
    // The index holds only until the list next changes, since erasing shifts later entries.
    for (size_t i = 0; i < m_vOccupied.size(); ++i)
        if (m_vOccupied[i].m_iSquare == square)
            return static_cast<int>(i);
    return -1;
}

int CAIDarkTribe::StateOf(int square) const
{
    const int i = OccupiedIndex(square);
    return i < 0 ? -1 : m_vOccupied[static_cast<size_t>(i)].m_uState;
}

int CAIDarkTribe::BorderIndex(int square) const
{
    const auto it = std::find(m_vBorder.begin(), m_vBorder.end(), square);
    return it == m_vBorder.end() ? -1 : static_cast<int>(it - m_vBorder.begin());
}

int CAIDarkTribe::WorkIndex(int square) const
{
    const auto it = std::find(m_vWork.begin(), m_vWork.end(), square);
    return it == m_vWork.end() ? -1 : static_cast<int>(it - m_vWork.begin());
}

bool CAIDarkTribe::IsDark(int square) const
{
    const int sx = SquareX(square), sy = SquareY(square);
    // One dark element is enough, so a square can be dark and still have changeable land. Such
    // mixed squares form part of the border.
    return Inside(sx, sy) && CAIResourceMap::Record(sx, sy)[CAIResourceMap::kDarkCount] != 0;
}

bool CAIDarkTribe::HasChangeableLand(int square) const
{
    const int sx = SquareX(square), sy = SquareY(square);
    if (!Inside(sx, sy))
        return false;
    const uint8_t* r = CAIResourceMap::Record(sx, sy);
    const int c = CAIResourceMap::kClassCounts;
    // Both parts are needed: bit 0 of the land bits and at least one element in the first three
    // land classes.
    return (r[CAIResourceMap::kLandBits] & 0x01) && (r[c] || r[c + 1] || r[c + 2]);
}

void CAIDarkTribe::InitDarkTribeElements()
{
    m_vOccupied.clear();
    m_vBorder.clear();
    m_vBorderCounters.clear();
    // Going down row by row lets each square see the final state of the one above. In a fully dark
    // column, rows 0 to 3 become grid, reserved, grid, reserved.
    for (int sy = 0; sy < m_iSquaresY; ++sy)
        for (int sx = 0; sx < m_iSquaresX; ++sx)
            AddToElementList(PackSquare(sx, sy));
    // The fortress stands in when there is no temple. With neither, position and square stay 0 and
    // distances are measured from the map's corner.
    int temple = IAIEnvironment::BuildingGetFirstBuildingId(m_iPlayer, kDarkTemple);
    if (!temple)
        temple = IAIEnvironment::BuildingGetFirstBuildingId(m_iPlayer, kFortress);
    if (temple) {
        m_iTemplePosition = IAIEnvironment::EntityPackedPosition(temple);
        m_iTempleSquare = SquareOfPosition(m_iTemplePosition);
        if (const int i = OccupiedIndex(m_iTempleSquare); i >= 0)
            m_vOccupied[static_cast<size_t>(i)].m_uState = STATE_BUILT;
    }
    // A farm takes a pair like a grid does: its own square is marked built and the one below
    // reserved, so neither is classified again.
    for (int id = IAIEnvironment::BuildingGetFirstBuildingId(m_iPlayer, kMushroomFarm); id > 0;
         id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id)) {
        const int square = SquareOfPosition(IAIEnvironment::EntityPackedPosition(id));
        if (const int i = OccupiedIndex(square); i >= 0)
            m_vOccupied[static_cast<size_t>(i)].m_uState = STATE_BUILT;
        // The row sits in the upper 16 bits, so adding 1 << 16 steps one square down.
        if (const int i = OccupiedIndex(square + (1 << 16)); i >= 0)
            m_vOccupied[static_cast<size_t>(i)].m_uState = STATE_RESERVED;
    }
    m_bRefill = true;
}

void CAIDarkTribe::ClassifyGrid(SAIDTOCCUPIEDELEMENT& element)
{
    // Squares pair up vertically. Below a grid or built square this one becomes the reserved half.
    // Above one it keeps STATE_NONE, because a grid here would claim a square already in use; a
    // later CheckBuildingGrids looks at it again. Otherwise it starts a new pair.
    const int above = StateOf(element.m_iSquare - (1 << 16));
    const int below = StateOf(element.m_iSquare + (1 << 16));
    if (SquareY(element.m_iSquare) > 0 && (above == STATE_GRID || above == STATE_BUILT))
        element.m_uState = STATE_RESERVED;
    else if (below == STATE_GRID || below == STATE_BUILT)
        return;
    else {
        element.m_uState = STATE_GRID;
        m_lGrids.push_back(element.m_iSquare);
    }
}

void CAIDarkTribe::AddToElementList(int square)
{
    const int sx = SquareX(square), sy = SquareY(square);
    if (!Inside(sx, sy))
        return;
    // A dark square is entered as occupied; if nothing in it can change any more it is classified
    // and goes no further. A mixed one falls through to the border and work lists.
    if (IsDark(square)) {
        int i = OccupiedIndex(square);
        if (i < 0) {
            m_vOccupied.push_back({square, STATE_NONE});
            i = static_cast<int>(m_vOccupied.size()) - 1;
        }
        if (!HasChangeableLand(square)) {
            // Classifying only STATE_NONE keeps built and reserved squares as they are and stops a
            // grid from entering m_lGrids twice. The reference stays valid because ClassifyGrid
            // does not grow m_vOccupied.
            if (m_vOccupied[static_cast<size_t>(i)].m_uState == STATE_NONE)
                ClassifyGrid(m_vOccupied[static_cast<size_t>(i)]);
            return;
        }
    } else {
        if (!HasChangeableLand(square))
            return;
        bool pureDarkNeighbour = false;
        // A square without dark land joins the border only beside a fully dark one; a mixed
        // neighbour is not enough.
        for (const SNeighborPoint& n : g_sNeighborPoints)
            if (Inside(sx + n.dx, sy + n.dy) && IsPureDark(PackSquare(sx + n.dx, sy + n.dy)))
                pureDarkNeighbour = true;
        if (!pureDarkNeighbour)
            return;
    }
    if (BorderIndex(square) < 0) {
        // m_vBorder and m_vBorderCounters are parallel, so every push or removal has to touch both
        // at the same index.
        m_vBorder.push_back(square);
        m_vBorderCounters.push_back(0);
    }
    if (WorkIndex(square) < 0)
        m_vWork.push_back(square);
}

int CAIDarkTribe::GetNextCurrentUsedInWorkElementIndex()
{
    const int n = static_cast<int>(m_vWork.size());
    if (n == 0)
        return -1;
    // Resumes one past the last answer, so squares inside the radius take turns. After a full lap
    // without a hit the radius grows by one and stays grown. With distances 3, 4, 2, radius 1 and
    // cursor 2, the first lap fails, the radius becomes 2 and index 2 is returned.
    m_iWorkCursor = (m_iWorkCursor + 1) % n;
    const int start = m_iWorkCursor;
    int i = start;
    for (;;) {
        if (SquareDistance(m_vWork[static_cast<size_t>(i)], m_iTempleSquare) <= m_iWorkRadius) {
            m_iWorkCursor = i;
            return i;
        }
        i = (i + 1) % n;
        if (i != start)
            continue;
        if (++m_iWorkRadius > kMaxWorkRadius) {
            // Past the largest radius the nearest square is returned instead, which also
            // guarantees that the loop ends.
            int best = 0, bestDistance = kFarDistance;
            for (int k = 0; k < n; ++k) {
                const int d = SquareDistance(m_vWork[static_cast<size_t>(k)], m_iTempleSquare);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            return best;
        }
    }
}

bool CAIDarkTribe::GetWorkingPosition(int sx, int sy, std::vector<int32_t>& candidates) const
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    if (!Inside(sx, sy) || !g_cWorld.HasLayers())
        return false;
    const size_t before = candidates.size();
    // The first pass collects elements with at least 5 dark neighbours, the second those with at
    // least one. The best surrounded elements therefore come first and appear twice, which does no
    // harm as callers take the first match.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = sy * kSide; y < (sy + 1) * kSide && y < w; ++y)
            for (int x = sx * kSide; x < (sx + 1) * kSide && x < w; ++x) {
                if (g_cWorld.Flags(x + y * w) & (WORLD_FLAG_BLOCKED | WORLD_FLAG_DARK_LAND))
                    continue;
                int dark = 0;
                for (const SNeighborPoint& n : g_sNeighborPoints)
                    dark += ElementIsDark(x + n.dx, y + n.dy);
                if (pass == 0 ? dark >= kManyDarkNeighbours : dark >= 1)
                    candidates.push_back(Y16X16::Pack(x, y));
            }
    // Candidates are appended, so only growth tells whether this square gave any.
    return candidates.size() > before;
}

void CAIDarkTribe::CheckSendGardenerPositions()
{
    if (!m_bRefill)
        return;
    m_bRefill = false;
    if (m_lConversion.size() >= kConversionFill)
        return;
    std::vector<int32_t> candidates;
    int index = GetNextCurrentUsedInWorkElementIndex();
    while (m_lConversion.size() < kConversionFill && index >= 0) {
        // Each round takes at most one element from one square, which spreads the gardeners over
        // the squares in reach.
        const int square = m_vWork[static_cast<size_t>(index)];
        // The square had its last changeable land used up; only the work list is corrected here,
        // not the border list.
        if (!HasChangeableLand(square)) {
            RemoveWorkElement(index);
            return;
        }
        candidates.clear();
        if (!GetWorkingPosition(SquareX(square), SquareY(square), candidates))
            return;
        // Takes the first candidate not yet listed, so the conversion list gets no duplicates from
        // here.
        const auto fresh = std::find_if(candidates.begin(), candidates.end(), [this](int32_t p) {
            return std::find(m_lConversion.begin(), m_lConversion.end(), p) == m_lConversion.end();
        });
        if (fresh == candidates.end())
            return;
        m_lConversion.push_back(*fresh);
        index = GetNextCurrentUsedInWorkElementIndex();
    }
}

int CAIDarkTribe::GetNextGardenerWorkPosition()
{
    if (m_lConversion.empty())
        return 0;
    // The element leaves the list, so the next caller gets another one. Starting from 20 entries,
    // the eleventh call leaves 9 and raises the refill flag. An answer of 0 means there is no
    // work.
    const int position = m_lConversion.front();
    m_lConversion.remove(position);
    if (m_lConversion.size() < kConversionLow)
        m_bRefill = true;
    return position;
}

int CAIDarkTribe::GetNearGardenerWorkPosition(int position)
{
    const int square = SquareOfPosition(position);
    // Listed elements next to the position come first, then other candidates of the same square,
    // then neighbouring border squares. The answer is not taken off the conversion list here,
    // unlike in GetNextGardenerWorkPosition.
    if (BorderIndex(square) >= 0) {
        for (const int32_t p : m_lConversion)
            if (SquareOfPosition(p) == square && IsNextTo(position, p))
                return p;
    }
    std::vector<int32_t> candidates;
    if (HasChangeableLand(square)) {
        GetWorkingPosition(SquareX(square), SquareY(square), candidates);
        for (const int32_t p : candidates)
            if (IsNextTo(position, p))
                return p;
        // While the own square still has changeable land, neighbouring squares are not tried.
        return 0;
    }
    int answer = 0;
    for (const int32_t border : m_vBorder) {
        const int dx = SquareX(border) - SquareX(square), dy = SquareY(border) - SquareY(square);
        const bool neighbour = std::any_of(std::begin(g_sNeighborPoints), std::end(g_sNeighborPoints),
                                           [&](const SNeighborPoint& n) { return n.dx == dx && n.dy == dy; });
        if (!neighbour || !HasChangeableLand(border))
            continue;
        candidates.clear();
        if (!GetWorkingPosition(SquareX(border), SquareY(border), candidates))
            continue;
        bool found = false;
        for (const int32_t p : candidates)
            if (IsNextTo(position, p)) {
                answer = p;
                found = true;
                break;
            }
        // A neighbouring square with candidates but none adjacent ends the search with its first
        // one, unless an earlier square already gave an adjacent element. The order of m_vBorder
        // thus affects the answer.
        if (!found && answer == 0)
            return candidates.front();
    }
    return answer;
}

void CAIDarkTribe::RemoveConversionPosition(int position)
{
    const size_t before = m_lConversion.size();
    m_lConversion.remove(position);
    // Without the size comparison, land changes at unlisted elements would also trigger refills.
    if (m_lConversion.size() != before && m_lConversion.size() < kConversionLow)
        m_bRefill = true;
}

void CAIDarkTribe::UpdateLandChangement(int x, int y, bool toDark)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    if (x < 0 || y < 0 || x >= w || y >= w)
        return;
    const int position = Y16X16::Pack(x, y);
    RemoveConversionPosition(position);
    const int square = SquareOfPosition(position);
    if (const int b = BorderIndex(square); b >= 0) {
        // Batches the list work: the first 16 changes in a border square are only counted as long
        // as changeable land remains. The 17th and later ones go through, as does at once the
        // change that uses up the last changeable land.
        if (++m_vBorderCounters[static_cast<size_t>(b)] <= kBorderChangesPerUpdate && HasChangeableLand(square))
            return;
    }
    UpdateDarkTribeElement(square, toDark);
}

void CAIDarkTribe::UpdateDarkTribeElement(int square, bool toDark)
{
    const int sx = SquareX(square), sy = SquareY(square);
    if (!Inside(sx, sy))
        return;
    if (!toDark) {
        // Losing one dark element matters only when it was the square's last one.
        if (OccupiedIndex(square) < 0 || IsDark(square))
            return;
        RemoveOccupied(square);
        if (const int b = BorderIndex(square); b >= 0)
            RemoveBorderElement(b);
        if (const int k = WorkIndex(square); k >= 0)
            RemoveWorkElement(k);
        // Must follow the removals, which would otherwise delete the new entries. The emptied
        // square may still belong to the border because of a fully dark neighbour.
        AddToElementList(square);
        m_bGridsChanged = true;
        return;
    }
    if (OccupiedIndex(square) < 0)
        m_vOccupied.push_back({square, STATE_NONE});
    if (WorkIndex(square) < 0)
        m_vWork.push_back(square);
    if (BorderIndex(square) < 0) {
        m_vBorder.push_back(square);
        m_vBorderCounters.push_back(0);
    }
    // Still mixed: it stays a border and work square. The steps below are for a square that has
    // just become fully dark.
    if (HasChangeableLand(square))
        return;
    m_bGridsChanged = true;
    // The dark land can now spread onward, but only to neighbours reachable over land.
    for (const SNeighborPoint& n : g_sNeighborPoints) {
        const int nx = sx + n.dx, ny = sy + n.dy;
        if (Inside(nx, ny) && g_pTiling && g_pTiling->AreNeighborSquaresConnectedViaLand(sx, sy, nx, ny))
            AddToElementList(PackSquare(nx, ny));
    }
    if (const int k = WorkIndex(square); k >= 0)
        RemoveWorkElement(k);
    // CheckBuildingGrids skips border squares, so without this removal the square could not become
    // a grid.
    if (const int b = BorderIndex(square); b >= 0)
        RemoveBorderElement(b);
}

void CAIDarkTribe::RemoveOccupied(int square)
{
    if (const int i = OccupiedIndex(square); i >= 0)
        m_vOccupied.erase(m_vOccupied.begin() + i);
    // Keeps the farm search away from a square that is no longer dark.
    m_lGrids.remove(square);
}

void CAIDarkTribe::CleanLandConversionPositionsOfGrid(int square)
{
    m_lConversion.remove_if([&](int32_t p) { return SquareOfPosition(p) == square; });
    if (m_lConversion.size() < kConversionLow)
        m_bRefill = true;
}

void CAIDarkTribe::RemoveBorderElement(int index)
{
    const size_t i = static_cast<size_t>(index);
    // Has to come first, as the entry that names the square is overwritten next.
    CleanLandConversionPositionsOfGrid(m_vBorder[i]);
    // The last entry fills the gap, so an index obtained earlier may now mean another square.
    m_vBorder[i] = m_vBorder.back();
    m_vBorder.pop_back();
    m_vBorderCounters[i] = m_vBorderCounters.back();
    m_vBorderCounters.pop_back();
}

void CAIDarkTribe::RemoveWorkElement(int index)
{
    const size_t i = static_cast<size_t>(index);
    m_vWork[i] = m_vWork.back();
    m_vWork.pop_back();
    // Keeps the cursor inside the shortened list; for an emptied list it becomes 0.
    if (m_iWorkCursor >= static_cast<int>(m_vWork.size()))
        m_iWorkCursor = 0;
}

void CAIDarkTribe::CheckBuildingGrids()
{
    if (!m_bGridsChanged)
        return;
    m_bGridsChanged = false;
    // States change during the loop, so later squares see the results of earlier ones, and the
    // list's order decides which squares become the upper halves.
    for (SAIDTOCCUPIEDELEMENT& e : m_vOccupied)
        if (e.m_uState == STATE_NONE && BorderIndex(e.m_iSquare) < 0)
            ClassifyGrid(e);
}

int CAIDarkTribe::IsBuildingPositionAvailable(int type)
{
    // Says only that a grid is listed; InvokeBuilding can still fail to find a place in it.
    return type == kMushroomFarm && !m_lGrids.empty() ? 1 : 0;
}

bool CAIDarkTribe::NoEnsignNear(int x, int y) const
{
    CVWList squares;
    squares.CalculateOverlappingSquares(x, y, kFarmEnsignDistance);
    int32_t next = 0, id = 0;
    IEntity* current = nullptr;
    // The filter accepts every building the walk yields, without asking for type or owner. The
    // distance is taken to the ensign, not to the building, and exactly 22 still counts as near.
    while (WarMapWalk::Next(squares, CWarMap::kBuildings, next, id, current, WarMapWalk::NoSkip,
                            [](const IEntity&) { return true; })) {
        const int ensign = IAIEnvironment::BuildingPackedEnsignPosition(id);
        if (IAIEnvironment::GridDistance(Y16X16::X(ensign) - x, Y16X16::Y(ensign) - y) <= kFarmEnsignDistance)
            return false;
    }
    return true;
}

int CAIDarkTribe::GetNextBuildingPosition()
{
    if (m_lGrids.empty())
        return 0;
    auto best = m_lGrids.end();
    int bestDistance = kFarDistance;
    for (auto it = m_lGrids.begin(); it != m_lGrids.end(); ++it) {
        // A grid that has regained changeable land is passed over but stays listed.
        if (HasChangeableLand(*it))
            continue;
        const int d = SquareDistance(*it, m_iTempleSquare);
        if (d < bestDistance) {
            bestDistance = d;
            best = it;
        }
    }
    if (best == m_lGrids.end())
        return 0;
    const int square = *best;
    // The grid is used up before the search. If no element fits, it is not offered again while its
    // occupied state remains, since only STATE_NONE is classified.
    m_lGrids.erase(best);
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    if (!g_cWorld.HasLayers() || !g_cWorld.m_pResources)
        return 0;
    const CAIEcoSpecialBuildingInfos* infos = CAIEcoSpecialBuildingInfos::Instance();
    const SEcoBuildingBox* box = infos ? infos->GetBoundingBoxInfo(kRaceDarkTribe, kMushroomFarm) : nullptr;
    // How far the footprint reaches left of the building's position. With -3 and a resource at x =
    // 10 the search jumps to 14, where the footprint starts at 11; without box data it moves on by
    // one.
    const int leftmost = box && box->m_iMinX < 0 ? box->m_iMinX : 0;
    const int sx = SquareX(square), sy = SquareY(square);
    for (int y = sy * kSide; y < (sy + 1) * kSide && y < w; ++y)
        for (int x = sx * kSide; x < (sx + 1) * kSide && x < w;) {
            // The upper four bits hold the kind, the lower four must be nonzero to matter: 0x73
            // blocks, 0x70 does not.
            const uint8_t r = g_cWorld.m_pResources->m_pData[x + y * w];
            const int kind = r >> 4;
            if ((kind == kResourceKindStone || kind == kResourceKindTree) && (r & 0x0F) > 0) {
                // The farm's footprint would reach the resource.
                x = x - leftmost + 1;
                // x has already been moved past the resource, which is why the for statement has
                // no increment.
                continue;
            }
            // The first element in row order that passes all tests wins; the temple has to be at
            // least 36 away.
            if (g_cBuildingMgr.CheckForBuild(x, y, m_iPlayer, kMushroomFarm, 0) > 0 &&
                IAIEnvironment::GridDistance(x - Y16X16::X(m_iTemplePosition), y - Y16X16::Y(m_iTemplePosition)) >
                    kFarmTempleDistance &&
                NoEnsignNear(x, y))
                return Y16X16::Pack(x, y);
            ++x;
        }
    return 0;
}

int CAIDarkTribe::InvokeBuilding(int type)
{
    if (type != kMushroomFarm)
        return 0;
    const int position = GetNextBuildingPosition();
    // 0 stands for no position, which is also the packed form of element (0, 0). The farm is not
    // placed here: 1 means only that the command was sent.
    if (position == 0 || !g_pNetworkEngine)
        return 0;
    // The record stamps the event engine's current tick itself.
    g_pNetworkEngine->SendNetMessage(CEvn_Logic(EventType::kCmdBuild, static_cast<uint32_t>(kMushroomFarm),
                                                static_cast<uint32_t>(position), static_cast<uint8_t>(m_iPlayer),
                                                nullptr, 0));
    return 1;
}
