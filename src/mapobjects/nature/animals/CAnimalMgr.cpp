/*
 * Fills the map with land animals up to a limit worked out from the configuration, the map size
 * and its share of land. Init measures the map, loads the data of the types, sets the limits and
 * counts the animals already there; Update then tries one random square per call while there is
 * room. SpawnAnimal classes the square, picks a type listed for that class and hands it to a
 * search for a spot, which ends in Place and Create. Count must follow each birth and death,
 * because the limits are tested against its totals and not against the entities.
 */
#include "mapobjects/nature/animals/CAnimalMgr.h"

#include <algorithm>
#include <cstdint>

#include "ai/resourcemap/AIResourceMap.h"
#include "ai/resourcemap/ResourceLandType.h"
#include "baselib/ConfigManager.h"
#include "baselib/Trace.h"
#include "defines/J6DefineNames.h"
#include "logic/LogicTick.h"
#include "main/CfgMgr.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/nature/animals/AnimalJobs.h"
#include "mapobjects/nature/animals/AnimalWorld.h"
#include "mapobjects/nature/animals/CAnimalEffect.h"
#include "mapobjects/nature/animals/CLandAnimal.h"
#include "world/ITiling.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

CAnimalMgr g_cAnimalMgr;

namespace {

constexpr const char* kGroup = "ANIMAL_DATA";
constexpr int kSquare = 16;
constexpr int kDarkSquare = 100;
constexpr int kGrassSquare = 100;
constexpr int kRabbitShare = 4;

// Indexed by effect type minus EFFECT_BUTTERFLY1, as CAnimalEffect::Sound does, so the order must
// match the effect types.
const char* const kEffectNames[CAnimalMgr::kEffects] = {
    "EFFECT_BUTTERFLY1", "EFFECT_BUTTERFLY2", "EFFECT_BUTTERFLY3", "EFFECT_BIRD",
    "EFFECT_SEAGULL1",   "EFFECT_SEAGULL2",   "EFFECT_DUCKMA",     "EFFECT_DUCKFE",
};

// Draws from the random state of the logic, unlike the animator. One draw more, one less or a
// changed order shifts the results of all later logic draws. The result is the upper half of the
// state.
int Draw()
{
    return static_cast<int>(LogicTick::NextRandomState() >> 16);
}

int Key(const char* group, const char* key, int def)
{
    return g_pCfgMgr ? g_pCfgMgr->GetIntValueNoAdd(group, key, def) : def;
}

// A value outside its range is a damaged file: said once, then clamped.
int Ranged(const char* group, const char* key, int def, int lo, int hi)
{
    const int v = Key(group, key, def);
    if (v >= lo && v <= hi)
        return v;
    CTrace::Print("CAnimalMgr::LoadAnimalData : %s/%s = %d outside %d..%d", group, key, v, lo, hi);
    return std::clamp(v, lo, hi);
}

bool PlayerHasRace(int race)
{
    for (int p = 1; p <= CPlayerManager::m_iNumberOfPlayer && p < CPlayerManager::kSlots; ++p)
        if (CPlayerManager::m_cPlayerInfos[p].m_iRace == race)
            return true;
    return false;
}

int PackedAt(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e ? e->m_iPosition : -1;
}

} // namespace

CAnimalMgr::CAnimalMgr() : MemoryAllocator(sizeof(CLandAnimal), kBlocksPerRefill) {}

CAnimalMgr::~CAnimalMgr()
{
    ShutDown();
}

// Fills one entry and, on success, adds its index to the list of its land type. SpawnAnimal picks
// from these lists alone, so a type that fails here does not appear by itself, for example one
// whose race no player has; AddAnimal can still create it. The tree limits need m_sConfig to be
// read first.
bool CAnimalMgr::ReadGroup(const char* name, SAnimalData& data, std::vector<int>* lists, int index)
{
    data = SAnimalData();
    if (!g_pCfgMgr || !g_pCfgMgr->GetSection(name, false))
        return false;
    data.m_iRace = Key(name, "RACE", -1);
    if (data.m_iRace != -1 && !PlayerHasRace(data.m_iRace))
        return false;
    const int land = Key(name, "LAND_TYPE", ANIMAL_LAND_NONE);
    if (land < 0 || land >= kLandTypes) {
        CTrace::Print("CAnimalMgr::LoadAnimalData : LAND_TYPE %d of %s outside 0..16, left out", land, name);
        data = SAnimalData();
        return false;
    }
    data.m_iLandType = land;
    data.m_uHuntable = Key(name, "HUNTABLE", 0) != 0;
    data.m_uRunaway = Key(name, "RUNAWAY", 0) != 0;
    data.m_iSpeedDivider = Key(name, "SPEED_DIVIDER", 0);
    const int sound = Key(name, "SOUND", 0);
    data.m_iSound = sound == -1 ? 0 : sound;
    data.m_uSoundChance = static_cast<uint8_t>(Ranged(name, "SOUND_INTERVAL", 100, 0, 100));
    data.m_iSearchRadius = m_sConfig.searchRadius;
    const SConfig& c = m_sConfig;
    // With the default limits 1, 4 and 8 this gives 1 to 3 trees for plain, 3 to 7 for light
    // forest and 8 to 255 for deep forest.
    switch (land) {
    case ANIMAL_LAND_PLAIN:
        data.m_iMinTrees = c.plainTrees;
        data.m_iMaxTrees = c.lightTrees - 1;
        break;
    case ANIMAL_LAND_LIGHTFOREST:
        data.m_iMinTrees = c.lightTrees - 1;
        data.m_iMaxTrees = c.deepTrees - 1;
        break;
    case ANIMAL_LAND_DEEPFOREST:
        data.m_iMinTrees = c.deepTrees;
        data.m_iMaxTrees = 255;
        break;
    default:
        break;
    }
    lists[land].push_back(index);
    return true;
}

// Needs the square counts from Init for the scaling. Resetting the entries also clears the living
// counts per type, so the animals must be counted again afterwards, as Init does.
void CAnimalMgr::LoadAnimalData()
{
    for (SAnimalData& d : m_asAnimalData)
        d = SAnimalData();
    for (SAnimalData& d : m_asAnimalEffectData)
        d = SAnimalData();
    SConfig& c = m_sConfig;
    c.maxAnimals = Ranged(kGroup, "MAX_ANIMALS", 1000, 0, CMapObjectMgr::kLastId);
    c.maxMystic = Ranged(kGroup, "MAX_MYSTIC", 4, 0, CMapObjectMgr::kLastId);
    c.fishMin = Ranged(kGroup, "FISH_MIN", 2, 0, 15);
    c.plainTrees = Ranged(kGroup, "PLAIN_TREES", 1, 0, 255);
    c.lightTrees = Ranged(kGroup, "LIGHT_TREES", 4, 0, 255);
    c.deepTrees = Ranged(kGroup, "DEEP_TREES", 8, 0, 255);
    c.landPop = Ranged(kGroup, "LAND_POP", 8, 0, 10000);
    c.amountButterfly = Ranged(kGroup, "AMOUNT_BUTTERFLY", 0, 0, 4096);
    c.amountBirds = Ranged(kGroup, "AMOUNT_BIRDS", 0, 0, 4096);
    c.amountSeagull = Ranged(kGroup, "AMOUNT_SEAGULL", 0, 0, 4096);
    c.amountDuck = Ranged(kGroup, "AMOUNT_DUCK", 0, 0, 4096);
    c.searchRadius = Ranged(kGroup, "SEARCH_RAD", 10, 0, 64);
    c.huntPercent = Ranged(kGroup, "HUNT_PERCENT", 50, 0, 100);
    // The configured amounts are meant per 256 squares, a map of 256 x 256 elements. At 512 x 512
    // there are 1024 squares, so the scale is 4 and an amount of 10 becomes 40. The duck amount
    // stays as read.
    const float scale = static_cast<float>(m_iSquaresWide * m_iSquaresHigh) / 256.0f;
    c.amountButterfly = static_cast<int>(static_cast<float>(c.amountButterfly) * scale);
    c.amountBirds = static_cast<int>(static_cast<float>(c.amountBirds) * scale);
    c.amountSeagull = static_cast<int>(static_cast<float>(c.amountSeagull) * scale);
    // ReadGroup only appends, so without this a second load would list each type twice.
    for (int i = 0; i < kLandTypes; ++i) {
        m_avLandTypes[i].clear();
        m_avEffectTypes[i].clear();
    }
    for (int type = 1; type < kTypes; ++type) {
        const char* name = CJ6DefineNames::GetAnimalName(type);
        if (!g_pCfgMgr || !g_pCfgMgr->GetSection(name, false)) {
            CTrace::Print("CAnimalMgr::LoadAnimalData : No config data for animal %s available", name);
            continue;
        }
        ReadGroup(name, m_asAnimalData[type], m_avLandTypes, type);
    }
    for (int e = 0; e < kEffects; ++e) {
        if (!g_pCfgMgr || !g_pCfgMgr->GetSection(kEffectNames[e], false)) {
            CTrace::Print("CAnimalMgr::LoadAnimalData : No config data for animal effect %s available", kEffectNames[e]);
            continue;
        }
        ReadGroup(kEffectNames[e], m_asAnimalEffectData[e], m_avEffectTypes, e);
    }
}

void CAnimalMgr::Init()
{
    const int w = g_cWorld.HasLayers() ? static_cast<int>(g_cWorld.Width()) : 0;
    const int h = g_cWorld.HasLayers() ? static_cast<int>(g_cWorld.Height()) : 0;
    m_iSquaresWide = w / kSquare;
    m_iSquaresHigh = h / kSquare;
    m_iLiving = m_iLivingNotHuntable = m_iUpdateCalls = 0;
    LoadAnimalData();
    if (w > 0 && h > 0) {
        // LAND_POP is animals per 100 squares of land. On 256 x 256 elements with half of it land,
        // share is 50, and 50 * 8 * 256 / 10000 gives 10 animals. The result can only lower the
        // configured maximum, never raise it.
        const int64_t land = g_pTiling ? g_pTiling->NumberOfLandElements() : 0;
        const int64_t share = land * 100 / (static_cast<int64_t>(w) * h);
        const int64_t limit = share * m_sConfig.landPop * m_iSquaresWide * m_iSquaresHigh / 10000;
        if (limit < m_sConfig.maxAnimals)
            m_sConfig.maxAnimals = static_cast<int>(std::max<int64_t>(limit, 0));
    } else {
        m_sConfig.maxAnimals = 0;
    }
    // Must follow the final maximum: 10 animals at 50 percent huntable leave room for 5 that are
    // not.
    m_iMaxNotHuntable = m_sConfig.maxAnimals * (100 - m_sConfig.huntPercent) / 100;
    BuildAmbientLists();
    StartAnimator();
    // Animals that already exist enter the totals here. Dying ones are skipped, because
    // DeleteAnimal does not take them off again.
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        CAnimal* a = AnimalAt(id);
        if (!a || (a->m_uFlags & ENTITY_FLAG_DYING))
            continue;
        Count(a->m_uType, +1);
    }
}

// The count per type is kept only for types that are not huntable and have a race, the ones
// SpawnAnimal holds against maxMystic. A type outside the table still changes the overall total.
void CAnimalMgr::Count(int type, int delta)
{
    m_iLiving += delta;
    SAnimalData* d = type >= 0 && type < kTypes ? &m_asAnimalData[type] : nullptr;
    if (d && !d->m_uHuntable) {
        m_iLivingNotHuntable += delta;
        if (d->m_iRace != -1)
            d->m_iLiving += delta;
    }
}

void CAnimalMgr::Update()
{
    // The counter runs from 0 to 10, a cycle of eleven calls: effects are shown once in it, at 0,
    // and fish four times, at 0, 3, 6 and 9.
    if (++m_iUpdateCalls > 10)
        m_iUpdateCalls = 0;
    if (m_iLiving < m_sConfig.maxAnimals && m_iSquaresWide > 0 && m_iSquaresHigh > 0) {
        // Two statements keep the order of the draws fixed, x before y.
        const int sx = Draw() % m_iSquaresWide;
        const int sy = Draw() % m_iSquaresHigh;
        SpawnAnimal(sx, sy);
    }
    if (m_iUpdateCalls == 0)
        ShowEffect();
    if (m_iUpdateCalls % 3 == 0)
        ShowFishResources();
    TopUp();
}

// The first match wins: a building makes any square a town, and dark land comes before grass. The
// tree limits are tested from the highest down; by default 8 trees are deep forest, 4 to 7 light
// forest, 1 to 3 plain and none grass.
int CAnimalMgr::LandClass(int sx, int sy) const
{
    if (CWarMap::List(sx, sy, CWarMap::kBuildings).head != 0)
        return ANIMAL_LAND_TOWN;
    const uint8_t* r = CAIResourceMap::Record(sx, sy);
    if (r[CAIResourceMap::kDarkCount] > kDarkSquare)
        return ANIMAL_LAND_DARK;
    if (r[CAIResourceMap::kClassCounts] <= kGrassSquare)
        return ANIMAL_LAND_NONE;
    const int t = CAIResourceMap::ResourceSum(r, CAIResourceMap::kTreeKind);
    if (t >= m_sConfig.deepTrees)
        return ANIMAL_LAND_DEEPFOREST;
    if (t >= m_sConfig.lightTrees)
        return ANIMAL_LAND_LIGHTFOREST;
    if (t >= m_sConfig.plainTrees)
        return ANIMAL_LAND_PLAIN;
    return ANIMAL_LAND_GRASS;
}

void CAnimalMgr::SpawnAnimal(int sx, int sy)
{
    if (sx < 0 || sy < 0 || sx >= m_iSquaresWide || sy >= m_iSquaresHigh || sx >= CWarMap::kColumns)
        return;
    // The count is scaled to 100 squares. With LAND_POP 8 one animal already gives 100 and closes
    // the square; from 100 upwards a second one may join it.
    if (100 * CWarMap::List(sx, sy, CWarMap::kAnimals).count > m_sConfig.landPop)
        return;
    const int land = LandClass(sx, sy);
    if (land == ANIMAL_LAND_NONE)
        return;
    const std::vector<int>& types = m_avLandTypes[land];
    if (types.empty())
        return;
    int type = types[static_cast<size_t>(Draw()) % types.size()];
    // The remainders 0 to 4 of ten pass, so half of the rabbits become the second type. The extra
    // draw happens only for rabbits.
    if (type == AnimalType::kRabbit && Draw() % 10 <= kRabbitShare)
        type = AnimalType::kRabbit2;
    // Read after the rabbit swap, so that the limits are those of the type really placed.
    const SAnimalData& d = m_asAnimalData[type];
    if (!d.m_uHuntable &&
        (m_iLivingNotHuntable >= m_iMaxNotHuntable || (d.m_iRace != -1 && d.m_iLiving >= m_sConfig.maxMystic)))
        return;
    switch (land) {
    case ANIMAL_LAND_PLAIN:
    case ANIMAL_LAND_LIGHTFOREST:
    case ANIMAL_LAND_DEEPFOREST:
        SpawnAnimalBehindTree(type, sx, sy);
        return;
    case ANIMAL_LAND_DARK:
        SpawnAnimalOnDarkLand(type, sx, sy);
        return;
    case ANIMAL_LAND_TOWN:
        SpawnAnimalInTown(type, sx, sy);
        return;
    default:
        return;
    }
}

bool CAnimalMgr::Place(int x, int y, int type)
{
    if (!AnimalWorld::IsFree(AnimalWorld::Index(x, y)))
        return false;
    if (Create(x, y, type) == 0)
        return false;
    Count(type, +1);
    return true;
}

// Starts at a random element and takes 14 rows of 15 columns, never row 1. As each row makes 15
// steps in a ring of 16, the next starts one column earlier: from column 5 it visits 5 to 15 and 0
// to 3, then begins at 4.
bool CAnimalMgr::SpawnAnimalBehindTree(int type, int sx, int sy)
{
    int col = Draw() & 15;
    int row = Draw() & 15;
    if (row < 2)
        row = 2;
    if (col == 0)
        col = 1;
    // The scan stays inside the square: when both its corners lie on the
    // map, so does every element it visits, and none needs the map test.
    const bool onMap = AnimalWorld::Index(sx * kSquare, sy * kSquare) >= 0 &&
                       AnimalWorld::Index(sx * kSquare + kSquare - 1, sy * kSquare + kSquare - 1) >= 0;
    for (int rows = 0; rows < 14; ++rows) {
        for (int k = 0; k < 15; ++k) {
            const int x = sx * kSquare + col, y = sy * kSquare + row;
            const int i = onMap ? g_cWorld.WorldIdx(x, y) : AnimalWorld::Index(x, y);
            // Moves on before the tests, since the continue statements below would otherwise stay
            // on the same column.
            col = (col + 1) & 15;
            if (i < 0)
                continue;
            // The upper four bits hold the kind of resource and the lower four its amount; an
            // amount of 0 is no tree.
            const uint8_t res = (*g_cWorld.m_pResources)[static_cast<size_t>(i)];
            if ((res >> 4) != CAIResourceMap::kTreeKind || (res & 15) == 0)
                continue;
            // The spot may lie in a neighbouring square or off the map, where Create refuses it. A
            // tree without a usable spot does not end the search.
            if (Place(x - 1, y - 2, type))
                return true;
        }
        row = row == 15 ? 0 : row == 0 ? 2 : row + 1;
    }
    return false;
}

bool CAnimalMgr::SpawnAnimalOnDarkLand(int type, int sx, int sy)
{
    for (int row = 1; row <= 14; ++row)
        for (int col = 1; col <= 14; ++col) {
            const int x = sx * kSquare + col, y = sy * kSquare + row;
            const int i = AnimalWorld::Index(x, y);
            if (AnimalWorld::IsDark(i) && AnimalWorld::IsFree(i))
                return Place(x, y, type);
        }
    return false;
}

// Puts the animal halfway between two buildings, in a square with at least three built squares
// among itself and its eight neighbours. The second building is the next in the same square's
// list, or else the first found in six neighbouring squares.
bool CAnimalMgr::SpawnAnimalInTown(int type, int sx, int sy)
{
    static constexpr int kSx[6] = {1, 1, 0, -1, -1, 0};
    static constexpr int kSy[6] = {0, 1, 1, 0, -1, -1};
    auto buildingsAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < m_iSquaresWide && y < m_iSquaresHigh && x < CWarMap::kColumns
                   ? CWarMap::List(x, y, CWarMap::kBuildings).head
                   : 0;
    };
    int squares = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            squares += buildingsAt(sx + dx, sy + dy) != 0;
    if (squares < 3)
        return false;
    const int a = buildingsAt(sx, sy);
    IEntity* first = CMapObjectMgr::GetEntity(a);
    if (!first)
        return false;
    int b = first->m_cWarMapNode.m_uNext;
    for (int d = 0; d < 6 && !CMapObjectMgr::GetEntity(b); ++d)
        b = buildingsAt(sx + kSx[d], sy + kSy[d]);
    if (!CMapObjectMgr::GetEntity(b))
        return false;
    const int pa = PackedAt(a), pb = PackedAt(b);
    const int ax = pa & 0xFFFF, ay = static_cast<int>(static_cast<uint32_t>(pa) >> 16);
    const int bx = pb & 0xFFFF, by = static_cast<int>(static_cast<uint32_t>(pb) >> 16);
    // The division rounds towards the first building: from 100 to 107 gives 103, from 100 to 93
    // gives 97.
    const int x = ax + (bx - ax) / 2, y = ay + (by - ay) / 2;
    const int i = AnimalWorld::Index(x, y);
    if (!AnimalWorld::IsFree(i) || !AnimalWorld::IsGrass(i) || AnimalWorld::IsDark(i))
        return false;
    return Place(x, y, type);
}

// Creates on request: unlike SpawnAnimal it tests no population limit, but the animal still counts
// towards the totals. Returns the new id, or 0 on failure.
int CAnimalMgr::AddAnimal(int x, int y, int type)
{
    if (type < 1 || type >= kTypes || !AnimalWorld::IsFree(AnimalWorld::Index(x, y)))
        return 0;
    const int id = Create(x, y, type);
    if (id)
        Count(type, +1);
    return id;
}

// Does not count the animal; Place and AddAnimal do that once they have an id. The pointer is not
// kept here, and the animal is found again by its id through AnimalAt.
int CAnimalMgr::Create(int x, int y, int type)
{
    if (type < 1 || type >= kTypes || AnimalWorld::Index(x, y) < 0)
        return 0;
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id < CMapObjectMgr::kFirstId)
        return 0;
    CLandAnimal* a = new CLandAnimal(x, y, type, id);
    InitAnimalJobs(*a, type);
    a->Init(&m_asAnimalData[type]);
    return id;
}

// The order of the tasks is the job index that CAnimal uses: 0 wait, 1 eat, 2 walk, 3 flee, 4 die.
// A type without a die animation has only the first four.
void CAnimalMgr::InitAnimalJobs(CAnimal& animal, int type)
{
    animal.ClearJobs();
    const AnimalJobs::SAnimations& an = AnimalJobs::Of(type);
    auto task = [](int kind, int job) {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(kind);
        t.m_iDirection = -1;
        t.m_uGfxJob = static_cast<uint16_t>(job);
        const int frames = g_pGfxManager ? g_pGfxManager->GetAnimalFrameCount(job) : 0;
        // Kept in 1..255 to fit the byte; without a graphics manager each task has one frame.
        t.m_uFrameCount = static_cast<uint8_t>(std::clamp(frames, 1, 255));
        t.m_uVisible = 1;
        return t;
    };
    // Waiting borrows the walk animation but is cut to a single frame, so the animal stands still.
    CEntityTask wait = task(CEntityTask::WAIT, an.walk);
    wait.m_uFrameCount = 1;
    animal.AddTask(wait);
    animal.AddTask(task(CEntityTask::WORK, an.eat));
    animal.AddTask(task(CEntityTask::GO, an.walk));
    animal.AddTask(task(CEntityTask::GO, an.walk));
    if (an.die)
        animal.AddTask(task(CEntityTask::IDLE, an.die));
}

void CAnimalMgr::DeleteAnimal(int id)
{
    CAnimal* a = AnimalAt(id);
    if (!a)
        return;
    // Taken off the totals before the kill, while the type can still be read, and not for an
    // animal already dying.
    if (!(a->m_uFlags & ENTITY_FLAG_DYING))
        Count(a->m_uType, -1);
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(id, 0);
}

bool CAnimalMgr::IsHuntable(int type) const
{
    return type >= 0 && type < kTypes && m_asAnimalData[type].m_uHuntable;
}

const SAnimalData* CAnimalMgr::GetAnimalDataPtr(int type) const
{
    return type >= 0 && type < kTypes ? &m_asAnimalData[type] : nullptr;
}

const SAnimalData* CAnimalMgr::GetAnimalEffectDataPtr(int index) const
{
    return index >= 0 && index < kEffects ? &m_asAnimalEffectData[index] : nullptr;
}

CAnimal* CAnimalMgr::AnimalAt(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == ENTITY_KIND_ANIMAL ? dynamic_cast<CAnimal*>(e) : nullptr;
}

// Resets the totals only; the data of the types, their lists and the limits stay.
void CAnimalMgr::Clear()
{
    for (SAnimalData& d : m_asAnimalData)
        d.m_iLiving = 0;
    m_iLiving = m_iLivingNotHuntable = 0;
}

// Also run by the destructor, so it must bear a second call. It drops the animator and the lists,
// but neither the animals nor their totals.
void CAnimalMgr::ShutDown()
{
    m_pAnimator.reset();
    for (std::vector<int>* v : {&m_vButterflyElements, &m_vFlowerSquares, &m_vBirdSquares, &m_vSeagullSquares,
                                &m_vDuckSquares}) {
        v->clear();
        v->shrink_to_fit();
    }
    m_vSquareLand.clear();
    m_vSquareLand.shrink_to_fit();
    for (int i = 0; i < kLandTypes; ++i) {
        m_avLandTypes[i].clear();
        m_avLandTypes[i].shrink_to_fit();
        m_avEffectTypes[i].clear();
        m_avEffectTypes[i].shrink_to_fit();
    }
}
