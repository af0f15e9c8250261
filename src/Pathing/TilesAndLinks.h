#pragma once
// Tiles and their link lists together: creating, growing, merging and
// deleting lists while both ends of every link stay consistent, and the
// bounded compaction of the link pool. Taking room may compact the pool and
// move any list, so every operation reads list places from the tile
// records again after taking room.
#include "Pathing/IntLinkList.h"
#include "Pathing/Links.h"
#include "Pathing/TilesEx.h"

class CTilesAndLinks : public CTilesEx, public CLinks {
public:
    static constexpr int kUnlimited = 0x7FFFFFFF;

    static void InitTiles() { CTilesEx::InitTiles(); }
    // Room for a list of that many links (three tries), or 0 with a report.
    static int PushLinksUndef(int links);
    // Stores the list for its owner (at most 127 links; more are dropped
    // with a report); returns the list's index, 0 when there is no room.
    static int PushLinks(CIntLinkList& list);
    // Adds u to t's list unless it is there; false when it cannot be stored.
    static bool AddLink(int t, int u);
    // Adds both directions or neither.
    static bool AddLinkBoth(int t, int u);
    // Adds the list's owner to the list of every tile it links to; a link
    // that cannot be stored there is taken out of the owner's list too.
    static void AddLinkList(int list);
    static void ReplaceLink(int t, int oldTile, int newTile);
    static void DeleteLink(int t, int u);
    // Removes the owner from every linked list and frees the list; the
    // owner is pointed at the empty list.
    static void DeleteLinkList(int list);
    static void MergeTileLinkLists(int a, int b);
    static int MoveLinkList(int to, int from);
    // At most n + 1 compaction steps.
    static void LinksGarbageCollection(int n);
    static void DeleteTile(unsigned int t);

    // The report for a list that would pass 127 links.
    static void ReportTooManyLinks(int tile);
};
