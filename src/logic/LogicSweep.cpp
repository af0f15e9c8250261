// The world sweep: a few elements per tick, every element about every 2000 ticks.
#include "logic/IDecoObjMgr.h"
#include "logic/Logic.h"
#include "logic/LogicTick.h"
#include "world/WorldManager.h"

namespace {

// Read in pairs with kDirDy: index 2 gives the step (0, 1). The six pairs are the neighbours of an
// element.
constexpr int kDirDx[6] = {1, 1, 0, -1, -1, 0};
constexpr int kDirDy[6] = {0, 1, 1, 0, -1, -1};
constexpr uint32_t kSignDecay = 4586;
constexpr uint32_t kRodDecay = 7863;

bool IsFish(uint8_t resource)
{
    // Fish has an empty upper half and its amount, 1 to 15, in the lower half.
    return (resource & 0xF0) == 0 && (resource & 0x0F) != 0;
}

} // namespace

void CLogic::ChangeWorldPosition()
{
    if (!g_cWorld.HasLayers())
        return;
    const int w = static_cast<int>(g_cWorld.Width()), h = static_cast<int>(g_cWorld.Height());
    uint8_t* resources = g_cWorld.m_pResources->m_pData;
    // A width of 256 gives 65536 / 2000 = 32 visits per tick; a width below 45 gives none.
    for (int visits = w * w / kSweepDivisor; visits > 0; --visits) {
        // The cursor acts as x + y * w, moved by 13 modulo w * w, so it reaches all elements
        // unless 13 divides w. At width 256, x = 250 becomes 7 in the next row.
        m_iSweepX += kSweepStride;
        if (m_iSweepX >= w) {
            m_iSweepX -= w;
            ++m_iSweepY;
        }
        if (m_iSweepY >= w)
            m_iSweepY -= w;
        const int x = m_iSweepX, y = m_iSweepY;
        // A map that is not square keeps the cursor on the map.
        if (y >= h)
            continue;
        const int e = g_cWorld.WorldIdx(x, y);
        g_cWorld.DecreaseWalkCount(e);
        if (IsFish(resources[e])) {
            const int d = static_cast<int>(((LogicTick::NextRandomState() >> 16) & 0xFF) % 6);
            const int nx = x + kDirDx[d], ny = y + kDirDy[d];
            if (g_cWorld.IsOnMap(nx, ny)) {
                const int n = g_cWorld.WorldIdx(nx, ny);
                if (g_cWorld.LandscapeType(n) <= 8 && IsFish(resources[n])) {
                    resources[n] = static_cast<uint8_t>((resources[n] & 0x0F) + 1);
                    resources[e] = static_cast<uint8_t>((resources[e] & 0x0F) - 1);
                }
            }
        }
        // Drawn even without a decoration manager, so the random state advances alike. One draw
        // serves both limits: 4000 passes both, 5000 only reaches Rod.
        const uint32_t s = LogicTick::NextRandomState() >> 16;
        if (s <= kRodDecay && g_pDecoObjMgr) {
            if (s <= kSignDecay && g_pDecoObjMgr->IsGeologistSign(e))
                g_cWorld.m_pPileIds->m_pData[e] = 0;
            g_pDecoObjMgr->Rod(e);
        }
    }
}
