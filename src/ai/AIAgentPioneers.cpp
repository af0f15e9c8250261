/*
 * Directs two kinds of specialists, both drawn from the sector's reservoir into a group of their
 * own. Pioneers share one work place: Execute keeps it while KeepWorkPosition agrees, otherwise
 * FindWorkPosition looks for a new one through ExamineSquare, which leaves its best result in the
 * search members. Geologists share nothing: each gets his own scree, searched from where he
 * stands.
 */
#include "ai/AIAgentPioneers.h"

#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/AIEntityInfo.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/SpiralOffsets.h"

namespace {

constexpr int kSquare = 16;
constexpr int kKeepRings = 8;
constexpr int kKeepInfluence = 16;
constexpr int kSecondPassInfluence = 20;
// Caps the walk along a square's tile list, so that a damaged list cannot hold the loop forever.
constexpr int kTileGuard = 4096;

bool InsideMap(int x, int y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    return x >= 0 && y >= 0 && x < w && y < w;
}

// Members of a type move from the sector's specialists to the group's end.
void TakeSpecialists(CAINormalSectorAI& s, int type, CAITaskForce& group)
{
    CAITaskForce* specialists = s.Reservoir(CAIAgentPioneers::kSpecialists);
    if (!specialists)
        return;
    // The next member is read first, because AddEntity moves the current one into another list.
    for (CAIEntityInfo* m = specialists->m_pFirstMember; m;) {
        CAIEntityInfo* next = m->m_pNext;
        if (IAIEnvironment::EntityType(m->m_uEntity) == type)
            group.AddEntity(m, AI_TASK_FORCE_ADD_END);
        m = next;
    }
}

} // namespace

// Ordered from the centre outwards in rings of 1, 8, 16 and 24 squares. As only a strictly lower
// influence replaces the best, the nearer square wins a tie within a pass.
const int8_t CAIAgentPioneers::s_sSquareDeltas[kSquareDeltas][2] = {
    {0, 0},
    {1, 0},   {1, 1},   {0, 1},   {-1, 1},  {-1, 0},  {-1, -1}, {0, -1},  {1, -1},
    {2, 0},   {2, 1},   {2, 2},   {1, 2},   {0, 2},   {-1, 2},  {-2, 2},  {-2, 1},  {-2, 0},  {-2, -1},
    {-2, -2}, {-1, -2}, {0, -2},  {1, -2},  {2, -2},  {2, -1},
    {3, 0},   {3, 1},   {3, 2},   {3, 3},   {2, 3},   {1, 3},   {0, 3},   {-1, 3},  {-2, 3},  {-3, 3},
    {-3, 2},  {-3, 1},  {-3, 0},  {-3, -1}, {-3, -2}, {-3, -3}, {-2, -3}, {-1, -3}, {0, -3},  {1, -3},
    {2, -3},  {3, -3},  {3, -2},  {3, -1}};

// Looks for an unowned tile of the searched sector in one square and records its position if the
// square's influence beats the best so far. The influence belongs to the square, so further tiles
// would give the same number.
void CAIAgentPioneers::ExamineSquare(int sx, int sy)
{
    int guard = kTileGuard;
    for (unsigned int t = CTiles::SquareList(sx, sy).first; t != 0 && guard-- > 0; t = CTiles::m_cTiles[t].m_uSquareNext) {
        if (!TileId::IsValid(t))
            return;
        const STile& tile = CTiles::m_cTiles[t];
        if (tile.m_uSector != m_iSearchSector || TileType::Owner(tile.m_uType) != 0)
            continue;
        // Only the first such tile of a square counts.
        const int influence = CInfluMap::EnemyInfluence(sx, sy, m_iSearchTeam);
        if (influence < m_iBestInfluence) {
            m_iBestInfluence = influence;
            m_iBestX = static_cast<int>(tile.m_uPosition & 0xFFFF);
            m_iBestY = static_cast<int>(tile.m_uPosition >> 16);
        }
        return;
    }
}

// Searches in the sector under the start position, in two passes. On false x and y keep their
// values, which Execute relies on when it falls back to the base.
bool CAIAgentPioneers::FindWorkPosition(int& x, int& y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    if (!InsideMap(x, y))
        return false;
    m_iSearchSector = IAIEnvironment::WorldSectorId(x + y * w);
    if (m_iSearchSector == 0)
        return false;
    const int player = m_pSectorAI->Player();
    m_iSearchTeam = CAlliances::TeamOf(player);
    const uint32_t ally = CAlliances::AllyMaskOf(player), enemy = CAlliances::EnemyMaskOf(player);
    m_iBestX = m_iBestY = 0;
    m_iBestInfluence = 2147483647;
    // Fields become squares by dividing by 16: x 330 lies in square 20, and a map 640 wide has 40
    // squares.
    const int squares = w / kSquare, cx = x / kSquare, cy = y / kSquare;
    int aside[kSquareDeltas][2];
    int nAside = 0;
    bool found = false;
    for (const auto& d : s_sSquareDeltas) {
        const int sx = cx + d[0], sy = cy + d[1];
        if (sx < 0 || sy < 0 || sx >= squares || sy >= squares || sx >= COwnerMap::kColumns)
            continue;
        const uint8_t* bits = COwnerMap::Square(sx, sy);
        // Squares with enemy bits are put aside for the second pass. The list has room for all 49.
        if (bits[0] & enemy) {
            aside[nAside][0] = sx;
            aside[nAside++][1] = sy;
            continue;
        }
        if (bits[1] & ally) {
            const int before = m_iBestInfluence;
            ExamineSquare(sx, sy);
            // ExamineSquare returns nothing, so a changed best influence is the sign that it found
            // a tile.
            found = found || m_iBestInfluence != before;
        }
    }
    // The squares put aside are tried only when the first pass found nothing or nothing at 20 or
    // below. The first best stays in force, so they must be strictly lower to replace it.
    if (!found || m_iBestInfluence > kSecondPassInfluence)
        for (int i = 0; i < nAside; ++i) {
            const int before = m_iBestInfluence;
            ExamineSquare(aside[i][0], aside[i][1]);
            found = found || m_iBestInfluence != before;
        }
    if (!found)
        return false;
    x = m_iBestX;
    y = m_iBestY;
    return true;
}

// Accepts the old place while it is younger than 1400 ticks, a field of the sector lies within 8
// rings of it, and enemy influence there is below 16. A work tick of 0 means there is no place.
bool CAIAgentPioneers::KeepWorkPosition(uint32_t now)
{
    if (m_iWorkX <= 0 || m_iWorkY <= 0 || m_uWorkTick == 0 || now >= m_uWorkTick + kKeepTicks)
        return false;
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    const int cx = m_iWorkX, cy = m_iWorkY;
    const int sector = m_pSectorAI->Sector();
    for (int i = 0; i <= CSpiralOffsets::Last(kKeepRings); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = cx + o.dx, y = cy + o.dy;
        if (!InsideMap(x, y))
            continue;
        // The place moves along with the search, hence the copied centre. After a false return it
        // may hold a field outside the sector; Execute then overwrites it.
        m_iWorkX = x;
        m_iWorkY = y;
        if (IAIEnvironment::WorldSectorId(x + y * w) == sector)
            return CInfluMap::EnemyInfluence(x / kSquare, y / kSquare, CAlliances::TeamOf(m_pSectorAI->Player())) <
                   kKeepInfluence;
    }
    return false;
}

uint32_t CAIAgentPioneers::Execute(uint32_t now, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    if (g_cAIPlayersScriptVars.Var(s.Player(), AI_VAR_USE_PIONEERS) < 1)
        return Result(4 * Period(), 1);
    CAITaskForce& group = s.Extra(CAINormalSectorAI::PIONEERS);
    TakeSpecialists(s, kPioneer, group);
    if (group.IsEmpty()) {
        m_iWorkX = m_iWorkY = 0;
        m_uWorkTick = 0;
        return 128;
    }
    if (KeepWorkPosition(now)) {
        // Only waiting pioneers are ordered, so those still busy are not interrupted.
        for (CAIEntityInfo* m = group.m_pFirstMember; m; m = m->m_pNext)
            if (IAIEnvironment::MovingEntityIsWaiting(m->m_uEntity)) {
                m->m_uTick = now;
                IAIEnvironment::MovingEntitySendMoveCommand(m->m_uEntity, m_iWorkX, m_iWorkY, true);
            }
        return 0;
    }
    // The base is the fallback. The tick stays 0 unless a search succeeds, so the next run
    // searches again instead of keeping the base as a work place.
    m_uWorkTick = 0;
    m_iWorkX = s.BaseX();
    m_iWorkY = s.BaseY();
    int x = m_iWorkX, y = m_iWorkY;
    if (FindWorkPosition(x, y)) {
        m_iWorkX = x;
        m_iWorkY = y;
        // The second search starts at the first pioneer and therefore uses the sector he stands
        // in.
        m_uWorkTick = now;
    } else if (group.GetPositionOfFirstEntity(x, y) && FindWorkPosition(x, y)) {
        m_iWorkX = x;
        m_iWorkY = y;
        m_uWorkTick = now;
    }
    // The destination is new, so busy pioneers are redirected as well.
    for (CAIEntityInfo* m = group.m_pFirstMember; m; m = m->m_pNext) {
        m->m_uTick = now;
        IAIEnvironment::MovingEntitySendMoveCommand(m->m_uEntity, m_iWorkX, m_iWorkY, true);
    }
    return 0;
}

bool CAIAgentGeologists::FindScree(int& x, int& y, int sector) const
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    const uint32_t enemy = CAlliances::EnemyMaskOf(m_pSectorAI->Player());
    // Owners outside 1 to 8 count as no enemy; the range test also keeps the shift valid. Owner 3
    // is tested with bit value 4.
    const auto good = [&](int ex, int ey) {
        const int idx = ex + ey * w;
        if (!IAIEnvironment::WorldIsScree(idx) || IAIEnvironment::WorldSectorId(idx) != sector)
            return false;
        const int owner = IAIEnvironment::WorldOwnerId(idx);
        return owner < 1 || owner > 8 || !(enemy & (1u << (owner - 1)));
    };
    // The step grows with the distance, so outer rings are sampled more thinly: after offset 640
    // comes 661.
    for (int i = CSpiralOffsets::First(12); i <= CSpiralOffsets::Last(50); i += 1 + i / 32) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!InsideMap(ex, ey) || !IAIEnvironment::WorldIsScree(ex + ey * w))
            continue;
        if (good(ex, ey)) {
            x = ex;
            y = ey;
            return true;
        }
        // Scree was hit, but in another sector or on enemy land. Up to 13 fields to the right are
        // tried before the next offset.
        for (int rx = ex + 1; rx <= ex + 13 && rx < w; ++rx)
            if (good(rx, ey)) {
                x = rx;
                y = ey;
                return true;
            }
    }
    return false;
}

uint32_t CAIAgentGeologists::Execute(uint32_t now, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForce& group = s.Extra(CAINormalSectorAI::GEOLOGISTS);
    TakeSpecialists(s, kGeologist, group);
    if (group.IsEmpty())
        return 128;
    int handled = 0;
    for (CAIEntityInfo* m = group.m_pFirstMember; m && handled < kPerRun; m = m->m_pNext) {
        const int id = m->m_uEntity;
        // A geologist ordered at tick 1000 is passed over until 1500 unless he is waiting. Those
        // passed over do not use up the ten of a run.
        if (now < m->m_uTick + kReorderTicks && !IAIEnvironment::MovingEntityIsWaiting(id))
            continue;
        ++handled;
        m->m_uTick = now;
        const int p = IAIEnvironment::EntityPackedPosition(id);
        int x = p & 0xFFFF, y = static_cast<int16_t>(static_cast<uint32_t>(p) >> 16);
        // The sector is the one the geologist stands in. x and y are his position going in and the
        // scree coming out; without scree he is sent to the base.
        if (FindScree(x, y, IAIEnvironment::EntitySectorId(id)))
            IAIEnvironment::MovingEntitySendMoveCommand(id, x, y, true);
        else
            IAIEnvironment::MovingEntitySendMoveCommand(id, s.BaseX(), s.BaseY(), false);
    }
    return 0;
}
