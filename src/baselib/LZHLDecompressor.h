#pragma once
// LZHL decompressor: decodes one block of an LZHL stream per call, carrying
// the code table, the counts and the 64 KiB history on to the next block.
#include <cstdint>

#include "baselib/LZHLHuff.h"

class LZHLDecoderStat : public HuffStat {
public:
    struct Group {
        int32_t nBits;  // width of the group's index field
        int32_t pos;    // first position of the group in the symbol order
    };
    static const Group groupTable0[lzhl::kGroups];
    static const int16_t* const symbolTable0;  // 274 entries

    LZHLDecoderStat();
    ~LZHLDecoderStat();

    Group groupTable[lzhl::kGroups];
    int16_t* symbolTable;
};

class LZHLDecompressor {
public:
    // Contiguous: every block's output directly follows the previous one's
    // in memory, so the history is read there and no ring is kept.
    enum class Output { kSeparate, kContiguous };

    explicit LZHLDecompressor(Output output = Output::kSeparate);
    ~LZHLDecompressor();
    LZHLDecompressor(const LZHLDecompressor&) = delete;
    LZHLDecompressor& operator=(const LZHLDecompressor&) = delete;

    // Decodes exactly one block. Returns 1 when the block's end symbol was
    // read (the sizes then hold the room and the input left), 0 on a
    // damaged, truncated or over-long block (both sizes unchanged).
    int decompress(unsigned char* dst, unsigned int* dstSize, const unsigned char* src, unsigned int* srcSize);

private:
    // 12-bit look-up of the code table: every code is 4 to 12 bits long, so
    // the next 12 bits name the symbol and its length at once. Until the
    // first table rebuild the look-up of the initial table, shared by all.
    static void BuildLookup(uint32_t* lookup, const LZHLDecoderStat& stat);
    static const uint32_t* InitialLookup();

    LZHLDecoderStat m_cStat;
    const uint32_t* m_pLookup;  // 4096 entries: symbol | length << 16; symbol 0xFFFF for unused positions
    uint32_t* m_pOwnLookup;     // the rebuilt look-up, null until the first rebuild
    uint8_t* m_pRing;           // last 64 KiB of output, by output position; null for contiguous output
    uint32_t m_nRingPos;    // bytes output so far, modulo 2^32
    uint64_t m_nTotalOut;   // bytes output so far, for the displacement check
};
