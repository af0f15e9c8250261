/*
 * Keeps the hunters of a sector on their intruders and returns those without work. Execute first
 * checks the intruder each hunter is linked to, then lets HuntIntruders hand out new ones for
 * three types, and last sends unlinked hunters to a tower or the base and into the reservoir. The
 * link in the entity info, 0 for idle, is the state both methods share. The release step relies on
 * the idle and assigned counts of the two steps before it.
 */
#include "ai/AIAgentIntruderCombat.h"

#include "ai/AINormalSectorAI.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/ScannerResults.h"

namespace {

constexpr int kFar = 16384;
constexpr int kIdleReach = 40;
constexpr int kBorrowReach = 39;
constexpr int kCloseEnough = 30;
constexpr int kMaxHunters = 9;
constexpr int kMinSquadToLend = 5;
constexpr int kSwordsmenLooked = 5;
constexpr int kTowerRadius = 32;

// x is the low half and y the signed high half: 0x00050010 gives x 16, y 5.
void Position(int id, int& x, int& y)
{
    const int p = IAIEnvironment::EntityPackedPosition(id);
    x = p & 0xFFFF;
    y = static_cast<int16_t>(static_cast<uint32_t>(p) >> 16);
}

int Distance(int a, int x, int y)
{
    int ax = 0, ay = 0;
    Position(a, ax, ay);
    return IAIEnvironment::GridDistance(ax - x, ay - y);
}

} // namespace

// The index advances before use, so from 0 the first run hunts 48, 49 and 47, the next 50, 45 and
// 46.
const int CAIAgentIntruderCombat::s_iIntruderTypes[kIntruderTypes] = {46, 48, 49, 47, 50, 45};

int CAIAgentIntruderCombat::HuntIntruders(int type)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForce& hunters = s.Extra(CAINormalSectorAI::HUNTERS);
    const int player = s.Player();
    int assigned = 0;
    CAIEnemyHomlingInSectorIterator it(player, type, s.Sector());
    for (int intruder = 0; it.NextEnemyHomling(intruder);) {
        int ix = 0, iy = 0;
        Position(intruder, ix, iy);
        if (CScanner::IsNearMyLand(player, ix, iy) < 0)
            continue;
        int chosen = 0, idle = 0, idleDistance = kFar;
        bool counted = false;
        // A hunter already linked to this intruder ends the search, so no second one is sent;
        // otherwise the nearest idle hunter is remembered.
        for (CAIEntityInfo* m = hunters.m_pFirstMember; m && !chosen; m = m->m_pNext) {
            if (m->m_uLink == intruder) {
                chosen = m->m_uEntity;
            } else if (m->m_uLink == 0) {
                const int d = Distance(m->m_uEntity, ix, iy);
                if (d < idleDistance) {
                    idleDistance = d;
                    idle = m->m_uEntity;
                }
            }
        }
        if (!chosen && idle && idleDistance < kIdleReach) {
            chosen = idle;
            counted = true;
        }
        // Lending stops once the group has ten hunters, as nine still pass this test.
        if (!chosen) {
            // A swordsman lent by a defence squad of more than five.
            if (hunters.m_iMemberCount > kMaxHunters ||
                s.TaskForceGroup().NumberOfTaskForcesOfClass(AI_TASK_FORCE_CLASS_SQUAD) == 0)
                continue;
            // The squads are searched until a man within 39 is found. Failing that, the nearest
            // one seen is lent, even from farther away.
            int best = kFar, lent = 0;
            for (CAITaskForce* tf = s.TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD);
                 tf && !(lent && best <= kBorrowReach); tf = tf->m_pNextInGroup) {
                if (tf->m_iType != AI_TASK_FORCE_TYPE_SQUAD_DEFENCE || tf->m_iMemberCount <= kMinSquadToLend)
                    continue;
                int looked = 0;
                for (CAIEntityInfo* m = tf->m_pFirstMember; m; m = m->m_pNext) {
                    if (IAIEnvironment::EntityWarriorType(m->m_uEntity) != 2)
                        continue;
                    const int d = Distance(m->m_uEntity, ix, iy);
                    if (d < best) {
                        best = d;
                        lent = m->m_uEntity;
                    }
                    // At most five swordsmen of a squad are measured, fewer when one is closer
                    // than 30.
                    if (++looked >= kSwordsmenLooked || d < kCloseEnough)
                        break;
                }
            }
            if (!lent)
                continue;
            hunters.AddEntity(lent, AI_TASK_FORCE_ADD_FRONT);
            chosen = lent;
        }
        CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(chosen, false);
        if (!info)
            continue;
        info->m_uLink = static_cast<uint16_t>(intruder);
        IAIEnvironment::MovingEntitySendMoveCommand(chosen, ix, iy, true);
        // Only hunters that were idle count, not lent men or renewed orders, because Execute
        // compares the sum with its own idle count.
        if (counted)
            ++assigned;
    }
    return assigned;
}

uint32_t CAIAgentIntruderCombat::Execute(uint32_t, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForce& hunters = s.Extra(CAINormalSectorAI::HUNTERS);
    const int player = s.Player();
    int idle = 0;
    // Walks from the last member to the first: idle hunters are moved to the end, behind the walk,
    // and are not met twice. The previous member is read before the move changes the links.
    for (CAIEntityInfo* m = hunters.m_pLastMember; m;) {
        CAIEntityInfo* previous = m->m_pPrevious;
        const int intruder = m->m_uLink;
        int ix = 0, iy = 0;
        if (intruder)
            Position(intruder, ix, iy);
        if (intruder == 0 || !IAIEnvironment::EntityIsAlive(intruder) || CScanner::IsNearMyLand(player, ix, iy) < 0) {
            m->m_uLink = 0;
            ++idle;
            hunters.AddEntity(m, AI_TASK_FORCE_ADD_END);
        } else {
            // The order is renewed with the current position, as the intruder may have walked on.
            IAIEnvironment::MovingEntitySendMoveCommand(m->m_uEntity, ix, iy, true);
        }
        m = previous;
    }
    int assigned = 0;
    for (int i = 0; i < 3; ++i) {
        m_iIntruderTypeIndex = (m_iIntruderTypeIndex + 1) % kIntruderTypes;
        assigned += HuntIntruders(s_iIntruderTypes[m_iIntruderTypeIndex]);
    }
    // With 3 idle and 2 assigned, one hunter is left over and goes home; with equal numbers the
    // loop is skipped.
    if (idle > assigned)
        for (CAIEntityInfo* m = hunters.m_pFirstMember; m;) {
            CAIEntityInfo* next = m->m_pNext;
            if (m->m_uLink == 0) {
                const int id = m->m_uEntity;
                int x = 0, y = 0;
                Position(id, x, y);
                SFindNearestResult tower;
                // The mask selects the player's own towers: player 3 gives bit value 4. Without a
                // tower in reach the sector base is the destination.
                CScanner::FindNearestTowerInSector(tower, x, y, kTowerRadius, 1 << (player - 1));
                int tx = s.BaseX(), ty = s.BaseY();
                if (tower.id > 0) {
                    const int e = IAIEnvironment::BuildingPackedEnsignPosition(tower.id);
                    tx = e & 0xFFFF;
                    ty = static_cast<int16_t>(static_cast<uint32_t>(e) >> 16);
                }
                IAIEnvironment::MovingEntitySendMoveCommand(id, tx, ty, false);
                s.AddEntityToReservoir(id, IAIEnvironment::EntityWarriorType(id));
            }
            m = next;
        }
    return 0;
}
