/*
 * Holds the agents that run a dark tribe sector AI: they order units, form them into groups, move
 * gardeners and shamans, add mushroom farms and carry out shaman attacks. Ordered units are picked
 * up by the squad manager, pass through a reservoir per warrior type into task forces, and squads
 * are then paired with gardener or shaman groups as escorts. The agents share the sector AI's task
 * force group and coordinate through the command each task force carries; the shaman agent, for
 * instance, leaves sneaking and attacking groups to the attack agent. Gardener and farm agents get
 * their places from the economy AI.
 */
#include "ai/AIDarkTribeAgents.h"

#include <algorithm>

#include "ai/AIConfigVars.h"
#include "ai/AIDarkTribe.h"
#include "ai/AIDarkTribeSectorAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AIScheduler.h"
#include "ai/AIShaman.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForceClassWalk.h"
#include "ai/IAIEnvironment.h"
#include "ai/OneHomlingTypeIterator.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/Alliances.h"
#include "world/Y16X16.h"

namespace {

// Two numberings for the same units: this line's values go into unit counts and production orders,
// the next line's select a reservoir of the sector AI. They are not interchangeable.
constexpr int kSwordsman = 29, kBowman = 32, kDarkGardener = 52, kShaman = 54;
constexpr int kWarriorSwordsman = 2, kWarriorBowman = 3, kWarriorShaman = 4, kWarriorGardener = 7;
constexpr int kMaxVisitedUnits = 9999;
constexpr int kMaxOrder = 10;
constexpr int kMaxSpecialistOrder = 5;

int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

// Bits from..from+count-1 of a fresh draw.
uint32_t Draw(int from, int count)
{
    // The shift binds tighter than the mask. A count of 9 gives 0 to 511, a count of 7 gives 0 to
    // 127.
    return IAIEnvironment::NextRandomState() >> from & ((1u << count) - 1u);
}

int Pack(int x, int y)
{
    return Y16X16::Pack(x, y);
}

int Distance(int a, int b)
{
    return IAIEnvironment::GridDistance(Y16X16::X(b) - Y16X16::X(a), Y16X16::Y(b) - Y16X16::Y(a));
}

int FirstMemberPosition(const CAITaskForce* tf, int& x, int& y)
{
    return tf->GetPositionOfFirstEntity(x, y);
}

// The smaller of two lines in F, then the cap; minus what exists, 0..5.
int SpecialistsToOrder(int fighters, int have, const CAIConfigInt& a1, const CAIConfigInt& a2, const CAIConfigInt& b1,
                       const CAIConfigInt& b2, const CAIConfigInt& cap)
{
    const int ca1 = Clamp(a1, -4096, 4096), ca2 = Clamp(a2, -4096, 4096);
    const int cb1 = Clamp(b1, -1024, 1024), cb2 = Clamp(b2, -1024, 1024);
    const int m = Clamp(cap, 0, 1024);
    const int limit = std::min(std::min(cb1 + ((ca1 * fighters) >> 8), cb2 + ((ca2 * fighters) >> 8)), m);
    return Clamp(limit - have, 0, kMaxSpecialistOrder);
}

} // namespace

int CAIDarkTribeSectorAgent::Player() const
{
    return m_pSectorAI ? m_pSectorAI->Player() : 0;
}

CAIAgentDarkTribeRecruitment::SOrders CAIAgentDarkTribeRecruitment::Orders(int player, int mana, int s0, int b0,
                                                                          int g0, int h0)
{
    // The fighter counts keep the struct's defaults unless the soldier limit allows an order;
    // Execute relies on that to tell no order from an order of zero.
    SOrders o;
    const int fighters = s0 + b0;
    const uint32_t flags = player >= 0 && player < CAIPlayersScriptVars::kRecords ? g_cAIPlayersScriptVars[player].m_uFlags : 0;
    // Specialists are ordered only once there are enough fighters, and each kind can be switched
    // off by a player flag.
    if (fighters >= Clamp(g_cAIDTFightersMin, 0, 1000)) {
        if (!(flags & kAIFlagNoDarkGardeners))
            o.gardeners = SpecialistsToOrder(fighters, g0, g_cAIDTGardenerMax1A256, g_cAIDTGardenerMax2A256,
                                             g_cAIDTGardenerMax1B, g_cAIDTGardenerMax2B, g_cAIDTGardenerMax);
        if (!(flags & kAIFlagNoShamans))
            o.shamans = SpecialistsToOrder(fighters, h0, g_cAIDTShamanMax1A256, g_cAIDTShamanMax2A256,
                                           g_cAIDTShamanMax1B, g_cAIDTShamanMax2B, g_cAIDTShamanMax);
    }
    const int r = Clamp(g_cAIDTBowmanToSwordsmanRatio256, 0, 4096);
    // Bowmen wanted for the present swordsmen, rounded. With ratio 128 and 20 swordsmen that is
    // 2688 / 256 = 10, so 6 bowmen lead to an order of 4 more. With 14 bowmen the swordsmen lag
    // instead: 14 * 256 / 128 - 20 = 8 are ordered.
    const int wanted = (r * s0 + 128) / 256;
    int s = 0, b = 0;
    if (wanted < b0)
        s = r == 0 ? 0 : Clamp((b0 * 256) / r - s0, 0, kMaxOrder);
    else
        b = Clamp(wanted - b0, 0, kMaxOrder);
    if (fighters < g_cAIPlayersScriptVars.Var(player, AI_VAR_SOLDIER_LIMIT_ABSOLUTE)) {
        // Plenty of mana adds fighters on top of the balance, after the clamp, so an order may
        // exceed kMaxOrder. At ratio 128 this means 4 more swordsmen and 160 * 4 / 256 = 2 more
        // bowmen.
        if (mana >= kExtraFightersMana) {
            s += 4;
            b += ((r + 32) * 4) / 256;
        }
        o.swordsmen = s;
        o.bowmen = b;
    }
    return o;
}

uint32_t CAIAgentDarkTribeRecruitment::Execute(uint32_t, uint32_t)
{
    const int player = Player();
    const int mana = IAIEnvironment::MagicCurrentManaAmount(player);
    // Below the minimum nothing is ordered, not even the cheapest correction of the fighter ratio.
    if (mana < kMinMana)
        return Result(0, 1);
    const SOrders o = Orders(player, mana, IAIEnvironment::HomlingGetNumberOfHomlings(player, kSwordsman),
                             IAIEnvironment::HomlingGetNumberOfHomlings(player, kBowman),
                             IAIEnvironment::HomlingGetNumberOfHomlings(player, kDarkGardener),
                             IAIEnvironment::HomlingGetNumberOfHomlings(player, kShaman));
    // All four kinds are ordered from the home building. The gardener and shaman messages go out
    // even with a count of zero.
    const int temple = m_pSectorAI->HomeBuilding();
    IAIEnvironment::EventSendDarkTribeProductionMsg(player, temple, kDarkGardener, o.gardeners);
    IAIEnvironment::EventSendDarkTribeProductionMsg(player, temple, kShaman, o.shamans);
    // Swordsmen and bowmen are set together in Orders, so testing one covers both.
    if (o.swordsmen >= 0) {
        IAIEnvironment::EventSendDarkTribeProductionMsg(player, temple, kSwordsman, o.swordsmen);
        IAIEnvironment::EventSendDarkTribeProductionMsg(player, temple, kBowman, o.bowmen);
    }
    return 0;
}

void CAIAgentDarkTribeSquadManager::CollectIdleUnits(int homlingType, int warriorType)
{
    CAITaskForce* reservoir = m_pSectorAI->Reservoir(warriorType);
    if (!reservoir)
        return;
    COneHomlingTypeIterator it;
    it.Init(Player(), homlingType);
    int visited = 0;
    // The visit count bounds the walk whatever the iterator returns.
    for (int id = it.FirstHomling(); id > 0 && visited < kMaxVisitedUnits; id = it.NextHomling(), ++visited) {
        const CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(id, false);
        // Idle means belonging to no task force; a unit without entity info counts as idle too.
        if (!info || !info->m_pTaskForce)
            reservoir->AddEntity(id, 0);
    }
}

void CAIAgentDarkTribeSquadManager::FillTaskForces(int warriorType, int taskForceClass, int type, int size)
{
    CAITaskForce* reservoir = m_pSectorAI->Reservoir(warriorType);
    if (!reservoir)
        return;
    CAITaskForceGroup& group = m_pSectorAI->TaskForceGroup();
    CAITaskForce* tf = group.FirstTaskForce(taskForceClass);
    // Ends when the reservoir is empty, so it depends on AddEntity taking the unit out of its old
    // task force. With size 3, no groups and 7 units, the result is groups of 3, 3 and 1.
    while (reservoir->m_pFirstMember) {
        // The pointer only moves forward: groups already passed are full or of another type, so
        // there is no need to start over for each unit.
        while (tf && (tf->m_iType != type || tf->m_iMemberCount >= size))
            tf = tf->m_pNextInGroup;
        if (!tf) {
            // New groups go to the front: fill the new one until full.
            tf = group.CreateTaskForce(type);
            if (!tf)
                return;
        }
        tf->AddEntity(reservoir->m_pFirstMember, 0);
    }
}

void CAIAgentDarkTribeSquadManager::PairSquads(int taskForceClass)
{
    CAITaskForceGroup& group = m_pSectorAI->TaskForceGroup();
    // Both walks go forward once, giving each free squad the next group without a partner. This
    // relies on SetAssociatedTaskForce marking the group as well, or the next squad would get the
    // same one.
    CAITaskForce* other = group.FirstTaskForce(taskForceClass);
    for (CAITaskForce* squad = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); squad; squad = squad->m_pNextInGroup) {
        if (squad->m_pPartner)
            continue;
        while (other && other->m_pPartner)
            other = other->m_pNextInGroup;
        if (!other)
            return;
        squad->SetAssociatedTaskForce(other);
        squad->NewCommand(AI_TASK_FORCE_CMD_ESCORT, -1, 0);
    }
}

uint32_t CAIAgentDarkTribeSquadManager::Execute(uint32_t now, uint32_t)
{
    // One unit type is collected per run, which spreads the walks over several runs; phases
    // without a case collect nothing. The steps after the switch run every time.
    switch (m_iPhase) {
    case 1: CollectIdleUnits(kSwordsman, kWarriorSwordsman); break;
    case 3: CollectIdleUnits(kBowman, kWarriorBowman); break;
    case 5: CollectIdleUnits(kDarkGardener, kWarriorGardener); break;
    case 6: CollectIdleUnits(kShaman, kWarriorShaman); break;
    default: break;
    }
    m_iPhase = (m_iPhase + 1) % kPhases;

    CAIDarkTribeSectorAI& sector = *m_pSectorAI;
    // Empty groups must be gone before the escort counts below, where they would call for squads
    // nobody needs.
    sector.DeleteEmptyTaskForces(AI_TASK_FORCE_CLASS_DARK_GARDENERS);
    FillTaskForces(kWarriorGardener, AI_TASK_FORCE_CLASS_DARK_GARDENERS, AI_TASK_FORCE_TYPE_DARK_GARDENERS, kGroupSize);
    sector.DeleteEmptyTaskForces(AI_TASK_FORCE_CLASS_SHAMANS);
    FillTaskForces(kWarriorShaman, AI_TASK_FORCE_CLASS_SHAMANS, AI_TASK_FORCE_TYPE_SHAMANS, kGroupSize);

    sector.DeleteEmptyTaskForces(AI_TASK_FORCE_CLASS_SQUAD);
    CAITaskForce* swords = sector.Reservoir(kWarriorSwordsman);
    CAITaskForce* bows = sector.Reservoir(kWarriorBowman);
    // A missing reservoir counts as holding no units.
    const int idle = (swords ? swords->m_iMemberCount : 0) + (bows ? bows->m_iMemberCount : 0);
    CAITaskForceGroup& group = sector.TaskForceGroup();
    if (idle >= 1) {
        const int squads = group.NumberOfTaskForcesOfClass(AI_TASK_FORCE_CLASS_SQUAD);
        CAITaskForce* smallest = nullptr;
        for (CAITaskForce* tf = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); tf; tf = tf->m_pNextInGroup)
            if (tf->m_iType == AI_TASK_FORCE_TYPE_SQUAD_RESERVOIR &&
                (!smallest || tf->m_iMemberCount < smallest->m_iMemberCount))
                smallest = tf;
        // Compares the groups that need an escort with the squads there are. With fewer groups
        // than squads, the smallest squad is strengthened; otherwise a new one is founded. Three
        // groups and three squads lead to a fourth squad, and the next run reinforces.
        const int escorted = group.NumberOfTaskForcesOfClass(AI_TASK_FORCE_CLASS_DARK_GARDENERS) +
                             group.NumberOfTaskForcesOfClass(AI_TASK_FORCE_CLASS_SHAMANS);
        if (escorted < squads) {
            int x = 0, y = 0;
            if (smallest && FirstMemberPosition(smallest, x, y)) {
                sector.RecruitFightersForSquad(smallest, Pack(x, y), kWarriorSwordsman, kSwordsmen);
                sector.RecruitFightersForSquad(smallest, Pack(x, y), kWarriorBowman, kBowmen);
            }
        } else if (CAITaskForce* squad = group.CreateTaskForce(AI_TASK_FORCE_TYPE_SQUAD_RESERVOIR)) {
            // A new squad has no members to take a position from, so recruiting starts at the home
            // position.
            sector.RecruitFightersForSquad(squad, sector.HomePosition(), kWarriorSwordsman, kSwordsmen);
            sector.RecruitFightersForSquad(squad, sector.HomePosition(), kWarriorBowman, kBowmen);
        }
    }
    // Stops pairing and moving squads, while the collecting and filling above have already been
    // done.
    if (g_cAIPlayersScriptVars[Player()].m_uFlags & kAIFlagIgnoreFighters)
        return 0;
    // Gardeners go first, so they get the free squads before the shamans when there are too few.
    PairSquads(AI_TASK_FORCE_CLASS_DARK_GARDENERS);
    PairSquads(AI_TASK_FORCE_CLASS_SHAMANS);
    for (CAITaskForce* squad = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); squad; squad = squad->m_pNextInGroup) {
        if (squad->m_pPartner)
            continue;
        // Drawn for every squad without a partner, even one that then stays where it is. A squad
        // moves on 500 to 1011 ticks after its last command.
        const uint32_t r = Draw(16, 9);
        int x = 0, y = 0;
        if (now < squad->m_uCommandTick + 500 + r || !FirstMemberPosition(squad, x, y))
            continue;
        // x and y go in as the squad's place and come back as the destination.
        if (sector.FindMushroomFarm(x, y, 15, 50))
            squad->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Pack(x, y), 0);
    }
    return 0;
}

void CAIAgentDarkTribeDarkGardeners::NewWorkPlace(CAITaskForce* group, uint32_t now, int x, int y)
{
    // Set before asking for work, so the assignment time is renewed even when there is none.
    // Clearing the flag keeps the same membership change from forcing another place next run.
    group->m_uUserTick = now;
    group->m_uFlags &= ~CAITaskForce::FLAG_MEMBERS_CHANGED;
    IAIDarkTribeEcoAI* eco = m_pSectorAI->EcoAI();
    // This takes the element off the economy AI's list, so two groups are not given the same
    // entry.
    const int work = eco ? eco->GetNextGardenerWorkPosition() : 0;
    if (work <= 0)
        return;
    int gx = Y16X16::X(work), gy = Y16X16::Y(work);
    // The green border element serves only to measure the distance; the command below names the
    // work element itself.
    IAIEnvironment::GetNearestGreenBorderElement(gx, gy, kGreenRings);
    const int d = IAIEnvironment::GridDistance(gx - x, gy - y);
    // Moves the start of the waiting periods into the future to allow for the walk: 40 elements
    // give now + 480. Up to 5 elements get no allowance.
    if (d > 5)
        group->m_uUserTick = now + 12u * static_cast<uint32_t>(d);
    group->NewCommand(AI_TASK_FORCE_CMD_WORK, work, 0);
}

uint32_t CAIAgentDarkTribeDarkGardeners::Execute(uint32_t now, uint32_t)
{
    CAITaskForceGroup& groups = m_pSectorAI->TaskForceGroup();
    for (CAITaskForce* tf = groups.FirstTaskForce(AI_TASK_FORCE_CLASS_DARK_GARDENERS); tf;) {
        // Fetched first, because tf must not be used after Release.
        CAITaskForce* next = tf->m_pNextInGroup;
        if (tf->IsEmpty()) {
            tf->Release();
            tf = next;
            continue;
        }
        int x = 0, y = 0;
        FirstMemberPosition(tf, x, y);
        // A group gets a new place when its members changed, it never had one, its time is up or
        // it is doing something else. The tick may lie ahead of now, so the tests add to it; an
        // unsigned now minus tick would wrap around.
        const bool renew = (tf->m_uFlags & CAITaskForce::FLAG_MEMBERS_CHANGED) || tf->m_uUserTick == 0 ||
                           now >= tf->m_uUserTick + kReassign || tf->Command() != AI_TASK_FORCE_CMD_WORK;
        if (renew) {
            NewWorkPlace(tf, now, x, y);
        } else if (now >= tf->m_uUserTick + kSettle && now >= tf->m_uCommandTick + kSettle) {
            // A settled group first looks for green border near its goal, then for an element
            // beside the goal, and only then takes a wholly new place. The first two leave
            // m_uUserTick alone, so the kReassign period keeps running from the last new place.
            int gx = Y16X16::X(tf->m_iGoal), gy = Y16X16::Y(tf->m_iGoal);
            if (IAIEnvironment::GetNearestGreenBorderElement(gx, gy, kGreenRings) != 0) {
                tf->NewCommand(AI_TASK_FORCE_CMD_WORK, Pack(gx, gy), 0);
            } else {
                IAIDarkTribeEcoAI* eco = m_pSectorAI->EcoAI();
                const int near = eco ? eco->GetNearGardenerWorkPosition(tf->m_iGoal) : 0;
                if (near <= 0) {
                    NewWorkPlace(tf, now, x, y);
                } else {
                    int nx = Y16X16::X(near), ny = Y16X16::Y(near);
                    IAIEnvironment::GetNearestGreenBorderElement(nx, ny, kGreenRings);
                    tf->NewCommand(AI_TASK_FORCE_CMD_WORK, Pack(nx, ny), 0);
                }
            }
        }
        tf = next;
    }
    return 0;
}

uint32_t CAIAgentDarkTribeShamans::Execute(uint32_t now, uint32_t)
{
    CAITaskForceGroup& groups = m_pSectorAI->TaskForceGroup();
    for (CAITaskForce* tf = groups.FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS); tf;) {
        CAITaskForce* next = tf->m_pNextInGroup;
        if (tf->IsEmpty()) {
            tf->Release();
            tf = next;
            continue;
        }
        const int command = tf->Command();
        // Sneaking up and attacking belong to the attack agent.
        bool move = command != AI_TASK_FORCE_CMD_SNEAK_UP && command != AI_TASK_FORCE_CMD_SHAMAN_GO_TO_2;
        // A group already on a go-to waits 200 to 711 ticks after its command, unless its members
        // changed. The number is drawn only for such groups.
        if (move && command == AI_TASK_FORCE_CMD_GO_TO && !(tf->m_uFlags & CAITaskForce::FLAG_MEMBERS_CHANGED))
            move = now >= tf->m_uCommandTick + 200 + Draw(16, 9);
        if (move) {
            // Cleared even if no farm is found, so the change counts for one attempt.
            tf->m_uFlags &= ~CAITaskForce::FLAG_MEMBERS_CHANGED;
            int x = 0, y = 0;
            if (FirstMemberPosition(tf, x, y) && m_pSectorAI->FindMushroomFarm(x, y, 15, 120))
                tf->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Pack(x, y), 0);
        }
        tf = next;
    }
    return 0;
}

uint32_t CAIAgentDarkTribeMushroomFarms::Execute(uint32_t now, uint32_t)
{
    const int player = Player();
    // Nothing is built at tick 0 or once the home building is gone.
    if (now == 0 || !IAIEnvironment::EntityIsAlive(m_pSectorAI->HomeBuilding()))
        return 0;
    const int farms =
        IAIEnvironment::BuildingGetNumberOfBuildings(player, CAIDarkTribe::kMushroomFarm, CBuildingMgr::BOTH);
    // The agent only adds to existing farms; without one it sleeps instead of founding the first.
    if (farms == 0)
        return Result(kNoFarmSleep, 0);
    const int perHour = g_cAIPlayersScriptVars.Var(player, AI_VAR_DT_MAX_FARMS_PER_HOUR);
    if (perHour > 0) {
        // The allowance grows with game time: base 5 and 4 per hour permit 5 + 6 = 11 farms after
        // one and a half hours. Multiplying before dividing keeps the part hours.
        const uint32_t limit =
            static_cast<uint32_t>(g_cAIPlayersScriptVars.Var(player, AI_VAR_DT_MAX_FARMS_BASE)) +
            now * static_cast<uint32_t>(perHour) / kTicksPerHour;
        // A computed limit of 0 does not hold building back, and neither does an hourly value of 0
        // or less.
        if (limit != 0 && static_cast<uint32_t>(farms) >= limit)
            return 0;
    }
    IAIDarkTribeEcoAI* eco = m_pSectorAI->EcoAI();
    // The order matters: InvokeBuilding uses up a grid square, so it is called only after a grid
    // is known to exist. If it fails, the agent returns without the creation delay.
    if (!eco || !eco->IsBuildingPositionAvailable(CAIDarkTribe::kMushroomFarm) ||
        !eco->InvokeBuilding(CAIDarkTribe::kMushroomFarm))
        return 0;
    const int delay = std::max(1, std::min(static_cast<int>(g_cAIDarkTribeMushroomFarmCreationDelay), 3600));
    // The delay is limited to 1 to 3600 before scaling; a value of 10 gives a pause of 140 to 267
    // ticks.
    return Result(14u * static_cast<uint32_t>(delay) + Draw(16, 7), 0);
}

void CAIAgentDarkTribeAttack::ResetAttack()
{
    m_iState = 0;
    m_uTargetMask = 0;
    // -1 lies below any real request, so the next AttackWithShamans is accepted.
    m_iWantedGroups = -1;
}

void CAIAgentDarkTribeAttack::AttackWithShamans(uint32_t mask, int groups, bool reschedule)
{
    // A negative count withdraws the request but leaves m_iState. In state 1 SendSneakUp then
    // sends nobody and the attack resets, while groups already sneaking carry on.
    if (groups < 0) {
        m_uTargetMask = 0;
        m_iWantedGroups = -1;
        return;
    }
    // 0 asks for the usual size of two groups.
    if (groups == 0)
        groups = 2;
    // A request is taken only while no attack is running.
    if (m_iState != 0 || groups <= m_iWantedGroups)
        return;
    // No named target means every enemy, never a fixed player.
    if (mask == 0)
        mask = CAlliances::EnemyMaskOf(Player());
    m_uTargetMask = mask;
    m_iWantedGroups = groups;
    m_iState = 1;
    // Wakes the agent early for a request from outside. Execute passes false, as it is already
    // running and returns its own next time.
    if (reschedule && Scheduler() && NextTick() != 0)
        Scheduler()->UpdateAgentScheduleTime(this, 0);
}

CAITaskForce* CAIAgentDarkTribeAttack::FirstEscortedShamans() const
{
    for (CAITaskForce* tf = m_pSectorAI->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS); tf;
         tf = tf->m_pNextInGroup)
        if (!tf->IsEmpty() && tf->m_pPartner)
            return tf;
    return nullptr;
}

bool CAIAgentDarkTribeAttack::AttackPositionNearSector() const
{
    // Works on copies, because the search writes to its coordinates and the attack position has to
    // stay.
    int x = m_iAttackX, y = m_iAttackY;
    return IAIEnvironment::FindNearestSectorPosition(x, y, m_pSectorAI->Sector(), kSectorRings) == 1;
}

int CAIAgentDarkTribeAttack::SendSneakUp()
{
    if (!AttackPositionNearSector())
        return 0;
    int sent = 0;
    for (CAITaskForce* tf = m_pSectorAI->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS);
         tf && sent < m_iWantedGroups; tf = tf->m_pNextInGroup)
        if (tf->m_pPartner && tf->NewCommand(AI_TASK_FORCE_CMD_SNEAK_UP, Pack(m_iAttackX, m_iAttackY), 0))
            ++sent;
    return sent;
}

int CAIAgentDarkTribeAttack::SendAttack()
{
    // The sector test is repeated because it may have changed since the sneaking began. If it
    // fails, the sneaking groups are sent home and the answer 0 makes Execute reset.
    const bool near = AttackPositionNearSector();
    int sent = 0;
    for (CAITaskForce* tf = m_pSectorAI->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS); tf;
         tf = tf->m_pNextInGroup) {
        if (tf->Command() != AI_TASK_FORCE_CMD_SNEAK_UP)
            continue;
        if (near) {
            tf->NewCommand(AI_TASK_FORCE_CMD_SHAMAN_GO_TO_2, Pack(m_iAttackX, m_iAttackY), 0);
            ++sent;
        } else {
            tf->NewCommand(AI_TASK_FORCE_CMD_SHAMAN_GO_TO, m_pSectorAI->HomePosition(), 0);
        }
    }
    return near ? sent : 0;
}

int CAIAgentDarkTribeAttack::CheckAttackingGroups(uint32_t now)
{
    int counted = 0;
    for (CAITaskForce* tf = m_pSectorAI->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS); tf;
         tf = tf->m_pNextInGroup) {
        if (tf->Command() != AI_TASK_FORCE_CMD_SHAMAN_GO_TO_2)
            continue;
        int x = 0, y = 0;
        tf->GetPositionOfFirstEntity(x, y);
        const bool onTheWay = tf->m_uStatus == AI_TASK_FORCE_STATUS_ON_THE_WAY;
        // A group on its way is left alone for 185 to 312 ticks after its command. After that, or
        // once it has stopped, it needs a new target.
        if (onTheWay && now <= tf->m_uCommandTick + 185 + Draw(16, 7)) {
            ++counted;
            continue;
        }
        int tx = x, ty = y;
        int found = g_pAIShaman->FindNearTargetForShaman(Player(), kNearTargetRadius, tx, ty);
        // Looks around the group first, then around its goal, but only if the goal is more than 8
        // away; closer, the second search would cover much the same ground.
        if (!found && Distance(Pack(x, y), tf->m_iGoal) > 8) {
            tx = Y16X16::X(tf->m_iGoal);
            ty = Y16X16::Y(tf->m_iGoal);
            found = g_pAIShaman->FindNearTargetForShaman(Player(), kNearTargetRadius, tx, ty);
        }
        if (found) {
            tf->NewCommand(AI_TASK_FORCE_CMD_SHAMAN_GO_TO_2, Pack(tx, ty), 0);
            ++counted;
        } else {
            // Without a target the group goes home and is not counted. When no group counts any
            // more, Execute ends the attack.
            tf->NewCommand(AI_TASK_FORCE_CMD_SHAMAN_GO_TO, m_pSectorAI->HomePosition(), 0);
        }
    }
    return counted;
}

uint32_t CAIAgentDarkTribeAttack::Execute(uint32_t now, uint32_t)
{
    const int player = Player();
    // The states run 0 idle, 1 requested, 2 sneaking up, 3 attacking. A step that finds no groups
    // or target falls back to 0 through ResetAttack.
    switch (m_iState) {
    case 0: {
        const int mode = g_cAIPlayersScriptVars.Var(player, AI_VAR_ATTACK_MODE);
        const int delay = g_cAIPlayersScriptVars.Var(player, AI_VAR_ATTACK_DELAY);
        // The delay is in units of 840 ticks: with 10, the first attack can start at tick 8401.
        if (mode < 1 || now <= static_cast<uint32_t>(delay) * 840u)
            return 0;
        if (!FirstEscortedShamans())
            return 0;
        // An attack the agent starts itself uses one group, and mask 0 turns into all enemies.
        AttackWithShamans(0, 1, false);
        return Result(10, 0);
    }
    case 1: {
        if (FirstEscortedShamans()) {
            // The search starts from the sector's base and overwrites x and y with the target.
            int x = m_pSectorAI->BaseX(), y = m_pSectorAI->BaseY();
            if (g_pAIShaman->FindGlobalTargetForShaman(player, m_uTargetMask, x, y)) {
                m_iAttackX = x;
                m_iAttackY = y;
                if (SendSneakUp() > 0) {
                    m_iState = 2;
                    return 0;
                }
            }
        }
        ResetAttack();
        return 0;
    }
    case 2: {
        int sneaking = 0;
        for (CAITaskForce* tf = m_pSectorAI->TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_SHAMANS); tf;
             tf = tf->m_pNextInGroup) {
            if (tf->Command() != AI_TASK_FORCE_CMD_SNEAK_UP)
                continue;
            // One group still on the way holds back the rest, so they attack together.
            if (tf->m_uStatus == AI_TASK_FORCE_STATUS_ON_THE_WAY)
                return 0;
            ++sneaking;
        }
        if (sneaking > 0 && SendAttack() > 0)
            m_iState = 3;
        else
            ResetAttack();
        return 0;
    }
    case 3:
        if (CheckAttackingGroups(now) == 0)
            ResetAttack();
        return 0;
    default:
        ResetAttack();
        return 0;
    }
}

void CAIAgentDarkTribeAttack::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    CAIAgent::Save(chunk);
    chunk.SaveSignature(kFieldsSignature);
    // Load reads the fields in this same order. Signed values such as the -1 of m_iWantedGroups
    // survive the cast to unsigned and back.
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iState));
    chunk.SaveUnsigned32(m_uTargetMask);
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iWantedGroups));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iAttackX));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iAttackY));
    chunk.SaveSignature(kEndSignature);
}

void CAIAgentDarkTribeAttack::Load(IJ6Chunk& chunk)
{
    // Resetting first and assigning only after the end signature means a record that raises an
    // exception leaves the attack idle, not half loaded.
    ResetAttack();
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    CAIAgent::Load(chunk);
    chunk.LoadSignature(kFieldsSignature);
    const unsigned int state = chunk.LoadUnsigned32();
    // The value is still unsigned here, so a stored negative state is rejected as well.
    if (state > 3)
        throw CJ6InvalidMapException("AI: a shaman attack in an unknown state");
    const uint32_t mask = chunk.LoadUnsigned32();
    const int32_t wanted = static_cast<int32_t>(chunk.LoadUnsigned32());
    const int32_t x = static_cast<int32_t>(chunk.LoadUnsigned32());
    const int32_t y = static_cast<int32_t>(chunk.LoadUnsigned32());
    chunk.LoadSignature(kEndSignature);
    m_iState = static_cast<int32_t>(state);
    m_uTargetMask = mask;
    m_iWantedGroups = wanted;
    m_iAttackX = x;
    m_iAttackY = y;
}
