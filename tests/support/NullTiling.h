#pragma once
// A tiling that does nothing and answers 0: the base of the tests' stand-ins,
// which override only what their test watches.
#include "world/ITiling.h"

class CNullTiling : public ITiling {
public:
    void Init(int, T_GFX_MAP_ELEMENT*, unsigned char*, unsigned short*, unsigned short*, unsigned char*, bool) override {}
    void Done() override {}
    void Update() override {}
    void SetBlockedLand(int, int) override {}
    void SetBlockedWater(int, int) override {}
    void ClearBlockedLand(int, int) override {}
    void ClearBlockedWater(int, int) override {}
    void ChangeOwner(int, int, int) override {}
    // Answers 0 even for a square and itself, so code that looks for a land connection finds none
    // unless a test overrides this.
    int AreNeighborSquaresConnectedViaLand(int, int, int, int) override { return 0; }
    int SectorSize(int) const override { return 0; }
    int EcoSectorSize(int) const override { return 0; }
    int EcoSectorPackedPosition(int) const override { return 0; }
    int NumberOfWorldElements() const override { return 0; }
    int NumberOfLandElements() const override { return 0; }
    int NumberOfWaterElements() const override { return 0; }
    int NumberOfOwnedLandElements(int) const override { return 0; }
    int CheckFlagBits(int, int, unsigned int, unsigned int const*, unsigned int) override { return 0; }
    void DbgPrintTilingInfo(int) override {}
    int DbgCheckTiling(int) override { return 0; }
    void DbgReCalculate(int) override {}
    void DbgCheckBlocking(int) override {}
    int TileOwner(unsigned int) const override { return 0; }
};
