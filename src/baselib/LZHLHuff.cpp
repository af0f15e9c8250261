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

void shellSort(HuffStatTmpStruct* a, int n)
{
    auto before = [](const HuffStatTmpStruct& x, const HuffStatTmpStruct& y) {
        return x.n > y.n || (x.n == y.n && x.i > y.i);
    };
    for (int gap = 40; gap > 0; gap /= 3) {
        for (int i = gap; i < n; ++i) {
            HuffStatTmpStruct v = a[i];
            int j = i;
            for (; j >= gap && before(v, a[j - gap]); j -= gap)
                a[j] = a[j - gap];
            a[j] = v;
        }
    }
}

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

int HuffStat::makeSortedTmp(HuffStatTmpStruct* tmp)
{
    int total = 0;
    for (int j = 0; j < lzhl::kSymbols; ++j) {
        tmp[j].i = static_cast<int16_t>(j);
        tmp[j].n = stat[j];
        total += stat[j];
        stat[j] = static_cast<int16_t>(stat[j] >> 1);
    }
    shellSort(tmp, lzhl::kSymbols);
    return total;
}
