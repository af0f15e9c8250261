/*
 * Grows and sums one build-place tree. AddPosition carries a square's places down from a coarse
 * node, making the missing nodes on the way, and the finest node stores them. Each node's
 * coordinates count cells of its own size, so a step to a finer level doubles them. Update then
 * fills the finest nodes from the resource map and adds their amounts upwards. A node owns its
 * children, and after RemoveChild the sums change only with the next Update.
 */
#include "ai/EcoManagerLeaf.h"

#include "ai/resourcemap/AIResourceMap.h"

CEcoManagerLeaf::CEcoManagerLeaf(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, int x, int y)
{
    m_sInfo.x = x;
    m_sInfo.y = y;
    m_sInfo.m_iBuildingType = type;
    m_sInfo.m_iResolution = res;
}

CEcoManagerLeaf::~CEcoManagerLeaf()
{
    for (CEcoManagerLeaf*& c : m_apChildren) {
        delete c;
        c = nullptr;
    }
}

int CEcoManagerLeaf::GetResourceAmount(int resource) const
{
    const int kind = resource / 16;
    // The sign is tested on resource itself, because -5 / 16 is 0 in C++ and would pass as kind 0;
    // resource 35 reads kind 2.
    return resource >= 0 && kind < SBUILDINFODATA::kResourceKinds ? m_sInfo.m_aResources[kind] : 0;
}

int CEcoManagerLeaf::GetUndergroundAmount(int kind) const
{
    return kind >= 0 && kind < SBUILDINFODATA::kLandscapeKinds ? m_sInfo.m_aLandscape[kind] : 0;
}

int CEcoManagerLeaf::GetNrValidChilds() const
{
    int n = 0;
    for (const CEcoManagerLeaf* c : m_apChildren)
        n += c != nullptr;
    return n;
}

int CEcoManagerLeaf::GetChild(int x, int y) const
{
    for (int i = 0; i < kChildren; ++i)
        if (m_apChildren[i] && m_apChildren[i]->m_sInfo.x == x && m_apChildren[i]->m_sInfo.y == y)
            return i;
    return -1;
}

int CEcoManagerLeaf::GetFreeChildPos() const
{
    for (int i = 0; i < kChildren; ++i)
        if (!m_apChildren[i])
            return i;
    return -1;
}

int CEcoManagerLeaf::RemoveChild(int i)
{
    if (i < 0 || i >= kChildren || !m_apChildren[i])
        return 0;
    // The whole subtree goes with the child. The other slots keep their index, and GetFreeChildPos
    // can hand out the gap again.
    delete m_apChildren[i];
    m_apChildren[i] = nullptr;
    return 1;
}

int CEcoManagerLeaf::AddPosition(int sx, int sy, const std::vector<SPOSS_BUILD_PLACE>& places)
{
    const int level = m_sInfo.m_iResolution;
    if (level == ECO_GRID_16) {
        m_sInfo.m_vPlaces.insert(m_sInfo.m_vPlaces.end(), places.begin(), places.end());
        return 0;
    }
    // Halving is a shift, so that -1 stays -1.
    const int shift = level == ECO_GRID_32 ? 1 : 2;
    // Square (5, 2) belongs to the 64 cell (1, 0), its child (2, 1) and the finest node (5, 2); a
    // square of another cell is refused here with 0.
    if (m_sInfo.x != sx >> shift || m_sInfo.y != sy >> shift)
        return 0;
    const int cx = level == ECO_GRID_32 ? sx : sx >> 1;
    const int cy = level == ECO_GRID_32 ? sy : sy >> 1;
    const int slot = GetChild(cx, cy);
    if (slot >= 0) {
        const int made = m_apChildren[slot]->AddPosition(sx, sy, places);
        Update();
        return made;
    }
    const int free = GetFreeChildPos();
    if (free < 0)
        return 0;
    const auto childLevel = level == ECO_GRID_64 ? ECO_GRID_32 : ECO_GRID_16;
    m_apChildren[free] = new CEcoManagerLeaf(childLevel, static_cast<BUILDING_TYPES>(m_sInfo.m_iBuildingType), cx, cy);
    // A finest node only stores places in this call, so its resources come from the Update that
    // follows.
    m_apChildren[free]->AddPosition(sx, sy, places);
    Update();
    return 1;
}

int CEcoManagerLeaf::Update()
{
    for (CEcoManagerLeaf* c : m_apChildren)
        if (c)
            c->Update();
    m_iValidCount = 0;
    const int level = m_sInfo.m_iResolution;
    if (level == ECO_GRID_32 || level == ECO_GRID_64) {
        for (uint16_t& r : m_sInfo.m_aResources)
            r = 0;
        if (level == ECO_GRID_32)
            m_iValidCount = GetNrValidChilds();
        // The children were updated first, so fresh values are added; a sum wraps at 65536. A 64
        // node ends with up to 16 finest nodes counted, four for each 32 child.
        for (const CEcoManagerLeaf* c : m_apChildren) {
            if (!c)
                continue;
            for (int k = 0; k < SBUILDINFODATA::kResourceKinds; ++k)
                m_sInfo.m_aResources[k] = static_cast<uint16_t>(m_sInfo.m_aResources[k] + c->m_sInfo.m_aResources[k]);
            if (level == ECO_GRID_64)
                m_iValidCount += c->m_iValidCount;
        }
        return 1;
    }
    const int sx = m_sInfo.x, sy = m_sInfo.y;
    // A square off the resource map keeps the values it had.
    if (sx >= 0 && sy >= 0 && sx < CAIResourceMap::kColumns && sy < CAIResourceMap::kColumns) {
        const uint8_t* record = CAIResourceMap::Record(sx, sy);
        for (int k = 0; k < SBUILDINFODATA::kResourceKinds; ++k)
            m_sInfo.m_aResources[k] = static_cast<uint16_t>(CAIResourceMap::ResourceSum(record, k));
        for (int k = 0; k < SBUILDINFODATA::kLandscapeKinds; ++k)
            m_sInfo.m_aLandscape[k] = record[CAIResourceMap::kDarkCount + k];
    }
    return 1;
}
