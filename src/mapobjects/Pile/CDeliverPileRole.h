#pragma once
// The input pile of a building: while the building runs it asks its sector
// for one good every 31 ticks as long as there is room; arrivals go to the
// building. While the building is stopped its goods are offered instead.
#include "mapobjects/Pile/IPileRole.h"

class CDeliverPileRole : public IPileRole {
public:
    CDeliverPileRole() = default;
    explicit CDeliverPileRole(IJ6Chunk& chunk);

    static CPersistence* New(IJ6Chunk& chunk);
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CPile* pile) override;
    void Increase(CPile* pile, int n) override;
    void LogicUpdate(CPile* pile) override;
    void SubjectStopped(CPile* pile) override;
    void SubjectStarted(CPile* pile) override;

    static uint32_t m_iClassID;
};
