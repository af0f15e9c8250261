/*
 * Keeps the link lists of the tiles symmetric while lists grow, merge, move and disappear in a
 * shared pool. A list is a header with the count, the owner's id, the links and a pad entry when
 * the count is odd, so lists start on even distances from each other. The owner entry lets
 * compaction move a list and correct the tile record that points at it. Taking room may trigger
 * that compaction, which is why list indices are fetched again from the records after such calls.
 */
#include "Pathing/TilesAndLinks.h"

#include <cstring>

#include "baselib/DbgReport.h"

namespace {
constexpr const char* kReportSource = "Pathing/TilesAndLinks";
}

void CTilesAndLinks::ReportTooManyLinks(int tile)
{
    QWSupportDbgReportF(DBG_ERROR, kReportSource, 1330, "Tiling: Tile %d cannot hold more than %d links!", tile,
                        kMaxLinks);
}

int CTilesAndLinks::PushLinksUndef(int links)
{
    if (int room = CLinks::PushLinksUndef(links))
        return room;
    // A budget of 16 allows up to 17 steps, so a shortage is first met with bounded work before
    // the larger budget is tried.
    LinksGarbageCollection(16);
    if (int room = CLinks::PushLinksUndef(links))
        return room;
    LinksGarbageCollection(kUnlimited);
    if (int room = CLinks::PushLinksUndef(links))
        return room;
    QWSupportDbgReport(DBG_ERROR, kReportSource, 1367, "Tiling: Out of links!");
    return 0;
}

// Writes only to the pool: the caller has to store the returned index in the owner's record. Three
// links take six entries: header, owner, three links and the pad. The count in the caller's list
// is cut as well when it is too large.
int CTilesAndLinks::PushLinks(CIntLinkList& list)
{
    if (list.m_iCount > kMaxLinks) {
        ReportTooManyLinks(list.m_iOwner);
        list.m_iCount = kMaxLinks;
    }
    const int room = PushLinksUndef(list.m_iCount);
    if (!room)
        return 0;
    m_cLinks[room] = static_cast<uint16_t>(kHeader | list.m_iCount);
    m_cLinks[room + 1] = static_cast<uint16_t>(list.m_iOwner);
    for (int i = 0; i < list.m_iCount; ++i)
        m_cLinks[room + 2 + i] = static_cast<uint16_t>(list.m_iLinks[i]);
    if (list.m_iCount & 1)
        m_cLinks[room + 2 + list.m_iCount] = kFreeEntry;
    return room;
}

bool CTilesAndLinks::AddLink(int t, int u)
{
    int list = static_cast<int>(m_cTiles[t].m_uLinks);
    if (LinkListContains(list, u))
        return true;
    const int n = Count(list);
    const int next = list + 2 + n;
    // Grows in place when the entry after the last link is free. A list of 3 finds its pad at list
    // + 5, while a list of 2 needs list + 4, where the next list may begin. Lists below
    // kFirstUsable are not grown in place.
    if (list >= kFirstUsable && next < kEnd && (m_cLinks[next] >> 8) == 0xFF) {
        // 127 is odd, so a full list still has a free pad and would pass the test above without
        // this limit.
        if (n >= kMaxLinks) {
            ReportTooManyLinks(t);
            return false;
        }
        LinkListPushLinkTileId(list, u);
        return true;
    }
    if (n >= kMaxLinks) {
        ReportTooManyLinks(t);
        return false;
    }
    const int room = PushLinksUndef(n + 1);
    if (!room)
        return false;
    // PushLinksUndef may have moved the old list, so its place is read again before copying.
    list = static_cast<int>(m_cTiles[t].m_uLinks);
    const int size = ListSize(n);
    std::memcpy(&m_cLinks[room], &m_cLinks[list], static_cast<size_t>(size) * sizeof(uint16_t));
    // The copy came from the reserved low entries, so it needs a header with count 0 and its own
    // owner; compaction finds the record through that owner.
    if (list < kFirstUsable) {
        m_cLinks[room] = static_cast<uint16_t>(kHeader);
        m_cLinks[room + 1] = static_cast<uint16_t>(t);
    }
    m_cTiles[t].m_uLinks = static_cast<uint32_t>(room);
    LinkListMarkAsUnused(list);
    LinkListPushLinkTileId(room, u);
    return true;
}

bool CTilesAndLinks::AddLinkBoth(int t, int u)
{
    if (!AddLink(t, u))
        return false;
    if (AddLink(u, t))
        return true;
    // The rollback removes u from t's list even if that link was there before the call.
    DeleteLink(t, u);
    return false;
}

void CTilesAndLinks::AddLinkList(int list)
{
    const int owner = Owner(list);
    // Runs from the end, so that taking out entry i does not make the loop miss an entry it has
    // yet to visit.
    for (int i = Count(list) - 1; i >= 0; --i) {
        // Growing a neighbour's list may move this one.
        const int current = static_cast<int>(m_cTiles[owner].m_uLinks);
        if (i >= Count(current))
            continue;
        const int u = Links(current)[i];
        if (!AddLink(u, owner))
            DeleteLink(owner, u);
    }
}

void CTilesAndLinks::ReplaceLink(int t, int oldTile, int newTile)
{
    const int list = static_cast<int>(m_cTiles[t].m_uLinks);
    if (LinkListReplaceLink(list, oldTile, newTile))
        return;
    AddLink(t, newTile);
}

void CTilesAndLinks::DeleteLink(int t, int u)
{
    LinkListRemoveLinkTileId(static_cast<int>(m_cTiles[t].m_uLinks), u);
}

void CTilesAndLinks::DeleteLinkList(int list)
{
    if (list < kFirstUsable)
        return;
    const int owner = Owner(list);
    const int n = Count(list);
    for (int i = 0; i < n; ++i) {
        const int u = Links(list)[i];
        // Removing takes no room, so no compaction can move the list while it is being read.
        LinkListRemoveLinkTileId(static_cast<int>(m_cTiles[u].m_uLinks), owner);
    }
    LinkListMarkAsUnused(list);
    // The record may already point at a newer list, which must then stay attached.
    if (static_cast<int>(m_cTiles[owner].m_uLinks) == list)
        m_cTiles[owner].m_uLinks = 0;
}

// Gives a the neighbours of b. With a linked to {b, 5} and b to {a, 5, 7}, only 7 is added to a,
// and in 7's list a takes the place of b. The list of b is not emptied, and 5 keeps its link to b
// until b's list is deleted.
void CTilesAndLinks::MergeTileLinkLists(int a, int b)
{
    for (int i = 0;; ++i) {
        const int listB = static_cast<int>(m_cTiles[b].m_uLinks);
        if (i >= Count(listB))
            break;
        const int u = Links(listB)[i];
        if (u == a || LinkListContains(static_cast<int>(m_cTiles[a].m_uLinks), u))
            continue;
        if (!AddLink(a, u))
            continue;
        ReplaceLink(u, b, a);
    }
}

int CTilesAndLinks::MoveLinkList(int to, int from)
{
    const int size = ListSize(Count(from));
    const int owner = Owner(from);
    std::memmove(&m_cLinks[to], &m_cLinks[from], static_cast<size_t>(size) * sizeof(uint16_t));
    // Only the old entries the copy did not cover become free.
    const int freeFrom = from > to + size ? from : to + size;
    for (int i = freeFrom; i < from + size; ++i)
        m_cLinks[i] = kFreeEntry;
    m_cTiles[owner].m_uLinks = static_cast<uint32_t>(to);
    return size;
}

// Each step closes a gap by moving one list. At first the last list of the pool is moved into the
// lowest gap, which shortens the used range at once. When that list does not fit, the rest of the
// call slides the list after the gap down instead. A gap of 6 entries takes a last list of 3 links
// (6 entries) but not one of 5 links (8 entries).
void CTilesAndLinks::LinksGarbageCollection(int n)
{
    bool slide = false;
    for (long steps = static_cast<long>(n) + 1; steps > 0; --steps) {
        // Trims free pairs at the top first, so that the last list ends at the used limit and its
        // size can be subtracted from it.
        while (m_iMaxUsedLinksId > kFirstUsable && PairFree(m_iMaxUsedLinksId - 2))
            m_iMaxUsedLinksId -= 2;
        if (m_iMaxUsedLinksId <= kFirstUsable)
            return;
        while (m_iMinFreeLinksId < m_iMaxUsedLinksId && PairInUse(m_iMinFreeLinksId))
            m_iMinFreeLinksId += 2;
        if (m_iMinFreeLinksId >= m_iMaxUsedLinksId)
            return;
        int gap = m_iMinFreeLinksId;
        while (gap < m_iMaxUsedLinksId && PairFree(gap))
            gap += 2;
        const int gapSize = gap - m_iMinFreeLinksId;
        if (!slide) {
            int last = m_iMaxUsedLinksId - 2;
            while (last > m_iMinFreeLinksId && !IsHeader(last))
                last -= 2;
            const int size = ListSize(Count(last));
            if (IsHeader(last) && last > m_iMinFreeLinksId && gapSize >= size) {
                MoveLinkList(m_iMinFreeLinksId, last);
                m_iMinFreeLinksId += size;
                m_iMaxUsedLinksId -= size;
                continue;
            }
            slide = true;
        }
        // The first list after the gap slides down onto it.
        if (gap >= m_iMaxUsedLinksId || !IsHeader(gap))
            return;
        const int size = MoveLinkList(m_iMinFreeLinksId, gap);
        m_iMinFreeLinksId += size;
    }
}

void CTilesAndLinks::DeleteTile(unsigned int t)
{
    if (!InUse(t))
        return;
    // The links go first, because clearing the record below loses the index of the list.
    DeleteLinkList(static_cast<int>(m_cTiles[t].m_uLinks));
    CTilesEx::DeleteTile(t);
}
