// How taps, boxes, unit searches, groups and the "next" buttons change the
// local player's selection.
#include <algorithm>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Fsm.h"
#include "baselib/IEventEngine.h"
#include "Pathing/Tiles.h"
#include "logic/IBuildingMgr.h"
#include "logic/IHomlingMgr.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IGroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleMgr.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

// Keeps the local player's selection, a list of entity ids mirrored by flag bits on the entities,
// and changes it for taps, boxes, searches, groups and the "next" buttons. Most paths find
// candidates, compare their selection class with a reference class, set the flag, add the id and
// finally request the dialog of the first entry. A box works in two steps: preparing it resets the
// frame mark, and BoxSelection evaluates the candidates once a frame has been drawn. List and
// flags must change together, since several walks use the flag to avoid adding an entity twice.
int CInputProcessor::s_iIPSelectAllSectorId = 0;
// Zero makes SelectAllInSurrounding take the near walk, any other value the wide one.
int CInputProcessor::s_iIPSelectAllMode = 0;

namespace {

constexpr int kTapCandidates = 19;   // spiral rings 0 to 2
constexpr int kTapFallbackRing = 5;
// These count spiral entries and are not radii. With 19 entries for rings 0 to 2, 3000 entries
// fill rings 0 to 31 (2977) and part of ring 32.
constexpr int kSurroundingNear = 3000;
constexpr int kSurroundingWide = 19823;
constexpr uint32_t kAddModifier = 8;
constexpr int kShipFerry = 2;
// Either flag makes an entity a candidate for a tap; SelectOne takes buildings without them only
// in its second pass.
constexpr uint32_t kPicked = ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_SELECT_ALONE;
// The fighters SearchUnit mode 4 takes, in this order.
constexpr int kFighters[] = {45, 35, 36, 37, 44, 29, 30, 31, 38, 39, 40, 41, 42, 43, 32, 33, 34};
// The first level of each soldier kind: modes 2 and 3 take all three levels.
constexpr int kFirstLevels[] = {29, 32, 35, 38, 41};

int Local()
{
    return CPlayerManager::m_iLocalPlayer;
}

bool LocalInGame()
{
    // Slot 0 does not count as a player here, and the upper bound protects the array access.
    const int p = Local();
    return p > 0 && p < CPlayerManager::kSlots && CPlayerManager::m_cPlayerInfos[p].m_bInGame;
}

IEntity* StandingAt(int x, int y)
{
    // The map test must come first, because spiral walks near the border produce positions outside
    // the world.
    return g_cWorld.IsOnMap(x, y) ? CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y))) : nullptr;
}

int TileSector(int x, int y)
{
    // 0 stands for no sector, and the callers that select by sector refuse it.
    return g_cWorld.IsOnMap(x, y) ? CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x, y)) : 0;
}

bool IsBuilding(const IEntity* e)
{
    return e && (e->m_uKind & ENTITY_KIND_BUILDING);
}

void CentreOn(const IEntity& e, uint32_t event)
{
    // The message takes y first and x second, the reverse of the usual order.
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(event, static_cast<uint32_t>(e.Y()), static_cast<uint32_t>(e.X())));
}

// The class of an entity that a wide walk may take: box-selectable ones
// by the class rule, others only as buildings.
uint32_t WalkClass(const IEntity& e)
{
    if (e.m_uFlags & ENTITY_FLAG_BOX_SELECTABLE)
        return CInputProcessor::GetEntitySelectionType(&e);
    return IsBuilding(&e) ? 0x10000u : 0u;
}

} // namespace

void CInputProcessor::Append(IEntity& e)
{
    // Neither the size limit nor duplicates are checked here; callers test the limit or start from
    // an emptied selection.
    m_vSelection.push_back(e.m_uId);
    if (e.m_uFlags & ENTITY_FLAG_SELECT_ALONE) {
        // Such an entity carries its own mark instead of ENTITY_FLAG_SELECTED, so tests of that
        // flag do not see it as selected, and the building manager is not notified.
        e.m_uFlags |= ENTITY_FLAG_SELECTED_ALONE_MARK;
        return;
    }
    e.m_uFlags |= ENTITY_FLAG_SELECTED;
    if (IsBuilding(&e) && g_pBuildingMgr)
        g_pBuildingMgr->NotifySelected(e.m_uId);
}

void CInputProcessor::Back()
{
    m_pFsm->GenerateEvent(static_cast<int>(EventType::kGuiInputFirst), nullptr);
}

void CInputProcessor::DefaultAndBack()
{
    // Unlike CloseAll, this does not itself call DeSelectAll, but it also sends the state machine
    // its event.
    Default(nullptr);
    Back();
}

void CInputProcessor::CloseAll()
{
    DeSelectAll();
    Default(nullptr);
}

IEntity* CInputProcessor::FirstBuilding()
{
    IEntity* e = CMapObjectMgr::GetEntity(First());
    // Yields null when the first selected entity is no building, even if a later one is.
    return IsBuilding(e) ? e : nullptr;
}

int CInputProcessor::GetTheBestEntity(const std::vector<uint16_t>& candidates, int x, int y)
{
    int tx = 0, ty = 0;
    // The comparison is made in screen coordinates, so without the graphics engine no candidate
    // can be hit and the caller goes on to its fallback.
    if (!g_pGfxEngine || !g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, tx, ty))
        return 0;
    int best = 0;
    int bestY = -1;
    for (uint16_t id : candidates) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        int sx = 0, sy = 0;
        if (!e || !g_pGfxEngine->GetScreenOffsetsByMapIndices(e->X(), e->Y(), sx, sy))
            continue;
        SGfxBoundingBox box;
        if (g_pGfxManager)
            g_pGfxManager->GetBoundingBox(box, e->m_uKind, static_cast<unsigned>(e->Race()), e->m_uType);
        // The box is centred on the entity's screen position and its edges count as hits: centre
        // 100, half width 20 and width 40 accept 80 to 120.
        const int left = sx - box.halfWidth, top = sy - box.halfHeight;
        if (tx < left || tx > left + box.width || ty < top || ty > top + box.height)
            continue;
        // Among overlapping pictures the greatest map y wins. The comparison is strict, so on
        // equal y the earlier candidate stays, which SelectOne lists nearest first; starting at -1
        // lets row 0 win too.
        if (e->Y() > bestY) {
            best = id;
            bestY = e->Y();
        }
    }
    return best;
}

int CInputProcessor::SelectOne(int x, int y)
{
    const auto& offsets = CSpiralOffsets::m_sOffsets;
    std::vector<uint16_t> candidates;
    // The first pass only collects the player's own pickable entities near the tap; whether the
    // tap really touches one is decided by their pictures.
    for (int i = 0; i < kTapCandidates; ++i) {
        const IEntity* e = StandingAt(x + offsets[i].dx, y + offsets[i].dy);
        if (e && e->OwnerPlayer() == Local() && (e->m_uFlags & kPicked))
            candidates.push_back(e->m_uId);
    }
    if (const int best = GetTheBestEntity(candidates, x, y))
        return best;
    // The second pass ignores pictures and takes what stands nearest, up to ring 5.
    for (int i = 0; i <= CSpiralOffsets::Last(kTapFallbackRing); ++i) {
        const int ex = x + offsets[i].dx, ey = y + offsets[i].dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        if (const IEntity* e = StandingAt(ex, ey)) {
            if (e->OwnerPlayer() != Local())
                continue;
            // The index counts spiral entries, so a person is accepted only on the tapped element
            // or the first neighbour. From entry 2 on it ends the whole search with 0, and a
            // building further out is not considered.
            if (e->m_uFlags & kPicked)
                return (e->m_uKind & ENTITY_KIND_HOMLING) && i >= 2 ? 0 : e->m_uId;
            if (IsBuilding(e))
                return e->m_uId;
            continue;
        }
        // Reached only where nothing stands on the element: a building of the player can still be
        // entered there in the pile layer.
        const IEntity* ground = CMapObjectMgr::GetEntity(g_cWorld.PileId(g_cWorld.WorldIdx(ex, ey)));
        if (IsBuilding(ground) && ground->OwnerPlayer() == Local())
            return ground->m_uId;
    }
    return 0;
}

int CInputProcessor::DotSelection(void* data)
{
    const uint32_t bits = P(data);
    const uint32_t q = Q(data);
    IEntity* t = CMapObjectMgr::GetEntity(SelectOne(static_cast<int>(q & 0xFFFF), static_cast<int>(q >> 16)));
    if (!t) {
        // A tap that hits nothing of the player's own is passed on as an order for the selection.
        // With the add modifier it does nothing, so a missed addition does not send the units
        // away.
        if (!(bits & kAddModifier))
            SendTo(data);
        return 0;
    }
    const uint32_t current = GetSelectionTypeOfCurrentSelection();
    // With units selected, tapping a ferry is an order to them and does not select the ship.
    // Classes 0x10000 (buildings) and 0x50000 are excepted, and there the tap selects.
    if ((t->m_uKind & ENTITY_KIND_SHIP) && t->m_uType == kShipFerry && !m_vSelection.empty() && current != 0x10000 &&
        current != 0x50000)
        return SendTo(data);
    // The old menu must stop refreshing before the selection under it changes; RequestDialog at
    // the end registers the new one.
    if (g_pLogic) {
        g_pLogic->m_pfnDialogFill = nullptr;
        g_pLogic->m_pDialogRecord = nullptr;
    }
    const bool alone = (t->m_uFlags & ENTITY_FLAG_SELECT_ALONE) != 0;
    if ((bits & kAddModifier) && !alone) {
        // Adding works only within one class. An empty selection, a building or a different class
        // makes the tap replace the selection instead.
        if (current == 0 || current == 0x10000 || current != GetEntitySelectionType(t)) {
            Clear();
        } else if (t->m_uFlags & ENTITY_FLAG_SELECTED) {
            // Adding an entity that is already selected takes it out again, so the modifier works
            // as a toggle.
            DeSelectEntity(t->m_uId);
            RequestDialog();
            return 0;
        }
    } else {
        Clear();
    }
    if (m_vSelection.size() < kMaxSelection) {
        Append(*t);
        if (IsBuilding(t) && !alone)
            CentreOn(*t, EventType::kSetBuildingViewPos);
    }
    RequestDialog();
    return 0;
}

int CInputProcessor::SelectTypeInSurrounding(void* data)
{
    DeSelectAll();
    const uint32_t q = Q(data);
    const int x = static_cast<int>(q & 0xFFFF), y = static_cast<int>(q >> 16);
    if (const IEntity* b = CMapObjectMgr::GetEntity(SelectOne(x, y))) {
        // Class and sector come from the entity that was hit, while the walk itself starts at the
        // tapped position.
        m_sBox.m_iReferenceClass = static_cast<int32_t>(GetEntitySelectionType(b));
        m_sBox.m_iMode = 2;
        s_iIPSelectAllSectorId = TileSector(b->X(), b->Y());
        s_iIPSelectAllMode = static_cast<int>(P(data) & 16);
        SelectAllInSurrounding(x, y);
    }
    if (g_pLogic) {
        g_pLogic->m_pfnDialogFill = nullptr;
        g_pLogic->m_pDialogRecord = nullptr;
    }
    RequestDialog();
    return 0;
}

void CInputProcessor::SelectAllInSurrounding(int x, int y)
{
    const uint32_t cls = static_cast<uint32_t>(m_sBox.m_iReferenceClass);
    // Nothing is added to a full selection, a building is never added to existing entries, and a
    // reference entity outside any sector (0) ends the walk at once.
    if (m_vSelection.size() >= kMaxSelection || (cls == 0x10000 && !m_vSelection.empty()) ||
        s_iIPSelectAllSectorId < 1)
        return;
    const int n = s_iIPSelectAllMode ? kSurroundingWide : kSurroundingNear;
    const auto& offsets = CSpiralOffsets::m_sOffsets;
    for (int i = 0; i < n && m_vSelection.size() < kMaxSelection; ++i) {
        IEntity* e = StandingAt(x + offsets[i].dx, y + offsets[i].dy);
        // The selected flag keeps an entity out that is already in the list, also when the walk
        // meets it on a second element.
        if (!e || e->OwnerPlayer() != Local() || !e->IsAlive() || (e->m_uFlags & ENTITY_FLAG_SELECTED))
            continue;
        // Units of the right class beyond the sector border are left out, however near they stand.
        if (WalkClass(*e) != cls || TileSector(e->X(), e->Y()) != s_iIPSelectAllSectorId)
            continue;
        e->m_uFlags |= ENTITY_FLAG_SELECTED;
        m_vSelection.push_back(e->m_uId);
        // Buildings are selected one at a time, so the first one found ends the walk.
        if (IsBuilding(e))
            break;
    }
}

int CInputProcessor::PrepareBoxSelection(void* data)
{
    TidyUp();
    SendGui(EventType::kCloseContextMenu);
    const uint32_t p = P(data), q = Q(data);
    const int x0 = static_cast<int>(p & 0xFFFF), x1 = static_cast<int>(q & 0xFFFF);
    // The top bit of the first corner is the flag for extending the selection and must be masked
    // out of y: 0x80640032 means x 50, y 100 with the flag set.
    const int y0 = static_cast<int>((p >> 16) & 0x7FFF), y1 = static_cast<int>(q >> 16);
    // Sorting the corners allows a box to be drawn in any direction.
    m_sBox.m_iLeft = std::min(x0, x1);
    m_sBox.m_iRight = std::max(x0, x1);
    m_sBox.m_iTop = std::min(y0, y1);
    m_sBox.m_iBottom = std::max(y0, y1);
    if (g_pGame)
        g_pGame->m_bFrameDrawn = 0;
    m_sBox.m_iPlayer = Local();
    m_vBoxCandidates.clear();
    if ((p & 0x80000000u) && !m_vSelection.empty()) {
        // An extended box keeps the class of the existing selection. Otherwise the class 0 set
        // below leaves the choice to BoxSelection.
        m_sBox.m_iReferenceClass = static_cast<int32_t>(GetSelectionTypeOfCurrentSelection());
        m_sBox.m_iMode = 1;
    } else {
        DeSelectAll();
        m_sBox.m_iReferenceClass = 0;
        m_sBox.m_iMode = 0;
    }
    m_sBox.m_bActive = 1;
    SendGui(EventType::kPanelClosed);
    return 0;
}

void CInputProcessor::BoxSelection()
{
    if (!m_sBox.m_bActive && !m_bBoxOnce)
        return;
    // Returning here leaves the box active, so the next call tries again until a frame has been
    // drawn.
    if (!g_pGame || !g_pGame->m_bFrameDrawn)
        return;
    uint32_t cls = static_cast<uint32_t>(m_sBox.m_iReferenceClass);
    // Without a given class the candidates decide by rank: each one may only raise the class, from
    // buildings over kind 7, kinds 1 to 6 and kinds 8 and 9 up to kinds 10 and 11. A building, two
    // soldiers and an entity of kind 10 in one box give 0x50000.
    if (cls == 0) {
        for (uint16_t id : m_vBoxCandidates) {
            const IEntity* e = CMapObjectMgr::GetEntity(id);
            if (!e)
                continue;
            const int kind = static_cast<int>(e->m_uFlags & ENTITY_FLAG_SELECTION_KIND);
            const uint32_t group = cls & 0xFF0000;
            if (IsBuilding(e)) {
                if (cls == 0)
                    cls = 0x10000;
            } else if (kind == 7) {
                // The unit type sits in the second byte, so type 45 gives 0x22D00. A second
                // specialist type does not replace the first, because the group is then no longer
                // below 0x20000.
                if (group < 0x20000)
                    cls = 0x20000u + static_cast<uint32_t>(e->m_uType) * 256u;
            } else if (kind >= 1 && kind <= 6) {
                if (group < 0x30000)
                    cls = 0x30000;
            } else if (kind == 8 || kind == 9) {
                if (group <= 0x30000)
                    cls = 0x40000;
            } else if (kind == 10 || kind == 11) {
                if (group < 0x50000)
                    cls = 0x50000;
            }
        }
    }
    // A building is taken only into an empty selection; units may join existing ones.
    if (cls > 0 && (cls != 0x10000 || m_vSelection.empty())) {
        for (uint16_t id : m_vBoxCandidates) {
            if (m_vSelection.size() >= kMaxSelection)
                break;
            IEntity* e = CMapObjectMgr::GetEntity(id);
            if (!e || (e->m_uFlags & ENTITY_FLAG_SELECTED) ||
                (GetEntitySelectionType(e) & 0xFFFF00) != (cls & 0xFFFF00))
                continue;
            e->m_uFlags |= ENTITY_FLAG_SELECTED;
            m_vSelection.push_back(id);
            if (IsBuilding(e))
                break;
        }
    }
    // A box started by SearchUnit also returns the input to its default; an ordinary box that
    // caught nothing clears the rest.
    if (m_bBoxOnce) {
        Default(nullptr);
    } else if (m_vSelection.empty()) {
        Clear();
    }
    RequestDialog();
    m_sBox.m_iMode = 0;
    m_sBox.m_iReferenceClass = 0;
    // Clearing both m_bActive and m_bBoxOnce ends the box; leaving either set would evaluate it
    // again on the next call.
    m_sBox.m_bActive = 0;
    m_sBox.m_bFixedReference = 0;
    m_bBoxOnce = 0;
    m_vBoxCandidates.clear();
}

namespace {

// Walks the local player's units of the type: in the world (sector -1)
// those free for orders, else every one standing in the sector.
bool SelectOfType(int type, int sector)
{
    std::vector<uint16_t>& selection = CInputProcessor::m_vSelection;
    bool added = false;
    if (!g_pHomlingMgr)
        return false;
    // The size is tested before every step, so the list stays within kMaxSelection even across
    // several calls for different types.
    for (int id = g_pHomlingMgr->GetFirstHomlingId(Local(), type); id && selection.size() < CInputProcessor::kMaxSelection;
         id = g_pHomlingMgr->GetNextHomlingId(id)) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || (e->m_uFlags & ENTITY_FLAG_SELECTED))
            continue;
        if (sector < 0 ? !(e->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE) : TileSector(e->X(), e->Y()) != sector)
            continue;
        e->m_uFlags |= ENTITY_FLAG_SELECTED;
        selection.push_back(e->m_uId);
        // Reports only units newly added by this call; ones already selected do not count.
        added = true;
    }
    return added;
}

} // namespace

bool CInputProcessor::SelectAtWorld(int type)
{
    return SelectOfType(type, -1);
}

bool CInputProcessor::SelectAtSector(int type, int sector)
{
    return SelectOfType(type, sector);
}

int CInputProcessor::SearchUnit(void* data)
{
    if (!LocalInGame())
        return 0;
    const int type = static_cast<int>(P(data));
    const uint32_t mode = Q(data);
    if (mode == 0) {
        int next = 0;
        // Mode 0 steps through the units of a type: a single selected unit of that type leads to
        // its successor, and at the end of the chain, or with any other selection, the search
        // starts at the first.
        if (m_vSelection.size() == 1 && g_pHomlingMgr) {
            const IEntity* e = CMapObjectMgr::GetEntity(m_vSelection.front());
            if (e && (e->m_uKind & ENTITY_KIND_HOMLING) && e->m_uType == type)
                next = g_pHomlingMgr->GetNextHomlingId(e->m_uId);
        }
        if (!next && g_pHomlingMgr)
            next = g_pHomlingMgr->GetFirstHomlingId(Local(), type);
        IEntity* u = CMapObjectMgr::GetEntity(next);
        if (!u || !(u->m_uKind & ENTITY_KIND_HOMLING)) {
            DefaultAndBack();
            return 0;
        }
        DeSelectAll();
        u->m_uFlags |= ENTITY_FLAG_SELECTED;
        m_vSelection.push_back(u->m_uId);
        CentreOn(*u, EventType::kSetViewPos);
        RequestDialog();
        return 0;
    }
    if (mode == 1) {
        // Mode 1 selects the type on the screen. It sets up a box over the whole output with a
        // fixed class and leaves the work to BoxSelection after the next frame.
        DeSelectAll();
        m_bBoxOnce = 1;
        m_sBox.m_bActive = 1;
        m_sBox.m_bFixedReference = 1;
        const int kind = g_pHomlingMgr ? g_pHomlingMgr->HomlingWarriorType(type) : 0;
        m_sBox.m_iReferenceClass = static_cast<int32_t>(GetEntitySelectionType(ENTITY_KIND_HOMLING, type, kind));
        m_sBox.m_iMode = 2;
        m_sBox.m_iPlayer = Local();
        m_sBox.m_iLeft = m_sBox.m_iTop = 1;
        m_sBox.m_iRight = g_pGfxEngine ? g_pGfxEngine->GetOutputWidth() : IGfxEngine::kOutputWidth;
        m_sBox.m_iBottom = g_pGfxEngine ? g_pGfxEngine->GetOutputHeight() : IGfxEngine::kOutputHeight;
        m_vBoxCandidates.clear();
        if (g_pGame)
            g_pGame->m_bFrameDrawn = 0;
        return 0;
    }
    // Unknown modes leave before the selection is dropped.
    if (mode > 4)
        return 0;
    DeSelectAll();
    bool any = false;
    if (mode == 4) {
        // The order matters when there are more fighters than places: type 45 is taken first and
        // the last types in the list may be left out.
        for (int t : kFighters)
            any |= SelectAtWorld(t);
    } else {
        int sector = 0;
        if (mode == 2) {
            // Starting outside the map means that without a game the sector becomes 0 and nothing
            // is selected.
            int cx = -1, cy = -1;
            if (g_pGame)
                g_pGame->GetCenterWorldCoordinate(cx, cy);
            sector = TileSector(cx, cy);
        }
        // A first level stands for all three: type 29 selects 29, 30 and 31, but type 30 only
        // itself.
        const bool levels = std::find(std::begin(kFirstLevels), std::end(kFirstLevels), type) != std::end(kFirstLevels);
        // The |= evaluates its right side for each type; a short-circuiting || would stop
        // selecting after the first type that had units.
        for (int t = type; t < type + (levels ? 3 : 1); ++t)
            any |= mode == 3 ? SelectAtWorld(t) : (sector > 0 && SelectAtSector(t, sector));
    }
    if (!any) {
        DefaultAndBack();
        return 0;
    }
    // front() is valid here because a true result means that at least one id was added.
    if (const IEntity* e = CMapObjectMgr::GetEntity(m_vSelection.front()))
        CentreOn(*e, EventType::kSetViewPos);
    RequestDialog();
    return 0;
}

int CInputProcessor::SelectGroup(void* data)
{
    const int group = static_cast<int>(P(data));
    if (group < 1 || group > 10 || !g_pGroupMgr)
        return 0;
    const int n = g_pGroupMgr->GetGroupSize(Local(), group);
    const unsigned short* ids = g_pGroupMgr->GetGroupEntityIds(Local(), group);
    if (n <= 0 || !ids)
        return 0;
    // The group joins the selection only if the message asks for it and the classes agree; the
    // group's first member speaks for all of it.
    if (Q(data) == 0 || GetSelectionTypeOfCurrentSelection() != GetEntitySelectionType(static_cast<int>(ids[0])))
        DeSelectAll();
    for (int i = 0; i < n && m_vSelection.size() < kMaxSelection; ++i) {
        IEntity* e = CMapObjectMgr::GetEntity(ids[i]);
        // Members that cannot be box-selected at the moment are skipped but stay in the group.
        if (!e || !(e->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE))
            continue;
        e->m_uFlags |= ENTITY_FLAG_SELECTED;
        m_vSelection.push_back(e->m_uId);
    }
    RequestDialog();
    return 0;
}

int CInputProcessor::SelectNextBuilding(void* data)
{
    int type = static_cast<int>(Q(data));
    if (type == 0 && m_vSelection.empty()) {
        DefaultAndBack();
        return 0;
    }
    if (type == 0) {
        // Type 0 asks for the type of the selected building, which must be read before CloseAll
        // empties the selection.
        const IEntity* first = FirstBuilding();
        type = first ? first->m_uType : 0;
    }
    CloseAll();
    IEntity* b = CMapObjectMgr::GetEntity(g_pBuildingMgr && type ? g_pBuildingMgr->GetNextBuilding(Local(), type) : 0);
    // The old selection is already gone at this point, so the state machine is sent back instead
    // of restoring it.
    if (!IsBuilding(b)) {
        Back();
        return 0;
    }
    m_vSelection.push_back(b->m_uId);
    RequestDialog();
    b->m_uFlags |= ENTITY_FLAG_SELECTED;
    if (g_pBuildingMgr)
        g_pBuildingMgr->NotifySelected(b->m_uId);
    CentreOn(*b, EventType::kSetBuildingViewPos);
    return 0;
}

int CInputProcessor::SelectNextVehicle(void* data)
{
    const int type = static_cast<int>(Q(data));
    if (type == 0 && m_vSelection.empty()) {
        DefaultAndBack();
        return 0;
    }
    const IEntity* first = CMapObjectMgr::GetEntity(First());
    const bool isVehicle = first && (first->m_uKind & (ENTITY_KIND_SHIP | ENTITY_KIND_WHEELER));
    if (type == 0 && !isVehicle)
        return 0;
    const int vehicleType = first ? first->m_uType : 0;
    int next = 0;
    // m_uClassValue2 holds the id of the next vehicle in the chain, as the loop below also uses
    // it; 0 marks the end.
    if (type == 0)
        if (const auto* v = dynamic_cast<const CVehicle*>(first))
            next = v->m_uClassValue2;
    CloseAll();
    if (type != 0)
        return 0;
    // At the end of the chain the search wraps to the player's first vehicle of the same type and
    // passes over those still under construction.
    if (!next)
        for (next = g_cVehicleMgr.FirstVehicle(Local(), vehicleType); next;) {
            const auto* v = dynamic_cast<const CVehicle*>(CMapObjectMgr::GetEntity(next));
            if (!v || !(v->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION))
                break;
            next = v->m_uClassValue2;
        }
    IEntity* v = CMapObjectMgr::GetEntity(next);
    // The cast also fails for a null entity, so an exhausted chain ends here too.
    if (!dynamic_cast<CVehicle*>(v)) {
        Back();
        return 0;
    }
    Append(*v);
    RequestDialog();
    CentreOn(*v, EventType::kSetViewPos);
    return 0;
}

int CInputProcessor::MarkNextBuilding(void* data)
{
    const int type = static_cast<int>(Q(data));
    // Only the view moves; selection and menus stay as they are.
    if (const IEntity* b = CMapObjectMgr::GetEntity(g_pBuildingMgr ? g_pBuildingMgr->GetNextBuilding(Local(), type) : 0))
        CentreOn(*b, EventType::kSetBuildingViewPos);
    return 0;
}

int CInputProcessor::InjuredOut(void* data)
{
    // The selection belongs to the local player, so messages of other players must not change it.
    if (!data || static_cast<const CEvn_Logic*>(data)->m_ucPlayer != Local())
        return 0;
    const bool outInjured = P(data) == 1;
    std::vector<uint16_t> kept;
    for (uint16_t id : m_vSelection) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        // Entries that are not people have no injury rule and stay in, as do ids whose entity no
        // longer exists.
        if (!e || !(e->m_uKind & ENTITY_KIND_HOMLING)) {
            kept.push_back(id);
            continue;
        }
        const SHomlingInfo* info = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(e->Race(), e->m_uType) : nullptr;
        // Injured means below three quarters of full health, with the limit rounded down: a
        // maximum of 50 gives 37, so 36 is injured and 37 is not. Without unit data the limit is 0
        // and nobody counts as injured.
        const int threshold = info ? static_cast<int>(info->m_uMaxHealth * 0.75) : 0;
        const bool injured = e->m_uAmount < threshold;
        // The value 1 removes the injured, any other value the healthy. The flags are cleared
        // together with the list entry, or the unit would still be marked as selected.
        if (injured == outInjured)
            e->m_uFlags &= ~ENTITY_FLAG_SELECTION_BITS;
        else
            kept.push_back(id);
    }
    m_vSelection = kept;
    return 0;
}

namespace {

// The screen shifts of objects drawn off their element: type, kind, then
// x and y for races 0, 1 and 2.
struct SShift {
    int m_iType, m_iKind;
    int m_aShift[3][2];
};
const SShift sListOfShiftPosition[] = {
    {4, 8, {{0, 0}, {15, 15}, {0, 0}}},     {7, 8, {{5, -10}, {0, 0}, {0, 0}}},
    {9, 8, {{0, 0}, {0, 0}, {0, -20}}},     {10, 8, {{0, 0}, {0, 0}, {0, -10}}},
    {11, 8, {{15, -10}, {-15, -5}, {0, 0}}}, {19, 8, {{5, -10}, {0, -20}, {0, -15}}},
    {20, 8, {{0, 0}, {0, -10}, {0, 0}}},    {23, 8, {{15, 25}, {0, 0}, {0, 0}}},
    {24, 8, {{0, 15}, {-10, 20}, {10, 15}}}, {31, 8, {{0, 25}, {0, 0}, {0, 25}}},
    {42, 8, {{0, -15}, {0, 0}, {0, 0}}},    {62, 8, {{0, 0}, {40, 10}, {10, 20}}},
    {77, 8, {{0, 0}, {0, 0}, {20, 0}}},     {32, 8, {{0, 25}, {0, 0}, {0, 0}}},
    {56, 8, {{0, 0}, {40, 0}, {0, 0}}},     {33, 8, {{0, 50}, {0, 40}, {0, 30}}},
    {34, 8, {{0, 35}, {0, 40}, {0, 30}}},   {35, 8, {{-5, 10}, {0, 0}, {0, 0}}},
    {74, 8, {{0, 0}, {0, 0}, {0, 25}}},     {5, 4, {{-10, 10}, {0, 0}, {0, 0}}},
};

} // namespace

void CInputProcessor::GetObjectsShift(int& x, int& y) const
{
    // Set first, so that every early return and every object without a table row means no shift.
    x = y = 0;
    int type = 0, kind = 0;
    // A selection takes precedence over a building being placed, and if it starts with anything
    // but a building or a wheeled vehicle there is no shift at all.
    if (!m_vSelection.empty()) {
        const IEntity* e = CMapObjectMgr::GetEntity(m_vSelection.front());
        if (IsBuilding(e)) {
            type = e->m_uType;
            kind = ENTITY_KIND_BUILDING;
        } else if (e && (e->m_uKind & ENTITY_KIND_WHEELER)) {
            type = e->m_uType;
            kind = ENTITY_KIND_WHEELER;
        } else {
            return;
        }
    } else if (m_uInputMode >= 4 && m_uInputMode <= 6) {
        type = m_iPlacementType;
        kind = ENTITY_KIND_BUILDING;
    }
    if (type == 0)
        return;
    const int local = Local();
    int race = local > 0 && local < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[local].m_iRace : 0;
    // The table has no column of the fourth race: it takes the first race's.
    if (race < 0 || race > 2)
        race = 0;
    // Type and kind must both match, because the same type number can occur for different kinds. A
    // match on type 11 for race 1 gives x -15, y -5.
    for (const SShift& s : sListOfShiftPosition)
        if (s.m_iType == type && s.m_iKind == kind) {
            x = s.m_aShift[race][0];
            y = s.m_aShift[race][1];
            return;
        }
}
