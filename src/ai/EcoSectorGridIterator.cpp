/*
 * Finds a start square for an eco-sector, then hands out the owner's connected squares in
 * breadth-first order. Init scans for the start, clears the visited bits and seeds a ring queue;
 * each GetNext takes one square from the front and appends its new neighbours at the back. Init
 * must run first, since it sets the queue, the bitmap and the square limits that GetNext works on.
 */
#include "ai/EcoSectorGridIterator.h"

#include <cstring>

#include "ai/EcoSquareTiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "world/OwnerMap.h"
#include "world/WorldManager.h"

namespace {

const CEcoSector* SectorOf(int id)
{
    return g_cESMgr.GetEcoSector(id);
}

} // namespace

bool CAI_Ecosector_Grid_Iterator::OwnersSquare(int sx, int sy, int owner) const
{
    // Owner 3 tests bit 2, mask 4; the range check comes first so that the shift stays within 0 to
    // 7.
    return owner >= 1 && owner <= 8 && (COwnerMap::Square(sx, sy)[0] & (1u << (owner - 1))) != 0;
}

void CAI_Ecosector_Grid_Iterator::Init(int ecoSector)
{
    m_iEcoSector = ecoSector;
    const int squaresX = static_cast<int>(g_cWorld.Width() / 16);
    const int squaresY = static_cast<int>(g_cWorld.Height() / 16);
    // The visited bitmap has 64 x 64 bits, so a larger world is walked only in its first 64
    // columns and rows.
    m_uSquaresX = static_cast<uint8_t>(squaresX > 64 ? 64 : squaresX);
    m_uSquaresY = static_cast<uint8_t>(squaresY > 64 ? 64 : squaresY);
    if (const CEcoSector* sector = SectorOf(ecoSector)) {
        bool found = false;
        for (int sx = 0; sx < m_uSquaresX && !found; ++sx)
            for (int sy = 0; sy < m_uSquaresY && !found; ++sy)
                if (OwnersSquare(sx, sy, sector->m_uPlayer) && EcoSquareTiles::HasLandOf(sx, sy, ecoSector)) {
                    // Square (5, 3) packs to 5 + 3 * 256 = 773.
                    m_uStart = static_cast<uint16_t>(sx | sy << 8);
                    found = true;
                }
    }
    std::memset(m_aVisited, 0, sizeof m_aVisited);
    m_iRead = 0;
    m_aQueue[0] = m_uStart;
    m_iWrite = 1;
    MarkVisited(m_uStart & 0xFF, m_uStart >> 8);
}

uint32_t CAI_Ecosector_Grid_Iterator::GetNext()
{
    const CEcoSector* sector = SectorOf(m_iEcoSector);
    if (!sector || IsEnd())
        return kEnd;
    const uint16_t s = m_aQueue[m_iRead];
    m_iRead = (m_iRead + 1) % kQueueSize;
    const int sx = s & 0xFF, sy = s >> 8;
    const int owner = sector->m_uPlayer;
    const auto visit = [&](int nx, int ny) {
        if (OwnersSquare(nx, ny, owner) && !Visited(nx, ny)) {
            m_aQueue[m_iWrite] = static_cast<uint16_t>(nx | ny << 8);
            m_iWrite = (m_iWrite + 1) % kQueueSize;
        }
        // Marked when first seen, not when taken from the queue, so two neighbours cannot queue it
        // twice; a square without the owner's land is marked too and not tested again.
        MarkVisited(nx, ny);
    };
    if (sx + 1 < m_uSquaresX)
        visit(sx + 1, sy);
    if (sx > 0)
        visit(sx - 1, sy);
    if (sy + 1 < m_uSquaresY)
        visit(sx, sy + 1);
    if (sy > 0)
        visit(sx, sy - 1);
    return s;
}
