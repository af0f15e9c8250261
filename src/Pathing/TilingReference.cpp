// The reference element of a tile: the element at the mean of its elements'
// coordinates in its square, else the first surrounding hex point that
// belongs to the tile (as CSquare::CalcSquareTiles chooses it). Kept after
// every change of a tile's elements, so that the tiling a loaded game
// builds from the saved layers has the reference elements the running game
// had, and routes (their costs run from reference to reference) agree.
#include <cstdint>
#include <cstring>

#include "Pathing/Tiling.h"
#include "Pathing/Tiles.h"
#include "world/HexPoints.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSide = 16;
static_assert(kSide == 16, "a row is compared as four words of four ids");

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
    const auto sumOf = [&](unsigned int t) -> SSum* {
        if (!CTiles::InUse(t))
            return nullptr;
        int at = 0;
        while (at < tiles && sums[at].tile != t)
            ++at;
        if (at == tiles)
            sums[tiles++] = {t, 0, 0, 0};
        return &sums[at];
    };
    unsigned int last = 0;
    SSum* sum = nullptr;
    for (int j = 0; j < kSide; ++j) {
        const unsigned short* row = layer + Index(x0, y0 + j);
        // Most rows lie in one tile: compared four ids a word, such a row is
        // added at once.
        uint64_t words[kSide / 4];
        std::memcpy(words, row, sizeof words);
        const uint64_t same = uint64_t{row[0]} * 0x0001000100010001ull;
        if (words[0] == same && words[1] == same && words[2] == same && words[3] == same) {
            if (row[0] != last) {
                last = row[0];
                sum = sumOf(last);
            }
            if (sum) {
                sum->count += kSide;
                sum->x += kSide * (kSide - 1) / 2;
                sum->y += kSide * j;
            }
            continue;
        }
        for (int i = 0; i < kSide; ++i) {
            const unsigned int t = row[i];
            if (t != last) {
                last = t;
                sum = sumOf(t);
            }
            if (!sum)
                continue;
            ++sum->count;
            sum->x += i;
            sum->y += j;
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
