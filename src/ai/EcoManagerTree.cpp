/*
 * Keeps the places found for a building as a tree of three levels: base nodes of 4 x 4 squares in
 * a flat list, below them nodes of 2 x 2 squares, then single squares. CreateBaseLeaf files a
 * square's places under the base node of its cell, and FindLeaf goes down again from coordinates
 * given in the units of the wanted level. Removal finds a node by those coordinates and then by
 * its pointer, since a base node leaves the list while a lower one is removed through its parent.
 * Indices and node pointers hold only until a removal.
 */
#include "ai/EcoManagerTree.h"

#include <cstddef>

CEcoManagerTree::~CEcoManagerTree()
{
    for (CEcoManagerLeaf* b : m_vBase)
        delete b;
}

// Null for an index out of range, which is how UpdateBaseLeaf and RemoveLeaf check theirs.
CEcoManagerLeaf* CEcoManagerTree::GetBaseLeaf(int i) const
{
    return i >= 0 && i < GetNrBaseLeaves() ? m_vBase[static_cast<std::size_t>(i)] : nullptr;
}

CEcoManagerLeaf* CEcoManagerTree::GetBaseLeaf(int x, int y) const
{
    for (CEcoManagerLeaf* b : m_vBase) {
        int bx, by;
        b->GetPosition(bx, by);
        if (bx == x && by == y)
            return b;
    }
    return nullptr;
}

// Shifting by 2 turns squares into cells, so squares 4 to 7 on an axis share cell 1 and gather in
// one base node.
int CEcoManagerTree::CreateBaseLeaf(BUILDING_TYPES type, int sx, int sy, const std::vector<SPOSS_BUILD_PLACE>& places)
{
    int index = -1;
    for (int i = 0; i < GetNrBaseLeaves(); ++i) {
        int bx, by;
        m_vBase[static_cast<std::size_t>(i)]->GetPosition(bx, by);
        if (bx == sx >> 2 && by == sy >> 2) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        m_vBase.push_back(new CEcoManagerLeaf(ECO_GRID_64, type, sx >> 2, sy >> 2));
        index = GetNrBaseLeaves() - 1;
    }
    m_vBase[static_cast<std::size_t>(index)]->AddPosition(sx, sy, places);
    return index;
}

CEcoManagerLeaf* CEcoManagerTree::FindLeaf(int res, int x, int y) const
{
    switch (res) {
    case ECO_GRID_64: return GetBaseLeaf(x, y);
    case ECO_GRID_32: {
        const CEcoManagerLeaf* base = GetBaseLeaf(x >> 1, y >> 1);
        return base ? base->GetChild(base->GetChild(x, y)) : nullptr;
    }
    case ECO_GRID_16: {
        // Each level up halves the coordinates: square (13, 6) lies in middle node (6, 3) and base
        // node (3, 1). GetChild(x, y) gives the child's slot, GetChild(slot) the node.
        const CEcoManagerLeaf* base = GetBaseLeaf(x >> 2, y >> 2);
        const CEcoManagerLeaf* middle = base ? base->GetChild(base->GetChild(x >> 1, y >> 1)) : nullptr;
        return middle ? middle->GetChild(middle->GetChild(x, y)) : nullptr;
    }
    default: return nullptr;
    }
}

CEcoManagerLeaf* CEcoManagerTree::FindNearLeaf(int res, int x, int y, int d) const
{
    if (CEcoManagerLeaf* l = FindLeaf(res, x, y))
        return l;
    // With d = 0 the window is empty and only the exact node counts.
    for (int i = x - d; i < x + d; ++i)
        for (int j = y - d; j < y + d; ++j)
            if (CEcoManagerLeaf* l = FindLeaf(res, i, j))
                return l;
    return nullptr;
}

// Counts nodes of the asked level, not places; an unknown level gives 0.
int CEcoManagerTree::GetNrValidOfAllBaseLeafes(int res) const
{
    int n = 0;
    for (const CEcoManagerLeaf* b : m_vBase) {
        switch (res) {
        case ECO_GRID_64: ++n; break;
        case ECO_GRID_32: n += b->GetNrValidChilds(); break;
        case ECO_GRID_16: n += b->GetNrValidOfAllSubChilds(); break;
        default: break;
        }
    }
    return n;
}

int CEcoManagerTree::UpdateBaseLeaf(int i)
{
    CEcoManagerLeaf* b = GetBaseLeaf(i);
    return b ? b->Update() : 0;
}

int CEcoManagerTree::RemoveLeaf(int i)
{
    CEcoManagerLeaf* b = GetBaseLeaf(i);
    if (!b)
        return 0;
    delete b;
    // Order is not kept: slot i now holds the former last node, so a loop that removes by index
    // must look at i again.
    m_vBase[static_cast<std::size_t>(i)] = m_vBase.back();
    m_vBase.pop_back();
    return 1;
}

// Compares the direct children before going deeper, because only the parent can remove a node.
// Returns 1 as soon as it is gone.
int CEcoManagerTree::RemoveLeafRecursive(CEcoManagerLeaf* from, const CEcoManagerLeaf* node)
{
    for (int i = 0; i < CEcoManagerLeaf::kChildren; ++i)
        if (from->GetChild(i) == node)
            return from->RemoveChild(i);
    for (int i = 0; i < CEcoManagerLeaf::kChildren; ++i)
        if (CEcoManagerLeaf* c = from->GetChild(i))
            if (RemoveLeafRecursive(c, node))
                return 1;
    return 0;
}

int CEcoManagerTree::RemoveLeaf(const SBUILDINFODATA* place)
{
    if (!place || m_vBase.empty())
        return 0;
    // A record that names no node removes nothing (an empty child slot must
    // not count as a match).
    const CEcoManagerLeaf* node = FindLeaf(place->m_iResolution, place->x, place->y);
    if (!node)
        return 0;
    for (int i = 0; i < GetNrBaseLeaves(); ++i) {
        CEcoManagerLeaf* b = m_vBase[static_cast<std::size_t>(i)];
        if (b == node)
            return RemoveLeaf(i);
        if (RemoveLeafRecursive(b, node))
            return 1;
    }
    return 0;
}
