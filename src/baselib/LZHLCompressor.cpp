#include "baselib/LZHLCompressor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"

namespace {

constexpr int kHashSlots = 32768;
constexpr uint16_t kEmpty = 0xFFFF;

struct InitialCodes {
    LZHLEncoderStat::Symbol v[lzhl::kSymbols];
    InitialCodes()
    {
        int first = 0;
        for (int g = 0; g < lzhl::kGroups; ++g) {
            const int w = lzhl::kInitialGroupWidths[g];
            for (int i = 0; i < (1 << w) && first + i < lzhl::kSymbols; ++i) {
                const int sym = lzhl::InitialSymbolAt(first + i);
                v[sym].nBits = static_cast<int16_t>(4 + w);
                v[sym].code = static_cast<uint16_t>((g << w) + i);
            }
            first += 1 << w;
        }
    }
};
const InitialCodes s_sInitialCodes;

inline uint32_t Rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Hash of the five bytes at x; bytes past the end of the input count as 0,
// as the rolling form leaves them out.
inline uint32_t HashAt(const uint8_t* x, const uint8_t* end)
{
    uint32_t h = x < end ? x[0] : 0;
    for (int i = 1; i < 5; ++i)
        h = Rol(h, 5) ^ (x + i < end ? x[i] : 0u);
    return Rol(h, 5);
}

// Moves the hash of position x on to x + 1.
inline uint32_t Roll(uint32_t h, const uint8_t* x, const uint8_t* end)
{
    return Rol(h ^ Rol(x[0], 25) ^ (x + 5 < end ? x[5] : 0u), 5);
}

inline uint32_t Slot(uint32_t h) { return (h * 214013u + 2531011u) >> 17; }

// Extra bits, excess base and symbol of a match excess of 8 or more.
inline void MatchOver(unsigned int m, int& symbol, int& nBits, unsigned int& value)
{
    int j = 0;
    while (m >= (2u << (j + 1)) + 6)
        ++j;
    symbol = 264 + j;
    nBits = j + 1;
    value = m - ((1u << (j + 1)) + 6);
}

} // namespace

const LZHLEncoderStat::Symbol* const LZHLEncoderStat::symbolTable0 = s_sInitialCodes.v;

LZHLEncoderStat::LZHLEncoderStat() : nextStat(lzhl::kRebuildInterval)
{
    symbolTable = static_cast<Symbol*>(GameAlloc(lzhl::kSymbols * sizeof(Symbol), __FILE__, __LINE__));
    if (!symbolTable)
        throw std::bad_alloc();
    std::memcpy(symbolTable, symbolTable0, lzhl::kSymbols * sizeof(Symbol));
}

LZHLEncoderStat::~LZHLEncoderStat()
{
    GameFree(symbolTable);
}

void LZHLEncoderStat::calcStat(int* groups)
{
    constexpr int N = lzhl::kSymbols;
    HuffStatTmpStruct s[N];
    const int total = makeSortedTmp(s);

    int pos = 0;
    int given = 0;
    auto insert = [groups](int count, int w) {
        int k = count;
        while (k > 0 && groups[k - 1] > w) {
            groups[k] = groups[k - 1];
            --k;
        }
        groups[k] = w;
    };

    for (int g = 0; g < 14; ++g) {
        const int avg = (total - given) / (16 - g);
        int w = 0, taken = 0, sum = 0, prevSum = 0;
        for (;;) {
            const int size = 1 << w;
            const bool over = pos + taken + size > N;
            const int limit = over ? N - pos : size;
            for (int i = taken; i < limit; ++i)
                sum += s[pos + i].n;
            if (limit > taken)
                taken = limit;
            if (w == lzhl::kMaxGroupWidth || over || sum > avg)
                break;
            prevSum = sum;
            ++w;
        }
        int kept = sum;
        if (w > 0 && std::abs(prevSum - avg) <= std::abs(sum - avg)) {
            --w;
            kept = prevSum;
        }
        insert(g, w);
        given += kept;
        pos += 1 << w;
    }

    int w14 = 0, w15 = 0;
    if (pos < N) {
        int remaining = 0;
        for (int i = pos; i < N; ++i)
            remaining += s[i].n;
        long long best = INT_MAX;
        for (int i = 0;; ++i) {
            int head = 0;
            for (int j = 0; j < (1 << i); ++j)
                head += s[pos + j].n;
            const int rest = N - pos - (1 << i);
            int k = 0;
            if (rest > 1) {
                k = 1;
                while ((1 << k) < rest)
                    ++k;
            }
            if (i <= lzhl::kMaxGroupWidth && k <= lzhl::kMaxGroupWidth) {
                const long long cost = static_cast<long long>(remaining - head) * k + static_cast<long long>(i) * head;
                if (cost >= best)
                    break;
                best = cost;
                w14 = i;
                w15 = k;
            }
            if (pos + (1 << i) + (1 << (i + 1)) > N)
                break;
        }
    }
    insert(14, w14);
    insert(15, w15);

    int o = 0;
    for (int g = 0; g < lzhl::kGroups; ++g) {
        const int w = groups[g];
        for (int i = 0; i < (1 << w) && o + i < N; ++i) {
            Symbol& e = symbolTable[s[o + i].i];
            e.nBits = static_cast<int16_t>(4 + w);
            e.code = static_cast<uint16_t>((g << w) + i);
        }
        o += 1 << w;
    }
    nextStat = lzhl::kRebuildInterval;
}

LZHLEncoder::LZHLEncoder(LZHLEncoderStat* stat, uint8_t* dst, unsigned int dstSize)
    : m_pStat(stat), m_pOut(dst), m_pBegin(dst), m_pEnd(dst + dstSize)
{
}

void LZHLEncoder::_emit32()
{
    const uint32_t w = static_cast<uint32_t>(m_uAcc >> 32);
    if (m_pEnd - m_pOut >= 4) {
        ByteOrder::PutBE32(m_pOut, w);
        m_pOut += 4;
    } else {
        m_bOverflow = true;
    }
    m_uAcc <<= 32;
    m_iBits -= 32;
}

void LZHLEncoder::_callStat()
{
    m_pStat->Count(lzhl::kSymRebuild);
    const LZHLEncoderStat::Symbol& e = m_pStat->symbolTable[lzhl::kSymRebuild];
    _putBits(e.nBits, e.code);
    int groups[lzhl::kGroups];
    m_pStat->calcStat(groups);
    int prev = 0;
    for (int g = 0; g < lzhl::kGroups; ++g) {
        // The increase over the previous width in unary: zeros, then a 1.
        _putBits(groups[g] - prev + 1, 1);
        prev = groups[g];
    }
}

void LZHLEncoder::_put(int symbol)
{
    if (--m_pStat->nextStat <= 0)
        _callStat();
    m_pStat->Count(symbol);
    const LZHLEncoderStat::Symbol& e = m_pStat->symbolTable[symbol];
    _putBits(e.nBits, e.code);
}

void LZHLEncoder::putRaw(const uint8_t* src, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        _put(src[i]);
}

void LZHLEncoder::putMatch(const uint8_t* src, unsigned int nRaw, unsigned int matchOver, unsigned int disp)
{
    putRaw(src, nRaw);
    if (matchOver < 8) {
        _put(lzhl::kSymMatch0 + static_cast<int>(matchOver));
    } else {
        int symbol, nBits;
        unsigned int value;
        MatchOver(matchOver, symbol, nBits, value);
        _put(symbol);
        _putBits(nBits, value);
    }
    // Class k, then D / 512 - b(k) in w(k) bits, then the low 9 bits.
    const unsigned int q = disp >> 9;
    int k = 0;
    while ((q >> k) != 0)
        ++k;
    const int wk = k >= 2 ? k - 1 : 0;
    const unsigned int bk = k == 0 ? 0u : 1u << (k - 1);
    _putBits(3 + wk, (static_cast<uint32_t>(k) << wk) | (q - bk));
    _putBits(9, disp & 0x1FF);
}

unsigned int LZHLEncoder::flush()
{
    _put(lzhl::kSymEnd);
    while (m_iBits > 0) {
        if (m_pOut < m_pEnd)
            *m_pOut++ = static_cast<uint8_t>(m_uAcc >> 56);
        else
            m_bOverflow = true;
        m_uAcc <<= 8;
        m_iBits -= 8;
    }
    m_iBits = 0;
    return m_bOverflow ? 0u : static_cast<unsigned int>(m_pOut - m_pBegin);
}

LZHLCompressor::LZHLCompressor() : m_nRingPos(0), m_nAbsPos(0)
{
    m_pRing = static_cast<uint8_t*>(GameAlloc(lzhl::kRingSize, __FILE__, __LINE__));
    m_pTable = static_cast<uint16_t*>(GameAlloc(kHashSlots * sizeof(uint16_t), __FILE__, __LINE__));
    if (!m_pRing || !m_pTable) {
        GameFree(m_pRing);
        GameFree(m_pTable);
        throw std::bad_alloc();
    }
    std::memset(m_pRing, 0, lzhl::kRingSize);
    std::memset(m_pTable, 0xFF, kHashSlots * sizeof(uint16_t));
}

LZHLCompressor::~LZHLCompressor()
{
    GameFree(m_pRing);
    GameFree(m_pTable);
}

void LZHLCompressor::_storeRing(const uint8_t* src, size_t n)
{
    unsigned int idx = m_nRingPos & lzhl::kRingMask;
    m_nRingPos += static_cast<uint32_t>(n);
    m_nAbsPos += n;
    if (n > lzhl::kRingSize) {
        src += n - lzhl::kRingSize;
        idx = (idx + static_cast<unsigned int>(n - lzhl::kRingSize)) & lzhl::kRingMask;
        n = lzhl::kRingSize;
    }
    while (n) {
        size_t c = std::min<size_t>(n, lzhl::kRingSize - idx);
        std::memcpy(m_pRing + idx, src, c);
        src += c;
        n -= c;
        idx = 0;
    }
}

unsigned int LZHLCompressor::compress(uint8_t* dst, unsigned int dstSize, const uint8_t* src, unsigned int n)
{
    constexpr unsigned int mask = lzhl::kRingMask;
    LZHLEncoder coder(&m_cStat, dst, dstSize);
    const uint8_t* const end = src + n;
    uint32_t h = n < 5 ? 0 : HashAt(src, end);
    size_t s = 0;

    struct Saved {
        uint32_t ringPos;
        uint64_t absPos;
        uint32_t h;
        size_t len;
        uint32_t cand;
        size_t raw;
    };

    for (;;) {
        const size_t rest = n - s;
        if (rest <= 4) {
            _storeRing(src + s, rest);
            coder.putRaw(src + s, static_cast<unsigned int>(rest));
            return coder.flush();
        }
        size_t raw = 0;
        bool haveSaved = false;
        Saved sv{};
        const size_t rawLimit = rest <= 68 ? rest - 5 : 64;

        // Emits the match of length len at s + raw from ring position cand;
        // the hash table learns the positions inside it from `first` on.
        auto emit = [&](size_t len, uint32_t cand, size_t first) {
            const size_t q = s + raw;
            const uint32_t r = m_nRingPos;
            coder.putMatch(src + s, static_cast<unsigned int>(raw), static_cast<unsigned int>(len - lzhl::kMinMatch),
                           (r - cand) & mask);
            for (size_t j = first; j < len; ++j) {
                h = Roll(h, src + q + j - 1, end);
                m_pTable[Slot(h)] = static_cast<uint16_t>((r + j) & mask);
            }
            h = Roll(h, src + q + len - 1, end);
            _storeRing(src + q, len);
            s = q + len;
        };

        for (;;) {
            const uint8_t* const p = src + s + raw;
            uint32_t pos = m_nRingPos & mask;
            const uint32_t slot = Slot(h);
            uint32_t cand = m_pTable[slot];
            m_pTable[slot] = static_cast<uint16_t>(pos);

            size_t len = 0;
            bool extended = false;
            if (cand != kEmpty && cand != pos) {
                const uint32_t disp = (pos - cand) & mask;
                const size_t avail = rest - raw;
                const size_t lim = std::min<size_t>({disp, avail, lzhl::kMaxMatch});
                while (len < lim && p[len] == m_pRing[(cand + len) & mask])
                    ++len;
                if (len == disp) {
                    // The match runs on over the bytes it produces itself.
                    const size_t lim2 = std::min(lzhl::kMaxMatch - len, avail - len);
                    size_t add = 0;
                    while (add < lim2 && p[add] == p[len + add])
                        ++add;
                    len += add;
                }
                if (len >= 3) {
                    long long back = std::min<long long>({static_cast<long long>(lzhl::kRingSize - disp),
                                                          static_cast<long long>(raw),
                                                          static_cast<long long>(lzhl::kMaxMatch - len),
                                                          static_cast<long long>(disp) - static_cast<long long>(len)});
                    // History before the first byte of the stream does not exist.
                    back = std::min<long long>(back, static_cast<long long>(m_nAbsPos) - disp);
                    if (back > 0 && m_pRing[(cand - 1) & mask] == p[-1]) {
                        long long k = 1;
                        while (k < back && m_pRing[(cand - 1 - k) & mask] == p[-1 - k])
                            ++k;
                        raw -= static_cast<size_t>(k);
                        len += static_cast<size_t>(k);
                        cand = (cand - static_cast<uint32_t>(k)) & mask;
                        m_nRingPos -= static_cast<uint32_t>(k);
                        m_nAbsPos -= static_cast<uint64_t>(k);
                        pos = m_nRingPos & mask;
                        extended = true;
                        h = HashAt(src + s + raw, end);
                    }
                }
            }

            if (!haveSaved) {
                bool savedNow = false;
                if (len >= lzhl::kMinMatch) {
                    if (extended) {
                        emit(len, cand, 1);
                        break;
                    }
                    sv = {m_nRingPos, m_nAbsPos, h, len, cand, raw};
                    haveSaved = true;
                    savedNow = true;
                }
                if (raw < rawLimit) {
                    m_pRing[pos] = *p;
                    ++m_nRingPos;
                    ++m_nAbsPos;
                    ++raw;
                    h = Roll(h, p, end);
                    continue;
                }
                if (savedNow) {
                    emit(len, cand, 1);
                    break;
                }
                if (rest <= 64 && rest <= raw + 5) {
                    _storeRing(src + s + raw, rest - raw);
                    raw = rest;
                }
                coder.putRaw(src + s, static_cast<unsigned int>(raw));
                s += raw;
                break;
            }

            // A match is saved at the previous position: take the longer one.
            if (len > sv.len) {
                emit(len, cand, 1);
            } else {
                m_nRingPos = sv.ringPos;
                m_nAbsPos = sv.absPos;
                raw = sv.raw;
                h = Roll(sv.h, src + s + raw, end);
                emit(sv.len, sv.cand, 2);
            }
            break;
        }
    }
}
