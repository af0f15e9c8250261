#pragma once
// The output pile of a producing building: offered from its creation on,
// preferred as a source at up to twice the distance, every good put on it
// counted as produced, and asking every 31 ticks to carry one good to storage
// while it holds 2 free goods or more.
#include "mapobjects/Pile/IPileRole.h"

class CProductionPileRole : public IPileRole {
public:
    CProductionPileRole() = default;
    explicit CProductionPileRole(IJ6Chunk& chunk);

    static CPersistence* New(IJ6Chunk& chunk);
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CPile* pile) override;
    void Increase(CPile* pile, int n) override;
    void LogicUpdate(CPile* pile) override;
    void ReassessDistance(CPile* pile, int& distance) override;

    static uint32_t m_iClassID;
};
