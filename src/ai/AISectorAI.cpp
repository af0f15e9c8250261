/*
 * Moves a sector's fighters between idle reservoirs and task forces, scores military buildings and
 * keeps the sector's base on usable land. Units enter a reservoir by warrior type; the recruiting
 * methods choose among them by a packed position and hand them to a task force, and a force can be
 * emptied back the same way. The base coordinates, base element and sector id belong together and
 * are changed together. Saving and loading follow the same record order, and loading needs the
 * reservoirs to have been created beforehand.
 */
#include "ai/AISectorAI.h"

#include <algorithm>

#include "Utils/ByteOrder.h"
#include "ai/AIChambers.h"
#include "ai/AIPlayerAI.h"
#include "ai/AITaskForce.h"
#include "ai/IAIEnvironment.h"
#include "baselib/QWException.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/ScannerResults.h"
#include "world/SpiralOffsets.h"

namespace {

// Within this distance a unit is taken at once, without looking for a closer one.
constexpr int kNearEnough = 8;
constexpr int kLeaderSearchLimit = 9998;
constexpr int kEvaluationRadius = 32;

int UnpackX(int packed)
{
    return packed & 0xFFFF;
}

// The cast to 16 bits restores the sign: a packed -1 gives y = -1, which InsideMap rejects, while
// UnpackX gives 65535 for it.
int UnpackY(int packed)
{
    return static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16);
}

int Pack(int x, int y)
{
    return static_cast<int>(static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16);
}

bool InsideMap(int x, int y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    return x >= 0 && y >= 0 && x < w && y < w;
}

int Distance(int id, int x, int y)
{
    int type = 0, ux = 0, uy = 0;
    IAIEnvironment::EntityGetWarriorTypeAndPosition(id, type, ux, uy);
    return IAIEnvironment::GridDistance(ux - x, uy - y);
}

// A negative count is read as none, so the recruiting arithmetic never starts below zero.
int Count(CAITaskForce* tf, int warriorType)
{
    const int n = tf->NumberOfEntities(warriorType);
    return n < 0 ? 0 : n;
}

} // namespace

// A local static is built on the first call, so kinds can install themselves during static
// initialisation whatever the order of the source files.
SAIKinds& AIKinds()
{
    static SAIKinds s_kinds;
    return s_kinds;
}

// Returns null while no maker is installed, so callers must test the result.
CAISectorAI* CAISectorAI::CreateNormalSectorAI(CAIPlayerAI* playerAI, int packedPosition)
{
    const auto make = AIKinds().CreateNormalSectorAI;
    return make ? make(playerAI, packedPosition) : nullptr;
}

CAISectorAI* CAISectorAI::CreateDarkTribeSectorAI(CAIPlayerAI* playerAI, int buildingId)
{
    const auto make = AIKinds().CreateDarkTribeSectorAI;
    return make ? make(playerAI, buildingId) : nullptr;
}

// The player AI must not be null, because its player number is read here to set up the group. It
// is kept as a plain pointer and not deleted by this class.
CAISectorAI::CAISectorAI(CAIPlayerAI* playerAI)
    : m_pPlayerAI(playerAI), m_cTaskForceGroup(playerAI->Player())
{
}

CAISectorAI::~CAISectorAI()
{
    // The sector owns its reservoirs, since CreateReservoir makes them with new.
    for (CAITaskForce*& r : m_pReservoirs) {
        delete r;
        r = nullptr;
    }
    m_cTaskForceGroup.DeleteAllTaskForces();
    m_cEventQueue.Clear();
}

void CAISectorAI::Release()
{
    // The object must come from new, and no member may be touched after this call.
    delete this;
}

int CAISectorAI::Player() const
{
    return m_pPlayerAI->Player();
}

void CAISectorAI::CreateReservoir(int warriorType)
{
    // Type 0 gets no reservoir, and a second call for the same type keeps the existing one with
    // its units.
    if (warriorType > 0 && warriorType < kReservoirs && !m_pReservoirs[warriorType])
        m_pReservoirs[warriorType] = new CAITaskForceReservoir(Player());
}

void CAISectorAI::SetCreationPosition(int x, int y)
{
    m_iCreationX = m_iBaseX = x;
    m_iCreationY = m_iBaseY = y;
    m_iBaseElement = x + y * IAIEnvironment::m_iWorldWidthHeigth;
    // The sector stays 0, meaning unknown, until CalculateSectorIdAndEcoSectorIds runs.
    m_iSector = 0;
}

void CAISectorAI::SetBasePosition(int x, int y)
{
    m_iBaseX = x;
    m_iBaseY = y;
    // Must be set before the call below, which looks up the sector by this element and may then
    // move the base elsewhere.
    m_iBaseElement = x + y * IAIEnvironment::m_iWorldWidthHeigth;
    CalculateSectorIdAndEcoSectorIds();
}

void CAISectorAI::ExpansionCheck(int x, int y, int z, SAIExpansionInfo& info)
{
    // A planned small tower stays small.
    info.m_iFirst = 0;
    info.m_iSecond = 32;
}

void CAISectorAI::ProcessEvents()
{
    CAIEvent e;
    // The queue is asked again after each event, so events posted by a handler are dealt with in
    // this same call.
    while (m_cEventQueue.PeekAIEvent(e, true))
        ProcessEvent(e);
}

void CAISectorAI::AddEntityToReservoir(int id)
{
    AddEntityToReservoir(id, IAIEnvironment::EntityWarriorType(id));
}

void CAISectorAI::AddEntityToReservoir(int id, int warriorType)
{
    // A unit whose type has no reservoir is left where it is, without any error.
    if (CAITaskForce* r = Reservoir(warriorType); r && warriorType > 0)
        r->AddEntity(id, 0);
}

void CAISectorAI::MoveFightersToReservoir(CAITaskForce* taskForce)
{
    for (CAIEntityInfo* m = taskForce->m_pFirstMember; m;) {
        // The link is read first because adding the member to a reservoir may relink it. Members
        // without a matching reservoir stay in the task force.
        CAIEntityInfo* next = m->m_pNext;
        AddEntityToReservoir(m->m_uEntity);
        m = next;
    }
}

int CAISectorAI::ReservoirSize(int warriorType) const
{
    const CAITaskForce* r = Reservoir(warriorType);
    return r ? std::max(0, r->m_iMemberCount) : 0;
}

// The count is an upper limit: recruiting ends early when the reservoir runs out, and zero, a
// negative count or a missing reservoir recruits nobody.
void CAISectorAI::RecruitFightersForSquad(CAITaskForce* taskForce, int packedPosition, int warriorType, int count)
{
    CAITaskForce* r = Reservoir(warriorType);
    if (count <= 0 || !r)
        return;
    CAIChambers chambers(packedPosition);
    chambers.PushTaskForce(r);
    for (int i = 0; i < count; ++i) {
        const int id = chambers.Next();
        if (id < 0)
            break;
        taskForce->AddEntity(id, 0);
    }
}

// Scans the whole reservoir unless a unit within kNearEnough turns up first. Returns the recruited
// unit's id, or 0 when none qualifies.
int CAISectorAI::RecruitNearestFighterForTaskForce(CAITaskForce* taskForce, int packedPosition, int warriorType,
                                                   int maxDistance)
{
    CAITaskForce* r = Reservoir(warriorType);
    if (!r)
        return 0;
    const int x = UnpackX(packedPosition), y = UnpackY(packedPosition);
    int best = 0, bestDistance = 0;
    for (CAIEntityInfo* m = r->m_pFirstMember; m; m = m->m_pNext) {
        const int d = Distance(m->m_uEntity, x, y);
        if (d <= kNearEnough) {
            best = m->m_uEntity;
            bestDistance = d;
            break;
        }
        // The strict comparison keeps the earlier member on equal distance.
        if (!best || d < bestDistance) {
            best = m->m_uEntity;
            bestDistance = d;
        }
    }
    // The caller's limit applies only beyond kNearEnough: with maxDistance 5 a unit at 8 is still
    // taken, one at 9 is not.
    if (!best || (bestDistance > kNearEnough && bestDistance > maxDistance))
        return 0;
    taskForce->AddEntity(best, 0);
    return best;
}

void CAISectorAI::AutoRecruitFightersForSquad(CAITaskForce* taskForce, int packedPosition, int wanted)
{
    const int S = Count(taskForce, 2), B = Count(taskForce, 3), T = Count(taskForce, 4);
    const int L = taskForce->NumberOfEntities(5);
    const int RS = ReservoirSize(2), RB = ReservoirSize(3), RT = ReservoirSize(4), RL = ReservoirSize(5);
    // Capping by the combined reserves lets a shortage of one type be made up from the other
    // below.
    const int n = std::min(wanted, RS + RB);
    // Solves S / 2 + s = B + (n - s), so that bowmen catch up with half the present swordsmen plus
    // the new ones. With S 4, B 2 and n 6, s is (2 + 6 - 2) / 2 = 3 and b is 3; both sides come to
    // 5.
    const int s = std::max(0, (S / 2 + n - B) / 2);
    const int b = n - s;
    int swordsmen = s, bowmen = b;
    // Swordsmen that are lacking are replaced by bowmen. With s 3, b 3 and only 1 swordsman in
    // reserve, 1 and 5 are recruited; n <= RS + RB guarantees those 5 exist.
    if (RS < s) {
        swordsmen = RS;
        bowmen = b + (s - RS);
    } else if (b > RB) {
        bowmen = RB;
        swordsmen = n - RB;
    }
    RecruitFightersForSquad(taskForce, packedPosition, 2, swordsmen);
    RecruitFightersForSquad(taskForce, packedPosition, 3, bowmen);
    // One unit of type 4 for every six of types 2 and 3, using the counts from before this call. S
    // 14, B 10 and T 1 give 24 / 6 - 1 = 3; at most 4 join per call.
    const int k = (S + B) / 6 - T;
    if (k > 0 && RT > 0)
        RecruitFightersForSquad(taskForce, packedPosition, 4, std::min({k, RT, 4}));
    // At most one unit of type 5 is added, and only while the force has none.
    if (L <= 0 && RL > 0)
        RecruitNearestFighterForTaskForce(taskForce, packedPosition, 5, kLeaderSearchLimit);
}

// Takes at most one unit of the type from the defence squads; other squads are left alone. With
// onlyWhenEmpty set, a reservoir that still holds units ends the call.
void CAISectorAI::MoveOneDefendingFighterToReservoir(int packedPosition, int warriorType, bool onlyWhenEmpty)
{
    CAITaskForce* r = Reservoir(warriorType);
    if (!r || (onlyWhenEmpty && r->m_iMemberCount > 0))
        return;
    CAIChambers chambers(packedPosition);
    for (CAITaskForce* tf = m_cTaskForceGroup.FirstTaskForce(AI_TASK_FORCE_CLASS_SQUAD); tf; tf = tf->m_pNextInGroup)
        if (tf->m_iType == AI_TASK_FORCE_TYPE_SQUAD_DEFENCE)
            chambers.PushTaskForceEx(tf, 1 << warriorType);
    const int id = chambers.Next();
    if (id >= 0)
        r->AddEntity(id, 0);
}

void CAISectorAI::DeleteEmptyTaskForces(int taskForceClass)
{
    for (CAITaskForce* tf = m_cTaskForceGroup.FirstTaskForce(taskForceClass); tf;) {
        // The link is saved first because Release may destroy the task force.
        CAITaskForce* next = tf->m_pNextInGroup;
        if (tf->IsEmpty())
            tf->Release();
        tf = next;
    }
}

// Sector 0 means the base has no land sector. Only then is the base moved back to the creation
// position, so a base that still has a sector is not disturbed.
void CAISectorAI::CalculateSectorIdAndEcoSectorIds()
{
    m_iSector = IAIEnvironment::WorldSectorId(m_iBaseElement);
    if (m_iSector != 0)
        return;
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    int x = m_iCreationX, y = m_iCreationY;
    if (!InsideMap(x, y))
        return;
    // The search runs only when the creation square is blocked. A negative result means there is
    // no free square, and the base stays where it was with sector 0.
    if (IAIEnvironment::WorldIsBlockedLand(x + y * w) && IAIEnvironment::GetNearestNoneBlockedPosition(x, y) < 0)
        return;
    // Coordinates and element move together; Load rejects a record in which they disagree.
    m_iBaseX = x;
    m_iBaseY = y;
    m_iBaseElement = x + y * w;
    m_iSector = IAIEnvironment::WorldSectorId(m_iBaseElement);
}

// Sends out six rays, scores how much own land each crosses, and looks for a point of the sector
// near the sixth step of the best one. When nothing fits, the input position comes back unchanged.
int CAISectorAI::FindInnerPoint(int packedPosition) const
{
    // The order goes round the circle, so neighbouring entries are neighbouring directions; the
    // weighting below depends on that.
    static constexpr int kDirections[6][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    const int px = UnpackX(packedPosition), py = UnpackY(packedPosition);
    const int player = Player(), s = m_iSector;
    int score[6] = {};
    for (int d = 0; d < 6; ++d)
        for (int k = 1; k <= 8; ++k) {
            const int x = px + k * kDirections[d][0], y = py + k * kDirections[d][1];
            if (!InsideMap(x, y))
                break;
            const int idx = x + y * w;
            const int owner = IAIEnvironment::WorldOwnerId(idx);
            const int sector = IAIEnvironment::WorldSectorId(idx);
            // Foreign ground or another sector ends the ray, while unowned squares and squares of
            // sector 0 let it pass.
            if ((owner != 0 && owner != player) || (sector != s && sector != 0))
                break;
            // A ray scores at most 8 * 2 = 16.
            score[d] += sector == s ? 2 : 1;
        }
    int best = -1, bestWeight = 0;
    for (int d = 0; d < 6; ++d) {
        if (score[d] <= 0)
            continue;
        // Neighbouring rays count too, which favours broad land over a narrow strip: a ray of 16
        // between 10 and 4 weighs 64 + 14 = 78, between two of 16 it weighs 96. Adding 5 steps
        // back one direction without a negative index.
        const int weight = 4 * score[d] + score[(d + 5) % 6] + score[(d + 1) % 6];
        if (weight > bestWeight) {
            best = d;
            bestWeight = weight;
        }
    }
    if (best < 0)
        return packedPosition;
    const int tx = px + 6 * kDirections[best][0], ty = py + 6 * kDirections[best][1];
    // The target itself may lie outside the sector, so squares around it are tried in spiral order
    // and the first one in the sector is taken.
    for (int i = 0; i <= CSpiralOffsets::Last(8); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int x = tx + o.dx, y = ty + o.dy;
        if (InsideMap(x, y) && IAIEnvironment::WorldSectorId(x + y * w) == s)
            return Pack(x, y);
    }
    return packedPosition;
}

int CAISectorAI::EvaluateEnemyMilitaryBuilding(int buildingId, SAIEvalResults& results) const
{
    const int e = IAIEnvironment::BuildingPackedEnsignPosition(buildingId);
    const int d = IAIEnvironment::CalculateRoughlyDistanceToEnemyPosition(Player(), Pack(m_iBaseX, m_iBaseY), e);
    // A missing ensign position or a distance below 1 counts as unreachable.
    if (e < 0 || d < 1) {
        results = {-1, -1, -1};
        return 0;
    }
    const int x = UnpackX(e), y = UnpackY(e);
    SEvalFightersResult fighters;
    CScanner::EvaluateFighters(fighters, x, y, kEvaluationRadius, Player());
    SEvalTowersResult towers;
    CScanner::EvaluateTowers(towers, x, y, kEvaluationRadius, Player());
    // Costs are negated so that larger is better: distance 40 with fighters 30 and towers 12 gives
    // -40 and -42.
    results.m_iDistance = -d;
    results.m_iStrength = -(fighters.enemyStrength + towers.enemyStrength);
    // The resource map keeps no evaluation of its squares yet.
    results.m_iResources = 0;
    return 1;
}

void CAISectorAI::EvaluateOwnMilitaryBuilding(int buildingId, SAIDefenceEvalResult& result) const
{
    const int e = IAIEnvironment::BuildingPackedEnsignPosition(buildingId);
    // Without an ensign position the result is left exactly as the caller passed it.
    if (e < 0)
        return;
    const int x = UnpackX(e), y = UnpackY(e);
    SAIEvalOwnerResults owner{};
    IAIEnvironment::EvaluateOwnerMap(Player(), x, y, owner);
    result.m_iOwnCentre = owner.m_iOwnCenter;
    result.m_iOwnRing1 = owner.m_iOwnRing1;
    result.m_iOwnRing2 = owner.m_iOwnRing2;
    result.m_iOwnScore = owner.m_iOwnScore;
    result.m_iEnemyCentre = owner.m_iEnemyCenter;
    result.m_iEnemyRing1 = owner.m_iEnemyRing1;
    result.m_iEnemyRing2 = owner.m_iEnemyRing2;
    result.m_iEnemyScore = owner.m_iEnemyScore;
    SEvalFightersResult fighters;
    CScanner::EvaluateFighters(fighters, x, y, kEvaluationRadius, Player());
    // Fighter values are added while the map values above are overwritten. A result reused for
    // several buildings sums the fighters but keeps only the last building's map values.
    result.m_iOwnFighters += fighters.ownStrength;
    result.m_iEnemyFighters += fighters.enemyStrength;
    if (CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(buildingId, true))
        info->m_uTick = IAIEnvironment::m_uTickCounter;
    // Null for a building without a tower record. The allied strength is stored only here, as the
    // result has no field for it.
    if (CAIEntityInfoTower* tower = IAIEnvironment::EntityGetEntityInfoTower(buildingId)) {
        tower->m_iOwnValue = fighters.ownStrength;
        tower->m_iAlliedValue = fighters.allyStrength;
        tower->m_iEnemyValue = fighters.enemyStrength;
    }
}

void CAISectorAI::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveSignature(kInnerSignature);
    m_cEventQueue.Save(chunk);
    chunk.SaveUnsigned32(kReservoirs);
    for (CAITaskForce* r : m_pReservoirs) {
        if (!r) {
            // The marker keeps later records at their warrior type's index.
            chunk.SaveUnsigned32(static_cast<unsigned int>(-1));
            continue;
        }
        chunk.SaveUnsigned32(static_cast<unsigned int>(std::max(0, r->m_iMemberCount)));
        r->Save(chunk);
    }
    m_cTaskForceGroup.Save(chunk);
    chunk.SaveUnsigned32(kBaseBytes);
    // The order is part of the format: eight words of 4 bytes fill kBaseBytes, and Load picks them
    // out by index.
    const int32_t words[8] = {m_iHomeBuilding, m_iCreationX, m_iCreationY, m_iHeadquarters,
                              m_iBaseX,        m_iBaseY,     m_iBaseElement, m_iSector};
    uint8_t bytes[kBaseBytes];
    for (int i = 0; i < 8; ++i)
        ByteOrder::PutLE32(bytes + 4 * i, static_cast<uint32_t>(words[i]));
    chunk.Save(bytes, kBaseBytes);
    chunk.SaveSignature(kEndSignature);
}

void CAISectorAI::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    chunk.LoadSignature(kInnerSignature);
    m_cEventQueue.Load(chunk);
    // The upper bound keeps the index inside m_pReservoirs. A smaller count is accepted and leaves
    // the remaining reservoirs as they are.
    const unsigned int count = chunk.LoadUnsigned32(0, kReservoirs);
    for (unsigned int i = 0; i < count; ++i) {
        const int stored = static_cast<int>(chunk.LoadUnsigned32());
        // Only the sign matters here: negative means no record follows, while zero still has one.
        if (stored < 0)
            continue;
        if (!m_pReservoirs[i])
            throw CJ6InvalidMapException("AI: a reservoir record where the sector has no reservoir");
        m_pReservoirs[i]->Load(chunk);
    }
    m_cTaskForceGroup.Load(chunk);
    chunk.LoadUnsigned32(kBaseBytes, kBaseBytes);
    uint8_t bytes[kBaseBytes];
    chunk.Load(bytes, kBaseBytes);
    int32_t words[8];
    for (int i = 0; i < 8; ++i)
        words[i] = static_cast<int32_t>(ByteOrder::GetLE32(bytes + 4 * i));
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    // Checked before the base fields are assigned, so a bad record leaves them as they were,
    // though queue, reservoirs and group are already loaded. On a map 512 wide, base 100, 50
    // requires element 100 + 50 * 512 = 25700.
    if (!InsideMap(words[4], words[5]) || words[6] != words[4] + words[5] * w)
        throw CJ6InvalidMapException("AI: a sector base off the map");
    m_iHomeBuilding = words[0];
    m_iCreationX = words[1];
    m_iCreationY = words[2];
    m_iHeadquarters = words[3];
    m_iBaseX = words[4];
    m_iBaseY = words[5];
    m_iBaseElement = words[6];
    m_iSector = words[7];
    chunk.LoadSignature(kEndSignature);
}
