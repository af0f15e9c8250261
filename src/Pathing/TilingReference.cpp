// The reference element of a tile: the element at the mean of its elements'
// coordinates in its square, else the first surrounding hex point that
// belongs to the tile (as CSquare::CalcSquareTiles chooses it). Kept after
// every change of a tile's elements, so that the tiling a loaded game
// builds from the saved layers has the reference elements the running game
// had, and routes (their costs run from reference to reference) agree.
#include <bit>
#include <cstdint>
#include <cstring>

#include "Pathing/Tiling.h"
#include "Pathing/Tiles.h"
#include "world/HexPoints.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSide = 16;
static_assert(kSide == 16, "a row's run starts fill a 16-bit mask, four ids a word");

// Bit 15 of each 16-bit lane set where that lane of v is not zero.
constexpr uint64_t NonZeroLanes(uint64_t v)
{
    constexpr uint64_t low = 0x7FFF7FFF7FFF7FFFull;
    return (((v & low) + low) | v) & ~low;
}

// The row's 16 ids as four words, the first id in the low lane of the first.
void RowWords(const unsigned short* row, uint64_t (&words)[kSide / 4])
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(words, row, sizeof words);
    } else {
        for (int k = 0; k < kSide / 4; ++k)
            words[k] = uint64_t{row[4 * k]} | uint64_t{row[4 * k + 1]} << 16 | uint64_t{row[4 * k + 2]} << 32 |
                       uint64_t{row[4 * k + 3]} << 48;
    }
}

// Bit i set where a run of equal ids starts in the row: at 0, and where an
// id differs from the one before it. Worked out four ids a word, without a
// comparison per element.
uint32_t RunStarts(const uint64_t (&words)[kSide / 4])
{
    uint32_t starts = 1;
    // The first lane beside the last id of the word before; at the row's
    // start beside itself.
    uint64_t before = words[0] & 0xFFFF;
    for (int k = 0; k < kSide / 4; ++k) {
        const uint64_t d = NonZeroLanes(words[k] ^ (words[k] << 16 | before));
        const uint32_t bits = static_cast<uint32_t>((d >> 15 & 1) | (d >> 30 & 2) | (d >> 45 & 4) | (d >> 60 & 8));
        starts |= bits << (4 * k);
        before = words[k] >> 48;
    }
    return starts;
}

struct SSum {
    unsigned int tile;
    int count, x, y;
};

} // namespace

void CTiling::SetReferencePositions(T_TILING_TYPE type, int x, int y)
{
    const int w = m_uWorldWidthHeight;
    if (x < 0 || y < 0 || x >= w || y >= w)
        return;
    const unsigned short* layer = Layer(type);
    const int x0 = x & ~(kSide - 1), y0 = y & ~(kSide - 1);
    SSum sums[kSide * kSide];
    int tiles = 0;
    // Neighbouring elements mostly hold the same id: whether it is a tile in
    // use, and its sum, are looked up again only where the id changes (id 0
    // is never a tile). Every block, free and owner change runs this over
    // the square's 256 elements.
    // A tile's sum is found again through its id's low bits; the list is
    // searched only where two tiles share them.
    uint16_t hint[64] = {};
    const auto sumOf = [&](unsigned int t) -> SSum* {
        uint16_t& h = hint[t & 63];
        if (h != 0 && sums[h - 1].tile == t)
            return &sums[h - 1];
        if (!CTiles::InUse(t))
            return nullptr;
        int at = 0;
        while (at < tiles && sums[at].tile != t)
            ++at;
        if (at == tiles)
            sums[tiles++] = {t, 0, 0, 0};
        h = static_cast<uint16_t>(at + 1);
        return &sums[at];
    };
    unsigned int last = 0;
    SSum* sum = nullptr;
    for (int j = 0; j < kSide; ++j) {
        const unsigned short* row = layer + Index(x0, y0 + j);
        // The row is taken run by run (most rows are one or a few runs of one
        // id): a run adds its count and coordinates at once.
        uint64_t words[kSide / 4];
        RowWords(row, words);
        for (uint32_t starts = RunStarts(words); starts != 0;) {
            const int i0 = std::countr_zero(starts);
            starts &= starts - 1;
            const int i1 = starts != 0 ? std::countr_zero(starts) : kSide;
            const unsigned int t = row[i0];
            if (t != last) {
                last = t;
                sum = sumOf(t);
            }
            if (!sum)
                continue;
            const int n = i1 - i0;
            sum->count += n;
            sum->x += (i0 + i1 - 1) * n / 2;
            sum->y += j * n;
        }
    }
    for (int k = 0; k < tiles; ++k) {
        const SSum& s = sums[k];
        const int mx = x0 + s.x / s.count, my = y0 + s.y / s.count;
        int32_t pos = Y16X16::Pack(mx, my);
        if (layer[Index(mx, my)] != s.tile) {
            for (int r = 1; r < kHexPoints8Count; ++r) {
                const int px = mx + g_sSurroundingHexPoints8[r].dx, py = my + g_sSurroundingHexPoints8[r].dy;
                if (px < 0 || py < 0 || px >= w || py >= w)
                    continue;
                if (layer[Index(px, py)] == s.tile) {
                    pos = Y16X16::Pack(px, py);
                    break;
                }
            }
        }
        m_cTiles[s.tile].m_uPosition = static_cast<uint32_t>(pos);
    }
}
