/*
 * Walks move in groups kept as a doubly linked list: the leader is the head and has no m_pLeader,
 * and the members behind it point straight at it. Linking and unlinking keep these pointers in
 * step, while a destination asked of a member waits in m_iRequestedDestination until it leaves.
 * When the leader walks, GroupLeaderWalking spreads the members over places around the centre.
 */
#include <cstddef>

#include "Pathing/Tiles.h"
#include "Pathing/WalkingBase.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

void CWalkingBase::Init(CWalking* leader, int flags)
{
    Init(-1, flags);
    if (auto* base = dynamic_cast<CWalkingBase*>(leader))
        AttachWalking(base);
}

// Stores the destination even for a member, for DetachWalking to take up. A member whose state
// lies in the failed to arrived-idle range is started again without a destination.
void CWalkingBase::InitIfLeader(int destination, int flags)
{
    m_iRequestedDestination = destination;
    if (!m_pLeader)
        Init(destination, flags);
    else if (m_iState >= STATE_EX_FAILED && m_iState <= STATE_EX_ARRIVED_IDLE)
        Init(-1, flags | WalkFlag::kGroupMember);
}

void CWalkingBase::AttachWalking(CWalkingBase* leader)
{
    if (!leader || leader == this || m_pLeader == leader)
        return;
    DetachWalking();
    m_pPrevious = leader;
    m_pLeader = leader;
    m_pNext = leader->m_pNext;
    if (m_pNext)
        m_pNext->m_pPrevious = this;
    leader->m_pNext = this;
    if (leader->m_iDestination >= 0)
        leader->m_iState = STATE_EX_TILE_PATH;
    m_iKind = leader->GetWalkingType();
}

// Appends at the tail, so members linked in turn keep their order, where AttachWalking would
// reverse it. State, destination and kind are left alone.
bool CWalkingBase::LinkLoadedMember(CWalkingBase& leader)
{
    if (&leader == this || m_pLeader || m_pNext || leader.m_pLeader)
        return false;
    CWalkingBase* last = &leader;
    while (last->m_pNext)
        last = last->m_pNext;
    last->m_pNext = this;
    m_pPrevious = last;
    m_pLeader = &leader;
    return true;
}

void CWalkingBase::Unlink()
{
    if (m_pLeader) {
        if (m_pPrevious)
            m_pPrevious->m_pNext = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrevious = m_pPrevious;
        m_pPrevious = m_pNext = m_pLeader = nullptr;
        return;
    }
    // The leader leaves: in L, A, B the next walk A becomes the head, and B's leader pointer must
    // move from L to A.
    CWalkingBase* first = m_pNext;
    m_pNext = nullptr;
    if (!first)
        return;
    first->m_pLeader = nullptr;
    first->m_pPrevious = nullptr;
    for (CWalkingBase* m = first->m_pNext; m; m = m->m_pNext)
        m->m_pLeader = first;
}

CWalking* CWalkingBase::DetachWalking()
{
    m_iDestination = m_iRequestedDestination;
    // Read before Unlink clears m_pNext. It is null unless a leader with members leaves, and then
    // it is the new leader.
    CWalkingBase* first = m_pLeader ? nullptr : m_pNext;
    Unlink();
    return first;
}

void CWalkingBase::GroupLeaderWalking(int centre, int flags)
{
    const int c = IndexOf(centre);
    if (c < 0 || !m_pNext)
        return;
    const unsigned int centreTile = (*g_cWorld.m_pTileIds)[static_cast<size_t>(c)];
    const int sector = CTiles::InUse(centreTile) ? CTiles::m_cTiles[centreTile].m_uSector : 0;
    if (sector == 0)
        return;
    const int cx = Y16X16::X(centre), cy = Y16X16::Y(centre);
    const auto next = [](int i) { return i + 1 >= kSpiralEntries ? 1 : i + 1; };
    // Entry 0 is skipped. i runs on from member to member, so each begins at the entry after the
    // last one taken; past the end it wraps to 1.
    int i = 1;
    for (CWalkingBase* m = m_pNext; m; m = m->m_pNext) {
        // One pass over the spiral at most: a sector too small for the
        // group gives the member the centre.
        int32_t target = centre;
        for (int tries = 1; tries < kSpiralEntries; ++tries, i = next(i)) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            const int x = cx + 2 * o.dx, y = cy + 2 * o.dy;
            if (!g_cWorld.IsOnMap(x, y))
                continue;
            const int e = g_cWorld.WorldIdx(x, y);
            const unsigned int tile = (*g_cWorld.m_pTileIds)[static_cast<size_t>(e)];
            if (CTiles::InUse(tile) && CTiles::m_cTiles[tile].m_uSector == sector && !(g_cWorld.Flags(e) & WORLD_FLAG_BLOCKED)) {
                target = Y16X16::Pack(x, y);
                break;
            }
        }
        m->Init(target, static_cast<int>((static_cast<uint32_t>(flags) | m_uWalkFlags) & WalkFlag::kInitMask));
        i = next(i);
    }
}
