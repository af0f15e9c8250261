/*
 * Allots link lists of varying length from one static array, each list being named by the index of
 * its header. PushLinksBack stacks lists during a build; after DeactivateLinksPushBackMode,
 * PushLinksUndef finds the room and single links change in place. Two marks steer the searches:
 * pairs below m_iMinFreeLinksId are taken as used and those from m_iMaxUsedLinksId on as free, so
 * code that frees or fills pairs must keep both true.
 */
#include "Pathing/Links.h"

#include <algorithm>
#include <cstring>

uint16_t CLinks::m_cLinks[CLinks::kEntries] = {};
int32_t CLinks::m_iMinFreeLinksId = CLinks::kFirstUsable;
int32_t CLinks::m_iMaxUsedLinksId = CLinks::kFirstUsable;
int32_t CLinks::m_iLinksPushBackMode = 0;

void CLinks::InitLinks()
{
    m_cLinks[0] = kEmptyHeader;
    m_cLinks[1] = 0;
    MarkFree(&m_cLinks[kFirstUsable], kEnd - kFirstUsable);
    m_cLinks[kEnd] = kEndHeader;
    m_cLinks[kEnd + 1] = 0;
    m_iMinFreeLinksId = m_iMaxUsedLinksId = kFirstUsable;
    m_iLinksPushBackMode = 1;
}

void CLinks::MarkFree(uint16_t* entries, int n)
{
    // By doubling copies: an entry-by-entry loop over the pool costs every
    // build and every load, however small the map.
    if (n <= 0)
        return;
    entries[0] = kFreeEntry;
    for (int done = 1; done < n;) {
        const int k = std::min(done, n - done);
        std::memcpy(entries + done, entries, sizeof entries[0] * static_cast<size_t>(k));
        done += k;
    }
}

int CLinks::PushLinksBack(int owner, int count, const int32_t* links)
{
    const int size = ListSize(count);
    if (count > kMaxLinks || m_iMaxUsedLinksId + size > kEnd)
        return 0;
    const int list = m_iMaxUsedLinksId;
    m_cLinks[list] = static_cast<uint16_t>(kHeader | count);
    m_cLinks[list + 1] = static_cast<uint16_t>(owner);
    for (int i = 0; i < count; ++i)
        m_cLinks[list + 2 + i] = static_cast<uint16_t>(links[i]);
    if (count & 1)
        m_cLinks[list + 2 + count] = kFreeEntry;
    m_iMaxUsedLinksId += size;
    return list;
}

void CLinks::DeactivateLinksPushBackMode()
{
    m_iLinksPushBackMode = 0;
    // Lists pushed back leave no gaps, so the first free pair is the one at the top.
    m_iMinFreeLinksId = m_iMaxUsedLinksId;
}

// Tries the first hole, then the top, and passes over later holes. With n 6 and a first hole of 4
// entries, the room starts at m_iMaxUsedLinksId.
int CLinks::SearchForUnusedLinkEntries(int n)
{
    while (m_iMinFreeLinksId < kEnd && PairInUse(m_iMinFreeLinksId))
        m_iMinFreeLinksId += 2;
    while (m_iMaxUsedLinksId > kFirstUsable && PairFree(m_iMaxUsedLinksId - 2))
        m_iMaxUsedLinksId -= 2;
    if (m_iMinFreeLinksId < m_iMaxUsedLinksId) {
        int end = m_iMinFreeLinksId;
        while (end < kEnd && end - m_iMinFreeLinksId < n && PairFree(end))
            end += 2;
        if (end - m_iMinFreeLinksId >= n)
            return m_iMinFreeLinksId;
    }
    if (m_iMaxUsedLinksId + n <= kEnd)
        return m_iMaxUsedLinksId;
    return 0;
}

// The reserved entries stay marked free, so the caller must write the header before the next
// search, which would otherwise lower the upper mark again. Count reads 0 from a free entry, so
// links can be pushed straight in.
int CLinks::PushLinksUndef(int links)
{
    const int size = ListSize(links);
    const int room = SearchForUnusedLinkEntries(size);
    if (room && room + size > m_iMaxUsedLinksId)
        m_iMaxUsedLinksId = room + size;
    return room;
}

void CLinks::LinkListMarkAsUnused(int list)
{
    if (list < kFirstUsable)
        return;
    // The size is taken first because the loop's first write wipes the count in the header.
    const int size = ListSize(Count(list));
    for (int i = 0; i < size; ++i)
        m_cLinks[list + i] = kFreeEntry;
    if (list < m_iMinFreeLinksId)
        m_iMinFreeLinksId = list;
}

void CLinks::LinkListPushLinkTileId(int list, int t)
{
    const int n = Count(list);
    m_cLinks[list + 2 + n] = static_cast<uint16_t>(t);
    m_cLinks[list] = static_cast<uint16_t>(kHeader | (n + 1));
    const int end = list + ListSize(n + 1);
    // From 2 links to 3 the list grows by a pair: the link goes to list + 4 and the pad to list +
    // 5. From 3 to 4 the link takes the old pad and the size stays 6.
    if (!(n & 1))
        m_cLinks[end - 1] = kFreeEntry;
    if (end > m_iMaxUsedLinksId)
        m_iMaxUsedLinksId = end;
}

int CLinks::LinkListRemoveLinkTileId(int list, int t)
{
    const int n = Count(list);
    uint16_t* links = Links(list);
    for (int i = 0; i < n; ++i) {
        if (links[i] != t)
            continue;
        links[i] = links[n - 1];
        links[n - 1] = kFreeEntry;
        m_cLinks[list] = static_cast<uint16_t>(kHeader | (n - 1));
        // An odd count loses its last pair: from 3 links to 2, entries list + 4 and list + 5 are
        // both free, and the pair starts at list + 1 + 3. An even count only turns its last link
        // into the pad.
        if (n & 1) {
            const int pair = list + 1 + n;
            if (pair < m_iMinFreeLinksId)
                m_iMinFreeLinksId = pair;
        }
        return 1;
    }
    return 0;
}

int CLinks::LinkListReplaceLink(int list, int oldTile, int newTile)
{
    const int n = Count(list);
    uint16_t* links = Links(list);
    for (int i = 0; i < n; ++i)
        if (links[i] == oldTile) {
            links[i] = static_cast<uint16_t>(newTile);
            return 1;
        }
    return 0;
}

bool CLinks::LinkListContains(int list, int t)
{
    const int n = Count(list);
    const uint16_t* links = Links(list);
    for (int i = 0; i < n; ++i)
        if (links[i] == t)
            return true;
    return false;
}

void CLinks::CalculateLinksInfo()
{
    int min = kFirstUsable;
    while (min < kEnd && PairInUse(min))
        min += 2;
    int max = kFirstUsable;
    for (int e = kFirstUsable; e < kEnd; e += 2)
        if (PairInUse(e))
            max = e + 2;
    m_iMinFreeLinksId = min;
    m_iMaxUsedLinksId = max;
}
