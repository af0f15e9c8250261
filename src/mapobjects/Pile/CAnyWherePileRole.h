#pragma once
// Loose goods on open ground: offered, asking every 31 ticks to be carried
// to storage, able to change its good, and gone as soon as it is empty.
#include "mapobjects/Pile/IPileRole.h"

class CAnyWherePileRole : public IPileRole {
public:
    CAnyWherePileRole() = default;
    explicit CAnyWherePileRole(IJ6Chunk& chunk);

    static CPersistence* New(IJ6Chunk& chunk);
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CPile* pile) override;
    void Empty(CPile* pile) override;
    void LogicUpdate(CPile* pile) override;
    void Occupied(CPile* pile, int sector) override;
    void SetFree(CPile* pile, int sector) override;
    void SubjectDie(CPile* pile, int building) override {}
    int ChangeGoodTypeUnforseen(CPile* pile, int good) override;

    static uint32_t m_iClassID;
};
