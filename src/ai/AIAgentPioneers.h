#pragma once
// The pioneers of a normal sector: sent to unowned land beside the own
// territory where foreign military influence is weakest, searched over
// the 7 x 7 squares around a place. The work place is not saved.
#include <cstdint>

#include "ai/AINormalSectorAgent.h"

class CAIAgentPioneers final : public CAINormalSectorAgent {
public:
    static constexpr int kPioneer = 47;
    static constexpr int kSpecialists = 7;
    static constexpr uint32_t kKeepTicks = 1400;
    static constexpr int kSquareDeltas = 49;
    static const int8_t s_sSquareDeltas[kSquareDeltas][2];

    CAIAgentPioneers() : CAINormalSectorAgent("unknown normal sector") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    // From (x, y) on; the place found replaces it.
    bool FindWorkPosition(int& x, int& y);

    int32_t m_iWorkX = 0;
    int32_t m_iWorkY = 0;
    uint32_t m_uWorkTick = 0;

private:
    void ExamineSquare(int sx, int sy);
    // Ages the work place by the scheduler's tick, as the work tick was taken.
    bool KeepWorkPosition(uint32_t now);

    int32_t m_iSearchSector = 0;
    int32_t m_iSearchTeam = 0;
    int32_t m_iBestX = 0;
    int32_t m_iBestY = 0;
    int32_t m_iBestInfluence = 2147483647;
};

// The geologists of a normal sector: sent to scree, at most ten a run.
class CAIAgentGeologists final : public CAINormalSectorAgent {
public:
    static constexpr int kGeologist = 49;
    static constexpr int kPerRun = 10;
    static constexpr uint32_t kReorderTicks = 500;

    CAIAgentGeologists() : CAINormalSectorAgent("geologists") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    // Scree from rings 12 to 50 around (x, y) in the sector; false when none.
    bool FindScree(int& x, int& y, int sector) const;
};
