#pragma once
// The shadow herb (216): always live. It plays its growth once, shows its
// grown animation, darkens the land around it twice 31 ticks apart, plays
// its rot and is removed.
//
// Record (behind the decoration part): version 1 (u32), 1, stage, frame
// count (u8 each), counter (i32, always 0).
#include "mapobjects/nature/IDecoObject.h"

class CShadowHerb final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kType = 216;

    CShadowHerb(int x, int y, int type, int id);
    explicit CShadowHerb(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CShadowHerb(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override;
    int Decrease(int n) override { return n; }
    int Increase(int) override { return 1; }
    int ConvertToDarkOrGreen(bool) override { return m_uType; }
    bool DrawsItsFrame() const override { return m_uStage != 1 && m_uStage != 2; }

    static uint32_t m_iClassID;

    uint8_t m_uOne = 1;
    uint8_t m_uStage = 0;
    uint8_t m_uFrameCount = 1;
    int32_t m_iCounter = 0;

private:
    void Darken() const;
};
