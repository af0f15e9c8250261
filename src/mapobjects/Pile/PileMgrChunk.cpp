// Chunk 163: every pile of a game with its role, in ascending id order.
#include <vector>

#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"

namespace {

// Offer links of loaded piles: an offered pile's neighbours are offered
// piles that link back to it, an unoffered pile links nowhere. With every
// link mutual a list cannot close a loop behind its head, so only lists
// without a head (closed rings) are left to find.
bool OfferLinksHold(const std::vector<CPile*>& piles)
{
    size_t offered = 0, reached = 0;
    for (const CPile* p : piles) {
        const int prev = p->m_uClassValue1, next = p->m_uClassValue2;
        if (!(p->m_uFlags & CPile::kFlagOffered)) {
            if (prev || next)
                return false;
            continue;
        }
        ++offered;
        const CPile* before = CPileMgr::PileAt(prev);
        const CPile* after = CPileMgr::PileAt(next);
        if ((prev && (!before || before == p || before->m_uClassValue2 != p->m_uId ||
                      !(before->m_uFlags & CPile::kFlagOffered))) ||
            (next && (!after || after == p || after->m_uClassValue1 != p->m_uId ||
                      !(after->m_uFlags & CPile::kFlagOffered))))
            return false;
    }
    for (const CPile* p : piles) {
        if (!(p->m_uFlags & CPile::kFlagOffered) || p->m_uClassValue1)
            continue;
        for (const CPile* q = p; q && reached <= offered; q = CPileMgr::PileAt(q->m_uClassValue2))
            ++reached;
    }
    return reached == offered;
}

} // namespace

void CPileMgr::Load(IJ6Chunk& chunk)
{
    if (chunk.LoadUnsigned32() != kChunkVersion)
        throw CJ6InvalidMapException("pile chunk version");
    const unsigned int count = chunk.LoadUnsigned32();
    // Killed piles waiting for their destruction are saved too, so the
    // stored count may pass the live limit; the live ones may not.
    if (count > static_cast<unsigned int>(CMapObjectMgr::kLastId))
        throw CJ6InvalidMapException("pile count");
    std::vector<CPile*> piles;
    try {
        for (unsigned int i = 0; i < count; ++i) {
            piles.push_back(CPersistence::NewAs<CPile>(chunk));
            // A pile killed before the save was counted down then already.
            if (!(piles.back()->m_uUniqueId & UNIQUE_ID_KILLED))
                ++m_iNumPiles;
            if (m_iNumPiles > kMaxPiles)
                throw CJ6InvalidMapException("more than 20000 piles");
            // Reservations only ever take free goods.
            if (piles.back()->m_uAmountLeaving > piles.back()->Amount())
                throw CJ6InvalidMapException("pile reserves more goods than it holds");
        }
        if (!OfferLinksHold(piles))
            throw CJ6InvalidMapException("pile offer links");
    } catch (...) {
        // No half-loaded piles stay behind, linked to piles that never came.
        for (CPile* p : piles) {
            if (!(p->m_uUniqueId & UNIQUE_ID_KILLED))
                --m_iNumPiles;
            if (g_pMapObjectMgr)
                g_pMapObjectMgr->Destroy(p->m_uId);
            else
                delete p;
        }
        throw;
    }
}

void CPileMgr::Save(IJ6Chunk& chunk)
{
    std::vector<CPile*> piles;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CPile* p = PileAt(id))
            piles.push_back(p);
    chunk.SaveUnsigned32(kChunkVersion);
    chunk.SaveUnsigned32(static_cast<unsigned int>(piles.size()));
    for (CPile* p : piles)
        p->Store(chunk);
}
