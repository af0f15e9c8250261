/*
 * Runs one player's AI for one sector: it handles queued events, ranks military buildings, fills
 * empty towers and keeps an economy AI for each worthwhile eco sector. Events enter through
 * PostAIEvent, which also copies them to the economy AIs, and are handled in Execute before those
 * AIs run. The evaluation methods walk the building lists a few steps per call and write goal
 * caches, which the choice of a suicide target reads later. Thirteen agents are registered with
 * the player's scheduler and must be taken out of it before this object goes. Save and Load have
 * to keep the same order of records.
 */
#include "ai/AINormalSectorAI.h"

#include <algorithm>

#include "ai/AIEcoSectorAIEx.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AITaskForce.h"
#include "ai/AITaskForceClassWalk.h"
#include "ai/IAIEnvironment.h"
#include "baselib/QWException.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/ScannerResults.h"
#include "world/Alliances.h"
#include "world/Y16X16.h"

namespace {

constexpr int kMilitaryWarriorType = 12;
constexpr int kSuicideRadius = 32;
constexpr int kKeepGoalDistance = 11;
constexpr int kNearerBy = 10;
constexpr int kOccupierSearchLimit = 9999;

} // namespace

CAISectorAI* CAINormalSectorAI::Create(CAIPlayerAI* playerAI, int packedPosition)
{
    return new CAINormalSectorAI(playerAI, packedPosition);
}

// Sets up the reservoirs, building lists and agents in any case, but the position and the economy
// AIs only for a positive packed position. Otherwise they are left to Load, which checks the base
// position and restores or creates the economy AIs itself.
CAINormalSectorAI::CAINormalSectorAI(CAIPlayerAI* playerAI, int packedPosition) : CAISectorAI(playerAI)
{
    for (int i = 1; i <= kExtraReservoirs; ++i)
        m_pExtra[i] = new CAITaskForceReservoir(Player());
    const int player = Player();
    // The mask has one bit per player, counted from player 1: player 1 gives 1, player 3 gives 4.
    m_cOwnBuildings.Init(1 << (player - 1), kFirstMilitaryType, kLastMilitaryType);
    m_cEnemyBuildings.Init(static_cast<int>(EnemyMask()), kFirstMilitaryType, kLastMilitaryType);
    // Each agent added goes before those already there, so at tick 0 they
    // run from the last of the list to the first. Geologists come before
    // gardeners, as in the record.
    static constexpr uint32_t kPeriods[kAgents] = {100, 5, 10, 100, 100, 37, 100, 100, 250, 100, 100, 100, 150};
    CAIScheduler& scheduler = playerAI->Scheduler();
    // The periods pair with the agents by index: the attack agent gets 100, defence evaluation 5,
    // offence evaluation 10, recruitment 250 and tower occupation 150. A change in the order of
    // Agent() has to be made in the table too.
    for (int i = 0; i < kAgents; ++i) {
        Agent(i)->AttachSectorAI(this);
        scheduler.AddAgent(Agent(i), kPeriods[i], kAgentCost, kAgentPriority);
    }
    for (int t = 1; t < kReservoirs; ++t)
        CreateReservoir(t);
    if (packedPosition > 0) {
        m_cAttack.ResetAttackState();
        SetCreationPosition(Y16X16::X(packedPosition), Y16X16::Y(packedPosition));
        CheckBasePosition();
        // Comes last because it looks for eco sectors by Sector() and does nothing while that is
        // 0.
        CreateEcoSectorAIsOfSector();
    }
}

CAINormalSectorAI::~CAINormalSectorAI()
{
    for (CAIEcoSectorAIEx* e : m_cEcoSectorAIs)
        e->Release();
    m_cEcoSectorAIs.Clear();
    // The agents are members of this object, so the scheduler would keep pointers to dead memory
    // if they stayed registered.
    for (int i = 0; i < kAgents; ++i)
        if (CAIAgent* a = Agent(i); a->Scheduler())
            a->Scheduler()->RemoveAgentEx(a);
    for (int i = 1; i <= kExtraReservoirs; ++i) {
        delete m_pExtra[i];
        m_pExtra[i] = nullptr;
    }
}

// Gives the agents a fixed order that both the period table and the saved record rely on.
// Reordering the entries would hand agents the wrong periods and make Load read one agent's data
// into another.
CAINormalSectorAgent* CAINormalSectorAI::Agent(int i)
{
    CAINormalSectorAgent* const agents[kAgents] = {&m_cAttack,      &m_cEvalDefence,    &m_cEvalOffence, &m_cGeologists, &m_cGardeners,
                                &m_cIntruderCombat, &m_cMovingHome,  &m_cPioneers,    &m_cRecruitment, &m_cSuicideMissions,
                                &m_cSquads,      &m_cThieves,        &m_cTowerOccupation};
    return agents[i];
}

int CAINormalSectorAI::TeamOfPlayer() const
{
    return CAlliances::TeamOf(Player());
}

uint32_t CAINormalSectorAI::EnemyMask() const
{
    return CAlliances::EnemyMaskOf(Player());
}

// Only ever moves an agent to an earlier tick. At tick 1000 with a delay of 15, an agent due at
// 1100 moves to 1015, while one due at 1010 stays where it is. An agent without a scheduler is
// left alone.
void CAINormalSectorAI::BringForward(CAIAgent& agent, uint32_t delay)
{
    const uint32_t at = IAIEnvironment::m_uTickCounter + delay;
    if (agent.Scheduler() && at < agent.NextTick())
        agent.Scheduler()->UpdateAgentScheduleTime(&agent, at);
}

int CAINormalSectorAI::Execute()
{
    // Comes before the economy AIs run, since events 13, 14 and 16 create and delete them. It also
    // happens when the economy is switched off.
    ProcessEvents();
    if (g_cAIPlayersScriptVars[Player()].m_uFlags & kAIFlagNormalSector) {
        // The economy is switched off: its events are dropped unread.
        for (CAIEcoSectorAIEx* e : m_cEcoSectorAIs)
            e->EventQueue().Clear();
        return 0;
    }
    for (CAIEcoSectorAIEx* e : m_cEcoSectorAIs)
        e->Execute();
    return 0;
}

// Each economy AI gets its own copy of the event. One that is created later does not see events
// posted before it joined the list.
void CAINormalSectorAI::PostAIEvent(int type, int player, int param1, int param2)
{
    EventQueue().Append(type, player, param1, param2);
    PostAIEventToAllEcoSectorAIs(type, player, param1, param2);
}

void CAINormalSectorAI::PostAIEventToAllEcoSectorAIs(int type, int player, int param1, int param2)
{
    for (CAIEcoSectorAIEx* e : m_cEcoSectorAIs)
        e->EventQueue().Append(type, player, param1, param2);
}

// Returns 1 for an event type handled here, even if a check made it do nothing, and 0 for an
// unknown type.
int CAINormalSectorAI::ProcessEvent(const CAIEvent& event)
{
    switch (event.m_iType) {
    case 3:
        // Only events naming this player in the second parameter matter. The entity is passed on
        // as event 31, which goes through the queues and so reaches the economy AIs as well.
        if (event.m_iParam2 == Player())
            PostAIEvent(31, Player(), event.m_iParam1, 10);
        return 1;
    case 13:
        CreateNewEcoSectorAIIfNecessaryAndMeaningful(event.m_iParam1, static_cast<uint32_t>(event.m_iParam2));
        return 1;
    case 14:
        DeleteInvalidEcoSectorAIs();
        return 1;
    case 16: {
        // Two eco sector ids share one parameter, the old one in the low 16 bits and the new one
        // in the high 16: 0x00070003 means old 3, new 7.
        const int oldSector = event.m_iParam1 & 0xFFFF;
        const int newSector = (event.m_iParam1 >> 16) & 0xFFFF;
        if (!IAIEnvironment::EcoSectorCheckId(newSector, static_cast<uint32_t>(event.m_iParam2)))
            return 1;
        DeleteInvalidEcoSectorAIs();
        const CAIEcoSectorAIEx* e = EcoSectorAIOf(oldSector);
        // An economy AI made in this same tick is kept, so several such events in one tick do not
        // rebuild it again and again. An older one is replaced under the eco sector's present
        // unique id.
        if (e && e->Created() < IAIEnvironment::m_uTickCounter) {
            const uint32_t unique = IAIEnvironment::EcoSectorGetUniqueId(oldSector);
            DeleteEcoSectorAI(oldSector);
            CreateNewEcoSectorAIIfNecessaryAndMeaningful(oldSector, unique);
        }
        return 1;
    }
    case 20:
        // Collects units that stay here until event 28 forms a squad from them.
        Extra(SCRIPT_UNITS).AddEntity(event.m_iParam1, 0);
        return 1;
    case 27:
        m_cAttack.AttackNow(event.m_iParam1, event.m_iParam2);
        return 1;
    case 28:
        Event28(event.m_iParam1, event.m_iParam2);
        return 1;
    case 31: {
        const int owner = IAIEnvironment::EntityOwnerId(event.m_iParam1);
        // The largest 32-bit value is used as strength, so no evaluated building can rank above
        // this one by value.
        m_cOffenceInflu.Insert(event.m_iParam1, 0x7FFFFFFF);
        m_cAttack.AttackNow(owner, 10);
        return 1;
    }
    default:
        return 0;
    }
}

// Forms a squad from the collected script units and sends it on a suicide mission or home. A
// mission that finds no target also ends as a move home, so a squad once filled always gets a
// command.
void CAINormalSectorAI::Event28(int command, int packedPosition)
{
    (void)packedPosition;
    CAITaskForceReservoir& units = Extra(SCRIPT_UNITS);
    if (units.IsEmpty())
        return;
    const bool suicide = command == kCmdSuicideMission;
    CAITaskForce* tf = TaskForceGroup().CreateTaskForce(suicide ? AI_TASK_FORCE_TYPE_SQUAD_SUICIDE_MISSION
                                                                : AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME);
    if (!tf)
        return;
    for (CAIEntityInfo* m = units.m_pFirstMember; m;) {
        // Read before AddEntity, which may relink the member into the squad and so change its
        // m_pNext.
        CAIEntityInfo* next = m->m_pNext;
        const int wt = IAIEnvironment::EntityWarriorType(m->m_uEntity);
        // Units of other warrior types stay in the reservoir for a later event.
        if (wt >= 2 && wt <= 4)
            tf->AddEntity(m, 0);
        m = next;
    }
    if (tf->IsEmpty()) {
        tf->Release();
        return;
    }
    // Brings fresh entries into the offence caches, because the target search below falls back on
    // them.
    EvaluateNextEnemyMilitaryBuilding();
    if (suicide) {
        const int target = FindTargetForSuicideMission(tf);
        if (target > 0) {
            tf->NewCommand(AI_TASK_FORCE_CMD_ATTACK, target, 0);
            BringForward(m_cSuicideMissions, m_cSuicideMissions.Period());
            return;
        }
    }
    MoveSquadHome(tf);
}

// Continues the round over the player's own military buildings at the stored cursor and ranks
// those in this sector for defence. Returns 1 when the cursor stood at 0, so that a new round
// begins, and 0 otherwise, also when a building lost in the meantime forces a restart.
int CAINormalSectorAI::EvaluateNextOwnMilitaryBuilding()
{
    if (Sector() == 0)
        return 0;
    int result = 0;
    int id = m_cOwnBuildings.CurrentId();
    const bool valid = id > 0 && IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(id, kMilitaryWarriorType) &&
                       IAIEnvironment::EntityOwnerId(id) == Player();
    if (!valid) {
        result = id == 0 ? 1 : 0;
        id = m_cOwnBuildings.FirstBuilding();
    }
    bool threatened = false;
    // A building elsewhere costs 1 and one in this sector costs 11, and the loop goes on while the
    // sum is at most 49. One call thus handles up to 5 buildings of this sector (11, 22, 33, 44,
    // 55) or passes up to 50 others.
    for (int budget = 0; id && budget <= 49;) {
        ++budget;
        if (IAIEnvironment::BuildingGetEnsignSectorId(id) == Sector()) {
            budget += 10;
            SAIDefenceEvalResult r;
            EvaluateOwnMilitaryBuilding(id, r);
            // Both in 32-bit unsigned arithmetic: the wrap is part of the ranking.
            const uint32_t enemy = static_cast<uint32_t>(r.m_iEnemyFighters);
            const uint32_t own = static_cast<uint32_t>(r.m_iOwnFighters);
            // The balance of four times the enemy fighters less the own ones sits above bit 12,
            // and the enemy count, capped at 4095, fills the low 12 bits to separate equal
            // balances. With 3 enemies and 5 own fighters this is (12 - 5) * 4096 + 3 = 28675;
            // with 20 own fighters it is -8 * 4096 + 3 = -32765.
            const uint32_t influ = static_cast<uint32_t>(std::min(r.m_iEnemyFighters, 4095)) + ((4u * enemy - own) << 12);
            m_cDefenceInflu.Insert(id, static_cast<int32_t>(influ));
            const uint32_t owner = 4u * static_cast<uint32_t>(r.m_iEnemyScore) - static_cast<uint32_t>(r.m_iOwnScore);
            m_cDefenceOwner.Insert(id, static_cast<int32_t>(owner));
            threatened = threatened || r.m_iEnemyFighters > 0;
            OccupationCheck(id);
        }
        // Moves on before the budget is tested, so the cursor is left on the first building not
        // yet evaluated and the next call starts there.
        id = m_cOwnBuildings.NextBuilding();
    }
    // One building with enemy fighters near is enough to have the squads agent run within 15 ticks
    // instead of waiting for its period of 100.
    if (threatened)
        BringForward(m_cSquads, 15);
    return result;
}

// Does the same for enemy buildings in smaller steps and stores distance, strength and resources
// in three separate caches. A cursor building that died or now belongs to the player's own team
// sends the round back to the first building.
void CAINormalSectorAI::EvaluateNextEnemyMilitaryBuilding()
{
    if (Sector() == 0)
        return;
    int id = m_cEnemyBuildings.CurrentId();
    const bool valid = id > 0 && IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(id, kMilitaryWarriorType) &&
                       CAlliances::TeamOf(IAIEnvironment::EntityOwnerId(id)) != TeamOfPlayer();
    if (!valid)
        id = m_cEnemyBuildings.FirstBuilding();
    for (int budget = 0; id;) {
        ++budget;
        if (IAIEnvironment::BuildingIsReadyAndInSector(id, Sector())) {
            // With this cost a building in the sector always ends the call, as 14 is above the
            // limit of 9. Buildings elsewhere cost 1 each, so at most ten of them are passed in
            // one call.
            budget += 13;
            SAIEvalResults r;
            if (EvaluateEnemyMilitaryBuilding(id, r)) {
                m_cOffenceDist.Insert(id, r.m_iDistance);
                m_cOffenceInflu.Insert(id, r.m_iStrength);
                m_cOffenceRes.Insert(id, r.m_iResources);
            }
        }
        id = m_cEnemyBuildings.NextBuilding();
        if (budget > 9)
            break;
    }
}

// Sends one fighter to an empty tower and makes sure that only one is on the way. Tower and
// fighter record each other's id in m_uLink, and the link holds only while both sides agree.
void CAINormalSectorAI::OccupationCheck(int tower)
{
    CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(tower, true);
    if (!info)
        return;
    if (IAIEnvironment::BuildingHasInhabitant(tower) > 0) {
        info->m_uLink = 0;
        return;
    }
    if (info->m_uLink) {
        // If the fighter is gone or linked to another tower, the link is stale and a new fighter
        // is looked for.
        const CAIEntityInfo* unit = IAIEnvironment::EntityGetEntityInfo(info->m_uLink, false);
        if (unit && unit->m_uLink == tower)
            return;
    }
    const int p = IAIEnvironment::BuildingPackedEnsignPosition(tower);
    if (p < 0)
        return;
    // Done before recruiting, so that a defending fighter moved to a reservoir here can be among
    // those the search picks from.
    MoveOneDefendingFighterToReservoir(p, 2, true);
    const int id = RecruitNearestFighterForTaskForce(&Extra(GARRISONS), p, 2, kOccupierSearchLimit);
    if (!id)
        return;
    CAIEntityInfo* unit = IAIEnvironment::EntityGetEntityInfo(id, true);
    if (!unit)
        return;
    // Both links are written only after both records were found, so a failure above leaves no
    // half-made link.
    info->m_uLink = static_cast<uint16_t>(id);
    unit->m_uLink = static_cast<uint16_t>(tower);
    const int inner = FindInnerPoint(p);
    IAIEnvironment::MovingEntitySendMoveCommand(id, Y16X16::X(inner), Y16X16::Y(inner), true);
}

// Turns any squad into a homeward one with the base position as its goal, and has the moving home
// agent run no later than one of its periods from now.
void CAINormalSectorAI::MoveSquadHome(CAITaskForce* taskForce)
{
    taskForce->ChangeType(AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME);
    taskForce->NewCommand(AI_TASK_FORCE_CMD_GO_TO, Y16X16::Pack(BaseX(), BaseY()), 0);
    BringForward(m_cMovingHome, m_cMovingHome.Period());
}

// Picks an enemy tower for the squad, or 0 if there is none. A near present goal comes first, then
// a clearly nearer tower, then the leading entry of the offence influence cache. Distances are
// measured from the squad's first entity.
int CAINormalSectorAI::FindTargetForSuicideMission(CAITaskForce* taskForce)
{
    if (taskForce->IsEmpty() || taskForce->NumberOfEntities(2) <= 0)
        return 0;
    int x = 0, y = 0;
    taskForce->GetPositionOfFirstEntity(x, y);
    int limit = CScanner::kNone;
    const int goal = taskForce->m_iGoal;
    if (taskForce->Command() == AI_TASK_FORCE_CMD_ATTACK && taskForce->IsGoalValid(1) &&
        IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(goal, kMilitaryWarriorType)) {
        const int e = IAIEnvironment::BuildingPackedEnsignPosition(goal);
        const int d = IAIEnvironment::GridDistance(Y16X16::X(e) - x, Y16X16::Y(e) - y);
        // A goal at most 10 away is kept. A farther one sets the limit for its rivals: with the
        // goal 30 away, another tower must be nearer than 20 to win, which keeps the squad from
        // swinging between towers at similar distances.
        if (d < kKeepGoalDistance)
            return goal;
        limit = d;
    }
    SFindNearestResult nearest;
    CScanner::FindNearestTowerInSector(nearest, x, y, kSuicideRadius, static_cast<int>(EnemyMask()));
    if (nearest.id > 0 && nearest.distance < limit - kNearerBy)
        return nearest.id;
    // Entries may have gone out of date since they were ranked, so they are cleared out first and
    // the leading one is still checked for being alive.
    m_cOffenceInflu.DeleteInvalidGoals();
    if (m_cOffenceInflu.Count() > 0) {
        const int id = m_cOffenceInflu.Entry(1).m_iId;
        if (IAIEnvironment::EntityIsAliveAndOfGivenWarriorType(id, kMilitaryWarriorType))
            return id;
    }
    return 0;
}

// An eco sector deserves an economy AI only if the player owns it and it has more than
// kMinCarriers possible carriers; exactly that number is not enough.
bool CAINormalSectorAI::IsEcoSectorAIMeaningful(int ecoSectorId) const
{
    return IAIEnvironment::EcoSectorOwnerId(ecoSectorId) == Player() &&
           IAIEnvironment::EcoSectorNumberOfPossibleCarriers(ecoSectorId) > kMinCarriers;
}

CAIEcoSectorAIEx* CAINormalSectorAI::EcoSectorAIOf(int ecoSectorId) const
{
    for (int i = 0; i < m_cEcoSectorAIs.Count(); ++i)
        if (m_cEcoSectorAIs[i]->EcoSector() == ecoSectorId)
            return m_cEcoSectorAIs[i];
    return nullptr;
}

void CAINormalSectorAI::RemoveEcoSectorAIAt(int index)
{
    m_cEcoSectorAIs[index]->Release();
    // The last entry takes the freed place, so the order of the list is not kept and a loop that
    // removes must look at the same index again.
    m_cEcoSectorAIs.RemoveSwapLast(index);
}

void CAINormalSectorAI::DeleteInvalidEcoSectorAIs()
{
    // The index moves on only when nothing was removed. With A, B, C and A invalid, the list
    // becomes C, B and index 0 is tested again for C.
    for (int i = 0; i < m_cEcoSectorAIs.Count();)
        if (!m_cEcoSectorAIs[i]->IsEcoSectorValid())
            RemoveEcoSectorAIAt(i);
        else
            ++i;
}

int CAINormalSectorAI::DeleteEcoSectorAI(int ecoSectorId)
{
    for (int i = 0; i < m_cEcoSectorAIs.Count(); ++i)
        if (m_cEcoSectorAIs[i]->EcoSector() == ecoSectorId) {
            RemoveEcoSectorAIAt(i);
            return 1;
        }
    return 0;
}

void CAINormalSectorAI::CreateNewEcoSectorAIIfNecessaryAndMeaningful(int ecoSectorId, uint32_t uniqueId)
{
    // The unique id has to match as well, so an event that waited in the queue cannot act on an
    // eco sector that no longer goes with it.
    if (!IAIEnvironment::EcoSectorCheckId(ecoSectorId, uniqueId))
        return;
    // Clears out dead entries before the search for a duplicate, which also frees room in the
    // list.
    DeleteInvalidEcoSectorAIs();
    if (EcoSectorAIOf(ecoSectorId))
        return;
    if (IAIEnvironment::EcoSectorGetSectorId(ecoSectorId) != Sector() || !IsEcoSectorAIMeaningful(ecoSectorId))
        return;
    CAIEcoSectorAIEx* e = CAIEcoSectorAIEx::CreateEcoSectorAIEx(this, ecoSectorId);
    // A list that is full does not take the new AI, so it is released here or nobody would hold
    // it.
    if (e && !m_cEcoSectorAIs.Append(e))
        e->Release();
}

void CAINormalSectorAI::CreateEcoSectorAIsOfSector()
{
    if (Sector() == 0)
        return;
    // The search starts at -1 and each found id leads to the next, until an id of 0 or less ends
    // it.
    for (int id = IAIEnvironment::EcoSectorGetNextEcoSectorInSector(Sector(), -1); id > 0;
         id = IAIEnvironment::EcoSectorGetNextEcoSectorInSector(Sector(), id)) {
        if (EcoSectorAIOf(id) || !IsEcoSectorAIMeaningful(id))
            continue;
        CAIEcoSectorAIEx* e = CAIEcoSectorAIEx::CreateEcoSectorAIEx(this, id);
        if (!e)
            break;
        if (!m_cEcoSectorAIs.Append(e)) {
            e->Release();
            break;
        }
    }
}

void CAINormalSectorAI::DbgPrint()
{
    IAIEnvironment::DbgTracePrintF("SectorAI player %i, base ( %4i, %4i ), sector %i\n", Player(), BaseX(), BaseY(),
                                   Sector());
    for (int t = 0; t < kReservoirs; ++t)
        if (const CAITaskForce* r = Reservoir(t))
            IAIEnvironment::DbgTracePrintF("Reservoir %i: %i entities.\n", t, r->m_iMemberCount);
}

// Writes the record in exactly the order in which Load reads it: caches, extra reservoirs, agents,
// cursors, economy AIs. Any change here needs a new version and a matching branch in Load.
void CAINormalSectorAI::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    CAISectorAI::Save(chunk);
    chunk.SaveSignature(kInnerSignature);
    for (CAIGoalCache* c : {&m_cDefenceInflu, &m_cDefenceOwner, &m_cOffenceDist, &m_cOffenceInflu, &m_cOffenceRes})
        c->Save(chunk);
    for (int i = 1; i <= kExtraReservoirs; ++i)
        m_pExtra[i]->Save(chunk);
    m_cAttack.Save(chunk);
    m_cEvalDefence.Save(chunk);
    // Agents 0 and 1 are the attack and defence evaluation agents written just above, so the loop
    // starts at 2.
    for (int i = 2; i < kAgents; ++i)
        Agent(i)->Save(chunk);
    m_cOwnBuildings.SaveCursor(chunk);
    m_cEnemyBuildings.SaveCursor(chunk);
    SaveEconomy(chunk);
    chunk.SaveSignature(kEndSignature);
}

void CAINormalSectorAI::SaveEconomy(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kEconomySignature);
    chunk.SaveUnsigned32(kEconomyVersion);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_cEcoSectorAIs.Count()));
    for (int i = 0; i < m_cEcoSectorAIs.Count(); ++i)
        m_cEcoSectorAIs[i]->SaveState(chunk);
    chunk.SaveSignature(kEconomyEndSignature);
}

void CAINormalSectorAI::LoadEconomy(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kEconomySignature);
    chunk.LoadUnsigned32(kEconomyVersion, kEconomyVersion);
    const uint32_t n = chunk.LoadUnsigned32(0, static_cast<uint32_t>(kMaxEcoSectorAIs));
    for (uint32_t i = 0; i < n; ++i) {
        // Each one joins the list at once, so a damaged rest leaves none
        // unreleased.
        CAIEcoSectorAIEx* e = CAIEcoSectorAIEx::LoadState(this, chunk);
        // The new AI is not in the list yet, so it must be released before the throw; those
        // already in the list are released by the destructor.
        if (EcoSectorAIOf(e->EcoSector())) {
            e->Release();
            throw CJ6InvalidMapException("AI: an eco sector with two economy AIs");
        }
        if (!m_cEcoSectorAIs.Append(e)) {
            e->Release();
            throw CJ6InvalidMapException("AI: too many economy AIs");
        }
    }
    chunk.LoadSignature(kEconomyEndSignature);
}

// Accepts versions 1 to kVersion. Version 2 added the two building cursors and version 3 the
// economy AIs; without saved cursors the building rounds keep the state they were constructed
// with.
void CAINormalSectorAI::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    const uint32_t version = chunk.LoadUnsigned32(1, kVersion);
    CAISectorAI::Load(chunk);
    chunk.LoadSignature(kInnerSignature);
    for (CAIGoalCache* c : {&m_cDefenceInflu, &m_cDefenceOwner, &m_cOffenceDist, &m_cOffenceInflu, &m_cOffenceRes})
        c->Load(chunk);
    for (int i = 1; i <= kExtraReservoirs; ++i)
        m_pExtra[i]->Load(chunk);
    m_cAttack.Load(chunk);
    m_cEvalDefence.Load(chunk);
    for (int i = 2; i < kAgents; ++i)
        Agent(i)->Load(chunk);
    if (version >= 2) {
        m_cOwnBuildings.LoadCursor(chunk);
        m_cEnemyBuildings.LoadCursor(chunk);
    }
    if (version >= 3)
        LoadEconomy(chunk);
    chunk.LoadSignature(kEndSignature);
    // Has to come before the economy AIs are made anew, because that step goes by Sector().
    CheckBasePosition();
    // An older record kept no economy AI: they are made anew from the land.
    if (version < 3)
        CreateEcoSectorAIsOfSector();
}
