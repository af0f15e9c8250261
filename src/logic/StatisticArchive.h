#pragma once
// Per-player statistic series for graphs: three rings of 16 samples, one
// value per player slot, statistic row and sample. Nothing takes samples:
// the series keep the values they were built or loaded with, and chunk 137
// carries them from save to save.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

class CStatisticArchive : public IJ6ChunkObject {
public:
    static constexpr uint32_t kSignature = 0x2D6ECC9B;
    static constexpr uint32_t kVersion = 1;
    static constexpr int kSlots = 9;
    static constexpr int kRows = 44;
    static constexpr int kSamples = 16;
    static constexpr int kSeries = 3;
    static constexpr int kTrailing = 44;
    static constexpr unsigned int kHeadBytes = 28;
    // Within a series by player slot, then row, then sample slot.
    static constexpr int kSampleCount = kSeries * kSlots * kRows * kSamples;
    static constexpr unsigned int kBodyBytes = (kSampleCount + kTrailing) * 4;

    // Rows: 0 land share, 1 material used, 2 civilians, 3 soldiers, 4 kills,
    // 5 losses, 6 buildings lost, 7 to 43 goods 1 to 37.
    static constexpr int kGoodRow = 6;

    struct SSeries {
        int32_t m_iPeriod;
        int32_t m_iCurrent;
        int32_t m_iSlotCount;
        int32_t m_iSpan;
        int32_t m_iTicks;
    };

    CStatisticArchive();

    // A wrong signature, another shape than 9 x 44 x 16 or a chunk shorter
    // than its samples raise CJ6InvalidMapException before anything
    // changes; an unknown version keeps what is in memory.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    // The values a fresh archive has.
    void ReInit();

    static int Index(int series, int player, int row, int slot)
    {
        return ((series * kSlots + player) * kRows + row) * kSamples + slot;
    }
    // 0 for an index outside the tables.
    int32_t Sample(int series, int player, int row, int slot) const;
    void SetSample(int series, int player, int row, int slot, int32_t value);

    int32_t m_iProgress;
    SSeries m_aSeries[kSeries];
    int32_t m_aSamples[kSampleCount];
    int32_t m_aTrailing[kTrailing];
};

extern CStatisticArchive g_cStatisticArchive;
