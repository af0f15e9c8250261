/*
 * Manages the defence squads of a sector and derives its reports from the same survey. Execute
 * merges the cached goals into one list, matches the squads to it, creates at most one squad,
 * fills up small ones and may move one to another goal. Then it pairs priests with squads, tells
 * the attack agent the fighter strength and posts production wishes to the economy. The order
 * matters: the survey marks goals as protected and counts missing fighters, and the later steps
 * build on both. Breaking up an oversized squad ends the run early.
 */
#include "ai/AIAgentSquads.h"

#include <algorithm>
#include <climits>

#include "ai/AIConfigVars.h"
#include "ai/AIDefenceGoals.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayerEvaluation.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/RaceTypes.h"
#include "world/Alliances.h"

namespace {

constexpr uint32_t kGuardSettleTicks = 75;
constexpr int kMoveDistance = 100;
constexpr int kMaxPriestsPerForce = 2;
constexpr int kFreeForFastRuns = 11;

int Members(const CAITaskForce* tf)
{
    return tf ? std::max(0, tf->m_iMemberCount) : 0;
}

int Count(CAITaskForce* tf, int warriorType)
{
    return tf ? std::max(0, tf->NumberOfEntities(warriorType)) : 0;
}

// A squad counts as guarding only when it has held that status for more than 75 ticks, so one that
// has just arrived is not moved off again.
bool Guarding(const CAITaskForce* tf, uint32_t now)
{
    return tf->m_uStatus == AI_TASK_FORCE_STATUS_GUARDING && now - tf->m_uStatusTick > kGuardSettleTicks;
}

int GoalDistance(int a, int b)
{
    const int pa = IAIEnvironment::EntityPackedPosition(a), pb = IAIEnvironment::EntityPackedPosition(b);
    const int dx = (pa & 0xFFFF) - (pb & 0xFFFF);
    const int dy = static_cast<int16_t>(static_cast<uint32_t>(pa) >> 16) - static_cast<int16_t>(static_cast<uint32_t>(pb) >> 16);
    return IAIEnvironment::GridDistance(dx, dy);
}

// (strength + defence + r) AND 255 in 32-bit unsigned arithmetic: the
// smallest value enters unchanged and the sum wraps.
uint32_t Score(const CAIDefenceGoals::SGoal& g)
{
    // Each call takes one random draw. INT_MIN has a zero low byte and so adds nothing: with
    // INT_MIN, 40 and a draw of 230 the sum 270 wraps to 14.
    const uint32_t r = IAIEnvironment::NextRandomState() >> 16;
    return (static_cast<uint32_t>(g.m_iStrength) + static_cast<uint32_t>(g.m_iDefence) + r) & 255u;
}

} // namespace

// The wanted size grows with the number of squads: with settings of 10 and 2, three squads should
// have 16 fighters each.
int CAIAgentSquads::WantedSquadSize(int defenceSquads)
{
    return g_cAISquadMinFighters + defenceSquads * g_cAISquadMinExtraFighters;
}

// v is swordsmen minus twice the bowmen; a low value asks for swordsmen, a high one for bowmen. 10
// swordsmen and 20 bowmen give -30 and shares of 16 and 0; 20 and 8 give 4 and shares of 12 and
// 12.
void CAIAgentSquads::WeaponShares(int v, int& swordsmen, int& bowmen)
{
    if (v < -12) {
        swordsmen = 16;
        bowmen = 0;
    } else if (v <= -7) {
        swordsmen = 12;
        bowmen = 4;
    } else if (v <= 6) {
        swordsmen = 12;
        bowmen = 12;
    } else if (v <= 12) {
        swordsmen = 4;
        bowmen = 12;
    } else {
        swordsmen = 0;
        bowmen = 16;
    }
}

uint32_t CAIAgentSquads::Execute(uint32_t now, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForceGroup& group = s.TaskForceGroup();
    const int player = s.Player();

    // Goals.
    s.m_cDefenceInflu.DeleteInvalidGoals();
    s.m_cDefenceOwner.DeleteInvalidGoals();
    CAIDefenceGoals goals;
    // Cache entries count from 1, the merged goals from 0. INT_MIN fills the value that a cache
    // does not supply.
    for (int i = 1; i <= s.m_cDefenceInflu.Count(); ++i) {
        const CAIGoalCache::SEntry& e = s.m_cDefenceInflu.Entry(i);
        const CAIEntityInfoTower* tower = IAIEnvironment::EntityGetEntityInfoTower(e.m_iId);
        // A building without tower info has threat 0 and then needs a positive cache value to
        // become a goal.
        const int threat = tower ? tower->m_iEnemyValue : 0;
        if (threat > 0 || e.m_iValue > 0)
            goals.Insert(e.m_iId, INT_MIN, e.m_iValue, threat);
    }
    for (int i = 1; i <= s.m_cDefenceOwner.Count(); ++i) {
        const CAIGoalCache::SEntry& e = s.m_cDefenceOwner.Entry(i);
        goals.Insert(e.m_iId, e.m_iValue, INT_MIN, 0);
    }

    // Survey of the defence squads.
    const int T = WantedSquadSize(group.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE));
    // Indexed by warrior type minus 2: swordsmen, bowmen, special fighters, leaders. Only squads
    // with a listed goal are added.
    int sums[4] = {};
    int leaderless = 0, under = 0, missing = 0;
    CAITaskForce* largest = nullptr;
    for (CAITaskForce* tf = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); tf;) {
        // Read before the squad may be released below.
        CAITaskForce* next = tf->m_pNextInGroup;
        if (tf->m_iType == AI_TASK_FORCE_TYPE_SQUAD_DEFENCE) {
            // -1 stands for a squad without an entity goal as well as for one whose goal is no
            // longer listed.
            const int at = (tf->m_uFlags & CAITaskForce::FLAG_GOAL_IS_ENTITY) && tf->m_iGoal > 0 ? goals.Search(tf->m_iGoal) : -1;
            if (tf->IsEmpty()) {
                tf->Release();
            } else if (at >= 0) {
                goals.SetFlagBitsId(tf->m_iGoal, CAIDefenceGoals::kProtected);
                goals.Goal(at).m_pSquad = tf;
                for (int t = 0; t < 4; ++t)
                    sums[t] += Count(tf, 2 + t);
                if (Count(tf, 5) == 0)
                    ++leaderless;
                if (!largest || Members(tf) > Members(largest))
                    largest = tf;
                if (Members(tf) < T) {
                    ++under;
                    missing += T - Members(tf);
                }
            } else {
                // The goal is gone: the squad stops, and its fighters go to the reservoir before
                // the release.
                tf->NewCommand(AI_TASK_FORCE_CMD_STOP, 0, 0);
                s.MoveFightersToReservoir(tf);
                tf->Release();
            }
        }
        tf = next;
    }
    // Read after the survey, so that fighters of squads dissolved there count as free.
    const int RS = Members(s.Reservoir(2)), RB = Members(s.Reservoir(3));
    const int RX = Members(s.Reservoir(4)), RL = Members(s.Reservoir(5));
    const int freeFighters = RS + RB;

    int unprotected = 0, threatened = 0;
    for (int i = 0; i < goals.Count(); ++i)
        if (!(goals.Goal(i).m_uFlags & CAIDefenceGoals::kProtected)) {
            ++unprotected;
            if (goals.Goal(i).m_iThreat > 0)
                ++threatened;
        }

    // A squad far too big while a goal goes without one is broken up.
    if (freeFighters < T && unprotected > 0 && largest && Members(largest) > 2 * T) {
        // With T at 12 this needs a squad of at least 25 and fewer than 12 free fighters. The run
        // ends here with a delay of 5, and the freed men are distributed by a later run.
        s.MoveFightersToReservoir(largest);
        largest->Release();
        return Result(5, 0);
    }

    // At most one new squad a run.
    if (unprotected > 0) {
        const bool none = group.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE) == 0;
        // Shortages of existing squads come first: with T 12, 20 free and 9 missing, 11 remain and
        // no squad is created. The very first squad needs only one free fighter.
        const bool affordable = freeFighters - missing >= T || (none && freeFighters >= 1 && freeFighters - missing >= std::min(T, freeFighters));
        const int at = goals.NextUnprotectedGoalIdx(0);
        if (affordable && at >= 0)
            if (CAITaskForce* tf = group.CreateTaskForce(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE)) {
                CAIDefenceGoals::SGoal& g = goals.Goal(at);
                tf->NewCommand(AI_TASK_FORCE_CMD_DEFEND, g.m_uBuilding, 0);
                g.m_pSquad = tf;
                g.m_uFlags |= CAIDefenceGoals::kNewSquad;
                // The new squad is empty, so it is short of T fighters and takes part in the
                // topping up of this same run.
                missing += T;
                ++under;
            }
    }

    // Topping up.
    if (under > 0 && freeFighters >= 1) {
        // 9 missing, 20 free and 2 squads give 10 recruits each, before the cap. under is above 0
        // here, so the division is valid.
        int per = std::max(missing, freeFighters) / under;
        if (per != 0) {
            per = std::min<int>(per, g_cAISquadMaxRecruits);
            for (CAITaskForce* tf = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); tf; tf = tf->m_pNextInGroup) {
                if (tf->m_iType != AI_TASK_FORCE_TYPE_SQUAD_DEFENCE || Members(tf) >= T)
                    continue;
                const int goal = tf->m_iGoal;
                s.AutoRecruitFightersForSquad(tf, IAIEnvironment::EntityPackedPosition(goal), per);
                tf->NewCommand(AI_TASK_FORCE_CMD_DEFEND, goal, 0);
            }
        }
    }

    // Moving squads between goals.
    int source = -1, destination = -1;
    // Goals with either of the two low flag bits set are taken. The pointer is tested too, because
    // the squad is used directly.
    const auto hasSquad = [&](int i) { return (goals.Goal(i).m_uFlags & 3) != 0 && goals.Goal(i).m_pSquad; };
    const auto isFree = [&](int i) { return (goals.Goal(i).m_uFlags & 3) == 0; };
    // No unprotected goal is threatened: the settled squad with the lowest random score goes to
    // the free goal with the highest, if that lies closer than 100. This makes idle squads change
    // places from time to time.
    if (threatened == 0) {
        uint32_t lowest = UINT32_MAX;
        for (int i = 0; i < goals.Count(); ++i)
            if (hasSquad(i) && Guarding(goals.Goal(i).m_pSquad, now)) {
                const uint32_t score = Score(goals.Goal(i));
                if (score <= lowest) {
                    lowest = score;
                    source = i;
                }
            }
        if (source >= 0) {
            int64_t highest = -1;
            for (int i = 0; i < goals.Count(); ++i)
                if (isFree(i) && GoalDistance(goals.Goal(i).m_uBuilding, goals.Goal(source).m_uBuilding) < kMoveDistance) {
                    const uint32_t score = Score(goals.Goal(i));
                    if (static_cast<int64_t>(score) > highest) {
                        highest = score;
                        destination = i;
                    }
                }
        }
    } else {
        // Under threat the squad at the least threatened goal is the source, whatever its status,
        // and the free goal with the highest defence value the destination.
        int lowest = INT_MAX;
        for (int i = 0; i < goals.Count(); ++i)
            if (hasSquad(i) && goals.Goal(i).m_iThreat <= lowest) {
                lowest = goals.Goal(i).m_iThreat;
                source = i;
            }
        int highest = INT_MIN;
        bool any = false;
        // The any flag lets the first free goal be taken even when its defence value is INT_MIN,
        // which is not greater than the start value.
        for (int i = 0; i < goals.Count(); ++i)
            if (isFree(i) && (!any || goals.Goal(i).m_iDefence > highest)) {
                highest = goals.Goal(i).m_iDefence;
                destination = i;
                any = true;
            }
    }
    if (source >= 0 && destination >= 0 && source != destination) {
        CAITaskForce* squad = goals.Goal(source).m_pSquad;
        const bool mayMove = threatened > 0 ||
                             (squad->m_uStatus != AI_TASK_FORCE_STATUS_ON_THE_WAY &&
                              squad->m_uStatus != AI_TASK_FORCE_STATUS_GUARDING) ||
                             Guarding(squad, now);
        // The destination must be at least twice as threatened: 30 against 15 moves the squad, 29
        // does not. Two goals without threat pass as 0 against 0. The 64-bit product cannot
        // overflow.
        if (mayMove && static_cast<int64_t>(goals.Goal(destination).m_iThreat) >=
                           2 * static_cast<int64_t>(goals.Goal(source).m_iThreat))
            squad->NewCommand(AI_TASK_FORCE_CMD_DEFEND, goals.Goal(destination).m_uBuilding, 0);
    }

    // Priests in pairs, each pair escorting a defence squad.
    s.DeleteEmptyTaskForces(AI_TASK_FORCE_CLASS_PRIESTS);
    if (CAITaskForce* priests = s.Reservoir(kPriestWarriorType))
        for (CAIEntityInfo* m = priests->m_pFirstMember; m;) {
            CAIEntityInfo* next = m->m_pNext;
            CAITaskForce* into = nullptr;
            // Looks for a force with room for one more priest. Forces whose partner is not a
            // defence squad are left as they are.
            for (CAITaskForce* tf = group.FirstTaskForce(AI_TASK_FORCE_CLASS_PRIESTS); tf && !into; tf = tf->m_pNextInGroup)
                if (tf->m_iType == AI_TASK_FORCE_TYPE_PRIESTS && Members(tf) < kMaxPriestsPerForce &&
                    (!tf->m_pPartner || tf->m_pPartner->m_iType == AI_TASK_FORCE_TYPE_SQUAD_DEFENCE))
                    into = tf;
            if (!into)
                into = group.CreateTaskForce(AI_TASK_FORCE_TYPE_PRIESTS);
            // No force could be created; the remaining priests stay in the reservoir.
            if (!into)
                break;
            into->AddEntity(m, 0);
            m = next;
        }
    // The squad pointer is not set back for each priest force. Squads it has passed are of another
    // type or already have a partner, so one walk serves the whole list.
    CAITaskForce* squad = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD);
    for (CAITaskForce* p = group.FirstTaskForce(AI_TASK_FORCE_CLASS_PRIESTS); p; p = p->m_pNextInGroup) {
        if (p->m_pPartner)
            continue;
        while (squad && (squad->m_iType != AI_TASK_FORCE_TYPE_SQUAD_DEFENCE || squad->m_pPartner))
            squad = squad->m_pNextInGroup;
        if (!squad)
            break;
        p->SetAssociatedTaskForce(squad);
        p->NewCommand(AI_TASK_FORCE_CMD_ESCORT, -1, 0);
    }

    // Strength report.
    const int S = sums[0] + RS, B = sums[1] + RB, X = sums[2] + RX, L = sums[3] + RL;
    // The squad sums and the reservoir counts were both taken before the topping up, so a fighter
    // recruited in between is counted once.
    const int U = S + B + X + L;
    const CAIPlayerEvaluation& own = g_cAIPlayerEvaluations[player];
    // Scales the player's field value by the ratio of his field units to the fighters here: value
    // 50 with 120 units and 40 fighters gives 150. The product is formed in double to avoid
    // integer overflow.
    const int value = U < 1 ? 0 : static_cast<int>(static_cast<double>(own.m_iFieldValue) * own.m_iFieldUnits / U);
    s.m_cAttack.SetOwnFighterNumberAndValue(U, value);
    s.m_cOffenceDist.DeleteInvalidGoals();
    s.m_cOffenceInflu.DeleteInvalidGoals();
    s.m_cOffenceRes.DeleteInvalidGoals();

    // Production wishes.
    const int V = S - 2 * B;
    int swordShare = 0, bowShare = 0;
    WeaponShares(V, swordShare, bowShare);
    int special = 0;
    // The division rounds down: 20 swordsmen and 12 bowmen allow a wish while there are at most 3
    // special fighters. The wish is then 1 to 4.
    if (g_cAIPlayersScriptVars[player].m_iDifficultyLevel != AI_DIFFICULTY_LEVEL_EASY && S > 10 && X < (S + B) / 8)
        special = 1 + static_cast<int>((IAIEnvironment::NextRandomState() >> 16) & 3u);
    // Half of the squads without a leader, less the free leaders, capped at 2: 5 leaderless and 1
    // free give 2, 3 and 1 give 1.
    const int h = (leaderless - RL) / 2;
    const int leaders = h < 1 ? 0 : (h == 1 ? 1 : 2);
    if (S > 15 && B > 10 && V >= -30 && V <= 30) {
        const int absolute = g_cAIPlayersScriptVars.Var(player, AI_VAR_SOLDIER_LIMIT_ABSOLUTE);
        const int relative = g_cAIPlayersScriptVars.Var(player, AI_VAR_SOLDIER_LIMIT_RELATIVE);
        // Above the absolute limit production stops, unless a relative limit is set and not
        // exceeded either. With limits of 100 and 80 percent and an enemy sum of 200, 150 fighters
        // go on and 161 stop. Leaders are still ordered.
        bool stop = absolute > 0 && U > absolute;
        if (stop && relative > 0) {
            int64_t enemies = 0;
            const uint32_t mask = CAlliances::EnemyMaskOf(player);
            for (int p = 1; p <= 8; ++p)
                if (mask & (1u << (p - 1)))
                    enemies += static_cast<int64_t>(g_cAIPlayerEvaluations[p].m_iWeapons) + g_cAIPlayerEvaluations[p].m_iFieldUnits;
            stop = !(U <= enemies * relative / 100);
        }
        if (stop)
            swordShare = bowShare = special = 0;
    }
    if (s.PlayerAI()->Race() == kMedicsRace) {
        // The special fighters of the Romans are medics, ordered at the barracks.
        swordShare += special;
        // Written on each run for this race, also as 0, so an earlier wish does not linger.
        // Clearing special keeps the medics out of the event below, where they already count as
        // swords.
        s.m_cRecruitment.m_iMedicCount = special;
        special = 0;
    }
    // Each argument carries two numbers, the second in the high half: shares of 12 and 4 are sent
    // as 262156.
    s.PostAIEventToAllEcoSectorAIs(30, swordShare + bowShare * 65536, special + leaders * 65536, 0);
    // The reservoirs are read again, as topping up may have emptied them. With 11 or more fighters
    // still free the next run comes after a delay of 10.
    return Members(s.Reservoir(2)) + Members(s.Reservoir(3)) < kFreeForFastRuns ? 0 : Result(10, 0);
}
