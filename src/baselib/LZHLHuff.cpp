#include "baselib/LZHLHuff.h"

#include <cstring>
#include <new>

#include "Utils/GameAlloc.h"

namespace lzhl {

int16_t InitialSymbolAt(int position)
{
    // 0..15 the match symbols; then the four most likely bytes; then the
    // other bytes ascending; the rebuild and end symbols last.
    if (position < 16)
        return static_cast<int16_t>(kSymMatch0 + position);
    static const int16_t kFavoured[4] = {0, 32, 48, 255};
    if (position < 20)
        return kFavoured[position - 16];
    if (position >= 272)
        return static_cast<int16_t>(position);
    int b = position - 20 + 1;  // byte values 1..254 with 32 and 48 left out
    if (b >= 32)
        ++b;
    if (b >= 48)
        ++b;
    return static_cast<int16_t>(b);
}

} // namespace lzhl

HuffStat::HuffStat()
{
    stat = static_cast<int16_t*>(GameAlloc(lzhl::kSymbols * sizeof(int16_t), __FILE__, __LINE__));
    if (!stat)
        throw std::bad_alloc();
    std::memset(stat, 0, lzhl::kSymbols * sizeof(int16_t));
}

HuffStat::~HuffStat()
{
    GameFree(stat);
}

namespace {

// Larger counts give smaller keys, over the whole signed range.
inline unsigned int Key(int16_t n)
{
    return static_cast<unsigned int>(0x7FFF - n);
}

// One stable counting pass over a byte of the key.
void PassOverKeyByte(const HuffStatTmpStruct* from, HuffStatTmpStruct* to, int shift)
{
    int start[257] = {};
    for (int j = 0; j < lzhl::kSymbols; ++j)
        ++start[((Key(from[j].n) >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b)
        start[b + 1] += start[b];
    for (int j = 0; j < lzhl::kSymbols; ++j)
        to[start[(Key(from[j].n) >> shift) & 0xFF]++] = from[j];
}

} // namespace

int HuffStat::makeSortedTmp(HuffStatTmpStruct* tmp)
{
    // Rebuild order: larger count first, then larger symbol first. No two
    // entries share a symbol, so the order is total and any sort gives it:
    // two stable counting passes over the count's bytes, fed from the
    // largest symbol down, take a fraction of a comparison sort's steps.
    HuffStatTmpStruct bySymbol[lzhl::kSymbols];
    HuffStatTmpStruct byLowByte[lzhl::kSymbols];
    int total = 0;
    for (int j = 0; j < lzhl::kSymbols; ++j) {
        const int s = lzhl::kSymbols - 1 - j;
        bySymbol[j].i = static_cast<int16_t>(s);
        bySymbol[j].n = stat[s];
        total += stat[s];
        stat[s] = static_cast<int16_t>(stat[s] >> 1);
    }
    PassOverKeyByte(bySymbol, byLowByte, 0);
    PassOverKeyByte(byLowByte, tmp, 8);
    return total;
}
