#pragma once
// The material pile of a construction site: never offered while the site
// works; offered while it is stopped so that its material can go elsewhere;
// arrivals go to the site.
#include "mapobjects/Pile/IPileRole.h"

class CBuildingSitePileRole : public IPileRole {
public:
    CBuildingSitePileRole() = default;
    explicit CBuildingSitePileRole(IJ6Chunk& chunk);

    static CPersistence* New(IJ6Chunk& chunk);
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CPile* pile) override;
    void Increase(CPile* pile, int n) override;
    void SubjectStopped(CPile* pile) override;
    void SubjectStarted(CPile* pile) override;

    static uint32_t m_iClassID;
};
