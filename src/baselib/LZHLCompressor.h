#pragma once
// LZHL compressor: LZ77 over a 64 KiB history with a hash of five-byte keys
// and one-step lazy matching, coded with the adaptive prefix code that the
// decompressor rebuilds in step. One call writes one block of the stream.
#include <cstddef>
#include <cstdint>

#include "baselib/LZHLHuff.h"

class LZHLEncoderStat : public HuffStat {
public:
    struct Symbol {
        int16_t nBits;
        uint16_t code;
    };
    static const Symbol* const symbolTable0;  // the initial code of each symbol

    LZHLEncoderStat();
    ~LZHLEncoderStat();

    // The rebuild of the encoding side: chooses the 16 group widths from the
    // counts, rebuilds the code table and restarts the count-down.
    void calcStat(int* groups);

    int nextStat;           // symbols left before the next rebuild marker
    Symbol* symbolTable;
};

// Bit writer of one compress call, most significant bit first, bounded by
// the room the caller gave.
class LZHLEncoder {
public:
    LZHLEncoder(LZHLEncoderStat* stat, uint8_t* dst, unsigned int dstSize);

    void putRaw(const uint8_t* src, unsigned int n);
    void putMatch(const uint8_t* src, unsigned int nRaw, unsigned int matchOver, unsigned int disp);
    // Writes the end symbol and pads the last byte; the bytes written, or 0
    // when the block did not fit.
    unsigned int flush();

private:
    void _put(int symbol);
    void _callStat();
    void _putBits(int n, uint32_t v)
    {
        m_uAcc |= static_cast<uint64_t>(v) << (64 - m_iBits - n);
        m_iBits += n;
        if (m_iBits >= 32)
            _emit32();
    }
    void _emit32();

    LZHLEncoderStat* m_pStat;
    uint8_t* m_pOut;
    uint8_t* m_pBegin;
    uint8_t* m_pEnd;
    uint64_t m_uAcc = 0;
    int m_iBits = 0;
    bool m_bOverflow = false;
};

class LZHLCompressor {
public:
    LZHLCompressor();
    ~LZHLCompressor();
    LZHLCompressor(const LZHLCompressor&) = delete;
    LZHLCompressor& operator=(const LZHLCompressor&) = delete;

    // Compresses src[0..n-1] into one block of at most dstSize bytes at dst;
    // the block size, or 0 when it would not fit (the stream is then broken).
    unsigned int compress(uint8_t* dst, unsigned int dstSize, const uint8_t* src, unsigned int n);

private:
    struct SBlock;
    struct SMatch;
    struct SSaved;

    void _storeRing(const uint8_t* src, size_t n);
    // One token at b.s: literals, then a match or not.
    void codeToken(SBlock& b);
    // Looks up the hash of the current position (and records it there) and
    // measures the match against the candidate found.
    SMatch findMatch(SBlock& b);
    // Grows a match backwards over literals that equal the bytes before it.
    void extendBackwards(SBlock& b, SMatch& m, uint32_t disp);
    // With a match saved one position earlier: keeps the longer of the two.
    void decideLazy(SBlock& b, const SMatch& now, const SSaved& saved);
    void emitMatch(SBlock& b, size_t len, uint32_t cand, size_t first);
    void takeLiteral(SBlock& b);

    LZHLEncoderStat m_cStat;
    uint8_t* m_pRing;
    uint32_t m_nRingPos;    // input bytes taken in, modulo 2^32
    uint64_t m_nAbsPos;     // the same, not wrapped
    uint16_t* m_pTable;     // 32768 ring positions, 0xFFFF empty
};
