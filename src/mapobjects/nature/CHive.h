#pragma once
// A bee hive (217): always live, an update per 31 ticks. It fills with honey
// in three stages of 20 growth points (3 points per update with a flower
// within rings 2 to 5, else 1), stays full for its full-time counter's
// updates, and rots away unless the honey is taken (Decrease).
//
// Record (behind the decoration part): version 1 (u32), 1, stage, frame
// count (u8 each), growth counter, full-time counter (i32 each).
#include "mapobjects/nature/IDecoObject.h"

class CHive final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kType = 217;
    static constexpr int kFullTime = 580;
    enum : uint8_t { kEmpty = 0, kGrowing1 = 1, kGrowing2 = 2, kFull = 3, kRot1 = 4, kRot2 = 5 };
    enum : int { kJobGrow = 0, kJobFull = 1, kJobRot1 = 2, kJobRot2 = 3 };

    CHive(int x, int y, int type, int id, int stage);
    CHive(const CHive& source, int id, int x, int y);
    explicit CHive(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CHive(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override;
    // Honey taken, whatever n is.
    int Decrease(int n) override;
    int Increase(int) override { return 1; }
    bool IsFlowerInSurrounding() const;
    bool DrawsItsFrame() const override { return m_uStage != kRot2; }

    static uint32_t m_iClassID;

    uint8_t m_uOne = 1;
    uint8_t m_uStage = 0;
    uint8_t m_uFrameCount = 1;
    int32_t m_iGrowth = 0;
    int32_t m_iFullTime = kFullTime;

private:
    void SetJob(int job);
    void Restart();
};
