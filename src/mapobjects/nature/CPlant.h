#pragma once
// A field plant: vine (162), grain (209, 210), agave (211). Stages 0..2
// grow (30 updates each, 31 ticks apart, 15 under the faster-crops spell),
// 3 is grown (static, or a live copy being harvested), 4 and 5 the cut or
// rot animation, one frame per 30 updates, then the plant is removed.
//
// Record (behind the decoration part): version 1 (u32), 1, stage, frame
// count, harvest good (u8 each), counter (i32).
#include "mapobjects/nature/IDecoObject.h"

class CPlant final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kGrown = 3;
    static constexpr int kLastStage = 5;

    CPlant(int x, int y, int type, int id, int good, int stage);
    CPlant(const CPlant& source, int id, int x, int y);
    explicit CPlant(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CPlant(chunk); }
    // The harvest good of a field plant type, 0 for other types.
    static int GoodOf(int type);
    // The update delay while growing: 31, or shortened by the spell.
    static int GrowDelay(bool faster);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override;
    // n stages on: 1 the harvest (or rot for vine and agave), 2 grain's rot.
    int Take(int n) override;
    int Decrease(int n) override { return n; }
    int Increase(int) override { return 1; }
    int GetGoodType() const override { return m_uGood; }
    bool DrawsItsFrame() const override { return m_uStage <= kGrown; }

    static uint32_t m_iClassID;

    uint8_t m_uOne = 1;
    uint8_t m_uStage = 0;
    uint8_t m_uFrameCount = 1;
    uint8_t m_uGood = 0;
    int32_t m_iCounter = 0;
};
