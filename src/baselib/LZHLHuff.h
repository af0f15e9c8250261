#pragma once
// The adaptive prefix code shared by the LZHL compressor and decompressor:
// 274 symbols, running 16-bit counts and the rebuild that both sides run
// from those counts whenever the stream carries the rebuild marker.
#include <cstdint>

namespace lzhl {

constexpr int kSymbols = 274;          // 256 literals, 16 match lengths, rebuild, end
constexpr int kGroups = 16;
constexpr int kMaxGroupWidth = 8;
constexpr int kSymMatch0 = 256;
constexpr int kSymRebuild = 272;
constexpr int kSymEnd = 273;
constexpr unsigned kRingSize = 65536;
constexpr unsigned kRingMask = kRingSize - 1;
constexpr unsigned kMinMatch = 4;
constexpr unsigned kMaxMatch = 521;
constexpr int kRebuildInterval = 4096;  // symbols between two rebuild markers

// Widths of the initial code table and the first position of each group.
inline constexpr int kInitialGroupWidths[kGroups] = {2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5};

// The symbol standing at each position of the initial symbol order.
int16_t InitialSymbolAt(int position);

// Counts are signed 16-bit by format; the wrap is part of the format.
inline int16_t Add16(int16_t count, int delta)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(count) + static_cast<uint16_t>(delta)));
}

} // namespace lzhl

// One entry of a rebuild snapshot.
struct HuffStatTmpStruct {
    int16_t i;  // symbol
    int16_t n;  // its count before halving
};

// The running symbol counts of one side of a stream.
class HuffStat {
public:
    HuffStat();
    ~HuffStat();
    HuffStat(const HuffStat&) = delete;
    HuffStat& operator=(const HuffStat&) = delete;

    void Count(int symbol) { stat[symbol] = lzhl::Add16(stat[symbol], 1); }
    // Snapshot (symbol, count) of every symbol, halve the live counts, sort the
    // snapshot into rebuild order (larger count first, then larger symbol
    // first); returns the total of the unhalved counts.
    int makeSortedTmp(HuffStatTmpStruct* tmp);

    int16_t* stat;
};
