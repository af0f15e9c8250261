// Seeded adds and deletes of buildings and piles, good changes,
// reservations, destructions and owner changes end in the same saved
// buildings, piles, future events, effects and statistics when run twice,
// and a game saved midway and loaded into a fresh state continues the same.
// The same kind of orders in a headless game of the program's subsystems,
// saved and loaded by the game itself, end in the saving run's state: its
// state hash, every chunk of a save, the walk-wear layer and the tiling.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PileTestSupport.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ChunkTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "headlessgame/BuildingPileScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/SaveChunks.h"
#include "support/TempDir.h"
#include "logic/Effects.h"
#include "logic/FutureEvents.h"
#include "logic/EffectTypes.h"
#include "logic/Logic.h"
#include "mapobjects/EntityEventTypes.h"

namespace {

// The world layers the managers write, as a saved game's world chunks
// hold them.
struct SLayers {
    template <class Map>
    static void Copy(std::vector<uint8_t>& into, Map* map)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(map->Data());
        into.insert(into.end(), p, p + map->Bytes());
    }
    template <class Map>
    static size_t Put(const std::vector<uint8_t>& from, size_t at, Map* map)
    {
        std::memcpy(map->Data(), from.data() + at, map->Bytes());
        return at + map->Bytes();
    }
    static std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> b;
        Copy(b, g_cWorld.m_pLandscape);
        Copy(b, g_cWorld.m_pPileIds);
        Copy(b, g_cWorld.m_pMapObjectIds);
        Copy(b, g_cWorld.m_pFlags);
        Copy(b, g_cWorld.m_pResources);
        return b;
    }
    static void Load(const std::vector<uint8_t>& b)
    {
        size_t at = Put(b, 0, g_cWorld.m_pLandscape);
        at = Put(b, at, g_cWorld.m_pPileIds);
        at = Put(b, at, g_cWorld.m_pMapObjectIds);
        at = Put(b, at, g_cWorld.m_pFlags);
        Put(b, at, g_cWorld.m_pResources);
    }
};

struct SSave {
    std::vector<uint8_t> layers;
    std::vector<uint8_t> chunks;
};

constexpr uint32_t kSaveTick = 170;
constexpr uint32_t kEndTick = 400;

// A house that keeps an input pile beside its anchor, asks its sector for
// a worker (rebooking itself when none comes) and uses one good a visit.
class CPileUserRole : public CTestRole {
public:
    CPileUserRole() = default;
    explicit CPileUserRole(IJ6Chunk& c) : CTestRole(c) { m_iPile = LOAD_INT32(c); }
    static CPersistence* New(IJ6Chunk& c) { return new CPileUserRole(c); }
    static IBuildingRole* Create(int, int, bool) { return new CPileUserRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    void Store(IJ6Chunk& c) override
    {
        CTestRole::Store(c);
        SAVE_INT32(c, m_iPile);
    }
    void Init(CBuilding* b) override
    {
        CTestRole::Init(b);
        m_iPile = g_cPileMgr.AddPile(b->X() + 1, b->Y(), GOOD_BOARD, 1, 1);
        if (CPile* p = CPileMgr::PileAt(m_iPile))
            p->SetBuildingId(b->m_uId);
        b->RegisterForLogicUpdate(1);
    }
    void LogicUpdate(CBuilding* b) override
    {
        CTestRole::LogicUpdate(b);
        if (CPile* p = CPileMgr::PileAt(m_iPile); p && p->FreeGoods() > 0)
            p->DecreaseUnforeseen(1);
        if (OrderInhabitant(b))
            b->RegisterForLogicUpdate(7);
    }
    int GetPileIdWithGood(int good) const override
    {
        const CPile* p = CPileMgr::PileAt(m_iPile);
        return p && p->m_uGood == good ? m_iPile : 0;
    }
    int m_iPile = 0;
    static uint32_t s_uClassID;
};
uint32_t CPileUserRole::s_uClassID = 0;

class BuildingPileDeterminismTest : public PileMgrTest {
protected:
    void SetUp() override
    {
        PileMgrTest::SetUp();
        if (!CPileUserRole::s_uClassID)
            CPersistence::RegisterClassWhithId(CPileUserRole::s_uClassID, &CPileUserRole::New, 0);
        CBuildingMgr::SetRoleKind(1, {&CPileUserRole::Create, &CPileUserRole::s_uClassID});
        // Grass, and a 3 x 3 footprint (columns x - 2 .. x) that the
        // destruction over an element finds.
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 16;
        for (auto& race : m_cTable.m_aInfos)
            for (SBuildingInfos& i : race) {
                i.m_iAnchorX = 2;
                i.m_iAnchorY = 1;
                i.m_vBuildingRows = {0xE0000000u, 0xE0000000u, 0xE0000000u};
            }
        m_pLogic = std::make_unique<CLogic>();
        g_pLogic = m_pLogic.get();
        g_pGameData->m_uLogicTick = 0;
        g_cStatistic.Init();
    }
    void TearDown() override
    {
        g_pLogic = nullptr;
        m_pLogic.reset();
        PileMgrTest::TearDown();
    }

    CFutureEvents& Events() { return *static_cast<CFutureEvents*>(m_pLogic->FutureEvents()); }
    CEffects& Effects() { return *static_cast<CEffects*>(m_pLogic->Effects()); }

    CBuilding* SomeBuilding(uint32_t r)
    {
        if (m_vBuildings.empty())
            return nullptr;
        const int id = m_vBuildings[r % m_vBuildings.size()];
        CBuilding* b = CBuildingMgr::GetBuilding(id);
        return b && !(b->m_uUniqueId & UNIQUE_ID_KILLED) ? b : nullptr;
    }
    CPile* SomePile(uint32_t r)
    {
        if (m_vPiles.empty())
            return nullptr;
        CPile* p = CPileMgr::PileAt(m_vPiles[r % m_vPiles.size()]);
        return p && !(p->m_uUniqueId & UNIQUE_ID_KILLED) ? p : nullptr;
    }

    // One tick of seeded orders through the managers, then the logic's
    // entity wheel, future events and effects.
    void Tick(uint32_t t)
    {
        g_pGameData->m_uLogicTick = t;
        const uint32_t r = g_pGameData->Random();
        const int x = 2 + static_cast<int>((r >> 4) % 58);
        const int y = 2 + static_cast<int>((r >> 12) % 54);
        const int player = 1 + static_cast<int>((r >> 20) & 1);
        switch (t % 9) {
        case 0:
        case 5:
            if (const int id = g_cBuildingMgr.AddBuilding(x, y, player, 1 + static_cast<int>((r >> 22) % 40), false))
                m_vBuildings.push_back(id);
            break;
        case 1:
        case 6:
            if (const int id = g_cPileMgr.AddPile(x, y, 1 + static_cast<int>((r >> 22) % 37),
                                                  static_cast<int>((r >> 27) % 9), static_cast<int>((r >> 2) % 4)))
                m_vPiles.push_back(id);
            break;
        case 2:
            if (CPile* p = SomePile(r >> 8)) {
                if (r & 1)
                    p->IncreaseUnforeseen(static_cast<int>((r >> 24) % 4));
                else
                    p->ExecuteChangeGoodTypeUnforseen(1 + static_cast<int>((r >> 24) % 37));
            }
            break;
        case 3:
            if (CPile* p = SomePile(r >> 8)) {
                CBuilding* b = SomeBuilding(r >> 16);
                if (b && (r & 1))
                    p->AttachAndIncAmountComing(b->m_uId);
                else if (b && p->FreeGoods() > 0)
                    p->AttachAndIncAmountLeaving(b->m_uId, 1, static_cast<T_OBSERVER_TARGET>(2));
                else if (b)
                    p->DetachEntity(b->m_uId);
            }
            break;
        case 4:
            if (CPile* p = SomePile(r >> 8))
                g_cPileMgr.DeletePile(p->m_uId);
            if (t % 4 == 0)
                Events().AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1 + r % 40,
                                          static_cast<uint32_t>(m_vBuildings.empty() ? 0 : m_vBuildings.back()), 1 + r % 3, 0);
            break;
        case 7:
            if (CBuilding* b = SomeBuilding(r >> 8)) {
                if (r & 1)
                    g_cBuildingMgr.DestroyBuilding(b->X() - 1, b->Y() + 1, static_cast<int>((r >> 4) % 3) - 1);
                else
                    g_cBuildingMgr.ChangeOwnerIdOfBuilding(b->m_uId, 3 - (b->m_uOwner >> 4));
            }
            break;
        default:
            Effects().AddEffect(EFFECT_SMOKE01, 0, x, y, 0, 0, false);
            g_cStatistic.Update();
            break;
        }
        m_pMapObjects->LogicUpdate();
        Events().Execute();
        Effects().SetEffectsViewport(0, 0, 0, 0, 0);
        Effects().Execute();
    }

    // The tick and random state, then the sectors and chunks 170, 163,
    // 162, 142, 143 and 133 in the order a saved game loads them.
    std::vector<uint8_t> Saved()
    {
        std::vector<uint8_t> b = SavedBytes([](IJ6Chunk& c) {
            CPersistence::SAVE_INT32(c, static_cast<int>(g_pGameData->m_uLogicTick));
            CPersistence::SAVE_INT32(c, static_cast<int>(g_pGameData->m_uRandomState));
        });
        for (int i = 1; i <= 2; ++i) {
            CEcoSector* s = Sector(i);
            s->SetWorldIdxForStore(g_cWorld.WorldIdx(i == 1 ? 0 : 63, 0));  // an element of the sector
            AppendSavedBytes(b, [s](IJ6Chunk& c) { s->Store(c); });
        }
        AppendSavedBytes(b, [this](IJ6Chunk& c) { m_pMapObjects->Save(c); });
        AppendSavedBytes(b, [](IJ6Chunk& c) { g_cPileMgr.Save(c); });
        AppendSavedBytes(b, [](IJ6Chunk& c) { g_cBuildingMgr.Save(c); });
        AppendSavedBytes(b, [this](IJ6Chunk& c) { Events().Save(c); });
        AppendSavedBytes(b, [this](IJ6Chunk& c) { Effects().Save(c); });
        AppendSavedBytes(b, [](IJ6Chunk& c) { g_cStatistic.Save(c); });
        return b;
    }
    SSave Save() { return {SLayers::Save(), Saved()}; }
    // The hash of what the game's course depends on: the chunks as saved,
    // the effects without the clean-up of their save.
    uint64_t Hash()
    {
        CStateHash h;
        CStateHashChunk chunk(h);
        g_cBuildingMgr.Save(chunk);
        g_cPileMgr.Save(chunk);
        Events().Save(chunk);
        g_cStatistic.Save(chunk);
        const uint64_t effects = Effects().StateHash();
        h.Add(&effects, sizeof(effects));
        return h.Value();
    }
    // Forgets every entity, record, sector and count and reads the save.
    void LoadFresh(const SSave& save)
    {
        g_pLogic = nullptr;
        m_pLogic.reset();
        m_pMapObjects.reset();
        g_cPileMgr.Clear();
        g_cBuildingMgr.Clear();
        g_cStatistic.Clear();
        g_cESMgr.Clear();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        m_pLogic = std::make_unique<CLogic>();
        g_pLogic = m_pLogic.get();
        SLayers::Load(save.layers);
        CJ6MemChunk in;
        in.InitLoadData(save.chunks.data(), static_cast<unsigned int>(save.chunks.size()));
        g_pGameData->m_uLogicTick = static_cast<uint32_t>(CPersistence::LOAD_INT32(in));
        g_pGameData->m_uRandomState = static_cast<uint32_t>(CPersistence::LOAD_INT32(in));
        for (int i = 1; i <= 2; ++i)
            CPersistence::NewAs<CEcoSector>(in);
        m_pMapObjects->Load(in);
        g_cPileMgr.Load(in);
        g_cBuildingMgr.Load(in);
        Events().Load(in);
        Effects().Load(in);
        g_cStatistic.Load(in);
    }
    void Run(uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t <= to; ++t)
            Tick(t);
    }

    std::unique_ptr<CLogic> m_pLogic;
    std::vector<int> m_vBuildings;
    std::vector<int> m_vPiles;
};

TEST_F(BuildingPileDeterminismTest, TwoRunsEndEqual)
{
    const uint32_t seed = g_pGameData->m_uRandomState;
    Run(0, kEndTick);
    const uint64_t first = Hash();
    EXPECT_GT(g_cBuildingMgr.BuildingCount(), 10);
    EXPECT_LT(g_cBuildingMgr.BuildingCount(), static_cast<int>(m_vBuildings.size()));  // some were destroyed
    EXPECT_GT(g_cPileMgr.NumPiles(), 10);

    TearDown();
    m_vBuildings.clear();
    m_vPiles.clear();
    SetUp();
    g_pGameData->m_uRandomState = seed;
    Run(0, kEndTick);
    EXPECT_EQ(Hash(), first);
}

TEST_F(BuildingPileDeterminismTest, ASaveLoadedFreshContinuesAsTheSavingRun)
{
    Run(0, kSaveTick);
    const SSave save = Save();
    const uint64_t atSave = Hash();
    const std::vector<int> buildings = m_vBuildings, piles = m_vPiles;
    Run(kSaveTick + 1, kEndTick);
    const uint64_t expected = Hash();
    const SSave expectedSave = Save();

    LoadFresh(save);
    m_vBuildings = buildings;
    m_vPiles = piles;
    EXPECT_EQ(Hash(), atSave);
    Run(kSaveTick + 1, kEndTick);
    EXPECT_EQ(Hash(), expected);
    const SSave end = Save();
    EXPECT_EQ(end.chunks, expectedSave.chunks);
    EXPECT_EQ(end.layers, expectedSave.layers);
}

// The game's own course. The game's roles wait for workers that no unit
// brings yet, so every role kind makes the pile user above while a test
// runs: the piles then change on every tick.
class BuildingPileGameDeterminismTest : public ::testing::Test {
protected:
    static constexpr uint32_t kGameSaveTick = 300;
    static constexpr uint32_t kGameEndTick = 700;
    static constexpr uint32_t kSeed = 31;

    void SetUp() override
    {
        // The game's class ids first: the role's id comes after them.
        RegisterClasses();
        if (!CPileUserRole::s_uClassID)
            CPersistence::RegisterClassWhithId(CPileUserRole::s_uClassID, &CPileUserRole::New, 0);
        for (int k = 0; k < CBuildingMgr::kRoleKinds; ++k)
            m_aSavedKinds[k] = CBuildingMgr::SetRoleKind(k, {&CPileUserRole::Create, &CPileUserRole::s_uClassID});
        ASSERT_TRUE(CHeadlessGame::UseDataFolder(m_cDir.Path()));
    }
    void TearDown() override
    {
        for (int k = 0; k < CBuildingMgr::kRoleKinds; ++k)
            CBuildingMgr::SetRoleKind(k, m_aSavedKinds[k]);
    }
    std::string Map() const
    {
        const std::string path = m_cDir.Path() + "/piles128.map";
        mapwriter::SMissionMap m;
        m.side = 128;
        mapwriter::MissionMapWriter(m).Write(path, nullptr);
        return path;
    }
    std::string SavePath(const char* name) const { return m_cDir.Path() + "/Save/" + name + ".sav"; }
    static void Run(CHeadlessGame& game, uint32_t from, uint32_t to)
    {
        CBuildingPileScenario s(kSeed);
        for (uint32_t t = from; t < to; ++t) {
            s.Orders(t);
            game.Tick();
        }
    }

    // What the game's course depends on: the state hash of every saved
    // chunk, the walk-wear layer, and the tiling the load rebuilds: per
    // element its owner, its tile's type and which elements share a sector
    // and an eco-sector. A rebuilt tiling numbers its tiles and sectors
    // afresh (sector records find theirs again by an element), so sectors
    // count by the first element that lies in them.
    struct SState {
        uint64_t game = 0, walkWear = 0, tiling = 0;
        uint32_t random = 0;
        bool operator==(const SState&) const = default;
    };
    static SState State()
    {
        SState s;
        s.game = CGameRun::StateHash();
        s.random = g_pGameData->m_uRandomState;
        const size_t n = g_cWorld.m_pWalkWear->Count();
        CStateHash wear;
        wear.Add(g_cWorld.m_pWalkWear->Data(), n);
        s.walkWear = wear.Value();
        CStateHash tiling;
        std::map<uint32_t, uint32_t> sectors, ecoSectors;
        const unsigned short* ids = ITiling::m_pTileIds[0];
        for (size_t i = 0; ids && i < n; ++i) {
            const bool inUse = CTiles::InUse(ids[i]);
            const STile& t = CTiles::m_cTiles[ids[i]];
            const auto first = static_cast<uint32_t>(i + 1);
            tiling.Add32(inUse ? t.m_uType + 1 : 0);
            tiling.Add32(inUse ? sectors.try_emplace(t.m_uSector, first).first->second : 0);
            tiling.Add32(inUse ? ecoSectors.try_emplace(t.m_uEcoSector, first).first->second : 0);
            tiling.Add32(static_cast<uint32_t>(g_cWorld.OwnerId(static_cast<int>(i))));
        }
        s.tiling = tiling.Value();
        return s;
    }

    TempDir m_cDir;
    CBuildingMgr::SRoleKind m_aSavedKinds[CBuildingMgr::kRoleKinds];
};

TEST_F(BuildingPileGameDeterminismTest, TwoRunsEndEqual)
{
    const std::string map = Map();
    SState ends[2];
    for (SState& end : ends) {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        const SState start = State();
        Run(game, 0, kGameEndTick);
        end = State();
        EXPECT_NE(end.game, start.game);
        EXPECT_NE(end.walkWear, start.walkWear) << "no building or pile changed the walk-wear layer";
        EXPECT_NE(end.tiling, start.tiling) << "no building changed the tiling";
        EXPECT_GT(CBuildingPileScenario::Buildings(), 10);
        EXPECT_GT(CBuildingPileScenario::Piles(), 10);
    }
    EXPECT_TRUE(ends[0] == ends[1]);
}

TEST_F(BuildingPileGameDeterminismTest, AGameLoadedByTheGameEndsAsTheSavingRun)
{
    const std::string map = Map();
    SState atSave, atEnd;
    {
        CHeadlessGame game(map);
        ASSERT_TRUE(game.Ok());
        Run(game, 0, kGameSaveTick);
        atSave = State();
        ASSERT_TRUE(CGameRun::SaveGame(SavePath("save").c_str()));
        Run(game, kGameSaveTick, kGameEndTick);
        atEnd = State();
        ASSERT_TRUE(CGameRun::SaveGame(SavePath("end").c_str()));
    }
    CGameChunkGeneral general;
    ASSERT_TRUE(CGameRun::LoadGeneralInfo(SavePath("save").c_str(), general));
    CHeadlessGame game(SavePath("save"), general);
    ASSERT_TRUE(game.Ok());
    ASSERT_EQ(g_pGameData->m_uLogicTick, kGameSaveTick);
    const SState loaded = State();
    EXPECT_EQ(loaded.game, atSave.game);
    EXPECT_EQ(loaded.walkWear, atSave.walkWear);
    EXPECT_EQ(loaded.tiling, atSave.tiling);
    EXPECT_EQ(loaded.random, atSave.random);
    Run(game, kGameSaveTick, kGameEndTick);
    const SState end = State();
    EXPECT_EQ(end.game, atEnd.game);
    EXPECT_EQ(end.walkWear, atEnd.walkWear);
    EXPECT_EQ(end.tiling, atEnd.tiling);
    EXPECT_EQ(end.random, atEnd.random);
    // Every chunk but the tile ids, which the rebuilt tiling numbers afresh.
    ASSERT_TRUE(CGameRun::SaveGame(SavePath("loaded").c_str()));
    std::vector<int> differing = DifferingChunks(SavePath("end"), SavePath("loaded"));
    std::erase_if(differing, [](int c) { return c == ChunkType::kWorldTileIds || c == ChunkType::kWorldCatapultTileIds; });
    EXPECT_EQ(differing, std::vector<int>{});
}

} // namespace
