#pragma once
// The build-place tree of one building type: its base nodes (cells of
// 4 x 4 squares) in creation order, each over its middle and finest nodes.
// The tree owns every node.
#include <vector>

#include "ai/EcoManagerLeaf.h"

class IJ6Chunk;

class CEcoManagerTree {
public:
    CEcoManagerTree() = default;
    ~CEcoManagerTree();
    CEcoManagerTree(const CEcoManagerTree&) = delete;
    CEcoManagerTree& operator=(const CEcoManagerTree&) = delete;

    int GetNrBaseLeaves() const { return static_cast<int>(m_vBase.size()); }
    CEcoManagerLeaf* GetBaseLeaf(int i) const;
    CEcoManagerLeaf* GetBaseLeaf(int x, int y) const;
    // Files the square's places under its base node (made when missing);
    // the base node's index.
    int CreateBaseLeaf(BUILDING_TYPES type, int sx, int sy, const std::vector<SPOSS_BUILD_PLACE>& places);
    // The node of the level at (x, y) in that level's units, or null.
    CEcoManagerLeaf* FindLeaf(int res, int x, int y) const;
    // FindLeaf, else the first node of the half-open window x - d .. x + d - 1
    // by y - d .. y + d - 1 (x outer).
    CEcoManagerLeaf* FindNearLeaf(int res, int x, int y, int d) const;
    int GetNrValidOfAllBaseLeafes(int res) const;
    int UpdateBaseLeaf(int i);
    // Destroys base node i, moving the last one into its slot; 1, or 0.
    int RemoveLeaf(int i);
    // Destroys the node the record names; 1, or 0 when it names none.
    int RemoveLeaf(const SBUILDINFODATA* place);
    // In a saved game (EcoAIState.cpp).
    void SaveState(IJ6Chunk& chunk) const;
    void LoadState(IJ6Chunk& chunk, BUILDING_TYPES type);

private:
    static int RemoveLeafRecursive(CEcoManagerLeaf* from, const CEcoManagerLeaf* node);

    std::vector<CEcoManagerLeaf*> m_vBase;
};
