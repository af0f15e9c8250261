// The working-area search: at most 75 near and 50 far spiral indices per
// call, keeping its place between calls so that a large area is spread over
// many updates.
#include <algorithm>

#include "Pathing/TileSector.h"
#include "logic/EcoSector.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

// After a miss each window advances by its own length, so these values set the pace of a pass as
// well as the cost of one call.
constexpr int kNearWindow = 75;
constexpr int kFarWindow = 50;
constexpr int kFarStaysAbove = 150;

} // namespace

int IBuildingRole::SearchInWorkingArea(CBuilding* b, int entry)
{
    if (entry < 0 || entry > 1)
        return 0;
    const int radius = std::clamp(m_pInfo ? m_pInfo->m_iWorkingRadius : 0, 0, CSpiralOffsets::kMaxRing);
    const int last = CSpiralOffsets::Last(radius);
    const int cx = b->m_iWorkingAreaPos & 0xFFFF;
    // The y coordinate sits in the high 16 bits; the unsigned cast keeps a y of 32768 or more from
    // turning negative.
    const int cy = static_cast<int>(static_cast<uint32_t>(b->m_iWorkingAreaPos) >> 16);
    const int width = static_cast<int>(g_cWorld.Width());
    const int height = static_cast<int>(g_cWorld.Height());
    const int sector = b->EcoSectorId();
    SSearchCursor& cur = m_aSearchCursors[entry];
    // Read once: the routine may touch the world but not these.
    const SearchRoutine routine = m_pfnSearch;
    const int dx = m_iSearchDX, dy = m_iSearchDY;
    const unsigned short* const tileIds = ITiling::m_pTileIds[0];

    if (routine) {
        // The far window must start behind the near one, or indices would be tested twice. A fresh
        // cursor gives 0 to 74 and 75 to 124; after a miss, 75 and 125 become 75 and 150.
        if (cur.m_uFar <= cur.m_uNear + kNearWindow - 1)
            cur.m_uFar = static_cast<uint16_t>(cur.m_uNear + kNearWindow);
        const int starts[2] = {cur.m_uNear, cur.m_uFar};
        const int lengths[2] = {kNearWindow, kFarWindow};
        for (int w = 0; w < 2; ++w) {
            const int end = std::min(starts[w] + lengths[w], last);
            for (int i = starts[w]; i < end; ++i) {
                const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
                const int x = cx + o.dx;
                const int y = cy + o.dy;
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                const int tx = x + dx;
                const int ty = y + dy;
                // Bounds and sector are tested on the shifted position, which is the one stored on
                // a hit, not on the element the routine examines.
                if (tx < 0 || ty < 0 || tx >= width || ty >= height ||
                    (tileIds ? EcoSectorOfTile(tileIds[tx + ty * width]) : 0) != sector)
                    continue;
                const int found = routine(x, y, 0);
                if (found == 0)
                    continue;
                // A negative result is a hit without a target id: 0 is stored, but the position
                // still counts.
                m_uFoundTarget = static_cast<uint16_t>(found > 0 ? found : 0);
                m_iFoundPosition = tx | ty << 16;
                m_bSearchExhausted = 0;
                if (w == 0) {
                    cur.m_uNear = 0;
                } else {
                    // The far place stays on the hit, so the next call tries it again. A hit at
                    // 180 with near at 75 keeps the 75; a hit at 120 sends near back to 0.
                    cur.m_uFar = static_cast<uint16_t>(i);
                    if (!(i > kFarStaysAbove && cur.m_uNear < kFarStaysAbove))
                        cur.m_uNear = 0;
                }
                if (entry == 1)
                    m_aSearchCursors[0] = SSearchCursor();
                return 1;
            }
        }
    }

    cur.m_uNear = static_cast<uint16_t>(cur.m_uNear + kNearWindow);
    cur.m_uFar = static_cast<uint16_t>(cur.m_uFar + kFarWindow);
    // Taken before the reset below, which would hide the end of the pass. The first cursor
    // decides, even when the second was searched.
    const bool wrapped = m_aSearchCursors[0].m_uNear >= last;
    if (cur.m_uNear >= last)
        cur = SSearchCursor();
    else if (cur.m_uFar >= last)
        cur.m_uFar = 0;
    if (!wrapped)
        return 0;
    // The text needs two passes in a row without a hit. With 200 indices near goes 75, 150, 225,
    // so the third miss sets the mark and the sixth reports.
    if (!m_bSearchExhausted) {
        m_bSearchExhausted = 1;
        return 0;
    }
    m_bSearchExhausted = 0;
    const int text = b->m_uType == BUILDING_WOODCUTTERHUT    ? kTextNoWood
                     : b->m_uType == BUILDING_STONECUTTERHUT ? kTextNoStone
                                                             : 0;
    if (text && b->Player() == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddWarningMsg(text, b->Player(), b->X(), b->Y());
    return 0;
}
