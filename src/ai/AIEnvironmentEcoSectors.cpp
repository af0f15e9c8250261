// The AI environment's eco-sectors, production orders, mana and the map
// evaluations around a position.
#include "ai/IAIEnvironment.h"

#include "Pathing/Tiles.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Net/INetworkEngine.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Magic.h"
#include "world/Alliances.h"
#include "world/ITiling.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kAnyHomlingType = 61;
constexpr int kCarrierType = 1;
// A dark temple sets its order to the count above this instead of adding.
constexpr int kDarkTempleSetOrder = 10000;
// Elements along one side of a square. With 64 squares per axis the grid reaches coordinate 1023,
// which falls in square 63.
constexpr int kSquareSide = 16;
constexpr int kSquares = 64;

// The range test comes before the manager is asked, so callers may pass any id and need only check
// for null.
const CEcoSector* SectorOf(int id)
{
    return id >= 0 && id < CEcoSectorMgr::kSlots ? g_cESMgr.GetEcoSector(id) : nullptr;
}

// Gives 0 when there is no tiling or no such sector, and callers treat every value up to 0 as no
// position.
int ReferencePosition(int id)
{
    return g_pTiling && SectorOf(id) ? g_pTiling->EcoSectorPackedPosition(id) : 0;
}

void SendProduction(int player, int buildingId, int type, uint32_t count)
{
    if (!g_pNetworkEngine)
        return;
    // Type in the low 16 bits, building id in the high 16: type 61 for building 5 becomes
    // 0x0005003D. The mask keeps a negative type from overwriting the building.
    const uint32_t p = (static_cast<uint32_t>(type) & 0xFFFFu) | static_cast<uint32_t>(buildingId) << 16;
    g_pNetworkEngine->SendNetMessage(
        CEvn_Logic(EventType::kCmdUnitProduction, p, count, static_cast<uint8_t>(player), nullptr, 0));
}

// Visits the squares of the 5 x 5 block around (x, y) inside the grid of
// squares with their ring (0 centre, 1, 2).
template <class Visit>
void ForBlock(int x, int y, Visit visit)
{
    // Position (40, 20) lies in square (2, 1). The block then spans rows -1 to 3, row -1 is
    // skipped, and 20 of the 25 squares are visited.
    const int cx = x / kSquareSide, cy = y / kSquareSide;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int sx = cx + dx, sy = cy + dy;
            if (sx < 0 || sy < 0 || sx >= kSquares || sy >= kSquares)
                continue;
            // The ring is the larger of the two offsets without sign, so dx -2 with dy 1 is ring
            // 2.
            const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            visit(sx, sy, ax > ay ? ax : ay);
        }
}

} // namespace

bool IAIEnvironment::EcoSectorCheckId(int id)
{
    return SectorOf(id) != nullptr;
}

// An id names only a slot, which a different eco sector may fill later. Comparing the serial as
// well detects that.
bool IAIEnvironment::EcoSectorCheckId(int id, uint32_t uniqueId)
{
    const CEcoSector* s = SectorOf(id);
    return s && static_cast<uint32_t>(s->m_iSerial) == uniqueId;
}

uint32_t IAIEnvironment::EcoSectorGetUniqueId(int id)
{
    const CEcoSector* s = SectorOf(id);
    return s ? static_cast<uint32_t>(s->m_iSerial) : 0;
}

int IAIEnvironment::EcoSectorOwnerId(int id)
{
    const CEcoSector* s = SectorOf(id);
    return s ? s->m_uPlayer : 0;
}

int IAIEnvironment::EcoSectorNumberOfPossibleCarriers(int id)
{
    const CEcoSector* s = SectorOf(id);
    return s ? s->NrOfHomling(kCarrierType) : 0;
}

// On failure both coordinates are set to 0, so whatever the caller passed in is lost.
int IAIEnvironment::EcoSectorGetPosition(int id, int& x, int& y)
{
    const int packed = ReferencePosition(id);
    if (packed <= 0) {
        x = y = 0;
        return 0;
    }
    x = Y16X16::X(packed);
    y = Y16X16::Y(packed);
    return 1;
}

int IAIEnvironment::EcoSectorGetSectorId(int id)
{
    const int packed = ReferencePosition(id);
    if (packed <= 0)
        return 0;
    const int x = Y16X16::X(packed), y = Y16X16::Y(packed);
    return g_cWorld.IsOnMap(x, y) ? CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y)) : 0;
}

// Start with a negative previous and feed each result back in until 0 comes. If eco sectors 3 and
// 7 lie in the sector, -1 gives 3, 3 gives 7 and 7 gives 0.
int IAIEnvironment::EcoSectorGetNextEcoSectorInSector(int sector, int previous)
{
    const int highest = g_cESMgr.m_iHighestId < CEcoSectorMgr::kSlots ? g_cESMgr.m_iHighestId : CEcoSectorMgr::kSlots - 1;
    // 0 is the end mark of the walk, so passing it back in does not start over.
    if (previous == 0 || previous >= highest)
        return 0;
    for (int id = previous < 0 ? 1 : previous + 1; id <= highest; ++id)
        if (SectorOf(id) && EcoSectorGetSectorId(id) == sector)
            return id;
    return 0;
}

void IAIEnvironment::EventSendHomlingProductionMsg(int player, int buildingId, int type, int count)
{
    if (type == -1)
        type = kAnyHomlingType;
    // The first clears the order, the second sets it.
    SendProduction(player, buildingId, type, 0);
    // A count of 0 or less stops after the clearing message and so cancels the order.
    if (count > 0)
        SendProduction(player, buildingId, type, static_cast<uint32_t>(count));
}

void IAIEnvironment::EventSendDarkTribeProductionMsg(int player, int buildingId, int type, int count)
{
    // One message is enough, because the count replaces the order: 5 goes out as 10005. A type of
    // -1 is not translated here.
    SendProduction(player, buildingId, type, static_cast<uint32_t>(count) + kDarkTempleSetOrder);
}

void IAIEnvironment::MagicDecreaseMana(int player, int amount)
{
    CMagic::DecreaseMana(player, amount);
}

void IAIEnvironment::MagicIncreaseMana(int player, int amount)
{
    CMagic::IncreaseMana(player, amount);
}

int IAIEnvironment::MagicCurrentManaAmount(int player)
{
    return CMagic::GetCurrentManaAmount(player);
}

void IAIEnvironment::EvaluateOwnerMap(int player, int x, int y, SAIEvalOwnerResults& result)
{
    result = SAIEvalOwnerResults{};
    // Player 1 owns bit 0 and player 8 bit 7. Any other number gets an empty mask, so no square
    // counts as its own.
    const uint32_t own = player >= 1 && player <= 8 ? 1u << (player - 1) : 0;
    const uint32_t enemies = CAlliances::EnemyMaskOf(player);
    ForBlock(x, y, [&](int sx, int sy, int ring) {
        const uint32_t bits = COwnerMap::Square(sx, sy)[0];
        const bool mine = (bits & own) != 0, theirs = (bits & enemies) != 0;
        if (ring == 0) {
            result.m_iOwnCenter += mine;
            result.m_iEnemyCenter += theirs;
        } else if (ring == 1) {
            result.m_iOwnRing1 += mine;
            result.m_iEnemyRing1 += theirs;
        } else {
            result.m_iOwnRing2 += mine;
            result.m_iEnemyRing2 += theirs;
        }
    });
    // The centre outweighs both rings together, whose 8 and 16 squares add at most 32 + 16 = 48.
    // Centre, three squares of ring 1 and five of ring 2 score 64 + 12 + 5 = 81.
    result.m_iOwnScore = result.m_iOwnCenter * 64 + result.m_iOwnRing1 * 4 + result.m_iOwnRing2;
    result.m_iEnemyScore = result.m_iEnemyCenter * 64 + result.m_iEnemyRing1 * 4 + result.m_iEnemyRing2;
}

void IAIEnvironment::EvaluateInfluenceMap(int player, int x, int y, SAIEvalInfluResults& result)
{
    result = SAIEvalInfluResults{};
    const int team = CAlliances::TeamOf(player);
    ForBlock(x, y, [&](int sx, int sy, int) {
        const uint16_t* v = CInfluMap::Square(sx, sy);
        // Without a valid team nothing counts as own and the whole of v[0] goes to the others.
        // With v[0] at 50 and the team's entry at 20, the square adds 20 and 30. Distance from the
        // centre plays no part.
        const int mine = team >= 1 && team <= 8 ? v[team] : 0;
        result.m_iOwnTeam += mine;
        result.m_iOther += v[0] - mine;
    });
}
