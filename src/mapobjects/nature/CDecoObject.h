#pragma once
// A plain decoration (bushes, grass, flowers, signs, pegs, ruins ...):
// always a static entity, animated by the logic ticks that passed between
// two draws.
//
// Record (behind the decoration part): version 1 (u32), 1 (u8), info flag
// (u8), frame count (u8), last tick (u16).
#include "mapobjects/nature/IDecoObject.h"

class CDecoObject final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kPegType = 123;

    CDecoObject(int x, int y, int type, int id, int startFrame, uint8_t infoFlag);
    explicit CDecoObject(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CDecoObject(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override {}
    int Increase(int) override { return 1; }
    int Decrease(int n) override { return n; }
    int Amount() const override { return 1; }
    SDrawState TakeDrawState() override;
    void PutDrawState(const SDrawState& s) override;

    static uint32_t m_iClassID;

    uint8_t m_uOne = 1;
    uint8_t m_uInfoFlag = 0;
    uint8_t m_uFrameCount = 1;
    uint16_t m_uLastTick = 0;
};
