/*
 * Carries out the small periodic jobs of a normal sector: stepping the building evaluation,
 * ordering units at the barracks, and checking on squads and tower garrisons. The agents hold
 * almost no state themselves; they reach the task forces and reservoirs through m_pSectorAI, so it
 * must be attached before the first Execute. What a squad is doing is kept in its task force type,
 * so changing the type takes it out of one agent's selection and puts it into another's.
 */
#include "ai/AINormalSectorAgent.h"

#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerAI.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/RaceTypes.h"

namespace {

constexpr uint32_t kSleep = 1000;

// Every class-2 task force of a type, in list order; the next one is taken
// first so that the current one may be deleted.
template <class F>
void ForEachSquadOfType(CAITaskForceGroup& group, int type, F f)
{
    for (CAITaskForce* tf = group.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); tf;) {
        // f may delete the task force it is given but not the following one, or next would dangle.
        CAITaskForce* next = tf->m_pNextInGroup;
        if (tf->m_iType == type)
            f(tf);
        tf = next;
    }
}

} // namespace

uint32_t CAIAgentEvalDefence::Execute(uint32_t, uint32_t)
{
    m_pSectorAI->EvaluateNextOwnMilitaryBuilding();
    return 0;
}

void CAIAgentEvalDefence::Save(IJ6Chunk& chunk)
{
    // Load reads the same fields in the same order; a field added on one side alone would shift
    // everything read after it.
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    CAIAgent::Save(chunk);
    chunk.SaveSignature(kInnerSignature);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iReserved));
    chunk.SaveSignature(kEndSignature);
}

void CAIAgentEvalDefence::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    CAIAgent::Load(chunk);
    chunk.LoadSignature(kInnerSignature);
    m_iReserved = static_cast<int32_t>(chunk.LoadUnsigned32());
    chunk.LoadSignature(kEndSignature);
}

uint32_t CAIAgentEvalOffence::Execute(uint32_t, uint32_t)
{
    m_pSectorAI->EvaluateNextEnemyMilitaryBuilding();
    return 0;
}

uint32_t CAIAgentRecruitment::Execute(uint32_t, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    const int player = s.Player();
    const int race = s.PlayerAI()->Race();
    const bool easy = g_cAIPlayersScriptVars[player].m_iDifficultyLevel == AI_DIFFICULTY_LEVEL_EASY;
    // A random bit picks the mix of the first ready barracks and flips after each one, so two
    // barracks served in the same run get different mixes. With 0, the first orders 8, 8 and 2 of
    // types 30, 31 and 33, the second 2, 8 and 8 of types 30, 33 and 34.
    uint32_t alternate = (IAIEnvironment::NextRandomState() >> 16) & 1u;
    for (int b = IAIEnvironment::BuildingGetFirstBuildingId(player, kBarracks); b;
         b = IAIEnvironment::BuildingGetNextBuildingOfSameType(b)) {
        // Skipping here also skips the flip, so barracks that are unready or elsewhere do not
        // disturb the alternation.
        if (!IAIEnvironment::BuildingIsReadyAndInSector(b, s.Sector()))
            continue;
        const auto order = [&](int type, int count) {
            IAIEnvironment::EventSendHomlingProductionMsg(player, b, type, count);
        };
        order(-1, 0);
        order(29, 12);
        order(32, 12);
        order(44, 12);
        // On easy, a barracks gets no more than the three orders above, 12 each of types 29, 32
        // and 44.
        if (!easy) {
            if (alternate == 0) {
                order(30, 8);
                order(31, 8);
                order(33, 2);
            } else {
                order(30, 2);
                order(33, 8);
                order(34, 8);
            }
            if (race == RACE_VIKING) {
                order(38, 12);
                order(39, 4);
            } else if (race == RACE_MAYA) {
                order(41, 12);
                order(42, 4);
            } else if (race == RACE_ROMAN && m_iMedicCount > 0) {
                // The medic count is just a switch: one of each type is ordered however large it
                // is.
                order(35, 1);
                order(36, 1);
                order(37, 1);
            }
        }
        alternate ^= 1u;
    }
    return 0;
}

uint32_t CAIAgentMovingHome::Execute(uint32_t, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForceGroup& group = s.TaskForceGroup();
    if (group.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME) == 0)
        return Result(10 * Period(), 1);
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    const int homeEco = IAIEnvironment::WorldEcoSectorId(s.BaseElement());
    ForEachSquadOfType(group, AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME, [&](CAITaskForce* tf) {
        if (tf->IsEmpty()) {
            tf->Release();
            return;
        }
        // The walk runs backwards because a straggler is put at the end: the next run meets it
        // first and can stop there if it is still outside.
        for (CAIEntityInfo* m = tf->m_pLastMember; m; m = m->m_pPrevious) {
            const int p = IAIEnvironment::EntityPackedPosition(m->m_uEntity);
            // The low 16 bits are x, the high 16 a signed y: 0x00050003 is x 3, y 5, which in a
            // world 256 wide is element 3 + 5 * 256 = 1283.
            const int x = p & 0xFFFF, y = static_cast<int16_t>(static_cast<uint32_t>(p) >> 16);
            if (IAIEnvironment::WorldEcoSectorId(x + y * w) != homeEco) {
                // The straggler goes last, and the squad is sent again.
                tf->AddEntity(m, AI_TASK_FORCE_ADD_END);
                s.MoveSquadHome(tf);
                return;
            }
        }
        // Reached when no member was found outside the home eco sector. The new type also keeps
        // this agent from picking the squad again.
        tf->ChangeType(AI_TASK_FORCE_TYPE_SQUAD_DEFENCE);
        tf->NewCommand(AI_TASK_FORCE_CMD_STOP, 0, 0);
    });
    return 0;
}

uint32_t CAIAgentSuicideMissions::Execute(uint32_t now, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForceGroup& group = s.TaskForceGroup();
    if (group.NumberOfTaskForcesOfType(AI_TASK_FORCE_TYPE_SQUAD_SUICIDE_MISSION) == 0)
        return Result(kSleep, 1);
    ForEachSquadOfType(group, AI_TASK_FORCE_TYPE_SQUAD_SUICIDE_MISSION, [&](CAITaskForce* tf) {
        if (tf->IsEmpty()) {
            tf->Release();
            return;
        }
        const int target = s.FindTargetForSuicideMission(tf);
        if (target < 1) {
            s.MoveSquadHome(tf);
            return;
        }
        // An attack already running on the same target is left alone unless members changed or the
        // order is 1000 ticks old: one given at tick 5000 is repeated from tick 6000 on.
        if (tf->Command() != AI_TASK_FORCE_CMD_ATTACK || tf->m_iGoal != target ||
            (tf->m_uFlags & CAITaskForce::FLAG_MEMBERS_CHANGED) || tf->m_uCommandTick + 1000 <= now)
            tf->NewCommand(AI_TASK_FORCE_CMD_ATTACK, target, 0);
    });
    return 0;
}

uint32_t CAIAgentTowerOccupation::Execute(uint32_t, uint32_t)
{
    CAINormalSectorAI& s = *m_pSectorAI;
    CAITaskForceReservoir& garrisons = s.Extra(CAINormalSectorAI::GARRISONS);
    if (garrisons.IsEmpty())
        return 32;
    for (CAIEntityInfo* m = garrisons.m_pFirstMember; m;) {
        // Read first, because handing the soldier back may unlink it from this list.
        CAIEntityInfo* next = m->m_pNext;
        const CAIEntityInfo* tower = m->m_uLink ? IAIEnvironment::EntityGetEntityInfo(m->m_uLink, false) : nullptr;
        // The link must hold both ways. Soldier 70 linked to tower 12 stays while tower 12 links
        // back to 70; if the tower is gone or links to another unit, the soldier goes back to the
        // sector.
        if (!tower || tower->m_uLink != m->m_uEntity)
            s.AddEntityToReservoir(m->m_uEntity);
        m = next;
    }
    return 0;
}
