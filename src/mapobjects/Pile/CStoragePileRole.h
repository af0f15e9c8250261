#pragma once
// A pile that simply offers its goods (the piles of a map file).
#include "mapobjects/Pile/IPileRole.h"

class CStoragePileRole : public IPileRole {
public:
    CStoragePileRole() = default;
    explicit CStoragePileRole(IJ6Chunk& chunk);

    static CPersistence* New(IJ6Chunk& chunk);
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CPile* pile) override;

    static uint32_t m_iClassID;
};
