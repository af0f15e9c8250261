// Keeping sectors and eco-sectors equal to the connected groups of tiles
// they stand for after one element changed.
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/NeighborAnalysis.h"
#include "Pathing/Tiling.h"
#include "Pathing/TilesVisited.h"
#include "baselib/DbgReport.h"
#include "world/Y16X16.h"

using NA = NeighborAnalysis;

namespace {

// Groups of the areas whose tiles qualify, each represented by the tile of
// its first area; an area after a gap joins an earlier group with the same
// tile.
template <class Qualifies>
int GroupAreas(Qualifies qualifies, int (&groupTiles)[6])
{
    // An area directly after a qualifying one takes its group even when the tile differs; only an
    // area after a gap looks for its own tile further back. With areas 12, 0, 15, 0, 12 the groups
    // are 0, none, 1, none, 0, so the result is 2 with tiles 12 and 15.
    int groupOf[6];
    int groups = 0;
    const int areas = NA::Areas();
    for (int a = 0; a < areas; ++a) {
        const int tile = NA::s_iTileAreaTileIds[a];
        if (!qualifies(tile)) {
            groupOf[a] = -1;
            continue;
        }
        if (a > 0 && groupOf[a - 1] >= 0) {
            groupOf[a] = groupOf[a - 1];
            continue;
        }
        groupOf[a] = -1;
        // The search starts at a - 2 because the area at a - 1 is known not to qualify here.
        for (int b = a - 2; b >= 0; --b)
            if (groupOf[b] >= 0 && NA::s_iTileAreaTileIds[b] == tile) {
                groupOf[a] = groupOf[b];
                break;
            }
        if (groupOf[a] < 0) {
            groupOf[a] = groups;
            groupTiles[groups++] = tile;
        }
    }
    return groups;
}

bool AnyAreaHas(int (*field)(int), int value)
{
    // Area tile 0 means no tile and is skipped, so its record is never compared.
    for (int a = 0; a < NA::Areas(); ++a) {
        const int t = NA::s_iTileAreaTileIds[a];
        if (t && field(t) == value)
            return true;
    }
    return false;
}

int SectorOf(int t) { return CTiles::m_cTiles[t].m_uSector; }
int EcoSectorOf(int t) { return CTiles::m_cTiles[t].m_uEcoSector; }

} // namespace

int CTiling::NewEcoSectorId(int owner)
{
    // A negative size marks an id as unused. An id outside 1 to kEcoSectors - 1, or one still in
    // use, counts as a failure, and callers get 0, the value for no eco-sector.
    const int id = EcoSectorNotices().NotifyCreateEcoSector(owner);
    if (id >= 1 && id < kEcoSectors && m_iEcoSectorSizes[id] < 0)
        return id;
    QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "Tiling: No eco-sector for player %d (got %d)!", owner, id);
    return 0;
}

// Element walks enter a tile at m_uPosition. When the element taken away is that very position,
// the entry moves one step in the direction of the area at s_iOldTileChangeIndex.
void CTiling::NRemoveElementFromTile()
{
    STile& t = m_cTiles[NA::s_iOldTileId];
    if (static_cast<int32_t>(t.m_uPosition) != NA::s_iPackedXY || NA::s_iOldTileChangeCount == 0)
        return;
    const int d = NA::s_iTileAreaDirs[NA::s_iOldTileChangeIndex];
    t.m_uPosition = static_cast<uint32_t>(NA::s_iPackedXY + Y16X16::g_iNeighborY16X16Modifiers[d]);
}

void CTiling::NotifyChangeEcoSector(int index, int oldId, int newId, bool notify)
{
    // The move is counted even when the notice is suppressed, so the sizes do not depend on
    // notify.
    CountEcoSectorMove(oldId, newId);
    if (notify)
        EcoSectorNotices().NotifyChangeEcoSector(index, oldId, newId);
}

void CTiling::NCheckSectorAndEcoSectorDelete()
{
    // The old tile's record must still hold its sector and eco-sector here, since both are
    // compared with the surrounding areas. An id found in none of them has lost its last element.
    const STile& old = m_cTiles[NA::s_iOldTileId];
    if (old.m_uSector != 0 && !AnyAreaHas(SectorOf, old.m_uSector))
        m_cSectors.DeleteSector(old.m_uSector);
    if (NA::s_iOldOwnerId != 0)
        NCheckEcoSectorDelete();
}

void CTiling::NCheckEcoSectorDelete()
{
    const int e = m_cTiles[NA::s_iOldTileId].m_uEcoSector;
    if (e == 0 || AnyAreaHas(EcoSectorOf, e))
        return;
    m_iEcoSectorSizes[e] = -1;
    EcoSectorNotices().NotifyDeleteEcoSector(e);
}

void CTiling::NCheckSectorSplit()
{
    int groups[6];
    // Two or more groups only hint at a split, because they may still be linked further away. The
    // walk below decides.
    const int n = GroupAreas([](int t) { return t != 0 && m_cTiles[t].m_uSector != 0; }, groups);
    if (n < 2)
        return;
    s_cTilesVisited.Clear();
    WalkTilesSetVisited(groups[0]);
    const uint16_t first = m_cTiles[groups[0]].m_uSector;
    for (int g = 1; g < n; ++g) {
        const int t = groups[g];
        // A part already renumbered no longer has the sector first, so a second group of the same
        // part is skipped without being marked visited.
        if (m_cTiles[t].m_uSector != first || s_cTilesVisited.Test(static_cast<unsigned>(t)))
            continue;
        const int s = m_cSectors.NewSector(CSectors::kKindNormal);
        if (s)
            WalkTilesChangeSector(t, s);
    }
}

void CTiling::NCheckEcoSectorSplit(int owner)
{
    int groups[6];
    const int n = GroupAreas([owner](int t) { return IsOwnedBy(static_cast<unsigned>(t), owner); }, groups);
    if (n < 2)
        return;
    s_cTilesVisited.Clear();
    const uint16_t e = m_cTiles[groups[0]].m_uEcoSector;
    int partTiles[6], partSizes[6];
    int parts = 0;
    partTiles[parts] = groups[0];
    // Each walk marks its whole part and sums its tile sizes, so a later group that is already
    // marked adds no part of its own.
    partSizes[parts++] = WalkTilesEcoSectorSetVisitedAndCountSize(groups[0]);
    for (int g = 1; g < n; ++g) {
        const int t = groups[g];
        if (m_cTiles[t].m_uEcoSector != e || s_cTilesVisited.Test(static_cast<unsigned>(t)))
            continue;
        partTiles[parts] = t;
        partSizes[parts++] = WalkTilesEcoSectorSetVisitedAndCountSize(t);
    }
    if (parts < 2 || e == 0)
        return;
    s_cTilesVisited.Clear();
    // The largest part keeps the old id, which leaves the fewest elements to renumber; on a tie
    // the earliest wins. Sizes 40, 90, 90 keep part 1, and parts 0 and 2 get new ids.
    int keep = 0;
    for (int p = 1; p < parts; ++p)
        if (partSizes[p] > partSizes[keep])
            keep = p;
    for (int p = 0; p < parts; ++p) {
        if (p == keep)
            continue;
        const int id = NewEcoSectorId(owner);
        // Zero takes the id out of the unused state before the walk counts elements into it.
        if (id)
            m_iEcoSectorSizes[id] = 0;
        // Without a new id the part is left without eco-sector.
        WalkTilesChangeEcoSectorAndNotify(partTiles[p], id);
        if (id)
            EcoSectorNotices().SeparateEconomy(e, id);
    }
}

void CTiling::NCheckSectorJoin()
{
    STile& n = m_cTiles[NA::s_iNewTileId];
    int s = 0;
    // The first sector found around the element survives and the others are merged into it. With
    // neighbours in sectors 4 and 7, the new tile joins 4, then 7 is renumbered to 4 and deleted.
    for (int a = 0; a < NA::Areas() && !s; ++a) {
        const int t = NA::s_iTileAreaTileIds[a];
        if (t && t != NA::s_iNewTileId && m_cTiles[t].m_uSector != 0)
            s = m_cTiles[t].m_uSector;
    }
    if (!s) {
        n.m_uSector = static_cast<uint16_t>(m_cSectors.NewSector(CSectors::kKindNormal));
        return;
    }
    n.m_uSector = static_cast<uint16_t>(s);
    NCheckSectorMerge(s);
}

void CTiling::MergeSectors(int a, int b)
{
    // Read before the walk, which overwrites the sector of b.
    const int old = m_cTiles[b].m_uSector;
    const int s = m_cTiles[a].m_uSector;
    if (old == s)
        return;
    WalkTilesChangeSector(b, s);
    if (old != 0)
        m_cSectors.DeleteSector(old);
}

void CTiling::NCheckSectorMerge(int sector)
{
    for (int a = 0; a < NA::Areas(); ++a) {
        const int t = NA::s_iTileAreaTileIds[a];
        if (!t || t == NA::s_iNewTileId)
            continue;
        // Read afresh for each area, since an earlier walk may already have moved this tile into
        // the surviving sector; that keeps a sector from being deleted twice.
        const int old = m_cTiles[t].m_uSector;
        if (old == 0 || old == sector)
            continue;
        WalkTilesChangeSector(t, sector);
        m_cSectors.DeleteSector(old);
    }
}

int CTiling::MergeEcoSectors(int a, int b)
{
    const int ea = m_cTiles[a].m_uEcoSector, eb = m_cTiles[b].m_uEcoSector;
    // Nothing is renumbered when either side has no eco-sector; the caller just gets the id that
    // is not 0, if there is one.
    if (ea == eb || ea == 0 || eb == 0)
        return ea ? ea : eb;
    // The smaller side is renumbered. Equal sizes keep the id of b.
    const bool keepA = m_iEcoSectorSizes[ea] > m_iEcoSectorSizes[eb];
    const int survivor = keepA ? ea : eb, loser = keepA ? eb : ea;
    IEcoSectorNotices& notices = EcoSectorNotices();
    notices.NotifyEcoSectorMerge(survivor, loser);
    WalkTilesChangeEcoSectorAndNotify(keepA ? b : a, survivor);
    notices.ConnectEconomy(survivor, loser);
    // The loser's id becomes unused only after the walk has counted its elements out and the
    // economies are connected.
    m_iEcoSectorSizes[loser] = -1;
    notices.NotifyDeleteEcoSector(loser);
    return survivor;
}

void CTiling::NCheckEcoSectorJoin(int owner)
{
    if (owner == 0)
        return;
    STile& n = m_cTiles[NA::s_iNewTileId];
    int first = 0;
    for (int a = 0; a < NA::Areas() && !first; ++a) {
        const int t = NA::s_iTileAreaTileIds[a];
        if (t && t != NA::s_iNewTileId && Owner(static_cast<unsigned>(t)) == owner)
            first = t;
    }
    if (first && m_cTiles[first].m_uEcoSector != 0) {
        // The new tile takes the neighbour's id before the merge, which compares the other
        // neighbours with it.
        n.m_uEcoSector = m_cTiles[first].m_uEcoSector;
        NotifyChangeEcoSector(NA::s_iWorldIdx, 0, n.m_uEcoSector, true);
        NCheckEcoSectorMerge();
        return;
    }
    const int id = NewEcoSectorId(owner);
    if (!id)
        return;
    m_iEcoSectorSizes[id] = 0;
    n.m_uEcoSector = static_cast<uint16_t>(id);
    NotifyChangeEcoSector(NA::s_iWorldIdx, 0, id, true);
}

void CTiling::NCheckEcoSectorMerge()
{
    const int newTile = NA::s_iNewTileId;
    const int owner = Owner(static_cast<unsigned>(newTile));
    for (int a = 0; a < NA::Areas(); ++a) {
        const int t = NA::s_iTileAreaTileIds[a];
        if (!t || t == newTile || Owner(static_cast<unsigned>(t)) != owner)
            continue;
        // The new tile's id is read again on each pass, because a larger neighbour survives the
        // merge and the new tile then carries that neighbour's id.
        if (m_cTiles[t].m_uEcoSector != m_cTiles[newTile].m_uEcoSector)
            MergeEcoSectors(newTile, t);
    }
}
