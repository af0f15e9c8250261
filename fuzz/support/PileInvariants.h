#pragma once
// The loaded piles' invariants, shared by the pile and building fuzz targets.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"

// Null when every pile keeps leaving <= amount <= 8 and at most 8
// observers, every offer link names an offered pile (or nothing), the offer
// lists are acyclic, and the manager counts the live piles; else the broken rule.
inline const char* CheckPileInvariants()
{
    std::vector<const CPile*> piles;
    std::vector<int> ids;
    int live = 0;
    // The table stores no entity above its highest used id.
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const CPile* p = CPileMgr::PileAt(id)) {
            piles.push_back(p);
            ids.push_back(id);
            if (!(p->m_uUniqueId & UNIQUE_ID_KILLED))
                ++live;
        }
    if (live != g_cPileMgr.NumPiles())
        return "count";
    for (const CPile* p : piles) {
        if (p->Amount() > CPile::kMaxAmount || p->m_uAmountLeaving > p->Amount())
            return "amounts";
        if (p->Observers().Count() > 8)
            return "observers";
        for (int link : {static_cast<int>(p->m_uClassValue1), static_cast<int>(p->m_uClassValue2)}) {
            const CPile* q = link ? CPileMgr::PileAt(link) : nullptr;
            if (link && (!q || !(q->m_uFlags & CPile::kFlagOffered)))
                return "link";
        }
    }
    // Each pile is walked once: a walk that meets its own mark went round a
    // cycle; one that meets an earlier walk's mark joins a list already
    // seen to end.
    std::vector<int> walkOf(static_cast<size_t>(std::max(CMapObjectMgr::m_iLastUsedId, 0)) + 1, 0);
    int walk = 0;
    for (size_t k = 0; k < piles.size(); ++k) {
        const CPile* p = piles[k];
        if (!(p->m_uFlags & CPile::kFlagOffered) || p->m_uClassValue1)
            continue;
        ++walk;
        for (int id = ids[k]; id;) {
            const CPile* q = CPileMgr::PileAt(id);
            if (!q)
                break;
            if (static_cast<size_t>(id) >= walkOf.size())
                return "offer link past the table";
            if (walkOf[static_cast<size_t>(id)] == walk)
                return "cyclic offer list";
            if (walkOf[static_cast<size_t>(id)] != 0)
                break;
            walkOf[static_cast<size_t>(id)] = walk;
            id = q->m_uClassValue2;
        }
    }
    return nullptr;
}
