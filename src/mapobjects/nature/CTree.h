#pragma once
// A tree of types 1 to 22. Its stage is the offset of its job from the
// type's first job: 0..2 growing (live, an update per 31 ticks, 40 per
// stage), 3 grown (a static entity, or a live copy waiting to be felled),
// 4 falling, 5..8 lying and cut by Take, 9 the last remains, 10 vanishing.
//
// Record (behind the decoration part): version 1 (u32), 1 (u8), stage (u8),
// frame count (u8), counter (i32).
#include "mapobjects/nature/IDecoObject.h"

class CTree final : public IDecoObject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kGood = 22;
    static constexpr int kFallSound = 96;
    static constexpr uint8_t kResourceGrown = 0x71;
    enum : uint8_t { kGrowing = 0, kGrown = 3, kFalling = 4, kLying = 5, kRemains = 9, kVanishing = 10 };

    CTree(int x, int y, int type, int id, int stage);
    // The live copy a woodcutter fells: stage 3, no update until Take.
    CTree(const CTree& source, int id, int x, int y);
    explicit CTree(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CTree(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void LogicUpdate() override;
    int Take(int) override { return Decrease(1); }
    // One felling step, whatever n is.
    int Decrease(int n) override;
    int Increase(int) override { return 1; }
    int GetGoodType() const override { return kGood; }
    int ConvertToDarkOrGreen(bool toDark) override;
    bool DrawsItsFrame() const override { return m_uStage != kVanishing; }

    static uint32_t m_iClassID;

    uint8_t m_uOne = 1;
    uint8_t m_uStage = 0;
    uint8_t m_uFrameCount = 1;
    int32_t m_iCounter = 0;

private:
    void SetStage(int stage);
    void PlayFallSound() const;
};
