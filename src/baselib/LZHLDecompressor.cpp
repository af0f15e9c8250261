#include "baselib/LZHLDecompressor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"

namespace {

struct InitialSymbols {
    int16_t v[lzhl::kSymbols];
    InitialSymbols()
    {
        for (int p = 0; p < lzhl::kSymbols; ++p)
            v[p] = lzhl::InitialSymbolAt(p);
    }
};
const InitialSymbols s_sInitialSymbols;

constexpr LZHLDecoderStat::Group MakeGroup(int g)
{
    int pos = 0;
    for (int i = 0; i < g; ++i)
        pos += 1 << lzhl::kInitialGroupWidths[i];
    return {lzhl::kInitialGroupWidths[g], pos};
}

// Forward copy that may overlap its own output (src before dst). The
// output repeats with the period dst - src, and everything written from
// src on is a whole number of periods, so each copy can take all of it:
// the pieces double instead of staying one period long (a run of one byte
// value was a copy per byte).
inline void CopyForward(uint8_t* dst, const uint8_t* src, size_t n)
{
    size_t ahead = static_cast<size_t>(dst - src);
    while (n) {
        const size_t c = std::min(n, ahead);
        std::memcpy(dst, src, c);
        dst += c;
        n -= c;
        ahead += c;
    }
}

} // namespace

const LZHLDecoderStat::Group LZHLDecoderStat::groupTable0[lzhl::kGroups] = {
    MakeGroup(0), MakeGroup(1), MakeGroup(2), MakeGroup(3), MakeGroup(4), MakeGroup(5), MakeGroup(6), MakeGroup(7),
    MakeGroup(8), MakeGroup(9), MakeGroup(10), MakeGroup(11), MakeGroup(12), MakeGroup(13), MakeGroup(14), MakeGroup(15)};
const int16_t* const LZHLDecoderStat::symbolTable0 = s_sInitialSymbols.v;

LZHLDecoderStat::LZHLDecoderStat()
{
    std::memcpy(groupTable, groupTable0, sizeof groupTable);
    symbolTable = static_cast<int16_t*>(GameAlloc(lzhl::kSymbols * sizeof(int16_t), __FILE__, __LINE__));
    if (!symbolTable)
        throw std::bad_alloc();
    std::memcpy(symbolTable, symbolTable0, lzhl::kSymbols * sizeof(int16_t));
}

LZHLDecoderStat::~LZHLDecoderStat()
{
    GameFree(symbolTable);
}

LZHLDecompressor::LZHLDecompressor(Output output)
    : m_pLookup(InitialLookup()), m_pOwnLookup(nullptr), m_pRing(nullptr), m_nRingPos(0), m_nTotalOut(0)
{
    // The ring is not cleared: a displacement never reaches history that was
    // not written (refused in decompress), and a chunk of a few bytes should
    // not pay for touching 64 KiB.
    if (output == Output::kSeparate) {
        m_pRing = static_cast<uint8_t*>(GameAlloc(lzhl::kRingSize, __FILE__, __LINE__));
        if (!m_pRing)
            throw std::bad_alloc();
    }
}

LZHLDecompressor::~LZHLDecompressor()
{
    GameFree(m_pRing);
    GameFree(m_pOwnLookup);
}

const uint32_t* LZHLDecompressor::InitialLookup()
{
    static const struct Initial {
        uint32_t v[4096];
        Initial() { BuildLookup(v, LZHLDecoderStat()); }
    } s_sInitial;
    return s_sInitial.v;
}

void LZHLDecompressor::BuildLookup(uint32_t* lookup, const LZHLDecoderStat& stat)
{
    for (int g = 0; g < lzhl::kGroups; ++g) {
        const int w = stat.groupTable[g].nBits;
        const int first = stat.groupTable[g].pos;
        const uint32_t len = static_cast<uint32_t>(4 + w) << 16;
        uint32_t* e = lookup + (g << 8);
        const int span = 1 << (8 - w);
        for (int i = 0; i < (1 << w); ++i) {
            const int pos = first + i;
            const uint32_t v = len | (pos < lzhl::kSymbols ? static_cast<uint16_t>(stat.symbolTable[pos]) : 0xFFFFu);
            for (int k = 0; k < span; ++k)
                *e++ = v;
        }
    }
}

int LZHLDecompressor::decompress(unsigned char* dst, unsigned int* dstSize, const unsigned char* src,
                                 unsigned int* srcSize)
{
    // The bit buffer lives in locals: stores through out may alias any
    // member as far as the compiler knows. Its top `bits` bits are pending.
    const uint8_t* ip = src;
    const uint8_t* const ie = src + *srcSize;
    uint64_t buf = 0;
    int bits = 0;
    auto refill = [&]() {
        if (ie - ip >= 8) {
            const uint64_t v = ByteOrder::GetBE64(ip);
            // Bits of the next partial byte land below the pending ones; the
            // next refill ors the same byte into the same place.
            buf |= v >> bits;
            const int c = (63 - bits) >> 3;
            ip += c;
            bits += c * 8;
        } else {
            while (bits <= 56 && ip < ie) {
                buf |= static_cast<uint64_t>(*ip++) << (56 - bits);
                bits += 8;
            }
        }
    };
    auto need = [&](int n) {
        if (bits >= n)
            return true;
        refill();
        return bits >= n;
    };
    auto take = [&](int n) {  // 1 <= n <= 32, need(n) true
        const uint32_t v = static_cast<uint32_t>(buf >> (64 - n));
        buf <<= n;
        bits -= n;
        return v;
    };

    uint8_t* out = dst;
    uint8_t* const outEnd = dst + *dstSize;
    LZHLDecoderStat::Group* const groups = m_cStat.groupTable;
    const int16_t* const order = m_cStat.symbolTable;
    int16_t* const counts = m_cStat.stat;
    const uint32_t* lookup = m_pLookup;
    // Earlier blocks' output that a match may read in place.
    const uint64_t inPlace = m_pRing ? 0 : m_nTotalOut;

    for (;;) {
        // A symbol with its extra bits and displacement takes at most 38 bits.
        if (bits < 38)
            refill();
        int s;
        if (bits >= 12) {
            const uint32_t e = lookup[buf >> 52];
            const int n = static_cast<int>(e >> 16);
            buf <<= n;
            bits -= n;
            if ((e & 0xFFFF) == 0xFFFF)
                return 0;  // a position beyond the alphabet
            s = static_cast<int>(e & 0xFFFF);
        } else {
            // Near the end of the input: group and index read apart.
            if (!need(4))
                return 0;
            const LZHLDecoderStat::Group& gr = groups[take(4)];
            int pos = gr.pos;
            if (gr.nBits) {
                if (!need(gr.nBits))
                    return 0;
                pos += static_cast<int>(take(gr.nBits));
            }
            if (pos >= lzhl::kSymbols)
                return 0;
            s = order[pos];
        }
        counts[s] = lzhl::Add16(counts[s], 1);

        if (s < 256) {
            if (out == outEnd)
                return 0;
            *out++ = static_cast<uint8_t>(s);
            continue;
        }
        if (s == lzhl::kSymEnd)
            break;
        if (s == lzhl::kSymRebuild) {
            HuffStatTmpStruct tmp[lzhl::kSymbols];
            m_cStat.makeSortedTmp(tmp);
            for (int j = 0; j < lzhl::kSymbols; ++j)
                m_cStat.symbolTable[j] = tmp[j].i;
            int width = 0, first = 0;
            for (int g = 0; g < lzhl::kGroups; ++g) {
                for (;;) {
                    if (!need(1))
                        return 0;
                    if (take(1))
                        break;
                    if (++width > lzhl::kMaxGroupWidth)
                        return 0;
                }
                groups[g].nBits = width;
                groups[g].pos = first;
                first += 1 << width;
            }
            if (!m_pOwnLookup) {
                m_pOwnLookup = static_cast<uint32_t*>(GameAlloc(4096 * sizeof(uint32_t), __FILE__, __LINE__));
                if (!m_pOwnLookup)
                    throw std::bad_alloc();
                m_pLookup = m_pOwnLookup;
            }
            BuildLookup(m_pOwnLookup, m_cStat);
            lookup = m_pOwnLookup;
            continue;
        }

        // Match: length excess, extra bits, displacement class and value.
        unsigned int m = static_cast<unsigned int>(s - lzhl::kSymMatch0);
        if (m >= 8) {
            const int nb = static_cast<int>(m) - 7;  // 264 + j carries j + 1 bits
            if (!need(nb))
                return 0;
            m = (1u << nb) + 6 + take(nb);
        }
        const unsigned int len = m + lzhl::kMinMatch;
        if (!need(3))
            return 0;
        const unsigned int k = take(3);
        const int wk = k >= 2 ? static_cast<int>(k) - 1 : 0;
        const unsigned int bk = k == 0 ? 0u : 1u << (k - 1);
        if (!need(wk + 9))
            return 0;
        const unsigned int disp = bk * 512 + take(wk + 9);

        const size_t written = static_cast<size_t>(out - dst);
        if (disp == 0 || disp > m_nTotalOut + written)
            return 0;
        const size_t room = static_cast<size_t>(outEnd - out);
        if (room < len)
            return 0;
        if (disp <= written + inPlace) {
            if (disp >= 16 && room >= len + 16) {
                for (unsigned int i = 0; i < len; i += 16)
                    std::memcpy(out + i, out + i - disp, 16);
            } else if (disp >= 8 && room >= len + 8) {
                // Eight bytes at a time; every source word is already written.
                // May fill up to 7 bytes beyond the match, within the room.
                for (unsigned int i = 0; i < len; i += 8)
                    std::memcpy(out + i, out + i - disp, 8);
            } else {
                CopyForward(out, out - disp, len);
            }
            out += len;
        } else {
            // The source starts in history written by earlier blocks.
            const unsigned int before = disp - static_cast<unsigned int>(written);
            const unsigned int n1 = std::min(len, before);
            unsigned int idx = (m_nRingPos - before) & lzhl::kRingMask;
            unsigned int left = n1;
            uint8_t* o = out;
            while (left) {
                unsigned int c = std::min(left, lzhl::kRingSize - idx);
                std::memcpy(o, m_pRing + idx, c);
                o += c;
                left -= c;
                idx = (idx + c) & lzhl::kRingMask;
            }
            if (len > n1)
                CopyForward(o, o - disp, len - n1);
            out += len;
        }
    }

    // Keep the tail of this block's output as history for the next block.
    const size_t written = static_cast<size_t>(out - dst);
    const size_t keep = m_pRing ? std::min<size_t>(written, lzhl::kRingSize) : 0;
    const uint8_t* from = out - keep;
    unsigned int idx = (m_nRingPos + static_cast<uint32_t>(written - keep)) & lzhl::kRingMask;
    size_t left = keep;
    while (left) {
        size_t c = std::min<size_t>(left, lzhl::kRingSize - idx);
        std::memcpy(m_pRing + idx, from, c);
        from += c;
        left -= c;
        idx = static_cast<unsigned int>((idx + c) & lzhl::kRingMask);
    }
    m_nRingPos += static_cast<uint32_t>(written);
    m_nTotalOut += written;

    *dstSize -= static_cast<unsigned int>(written);
    // Whole bytes holding consumed bits.
    *srcSize -= static_cast<unsigned int>(ip - src) - static_cast<unsigned int>(bits >> 3);
    return 1;
}
