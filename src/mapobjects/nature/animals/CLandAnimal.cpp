/*
 * Decides what an animal does next, and saves and restores it. LogicUpdateSpec is a chain of early
 * returns: dying, wrong land, flight, unsuitable ground, then a random pick of eating, waiting or
 * walking. The heading of a step comes from GetMoveDir, which reads the job kind and the walk and
 * flight counters, so these must be up to date before the call. Choices draw on the logic's random
 * state, so adding, dropping or reordering a draw changes how the game goes on. Init starts a new
 * animal; the chunk constructor and PostLoadInit resume a stored one without drawing.
 */
#include "mapobjects/nature/animals/CLandAnimal.h"

#include "ai/resourcemap/AIResourceMap.h"
#include "ai/resourcemap/ResourceLandType.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IEffects.h"
#include "logic/Logic.h"
#include "logic/LogicTick.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/nature/animals/AnimalData.h"
#include "mapobjects/nature/animals/AnimalWorld.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "Pathing/Walking.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

// Constant-initialised, so the value is in place before the installer below runs with its address.
uint32_t CLandAnimal::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CLandAnimal", &CLandAnimal::New, &CLandAnimal::m_iClassID);

constexpr int kEnoughGround = 120;
// Compared with draws of 0 to 65535: 45874 keeps about 70 percent at or below it, and kEatChance
// about 30 percent.
constexpr int kKeepHeading = 45874;
constexpr int kEatChance = 19659;
constexpr int kFlightHold = 4;
constexpr int kTerritoryWalk = 8;
constexpr int kPileWalkClass = 7;

// Uses the upper 16 bits of the state; each call advances the sequence the whole logic shares.
int Draw()
{
    return static_cast<int>(LogicTick::NextRandomState() >> 16);
}

int Sign(int v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// Animals live in the manager's pool, so g_cAnimalMgr must outlive each of them.
void* CLandAnimal::operator new(std::size_t size)
{
    return g_cAnimalMgr.alloc(size);
}

void CLandAnimal::operator delete(void* p) noexcept
{
    g_cAnimalMgr.release_nothrow(p);
}

CLandAnimal::CLandAnimal(int x, int y, int type, int id) : CAnimal(x, y, type, id) {}

// Reads the fields in exactly the order Store writes them. The type is checked before
// InitAnimalJobs uses it, and the job list must be built before JobCount can bound the stored
// index.
CLandAnimal::CLandAnimal(IJ6Chunk& chunk) : CAnimal(chunk)
{
    const uint32_t version = chunk.LoadUnsigned32();
    if (version < 1 || version > kVersion)
        throw CJ6InvalidMapException("land animal record version");
    m_iFlightCheck = LOAD_INT32(chunk);
    m_iWalkCount = LOAD_INT32(chunk);
    m_iFlightSteps = LOAD_INT32(chunk);
    m_iEnemyPosition = LOAD_INT32(chunk);
    m_iHomePosition = LOAD_INT32(chunk);
    m_iLastFlightDir = LOAD_INT32(chunk);
    m_iPreviousPosition = -1;
    int jobIndex = 0;
    if (version >= 2) {
        m_iPreviousPosition = LOAD_INT32(chunk);
        jobIndex = LOAD_UINT8(chunk);
    }
    if (version >= 3) {
        m_iStuck = LOAD_INT32(chunk);
        m_iWrongLand = LOAD_INT32(chunk);
    }
    if (m_uType < 1 || m_uType >= AnimalType::kCount)
        throw CJ6InvalidMapException("land animal type");
    g_cAnimalMgr.InitAnimalJobs(*this, m_uType);
    if (jobIndex >= JobCount())
        throw CJ6InvalidMapException("land animal job index");
    // The element must be empty or already carry this animal's own id; otherwise two objects would
    // claim it.
    const int at = AnimalWorld::Index(X(), Y());
    const int holder = AnimalWorld::MapObjectAt(at);
    if (at < 0 || (holder != 0 && holder != m_uId))
        throw CJ6InvalidMapException("land animal element");
    // Only a kill takes an animal off the layer, and at once: a killed record
    // that claims its element would hold it past its destruction, a living
    // one off the layer would walk where no element names it.
    if (!(m_uUniqueId & UNIQUE_ID_KILLED) != !(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        throw CJ6InvalidMapException("land animal off the layer unless killed");
    m_iLoadedJobIndex = jobIndex;
    PostLoadInit(g_cAnimalMgr.GetAnimalDataPtr(m_uType), jobIndex);
}

void CLandAnimal::Store(IJ6Chunk& chunk)
{
    // The base part goes first because the loading constructor runs CAnimal(chunk) before it reads
    // the version.
    CAnimal::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
    SAVE_INT32(chunk, m_iFlightCheck);
    SAVE_INT32(chunk, m_iWalkCount);
    SAVE_INT32(chunk, m_iFlightSteps);
    SAVE_INT32(chunk, m_iEnemyPosition);
    SAVE_INT32(chunk, m_iHomePosition);
    SAVE_INT32(chunk, m_iLastFlightDir);
    SAVE_INT32(chunk, m_iPreviousPosition);
    const int index = JobIndex();
    // Without a current job the index is negative; cast to a byte, -1 would become 255 and be
    // refused on loading, so job 0 is stored instead.
    SAVE_UINT8(chunk, static_cast<uint8_t>(index < 0 ? 0 : index));
    SAVE_INT32(chunk, m_iStuck);
    SAVE_INT32(chunk, m_iWrongLand);
}

void CLandAnimal::AttachWalking()
{
    // Create may give null; the animal then has no walking object, which GetMoveDir allows for.
    CWalking* w = CWalking::Create(WALKING_TYPE_NORMAL, 0);
    SetWalking(w);
    if (w)
        w->Init(-1, 0);
}

void CLandAnimal::Init(const SAnimalData* data)
{
    m_pData = data;
    m_uFlags |= ENTITY_FLAG_READY | ENTITY_FLAG_VISIBLE;
    if (data && data->m_uHuntable)
        m_uFlags |= 0x20000u;
    m_uMovingClassByte = 0;
    AttachWalking();
    // The flag and the layer entry change together: a record in which they disagree with the
    // killed state is refused on loading.
    m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_NOT_IN_LAYER);
    AnimalWorld::SetMapObject(AnimalWorld::Index(X(), Y()), m_uId);
    AddToWarMap();
    m_iHomePosition = m_iPosition;
    m_iJobKind = kWaiting;
    SelectJob(0);
    m_uDirection = static_cast<uint8_t>(Draw() % 6);
    TakeJob(true);
}

void CLandAnimal::PostLoadInit(const SAnimalData* data, int jobIndex)
{
    m_pData = data;
    // The stored walking object goes on where it stood: a fresh one would
    // make the loaded game part from the one that saved it.
    if (!Walking())
        AttachWalking();
    if (!(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        AnimalWorld::SetMapObject(AnimalWorld::Index(X(), Y()), m_uId);
    AddToWarMap();
    // The job is only selected, not taken anew, and no heading is drawn.
    SelectJob(jobIndex);
}

// One hit kills, whatever n is. A dead animal is left as it is, and the full n is returned in both
// cases.
int CLandAnimal::Decrease(int n)
{
    if (m_iJobKind == kDead)
        return n;
    m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_ALIVE);
    TakeDieJob();
    return n;
}

int CLandAnimal::Take(int n)
{
    // The object may be gone after this call, so only the parameter is used below.
    g_cAnimalMgr.DeleteAnimal(m_uId);
    return n;
}

bool CLandAnimal::NeedsDarkLand() const
{
    return m_uType == AnimalType::kDarkBug || m_uType == AnimalType::kDarkBugBig;
}

// Grass and forest types need grass that is not dark, dark types need dark land, and town types
// accept whatever is not dark. Other land types, and an animal without type data, need grass, dark
// or not.
bool CLandAnimal::CheckGround(int index) const
{
    if (index < 0)
        return false;
    const int land = m_pData ? m_pData->m_iLandType : 0;
    const bool dark = AnimalWorld::IsDark(index);
    if (land >= ANIMAL_LAND_GRASS && land <= ANIMAL_LAND_DEEPFOREST)
        return AnimalWorld::IsGrass(index) && !dark;
    if (land == ANIMAL_LAND_DARK)
        return dark;
    if (land == ANIMAL_LAND_TOWN)
        return !dark;
    return AnimalWorld::IsGrass(index);
}

bool CLandAnimal::CheckTile(int index) const
{
    return AnimalWorld::IsFree(index) && CheckGround(index);
}

bool CLandAnimal::IsHomlingAroundTile(int index) const
{
    if (index < 0)
        return false;
    const int own = AnimalWorld::Index(X(), Y());
    const int x = index % static_cast<int>(g_cWorld.Width()), y = index / static_cast<int>(g_cWorld.Width());
    for (int d = 0; d < 6; ++d) {
        const int n = AnimalWorld::Index(x + AnimalWorld::kDx[d], y + AnimalWorld::kDy[d]);
        // The animal's own element is skipped, since it borders the element it is about to enter
        // and would otherwise block each step.
        if (n >= 0 && n != own && AnimalWorld::MapObjectAt(n) != 0)
            return true;
    }
    return false;
}

bool CLandAnimal::IsValidSquare(int sx, int sy) const
{
    const int n = CAIResourceMap::SquaresPerSide();
    if (sx < 0 || sy < 0 || sx >= n || sy >= n || !m_pData)
        return false;
    const uint8_t* r = CAIResourceMap::Record(sx, sy);
    const int land = m_pData->m_iLandType;
    if (land == ANIMAL_LAND_TOWN)
        return r[CAIResourceMap::kDarkCount] == 0 && CWarMap::List(sx, sy, CWarMap::kBuildings).head != 0;
    // The range is half open: a minimum of 4 and a maximum of 8 accept 4 to 7 trees. A minimum of
    // 0 switches the tree test off.
    if (m_pData->m_iMinTrees > 0) {
        const int t = CAIResourceMap::ResourceSum(r, CAIResourceMap::kTreeKind);
        if (t < m_pData->m_iMinTrees || t >= m_pData->m_iMaxTrees)
            return false;
    }
    if (land == ANIMAL_LAND_DARK)
        return r[CAIResourceMap::kDarkCount] > kEnoughGround;
    // A square has 16 by 16 = 256 elements, so more than 120 asks for nearly half of them.
    return r[CAIResourceMap::kClassCounts] > kEnoughGround;
}

int CLandAnimal::NeighbourIndex(int dir) const
{
    // Wraps any integer into 0 to 5, negative ones too: -1 becomes 5 and 7 becomes 1.
    const int d = ((dir % 6) + 6) % 6;
    return AnimalWorld::Index(X() + AnimalWorld::kDx[d], Y() + AnimalWorld::kDy[d]);
}

// Picks the heading from the signs of the distances alone. From (10, 10) to (14, 7) the signs are
// 1 and -1, which gives kTable[2][0] = 0. The result is -1 when the target is the animal's own
// position.
int CLandAnimal::GetDirection(int target) const
{
    const int sx = Sign(Y16X16::X(target) - X()), sy = Sign(Y16X16::Y(target) - Y());
    static constexpr int kTable[3][3] = {
        // sy -1, 0, +1 for sx -1
        {4, 3, 3},
        {5, -1, 2},
        {0, 0, 1},
    };
    return kTable[sx + 1][sy + 1];
}

// Takes the heading away from the enemy and its two neighbours, and draws among those whose
// element is free. With the enemy at a greater x and equal y, a is 3 and the candidates are 3, 2
// and 4. If none is free, a is returned without a draw and GetMoveDir looks for a way round.
int CLandAnimal::GetFleeDir()
{
    const int sx = Sign(Y16X16::X(m_iEnemyPosition) - X()), sy = Sign(Y16X16::Y(m_iEnemyPosition) - Y());
    static constexpr int kAway[3][3] = {
        // sy -1, 0, +1 for sx -1
        {1, 0, 0},
        {2, 2, 5},
        {3, 3, 4},
    };
    const int a = kAway[sx + 1][sy + 1];
    int list[3];
    int count = 0;
    for (int d : {a, a + 5, a + 1})
        if (AnimalWorld::IsFree(NeighbourIndex(d)))
            list[count++] = d % 6;
    if (count == 0)
        return a;
    return list[Draw() % count];
}

int CLandAnimal::GetTerritoryDir()
{
    const int sx = X() >> 4, sy = Y() >> 4;
    static constexpr int kSx[6] = {1, 1, 0, -1, -1, 0};
    static constexpr int kSy[6] = {0, 1, 1, 0, -1, -1};
    int list[6];
    int count = 0;
    for (int d = 0; d < 6; ++d)
        if (IsValidSquare(sx + kSx[d], sy + kSy[d]))
            list[count++] = d;
    if (count == 0)
        return -1;
    return list[Draw() % count];
}

// Settles on a wanted heading, then tests the elements around it in widening rounds. Returns -1
// when no step is possible, and callers must then do something else.
int CLandAnimal::GetMoveDir()
{
    int d;
    if (m_iJobKind == kFleeing) {
        if (m_iFlightSteps < 0 || m_iLastFlightDir < 0)
            m_iLastFlightDir = GetFleeDir();
        // A flight heading is held over several calls: the first one for 5, as the counter runs
        // from 0 to 5, later ones for 6, as it restarts at -1.
        if (++m_iFlightSteps > kFlightHold)
            m_iFlightSteps = -1;
        d = m_iLastFlightDir >= 0 ? m_iLastFlightDir : m_uDirection;
    } else if (m_iWalkCount > kTerritoryWalk) {
        m_iWalkCount = 0;
        // A suitable square becomes the new home. Otherwise the animal heads for a suitable
        // neighbouring square, failing that for its last home, and failing that straight on.
        if (IsValidSquare(X() >> 4, Y() >> 4)) {
            m_iHomePosition = m_iPosition;
            d = m_uDirection;
        } else {
            d = GetTerritoryDir();
            if (d < 0)
                d = GetDirection(m_iHomePosition);
            if (d < 0)
                d = m_uDirection;
        }
    } else {
        d = m_uDirection;
    }
    d %= 6;
    const int r = Draw();
    int list[6];
    int count = 0;
    unsigned mask = 0;
    auto push = [&](int dir) {
        dir = ((dir % 6) + 6) % 6;
        if (!(mask & (1u << dir))) {
            mask |= 1u << dir;
            list[count++] = dir;
        }
    };
    auto open = [&](int dir) {
        const int i = NeighbourIndex(dir);
        return CheckTile(i) && !IsHomlingAroundTile(i);
    };
    const int left = (d + 5) % 6, right = (d + 1) % 6;
    if (open(left))
        push(left);
    // A draw above kKeepHeading leaves the heading out here, so the animal turns if a side is
    // open. With d = 0, both sides open and r = 50000, the list is 5, 1 and 50000 % 2 picks 5.
    if (r <= kKeepHeading && open(d)) {
        const int i = NeighbourIndex(d);
        if (!g_cWorld.m_pWalkWear || (g_cWorld.m_pWalkWear->m_pData[i] & 7) != kPileWalkClass)
            return d;
        push(d);
    }
    if (open(right))
        push(right);
    // Next come the three headings behind, d + 2 to d + 4, without the distance test, which the
    // last line still applies.
    if (count == 0)
        for (int k = 1; k <= 3; ++k)
            if (CheckTile(NeighbourIndex(right + k)))
                push(right + k);
    // As a last resort the ground no longer counts, so an animal standing on unsuitable land can
    // still leave it.
    if (count == 0) {
        CWalking* w = Walking();
        for (int k = 0; k < 6; ++k) {
            const int i = NeighbourIndex(k);
            if (AnimalWorld::IsFree(i) && w && w->IsNotBlocked(i) && w->IsNotOccupied(i))
                push(k);
        }
    }
    if (count == 0)
        return -1;
    if (r > kKeepHeading || !(mask & (1u << d)))
        d = list[r % count];
    return IsHomlingAroundTile(NeighbourIndex(d)) ? -1 : d;
}

void CLandAnimal::LogicUpdateSpec()
{
    if (m_iJobKind == kDying) {
        TakeDeadJob();
        return;
    }
    const int here = AnimalWorld::Index(X(), Y());
    if (AnimalWorld::IsDark(here) != NeedsDarkLand()) {
        // The counter normally stands at 0, so the first update on wrong land removes the animal.
        // The coordinates are copied first because the effect is added after the deletion.
        if (++m_iWrongLand > 0) {
            const int x = X(), y = Y();
            g_cAnimalMgr.DeleteAnimal(m_uId);
            if (g_pLogic && g_pLogic->Effects())
                g_pLogic->Effects()->AddEffect(static_cast<EFFECT_TYPES>(kSmokeEffect), kBurnSound, x, y, 0, 0, true);
            return;
        }
    } else {
        m_iWrongLand = 0;
    }
    if (m_pData && m_pData->m_uRunaway) {
        ++m_iFlightCheck;
        // A calm animal looks for fighters at every second update that gets here, a fleeing one at
        // each.
        if (m_iJobKind == kFleeing || m_iFlightCheck > 1) {
            int players = 255;
            if (m_pData->m_iRace != -1) {
                players = 0;
                for (int p = 1; p <= CPlayerManager::m_iNumberOfPlayer && p < CPlayerManager::kSlots; ++p)
                    if (CPlayerManager::m_cPlayerInfos[p].m_iRace != m_pData->m_iRace)
                        players |= 1 << (p - 1);
            }
            m_iFlightCheck = 0;
            m_iEnemyPosition = CScanner::FindNearestFighter(X(), Y(), m_pData->m_iSearchRadius, 255, players);
            m_iJobKind = m_iEnemyPosition != -1 ? kFleeing : kWalking;
        }
        if (m_iJobKind == kFleeing) {
            const int d = GetMoveDir();
            if (d >= 0) {
                TakeFleeJob(false);
                WalkDirAndRegister(d);
                return;
            }
        }
    }
    // On unsuitable ground walking comes before the random choice; if there is no way out, the
    // animal eats or waits as usual.
    if (!CheckGround(here)) {
        const int d = GetMoveDir();
        if (d >= 0) {
            TakeWalkJobAndWalkDir(d);
            ++m_iWalkCount;
            return;
        }
    }
    // About 30 percent eat, 40 percent wait 10 to 13, and 30 percent try to walk.
    const int r = Draw();
    if (r <= kEatChance) {
        TakeEatJob(true);
    } else if (r <= kKeepHeading) {
        TakeWaitJobAndDoNothing(10 + (Draw() & 3));
    } else {
        const int d = GetMoveDir();
        if (d >= 0) {
            TakeWalkJobAndWalkDir(d);
            ++m_iWalkCount;
            return;
        }
        TakeWaitJobAndDoNothing(5);
    }
    // Reached only when no step was taken. Standing on the same element as at the last such update
    // counts up, and the 151st in a row removes the animal.
    if (m_iPosition == m_iPreviousPosition) {
        if (++m_iStuck > kStuckLimit) {
            g_cAnimalMgr.DeleteAnimal(m_uId);
            return;
        }
    } else {
        m_iStuck = 0;
    }
    m_iPreviousPosition = m_iPosition;
}
