/*
 * Runs one dark-tribe sector AI: it owns six agents and, when it has a home building, an economy
 * AI. The constructor hands the agents to the player's scheduler, which runs them apart from
 * Execute; the destructor takes them out again. Posted events wait in the queue until Execute,
 * where they feed the reservoirs, the attack agent or the economy AI. Farm scoring picks a rally
 * point from distances and team influence. Save and Load walk the same members in the same order,
 * so a change to one needs the same change in the other.
 */
#include "ai/AIDarkTribeSectorAI.h"

#include "ai/AIDarkTribe.h"
#include "ai/AIPlayerAI.h"
#include "ai/AITaskForceDarkTribe.h"
#include "ai/AITaskForcePriests.h"
#include "ai/AITaskForceVehicles.h"
#include "ai/AITaskForces.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSquareSide = 16;
constexpr int kStartingBest = -1048576;
constexpr int kWarriorBowman = 3, kWarriorGardener = 7, kWarriorShaman = 4, kWarriorSwordsman = 2;

// Positions off the map give 0, which FindMushroomFarm treats as no sector; the check also keeps
// the row-major index inside the world.
int SectorAt(int x, int y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    if (x < 0 || y < 0 || x >= w || y >= w)
        return 0;
    return IAIEnvironment::WorldSectorId(x + y * w);
}

} // namespace

CAIDarkTribeSectorAI::CAIDarkTribeSectorAI(CAIPlayerAI* playerAI, int buildingId) : CAISectorAI(playerAI)
{
    CreateReservoir(kWarriorBowman);
    CreateReservoir(kWarriorGardener);
    CreateReservoir(kWarriorShaman);
    CreateReservoir(kWarriorSwordsman);
    CAIDarkTribeSectorAgent* const order[] = {&m_cRecruitment,  &m_cDarkGardeners,  &m_cShamans,
                                              &m_cSquadManager, &m_cMushroomFarms, &m_cAttack};
    // The scheduler gets pointers to members of this object, so each agent must leave it before
    // the object dies. The sector is attached first, so no agent is registered without one.
    for (CAIDarkTribeSectorAgent* a : order) {
        a->AttachSectorAI(this);
        playerAI->Scheduler().AddAgent(a, kAgentPeriod, CAIScheduler::kDefaultCost, CAIScheduler::kDefaultPriority);
    }
    // Without a building there is no home, base position or economy AI, so m_pEcoAI stays null and
    // each later use has to test it.
    if (buildingId <= 0)
        return;
    SetHomeBuilding(buildingId);
    const int at = IAIEnvironment::EntityPackedPosition(buildingId);
    SetCreationPosition(Y16X16::X(at), Y16X16::Y(at));
    const int ensign = IAIEnvironment::BuildingPackedEnsignPosition(buildingId);
    SetBasePosition(Y16X16::X(ensign), Y16X16::Y(ensign));
    m_pEcoAI = IAIDarkTribeEcoAI::CreateEcoAI(SAIDarkTribeEcoAIParams{Player(), buildingId});
}

CAIDarkTribeSectorAI::~CAIDarkTribeSectorAI()
{
    if (m_pEcoAI)
        m_pEcoAI->Release();
    m_pEcoAI = nullptr;
    // The agents are members and still alive while this body runs, so this is the last point at
    // which they can be unregistered.
    CAIDarkTribeSectorAgent* const agents[] = {&m_cRecruitment,  &m_cDarkGardeners,  &m_cShamans,
                                               &m_cSquadManager, &m_cMushroomFarms, &m_cAttack};
    for (CAIDarkTribeSectorAgent* a : agents)
        if (a->Scheduler())
            a->Scheduler()->RemoveAgentEx(a);
}

CAISectorAI* CAIDarkTribeSectorAI::Create(CAIPlayerAI* playerAI, int buildingId)
{
    return new CAIDarkTribeSectorAI(playerAI, buildingId);
}

int CAIDarkTribeSectorAI::Execute()
{
    // Events go first, so land changes already queued reach the economy AI before its own step.
    ProcessEvents();
    if (m_pEcoAI)
        m_pEcoAI->Execute();
    return 0;
}

void CAIDarkTribeSectorAI::PostAIEvent(int type, int player, int param1, int param2)
{
    EventQueue().Append(type, player, param1, param2);
}

int CAIDarkTribeSectorAI::ProcessEvent(const CAIEvent& e)
{
    switch (e.m_iType) {
    case kEventUnitMade:
        AddEntityToReservoir(e.m_iParam1);
        return 1;
    case kEventAttackOrder: {
        // Players count from 1 and bits from 0: player 3 gives 1 << 2, mask 4. Anything outside
        // 1..32 gives mask 0, which also avoids an invalid shift.
        const uint32_t mask = e.m_iParam1 > 0 && e.m_iParam1 <= 32 ? 1u << (e.m_iParam1 - 1) : 0u;
        m_cAttack.AttackWithShamans(mask, e.m_iParam2, true);
        return 1;
    }
    case kEventDarkLandChanged:
        if (m_pEcoAI)
            m_pEcoAI->UpdateLandChangement(e.m_iPlayer, e.m_iParam1, e.m_iParam2 != 0);
        return 1;
    default:
        return 0;
    }
}

int CAIDarkTribeSectorAI::HomePosition() const
{
    return Y16X16::Pack(BaseX(), BaseY());
}

// x and y are both the search origin and the result, so they are written only after the loop has
// found a farm.
int CAIDarkTribeSectorAI::FindMushroomFarm(int& x, int& y, int nearRange, int farRange)
{
    const int sector = SectorAt(x, y);
    if (sector <= 0)
        return 0;
    const int player = Player();
    const int team = CAlliances::m_sData[CAlliances::Team(player)];
    int best = kStartingBest, bx = 0, by = 0;
    bool found = false;
    for (int id = IAIEnvironment::BuildingGetFirstBuildingId(player, kMushroomFarm); id > 0;
         id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id)) {
        const int ensign = IAIEnvironment::BuildingPackedEnsignPosition(id);
        const int ex = Y16X16::X(ensign), ey = Y16X16::Y(ensign);
        if (SectorAt(ex, ey) != sector)
            continue;
        const int d1 = IAIEnvironment::GridDistance(ex - x, ey - y);
        const int d2 = IAIEnvironment::GridDistance(ex - BaseX(), ey - BaseY());
        const uint16_t* v = CInfluMap::Square(ex / kSquareSide, ey / kSquareSide);
        // A team outside 1..8 has no slot of its own, so own is 0 and the whole of v[0] counts as
        // enemy.
        const int own = team >= 1 && team <= 8 ? v[team] : 0;
        const int enemy = static_cast<int>(v[0]) - own;
        const int r = static_cast<int>(IAIEnvironment::NextRandomState() >> 16 & 0x1F);
        // With r 0, own 10, enemy 20, d2 40 and d1 20 this is 0 - 5 + 80 - 5 - 20 = 50. A
        // nearRange of 30 then takes off 80, and the lightly held bonus adds 50 + 10, leaving 30.
        int score = r - own / 2 + 4 * enemy - d2 / 8 - d1;
        if (d1 < nearRange)
            score += 8 * (d1 - nearRange);
        if (enemy > 0 && own <= 16) {
            score += 50;
            if (d2 <= 49)
                score += 50 - d2;
        }
        // Each step beyond farRange costs 32, so 5 steps too far lose 160; such a farm is
        // disfavoured but can still win when no other is better.
        if (d2 > farRange)
            score += 32 * (farRange - d2);
        // The first farm is taken whatever its score; on a tie the earlier one stays.
        if (!found || score > best) {
            found = true;
            best = score;
            bx = ex;
            by = ey;
        }
    }
    if (!found)
        return 0;
    x = bx;
    y = by;
    return 1;
}

void CAIDarkTribeSectorAI::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    CAISectorAI::Save(chunk);
    chunk.SaveSignature(kInnerSignature);
    m_cAttack.Save(chunk);
    m_cDarkGardeners.Save(chunk);
    m_cMushroomFarms.Save(chunk);
    m_cRecruitment.Save(chunk);
    m_cShamans.Save(chunk);
    m_cSquadManager.Save(chunk);
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_cSquadManager.Phase()));
    chunk.SaveUnsigned32(m_pEcoAI ? 1u : 0u);
    if (m_pEcoAI)
        m_pEcoAI->SaveState(chunk);
    chunk.SaveSignature(kEndSignature);
}

void CAIDarkTribeSectorAI::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    const unsigned int version = chunk.LoadUnsigned32(1, kVersion);
    CAISectorAI::Load(chunk);
    chunk.LoadSignature(kInnerSignature);
    m_cAttack.Load(chunk);
    m_cDarkGardeners.Load(chunk);
    m_cMushroomFarms.Load(chunk);
    m_cRecruitment.Load(chunk);
    m_cShamans.Load(chunk);
    m_cSquadManager.Load(chunk);
    // Version 1 has no phase word, so none may be read there or everything after it would shift.
    m_cSquadManager.SetPhase(
        version >= 2 ? static_cast<int>(chunk.LoadUnsigned32(0, CAIAgentDarkTribeSquadManager::kPhases - 1)) : 0);
    // The version test comes first so that older records lose no word to the mark. The upper bound
    // is 0 without an economy AI, since there is then nothing to load the lists into.
    if (version >= 3 && chunk.LoadUnsigned32(0, m_pEcoAI ? 1 : 0))
        m_pEcoAI->LoadState(chunk);
    chunk.LoadSignature(kEndSignature);
}

// Registers factories only and creates no object itself.
void InstallDarkTribeAIKinds()
{
    AIKinds().CreateDarkTribeSectorAI = &CAIDarkTribeSectorAI::Create;
    CAITaskForces::SetTaskForceKind(AI_TASK_FORCE_CLASS_PRIESTS, &CreatePriestsTaskForceOfPlayer);
    CAITaskForces::SetTaskForceKind(AI_TASK_FORCE_CLASS_WAR_MACHINES, &CreateWarMachinesTaskForce);
    CAITaskForces::SetTaskForceKind(AI_TASK_FORCE_CLASS_WAR_SHIPS, &CreateWarShipsTaskForce);
    CAITaskForces::SetTaskForceKind(AI_TASK_FORCE_CLASS_DARK_GARDENERS, &CreateDarkGardenersTaskForce);
    CAITaskForces::SetTaskForceKind(AI_TASK_FORCE_CLASS_SHAMANS, &CreateShamansTaskForce);
}
