/*
 * Runs a sector's attacks as a state machine advanced by Execute: waiting, sneaking up, sneak-up
 * done, attacking, then waiting again. While waiting, script variables and random draws decide
 * whether to try; a try needs a target building and squads to send. Later runs check the target
 * again, turn the sneaking squads into attackers and redirect them until none is left attacking.
 * AttackNow enters the same sequence without the draws and the strength test. The draws use the
 * environment's shared random state, so their number and order matter beyond this agent.
 */
#include "ai/AIAgentAttack.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerEvaluation.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AIScheduler.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForceClassWalk.h"
#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/ScannerResults.h"
#include "world/Alliances.h"

namespace {

constexpr int kTowerRadius = 32;
// Ticks for which a squad on its way is left alone, before the random extra is added.
constexpr uint32_t kOnTheWayGrace = 185;
// Age in ticks at which an attack order is given again even though its goal is unchanged.
constexpr uint32_t kRetargetTicks = 1000;

// Callers shift the result down to use its high bits; a shift by 16 leaves 0 to 65535.
uint32_t Draw()
{
    return IAIEnvironment::NextRandomState();
}

} // namespace

// No draw here: a sector AI made for a load takes its state from the
// record, and a draw would move the loaded game's random state. A new
// sector AI resets the state (and draws) once it has its place.
CAIAgentAttack::CAIAgentAttack() : CAINormalSectorAgent("attack") {}

// Returns to WAITING, forgets the target and the fighter figures, and drops the chance to a single
// step. It draws once, so calling it moves the shared random state.
void CAIAgentAttack::ResetAttackState()
{
    m_iState = WAITING;
    m_iOwnFighterNumber = 0;
    m_iOwnFighterValue = 0;
    m_uChance = kChanceStep;
    m_iTarget = m_iTargetUniqueId = m_iTargetOwner = m_iTargetX = m_iTargetY = 0;
    // The next decision comes no earlier than 512 to 639 ticks from now.
    m_uNextDecisionTick = IAIEnvironment::m_uTickCounter + 512 + ((Draw() >> 16) & 0x7Fu);
}

bool CAIAgentAttack::IsTargetValid() const
{
    // The unique id tells the chosen building from a later entity that has the same id.
    if (!IAIEnvironment::EntityIsAliveAndHasGivenUniqueId(m_iTarget, static_cast<uint32_t>(m_iTargetUniqueId)))
        return false;
    const int player = m_pSectorAI->Player();
    // The present owner is looked up instead of using m_iTargetOwner, so a building that has
    // passed to our own team stops being a target.
    return CAlliances::TeamOf(IAIEnvironment::EntityOwnerId(m_iTarget)) != CAlliances::TeamOf(player);
}

// A positive player limits the search to that player; otherwise all but our allies qualify. The
// first suitable cache entry wins. Returns 1 with the five target fields filled, or 0 with all of
// them cleared.
int CAIAgentAttack::CheckStrengthAndFindAnyTarget(int player, int mode)
{
    m_iTarget = m_iTargetUniqueId = m_iTargetOwner = m_iTargetX = m_iTargetY = 0;
    if (mode >= PARTIAL && m_iOwnFighterNumber < kMinFighters)
        return 0;
    const int me = m_pSectorAI->Player();
    // A set bit means that owner is skipped. Player 3 gives ~4, which leaves only bit 2 open.
    uint32_t excluded = player > 0 ? ~(1u << (player - 1)) : CAlliances::AllyMaskOf(me);
    int64_t limit = m_iOwnFighterValue;
    if (mode >= PARTIAL) {
        const int threshold = g_cAIPlayersScriptVars.Var(
            me, mode == PARTIAL ? AI_VAR_ATTACK_THRESHOLD_PARTIAL : AI_VAR_ATTACK_THRESHOLD_TOTAL);
        // The threshold is a percentage: an own value of 600 with threshold 150 gives a limit of
        // 400, and an enemy must stay below it. At zero or less the limit remains our own value.
        if (threshold > 0)
            limit = static_cast<int64_t>(m_iOwnFighterValue) * 100 / threshold;
    }
    const CAIGoalCache& cache = m_pSectorAI->m_cOffenceInflu;
    for (int i = 1; i <= cache.Count(); ++i) {
        const CAIGoalCache::SEntry& e = cache.Entry(i);
        if (!IAIEnvironment::EntityIsAliveAndHasGivenUniqueId(e.m_iId, static_cast<uint32_t>(e.m_iUniqueId)))
            continue;
        const int owner = IAIEnvironment::EntityOwnerId(e.m_iId);
        // Owners outside 1 to 8 would break the shift and the index into the evaluations below.
        if (owner < 1 || owner > 8)
            continue;
        const uint32_t bit = 1u << (owner - 1);
        if (excluded & bit)
            continue;
        if (mode >= PARTIAL && g_cAIPlayerEvaluations[owner].m_iFieldValue >= limit) {
            // Too strong: none of his buildings is looked at again.
            excluded |= bit;
            continue;
        }
        const int position = IAIEnvironment::BuildingPackedEnsignPosition(e.m_iId);
        if (e.m_iUniqueId > 0 && position > 0) {
            m_iTarget = e.m_iId;
            m_iTargetUniqueId = e.m_iUniqueId;
            m_iTargetOwner = owner;
            // The position holds x in the low and y in the high 16 bits: 0x00200010 is x 16, y 32.
            // OrderSquadsToSneakUpPosition packs them together again.
            m_iTargetX = position & 0xFFFF;
            m_iTargetY = static_cast<int>(static_cast<uint32_t>(position) >> 16);
            return 1;
        }
        m_iTarget = m_iTargetUniqueId = m_iTargetOwner = m_iTargetX = m_iTargetY = 0;
    }
    return 0;
}

// A positive count is the most squads to send, 0 sends as many as the limits allow, and a negative
// count is the number to keep back. Returns 1 if at least one squad got the order.
int CAIAgentAttack::OrderSquadsToSneakUpPosition(int squads)
{
    const int position = static_cast<int>(static_cast<uint32_t>(m_iTargetX) + (static_cast<uint32_t>(m_iTargetY) << 16));
    if (position <= 0)
        return 0;
    CAITaskForceGroup& group = m_pSectorAI->TaskForceGroup();
    const int d = group.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
    // 1 + d / 5 squads always stay.
    int limit = d - 1 - d / 5;
    // With d = 10 the limit starts at 7: squads = 3 lowers it to 3, 0 leaves 7, and -4 gives 6. A
    // value of -1 would allow 9, so 7 stands.
    if (squads >= 1) {
        if (squads < limit)
            limit = squads;
    } else if (squads < 0 && d + squads <= limit) {
        limit = d + squads;
    }
    if (limit < 1)
        return 0;
    limit = std::min(limit, kMaxSquads);
    struct SCandidate {
        int swordsmen;
        CAITaskForce* squad;
    };
    // Candidates are collected before any order is given, so no squad changes its type during the
    // walk. The heap then yields those with the most swordsmen first.
    std::vector<SCandidate> heap;
    for (CAITaskForceClassWalk walk(group, AI_TASK_FORCE_CLASS_SQUAD); walk.NextTaskForce();) {
        CAITaskForce* tf = walk.Current();
        const int swordsmen = tf->NumberOfEntities(2);
        if (tf->m_iType == AI_TASK_FORCE_TYPE_SQUAD_DEFENCE && swordsmen > 0)
            heap.push_back({swordsmen, tf});
    }
    const auto less = [](const SCandidate& a, const SCandidate& b) { return a.swordsmen < b.swordsmen; };
    std::make_heap(heap.begin(), heap.end(), less);
    int ordered = 0;
    while (ordered < limit && !heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), less);
        CAITaskForce* tf = heap.back().squad;
        heap.pop_back();
        tf->ChangeType(AI_TASK_FORCE_TYPE_SQUAD_ATTACK);
        tf->NewCommand(AI_TASK_FORCE_CMD_SNEAK_UP, position, 0);
        ++ordered;
    }
    return ordered > 0 ? 1 : 0;
}

// Counts the squads under a sneak-up order, and reports through onTheWay whether at least one of
// them is still travelling.
int CAIAgentAttack::SneakingSquads(bool& onTheWay) const
{
    onTheWay = false;
    int n = 0;
    for (CAITaskForceClassWalk walk(m_pSectorAI->TaskForceGroup(), AI_TASK_FORCE_CLASS_SQUAD); walk.NextTaskForce();) {
        const CAITaskForce* tf = walk.Current();
        if (tf->Command() != AI_TASK_FORCE_CMD_SNEAK_UP)
            continue;
        ++n;
        onTheWay = onTheWay || tf->m_uStatus == AI_TASK_FORCE_STATUS_ON_THE_WAY;
    }
    return n;
}

// Gives each attacking squad a goal or sends it home, and returns how many go on attacking.
// Execute ends the attack when this is 0.
int CAIAgentAttack::CheckSquadTargets()
{
    const uint32_t now = IAIEnvironment::m_uTickCounter;
    const int enemies = static_cast<int>(m_pSectorAI->EnemyMask());
    int attacking = 0;
    for (CAITaskForceClassWalk walk(m_pSectorAI->TaskForceGroup(), AI_TASK_FORCE_CLASS_SQUAD); walk.NextTaskForce();) {
        CAITaskForce* tf = walk.Current();
        if (tf->Command() != AI_TASK_FORCE_CMD_ATTACK)
            continue;
        // A squad without swordsmen cannot continue; it goes home and is not counted.
        if (tf->NumberOfEntities(2) <= 0) {
            m_pSectorAI->MoveSquadHome(tf);
            continue;
        }
        if (tf->m_uStatus == AI_TASK_FORCE_STATUS_ON_THE_WAY) {
            const uint32_t r = (Draw() >> 16) & 0x7Fu;
            // An order given at tick 1000 is left alone up to a tick between 1185 and 1312,
            // depending on the draw.
            if (now <= tf->m_uCommandTick + kOnTheWayGrace + r) {
                ++attacking;
                continue;
            }
        }
        int x = 0, y = 0;
        tf->GetPositionOfFirstEntity(x, y);
        SFindNearestResult nearest;
        CScanner::FindNearestTowerInSector(nearest, x, y, kTowerRadius, enemies);
        // An enemy tower near the squad takes precedence over the chosen building. If there is
        // neither, the squad goes home.
        const int candidate = nearest.id > 0 ? nearest.id : m_iTarget;
        if (candidate <= 0) {
            m_pSectorAI->MoveSquadHome(tf);
            continue;
        }
        ++attacking;
        // The order is repeated only for a new goal, changed members or an old command; otherwise
        // the running one is left undisturbed.
        if (tf->Command() != AI_TASK_FORCE_CMD_ATTACK || tf->m_iGoal != candidate ||
            (tf->m_uFlags & CAITaskForce::FLAG_MEMBERS_CHANGED) || tf->m_uCommandTick + kRetargetTicks <= now)
            tf->NewCommand(AI_TASK_FORCE_CMD_ATTACK, candidate, 0);
    }
    return attacking;
}

void CAIAgentAttack::OrderSquadsHome(int command)
{
    for (CAITaskForceClassWalk walk(m_pSectorAI->TaskForceGroup(), AI_TASK_FORCE_CLASS_SQUAD); walk.NextTaskForce();)
        if (walk.Current()->Command() == command)
            m_pSectorAI->MoveSquadHome(walk.Current());
}

void CAIAgentAttack::Abort()
{
    OrderSquadsHome(AI_TASK_FORCE_CMD_SNEAK_UP);
    ResetAttackState();
}

// Each failed try raises the chance by a step while it is below kChanceRaiseBelow, so an attack
// grows likelier with time. The next run is due in 512 or 768 ticks, and cost 0 asks for the
// default cost.
uint32_t CAIAgentAttack::FailDecision()
{
    if (m_uChance < kChanceRaiseBelow)
        m_uChance += kChanceStep;
    return Result(512 + 256 * ((Draw() >> 24) & 1u), 0);
}

// An answer of 0 asks for the default period and cost. At most one state change happens per run,
// so each new phase begins on a later run.
uint32_t CAIAgentAttack::Execute(uint32_t now, uint32_t)
{
    const int me = m_pSectorAI->Player();
    switch (m_iState) {
    case WAITING: {
        const int mode = g_cAIPlayersScriptVars.Var(me, AI_VAR_ATTACK_MODE);
        if (mode < 1)
            return 0;
        const uint32_t delay = static_cast<uint32_t>(g_cAIPlayersScriptVars.Var(me, AI_VAR_ATTACK_DELAY));
        // Both waits must be over: the tick set by the last reset, and the script's initial delay
        // in minutes of game time.
        if (now <= m_uNextDecisionTick || now <= delay * kTicksPerMinute)
            return 0;
        // The chance is a share of 65536, compared with a draw from 0 to 65535.
        if ((Draw() >> 16) >= m_uChance)
            return FailDecision();
        // Converts a percentage to the scale of the draw: 25 becomes 16384.
        const uint32_t partialChance =
            static_cast<uint32_t>(g_cAIPlayersScriptVars.Var(me, AI_VAR_ATTACK_CHANCE_PARTIAL)) * 65536u / 100u;
        const bool partial = (Draw() >> 16) < partialChance;
        // Mode 1 permits partial attacks only, so drawing a total one counts as a failed try and
        // raises the chance.
        if (!partial && mode == 1)
            return FailDecision();
        // Any enemy, each kind judged with its own threshold.
        if (CheckStrengthAndFindAnyTarget(0, partial ? PARTIAL : TOTAL) && OrderSquadsToSneakUpPosition(partial ? 1 : 0)) {
            // Reached only when a target was found and at least one squad was sent. A partial
            // attack asks for one squad, a total one for as many as the limits allow.
            m_iState = SNEAKING_UP;
            return 0;
        }
        return FailDecision();
    }
    case SNEAKING_UP:
    case SNEAK_UP_DONE: {
        // A lost target is replaced by another building of the same owner, without judging
        // strength again. The owner is passed by value, so clearing the target fields inside the
        // search does not disturb it.
        if (!IsTargetValid())
            CheckStrengthAndFindAnyTarget(m_iTargetOwner, NO_STRENGTH_TEST);
        if (IsTargetValid()) {
            if (m_iState == SNEAKING_UP) {
                bool onTheWay = false;
                const int n = SneakingSquads(onTheWay);
                // The attack waits for the slowest squad: one still travelling holds back all the
                // others.
                if (onTheWay)
                    return 0;
                if (n > 0) {
                    m_iState = SNEAK_UP_DONE;
                    return 0;
                }
            } else {
                int n = 0;
                for (CAITaskForceClassWalk walk(m_pSectorAI->TaskForceGroup(), AI_TASK_FORCE_CLASS_SQUAD);
                     walk.NextTaskForce();)
                    if (walk.Current()->Command() == AI_TASK_FORCE_CMD_SNEAK_UP) {
                        walk.Current()->NewCommand(AI_TASK_FORCE_CMD_ATTACK, m_iTarget, 0);
                        ++n;
                    }
                if (n > 0) {
                    m_iState = ATTACKING;
                    return 0;
                }
            }
        }
        // Reached when no target could be found or no sneaking squad is left.
        Abort();
        return 0;
    }
    case ATTACKING:
        // If an earlier search found nothing, the stored owner is 0 and this one covers any enemy.
        if (!IsTargetValid())
            CheckStrengthAndFindAnyTarget(m_iTargetOwner, NO_STRENGTH_TEST);
        if (CheckSquadTargets() >= 1)
            return 0;
        OrderSquadsHome(AI_TASK_FORCE_CMD_ATTACK);
        ResetAttackState();
        return 0;
    default:
        // An unknown state falls back to WAITING, so the agent cannot get stuck in it.
        ResetAttackState();
        return 0;
    }
}

// Starts an attack on request: player 0 means any enemy, and squads has the meaning it has in
// OrderSquadsToSneakUpPosition. Returns 0 when an attack is already under way, when the player is
// no valid enemy, or when there is no target or squad.
int CAIAgentAttack::AttackNow(int player, int squads)
{
    const int me = m_pSectorAI->Player();
    if (player != 0) {
        if (player < 1 || player > 8)
            return 0;
        const int team = CAlliances::TeamOf(player);
        if (team <= 0 || team == CAlliances::TeamOf(me))
            return 0;
    }
    // The order of the tests matters: squads are sent to the position that the search has just
    // stored.
    if (m_iState != WAITING || !CheckStrengthAndFindAnyTarget(player, NO_STRENGTH_TEST) ||
        !OrderSquadsToSneakUpPosition(squads))
        return 0;
    m_iState = SNEAKING_UP;
    if (Scheduler())
        Scheduler()->UpdateAgentScheduleTime(this, 0);
    return 1;
}

void CAIAgentAttack::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    // The base record, which carries the due tick, is nested inside this one; Load reads it at the
    // same place.
    CAIAgent::Save(chunk);
    chunk.SaveSignature(kInnerSignature);
    // The order of these words is the record's format, and Load must read them in the same order.
    // Signed values travel as their unsigned bit patterns and are cast back there.
    const uint32_t words[10] = {static_cast<uint32_t>(m_iState),           static_cast<uint32_t>(m_iOwnFighterNumber),
                                static_cast<uint32_t>(m_iOwnFighterValue),  m_uNextDecisionTick,
                                m_uChance,                                  static_cast<uint32_t>(m_iTarget),
                                static_cast<uint32_t>(m_iTargetUniqueId),   static_cast<uint32_t>(m_iTargetOwner),
                                static_cast<uint32_t>(m_iTargetX),          static_cast<uint32_t>(m_iTargetY)};
    for (uint32_t w : words)
        chunk.SaveUnsigned32(w);
    chunk.SaveSignature(kEndSignature);
}

void CAIAgentAttack::Load(IJ6Chunk& chunk)
{
    // Every field comes from the record: nothing is drawn.
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    CAIAgent::Load(chunk);
    chunk.LoadSignature(kInnerSignature);
    m_iState = static_cast<int32_t>(chunk.LoadUnsigned32(WAITING, SNEAK_UP_DONE));
    m_iOwnFighterNumber = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iOwnFighterValue = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_uNextDecisionTick = chunk.LoadUnsigned32();
    m_uChance = chunk.LoadUnsigned32();
    m_iTarget = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iTargetUniqueId = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iTargetOwner = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iTargetX = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iTargetY = static_cast<int32_t>(chunk.LoadUnsigned32());
    chunk.LoadSignature(kEndSignature);
}
