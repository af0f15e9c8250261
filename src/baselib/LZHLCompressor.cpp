/*
 * Codes input as literals and back references into a ring of recent bytes, using a symbol table
 * rebuilt at intervals from running counts. compress cuts the input into tokens; codeToken
 * searches each position through a hash of five bytes, may look one position ahead for a longer
 * match, and hands the token to the encoder, which packs the bits. Ring, hash table and counts
 * carry over between calls, so blocks must be decoded in the order they were made.
 */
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

// A code is a 4-bit group number followed by an index of w bits inside the group: group 3, width
// 2, index 1 gives 6 bits with the value (3 << 2) + 1 = 13.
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

// n must lie in 1..31, as a shift by 32 is undefined.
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
    // HashAt rotates x[0] five times by 5 bits, so it stands in h rotated by 25 and the xor takes
    // it out. The result equals HashAt(x + 1, end); x must lie before end.
    return Rol(h ^ Rol(x[0], 25) ^ (x + 5 < end ? x[5] : 0u), 5);
}

// The top 15 of the 32 bits give 0..32767, which matches kHashSlots.
inline uint32_t Slot(uint32_t h) { return (h * 214013u + 2531011u) >> 17; }

// Extra bits, excess base and symbol of a match excess of 8 or more.
inline void MatchOver(unsigned int m, int& symbol, int& nBits, unsigned int& value)
{
    // m = 17 passes the limits 10 and 14 but not 22, so j is 2: symbol 266, 3 extra bits, value 17
    // - 14 = 3.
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

// Splits the symbols, in the order makeSortedTmp gives them, into 16 groups of up to 2^w symbols
// and returns the widths ascending. That order gives the front of the list the shortest codes and
// lets _callStat send each width as an increase that is never negative.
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
        // Takes whichever of the last two widths comes closer to the average share, the narrower
        // on a tie: with avg 100, prevSum 70 and sum 140 the distances are 30 and 40, so w drops
        // by one.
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
        // The last two groups share what is left: 2^i symbols in one, the rest in the other with
        // the smallest k that holds them. The cost counts index bits only, since the group number
        // takes 4 bits either way. Ten symbols with i = 1 leave 8, so k = 3.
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

// Sends the upper half of the accumulator, where the oldest bits stand, so at least 32 bits must
// be pending. Without room the word is dropped and coding goes on; flush then returns 0.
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

// The rebuild symbol must be coded before calcStat replaces the table it is looked up in. It
// bypasses _put, which would test the countdown again.
void LZHLEncoder::_callStat()
{
    m_pStat->Count(lzhl::kSymRebuild);
    const LZHLEncoderStat::Symbol& e = m_pStat->symbolTable[lzhl::kSymRebuild];
    _putBits(e.nBits, e.code);
    int groups[lzhl::kGroups];
    m_pStat->calcStat(groups);
    int prev = 0;
    // Widths starting 2, 2, 3 go out as 001, 1, 01.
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
    // A disp of 3000 gives q = 5 and k = 3, so wk = 2 and bk = 4: class 3 and offset 1 go out as
    // 01101, then 440 in 9 bits. The class has 3 bits, so k may not exceed 7, which holds for a
    // disp below 65536.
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
    // The last byte is padded with zero bits, which can take m_iBits below 0, hence the reset.
    m_iBits = 0;
    return m_bOverflow ? 0u : static_cast<unsigned int>(m_pOut - m_pBegin);
}

LZHLCompressor::LZHLCompressor() : m_nRingPos(0), m_nAbsPos(0)
{
    m_pRing = static_cast<uint8_t*>(GameAlloc(lzhl::kRingSize, __FILE__, __LINE__));
    m_pTable = static_cast<uint16_t*>(GameAlloc(kHashSlots * sizeof(uint16_t), __FILE__, __LINE__));
    // The destructor does not run when the constructor throws, so a buffer already obtained is
    // given back here.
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
    // Only the last kRingSize bytes can survive in the ring, yet both positions have advanced by
    // the whole n.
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

// State of one compress call: the input, the coder and the token being
// built (raw bytes from s, a match after them).
struct LZHLCompressor::SBlock {
    LZHLEncoder& coder;
    const uint8_t* src;
    const uint8_t* end;
    size_t n;
    uint32_t h;       // hash of the five bytes at s + raw
    size_t s = 0;     // first byte not yet coded
    size_t rest = 0;  // n - s when the token began
    size_t raw = 0;   // bytes taken as literals in front of the match
};

// A match at the current position: its length, where it starts in the ring
// and whether it was extended backwards into the literals.
struct LZHLCompressor::SMatch {
    size_t len = 0;
    uint32_t cand = 0;
    bool extended = false;
};

// The match found one position earlier, kept for the lazy decision.
struct LZHLCompressor::SSaved {
    uint32_t ringPos;
    uint64_t absPos;
    uint32_t h;
    SMatch match;
    size_t raw;
};

LZHLCompressor::SMatch LZHLCompressor::findMatch(SBlock& b)
{
    constexpr unsigned int mask = lzhl::kRingMask;
    const uint8_t* const p = b.src + b.s + b.raw;
    const uint32_t pos = m_nRingPos & mask;
    const uint32_t slot = Slot(b.h);
    SMatch m;
    m.cand = m_pTable[slot];
    m_pTable[slot] = static_cast<uint16_t>(pos);
    // An entry equal to pos is a whole number of laps old; its displacement would come out as 0.
    if (m.cand == kEmpty || m.cand == pos)
        return m;
    const uint32_t disp = (pos - m.cand) & mask;
    const size_t avail = b.rest - b.raw;
    // From pos on, the ring does not hold the current input yet, so it can confirm at most disp
    // bytes. In a run of equal bytes with disp 1 that is one byte; the loop further down compares
    // the rest with the input itself.
    const size_t lim = std::min<size_t>({disp, avail, lzhl::kMaxMatch});
    while (m.len < lim && p[m.len] == m_pRing[(m.cand + m.len) & mask])
        ++m.len;
    if (m.len == disp) {
        // The match runs on over the bytes it produces itself.
        const size_t lim2 = std::min(lzhl::kMaxMatch - m.len, avail - m.len);
        size_t add = 0;
        while (add < lim2 && p[add] == p[m.len + add])
            ++add;
        m.len += add;
    }
    if (m.len >= 3)
        extendBackwards(b, m, disp);
    return m;
}

// Moves both ends of the match back by k, so the displacement stays the same while literals become
// match bytes: raw 3 and length 6 with two equal bytes in front become raw 1 and length 8. The
// limits keep the start inside the ring and the uncoded literals, and the length within kMaxMatch
// and disp.
void LZHLCompressor::extendBackwards(SBlock& b, SMatch& m, uint32_t disp)
{
    constexpr unsigned int mask = lzhl::kRingMask;
    const uint8_t* const p = b.src + b.s + b.raw;
    long long back = std::min<long long>({static_cast<long long>(lzhl::kRingSize - disp),
                                          static_cast<long long>(b.raw),
                                          static_cast<long long>(lzhl::kMaxMatch - m.len),
                                          static_cast<long long>(disp) - static_cast<long long>(m.len)});
    // History before the first byte of the stream does not exist.
    back = std::min<long long>(back, static_cast<long long>(m_nAbsPos) - disp);
    if (back <= 0 || m_pRing[(m.cand - 1) & mask] != p[-1])
        return;
    long long k = 1;
    while (k < back && m_pRing[(m.cand - 1 - k) & mask] == p[-1 - k])
        ++k;
    // The literals taken over by the match leave the ring position again.
    b.raw -= static_cast<size_t>(k);
    m.len += static_cast<size_t>(k);
    m.cand = (m.cand - static_cast<uint32_t>(k)) & mask;
    m_nRingPos -= static_cast<uint32_t>(k);
    m_nAbsPos -= static_cast<uint64_t>(k);
    m.extended = true;
    b.h = HashAt(b.src + b.s + b.raw, b.end);
}

// On entry b.h must be the hash of offset first - 1 inside the match. Roll steps on from there and
// leaves the hash of the position behind the match, where the next token begins.
void LZHLCompressor::emitMatch(SBlock& b, size_t len, uint32_t cand, size_t first)
{
    const size_t q = b.s + b.raw;
    const uint32_t r = m_nRingPos;
    b.coder.putMatch(b.src + b.s, static_cast<unsigned int>(b.raw), static_cast<unsigned int>(len - lzhl::kMinMatch),
                     (r - cand) & lzhl::kRingMask);
    // The hash table learns the positions inside the match from `first` on.
    for (size_t j = first; j < len; ++j) {
        b.h = Roll(b.h, b.src + q + j - 1, b.end);
        m_pTable[Slot(b.h)] = static_cast<uint16_t>((r + j) & lzhl::kRingMask);
    }
    b.h = Roll(b.h, b.src + q + len - 1, b.end);
    _storeRing(b.src + q, len);
    b.s = q + len;
}

// The byte enters the ring at once, so a later match in the same token can refer to it; it is
// coded only when the token ends.
void LZHLCompressor::takeLiteral(SBlock& b)
{
    const uint8_t* const p = b.src + b.s + b.raw;
    m_pRing[m_nRingPos & lzhl::kRingMask] = *p;
    ++m_nRingPos;
    ++m_nAbsPos;
    ++b.raw;
    b.h = Roll(b.h, p, b.end);
}

void LZHLCompressor::decideLazy(SBlock& b, const SMatch& now, const SSaved& saved)
{
    // One position on, a longer match wins; otherwise the saved one is coded
    // and the literal taken for the look-ahead is given back.
    if (now.len > saved.match.len) {
        emitMatch(b, now.len, now.cand, 1);
        return;
    }
    m_nRingPos = saved.ringPos;
    m_nAbsPos = saved.absPos;
    b.raw = saved.raw;
    b.h = Roll(saved.h, b.src + b.s + b.raw, b.end);
    // Offset 1 entered the hash table during the look-ahead, so entries resume at 2.
    emitMatch(b, saved.match.len, saved.match.cand, 2);
}

void LZHLCompressor::codeToken(SBlock& b)
{
    b.rest = b.n - b.s;
    b.raw = 0;
    // Each position searched keeps five bytes for the hash: a rest of 20 allows 15 literals, 69 or
    // more allows 64. compress calls this only with more than 4 bytes left, so the subtraction
    // cannot wrap.
    const size_t rawLimit = b.rest <= 68 ? b.rest - 5 : 64;
    bool haveSaved = false;
    SSaved saved{};
    for (;;) {
        const SMatch m = findMatch(b);
        if (haveSaved) {
            decideLazy(b, m, saved);
            return;
        }
        if (m.len >= lzhl::kMinMatch) {
            if (m.extended) {
                emitMatch(b, m.len, m.cand, 1);
                return;
            }
            saved = {m_nRingPos, m_nAbsPos, b.h, m, b.raw};
            haveSaved = true;
        }
        if (b.raw < rawLimit) {
            takeLiteral(b);
            continue;
        }
        if (haveSaved) {
            emitMatch(b, m.len, m.cand, 1);
            return;
        }
        // No match within reach: the literals alone, with a short tail.
        if (b.rest <= 64 && b.rest <= b.raw + 5) {
            _storeRing(b.src + b.s + b.raw, b.rest - b.raw);
            b.raw = b.rest;
        }
        b.coder.putRaw(b.src + b.s, static_cast<unsigned int>(b.raw));
        b.s += b.raw;
        return;
    }
}

unsigned int LZHLCompressor::compress(uint8_t* dst, unsigned int dstSize, const uint8_t* src, unsigned int n)
{
    LZHLEncoder coder(&m_cStat, dst, dstSize);
    SBlock b{coder, src, src + n, n, n < 5 ? 0 : HashAt(src, src + n)};
    while (n - b.s > 4)
        codeToken(b);
    // At most 4 bytes are left, too few for the hash; they enter the ring but not the hash table.
    const size_t rest = n - b.s;
    _storeRing(src + b.s, rest);
    coder.putRaw(src + b.s, static_cast<unsigned int>(rest));
    return coder.flush();
}
