#pragma once
// A stone deposit of type 41 (green land) or 253 (dark land) holding 1 to
// 15 units in its amount byte. Static except while a stonecutter works it:
// every stone of one type and amount shares one static entity.
//
// Record (behind the decoration part): version 1 (u32).
#include "mapobjects/nature/IDecoObject.h"

class CStone final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kGood = 32;
    static constexpr int kGreenType = 41;
    static constexpr int kDarkType = 253;
    static constexpr int kMaxAmount = 15;
    static constexpr int kFirstAmountJob = 343;
    static constexpr int kDarkJobOffset = 13;
    static constexpr uint8_t kResourceKind = 0x60;

    CStone(int x, int y, int type, int amount, int id);
    CStone(const CStone& source, int id, int x, int y);
    explicit CStone(IJ6Chunk& chunk);
    ~CStone() override;
    static CPersistence* New(IJ6Chunk& chunk) { return new CStone(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override {}
    virtual void Update() {}
    // Takes one unit whatever n is; the last one (or none left) removes the stone.
    int Take(int n) override;
    int Decrease(int n) override { return n; }
    int GetGoodType() const override { return kGood; }
    int ConvertToDarkOrGreen(bool) override { return m_uType; }
    bool DrawsItsFrame() const override { return false; }

    static uint32_t m_iClassID;
};
