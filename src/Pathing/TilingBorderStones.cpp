// The border-stone bit of every element: set on owned land that borders
// land of another owner.
#include "Pathing/Tiling.h"
#include "world/HexPoints.h"
#include "world/OwnerMap.h"

namespace {
constexpr uint8_t kBorderStone = 0x80;
}

void CTiling::CalculateBorderstoneBit(int x, int y)
{
    const int w = m_uWorldWidthHeight;
    if (x < 0 || y < 0 || x >= w || y >= w)
        return;
    const int index = Index(x, y);
    uint8_t& byte3 = m_pWorldGfxMapElements[index].m_uGfx3;
    const unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    bool stone = false;
    // Elements on the map edge have neighbours outside the layers, so they get no stone and an old
    // bit is cleared.
    if (x >= 1 && y >= 1 && x <= w - 2 && y <= w - 2) {
        const int owner = Owner(layer0[index]);
        if (owner != 0) {
            for (int d = 0; d < 6 && !stone; ++d) {
                const int n = index + m_iWorldNeighborRelIndices[d];
                // Unowned land counts as another owner: for owner 2, a neighbour with owner 0 and
                // landscape type 16 sets the bit, while one of type 8 or less does not.
                stone = Owner(layer0[n]) != owner && LandscapeType(n) > 8;
            }
        }
    }
    if (stone)
        byte3 |= kBorderStone;
    else
        byte3 &= static_cast<uint8_t>(~kBorderStone);
}

void CTiling::CalculateBorderstoneBits7(int x, int y)
{
    // The bit depends on the element and its six neighbours, so a change at (x, y) can alter these
    // seven bits.
    CalculateBorderstoneBit(x, y);
    for (int d = 0; d < 6; ++d)
        CalculateBorderstoneBit(x + g_sNeighborPoints[d].dx, y + g_sNeighborPoints[d].dy);
}

void CTiling::CalculateBorderstoneBits()
{
    const int squares = m_uWorldWidthHeight / 16;
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            // A skipped square keeps the bits it has; they are not cleared here.
            if (COwnerMap::Square(sx, sy)[0] == 0)
                continue;
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i)
                    CalculateBorderstoneBit(sx * 16 + i, sy * 16 + j);
        }
}

void CTiling::ClearBorderstoneBits()
{
    for (int i = 0; i < m_uWorldSize; ++i)
        m_pWorldGfxMapElements[i].m_uGfx3 &= static_cast<uint8_t>(~kBorderStone);
}
