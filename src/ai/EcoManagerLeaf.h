#pragma once
// A node of a build-place tree: a cell of 64, 32 or 16 elements (4 x 4,
// 2 x 2 squares or one square) with up to four children. The finest nodes
// hold the places of their square; coarser ones sum their children's
// resources and count the finest nodes below them.
#include "ai/EcoManagerTypes.h"
#include "mapobjects/BuildingTypes.h"

class IJ6Chunk;

class CEcoManagerLeaf {
public:
    static constexpr int kChildren = 4;

    CEcoManagerLeaf(IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type, int x, int y);
    ~CEcoManagerLeaf();
    CEcoManagerLeaf(const CEcoManagerLeaf&) = delete;
    CEcoManagerLeaf& operator=(const CEcoManagerLeaf&) = delete;

    void GetPosition(int& x, int& y) const
    {
        x = m_sInfo.x;
        y = m_sInfo.y;
    }
    const SBUILDINFODATA& GetBuildInfo() const { return m_sInfo; }
    int Resolution() const { return m_sInfo.m_iResolution; }
    // The amount of resource kind resource / 16; 0 outside the kinds.
    int GetResourceAmount(int resource) const;
    int GetUndergroundAmount(int kind) const;

    int GetNrChilds() const { return kChildren; }
    int GetNrValidChilds() const;
    int GetNrValidOfAllSubChilds() const { return m_iValidCount; }
    CEcoManagerLeaf* GetChild(int i) const { return i >= 0 && i < kChildren ? m_apChildren[i] : nullptr; }
    // The slot of the child at (x, y), -1 for none.
    int GetChild(int x, int y) const;
    int GetFreeChildPos() const;
    int RemoveChild(int i);

    // Files the square's places under this node; 1 when a node was made
    // below it.
    int AddPosition(int sx, int sy, const std::vector<SPOSS_BUILD_PLACE>& places);
    // Recomputes the sums and counts, children first; 1.
    int Update();
    // In a saved game (EcoAIState.cpp): the node and its children.
    void SaveState(IJ6Chunk& chunk) const;
    // A node of the resolution and type, or raises.
    static CEcoManagerLeaf* LoadState(IJ6Chunk& chunk, IECONOMANAGERGRIDRESOLUTION res, BUILDING_TYPES type);

private:
    SBUILDINFODATA m_sInfo;
    CEcoManagerLeaf* m_apChildren[kChildren] = {};
    int m_iValidCount = 0;
};
