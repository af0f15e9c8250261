#pragma once
// A Zovi Vurud mushroom (212..214): grows in 3 stages of 5 updates, stands
// grown, is harvested (Decrease) and rots one frame per 5 updates.
//
// Record (behind the decoration part): version 1 (u32), 1, stage, frame
// count (u8 each), counter (i32).
#include "mapobjects/nature/IDecoObject.h"

class CMushroom final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kGrown = 3;
    static constexpr int kLastStage = 4;

    CMushroom(int x, int y, int type, int id, int stage);
    CMushroom(const CMushroom& source, int id, int x, int y);
    explicit CMushroom(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CMushroom(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override;
    // The harvest: one stage on, whatever n is.
    int Decrease(int n) override;
    int Increase(int) override { return 1; }
    bool DrawsItsFrame() const override { return m_uStage != kLastStage; }

    static uint32_t m_iClassID;

    uint8_t m_uOne = 1;
    uint8_t m_uStage = 0;
    uint8_t m_uFrameCount = 1;
    int32_t m_iCounter = 0;
};
