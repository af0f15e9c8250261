// Animals, a hunter and ambient life in a headless game of a generated
// 256 x 256 map (trees in every square, flowers, an open sea with fish and
// coast, a castle with a hunter's hut and a storage area) for 6000 ticks,
// with a view whose centre the test moves. Two runs agree on the state hash
// every 250 ticks however often the animals and units are drawn and
// wherever the view goes (the camera steers only ambient life, which the
// hash leaves out); a game saved at tick 3000 and loaded by a fresh process
// reaches the saving run's hash at 6000, and a load that loses the animals'
// homes does not; save, load and save again keep chunk 165 as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "baselib/ChunkTypes.h"
#include "logic/DeterminismSkeleton.h"
#include "logic/Effects.h"
#include "logic/Logic.h"
#include "main/GameRun.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/nature/AnimalTestSupport.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "mapobjects/nature/animals/CLandAnimal.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/SaveChunks.h"
#include "support/HeadlessDataFolder.h"
#include "support/TempDir.h"
#include "world/WorldFlags.h"

namespace {

constexpr uint32_t kSaveTick = 3000;
constexpr uint32_t kEndTick = 6000;
constexpr uint32_t kHashEvery = 250;
constexpr uint8_t kHunter = 11;
constexpr int kSide = 256;

// The view's centre at a tick, on one of two paths (-1: no view).
using CameraPath = std::function<void(uint32_t, int&, int&)>;

void AroundTheSea(uint32_t t, int& x, int& y)
{
    const double a = static_cast<double>(t) * 6.283185307179586 / 3000.0;
    x = 128 + static_cast<int>(std::lround(50.0 * std::cos(a)));
    y = 128 + static_cast<int>(std::lround(50.0 * std::sin(a)));
}

void AcrossTheMap(uint32_t t, int& x, int& y)
{
    x = 30 + static_cast<int>(t / 5 % 196);
    y = 90 + static_cast<int>(t / 60 % 80);
}

bool NearBuildings(int x, int y)
{
    static constexpr int kAt[3][2] = {{64, 64}, {74, 60}, {56, 72}};
    for (const auto& b : kAt)
        if (std::abs(x - b[0]) < 7 && std::abs(y - b[1]) < 8)
            return true;
    return false;
}

// Trees in every square (seven in every fifth), flowers in some, the lake
// an open sea with fish in every second element.
void ShapeWorld(mapwriter::SEditorWorld& w)
{
    uint32_t r = 4711;
    auto next = [&r] {
        r = r * 1103515245u + 12345u;
        return static_cast<int>(r >> 16 & 0x7FFF);
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
            if (w.landscape[4 * w.Index(ux, uy) + 1] == 1) {
                w.SetType(ux, uy, 7);
                if ((x + y) % 2 == 0)
                    w.SetResources(ux, uy, 0x05);
            }
        }
    for (int sy = 0; sy < kSide / 16; ++sy)
        for (int sx = 0; sx < kSide / 16; ++sx) {
            const int trees = (sx + sy) % 5 == 0 ? 7 : 1 + next() % 3;
            const int flowers = (sx * 7 + sy * 3) % 11 == 0 ? 3 : 0;
            for (int k = 0; k < trees + flowers; ++k) {
                const int x = sx * 16 + 2 + next() % 12, y = sy * 16 + 2 + next() % 12;
                const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
                if (w.landscape[4 * w.Index(ux, uy) + 1] != 16 || NearBuildings(x, y) || w.objects[4 * w.Index(ux, uy)])
                    continue;
                w.SetDecoration(ux, uy, static_cast<uint8_t>(k < trees ? 1 : 184 + next() % 5));
            }
        }
}

class NatureDeterminismTest : public ::testing::Test, public IDeterminismScenario {
protected:
    // The data folder and the map, made once and only when a test plays
    // (the skipped part of the fresh-process test needs neither).
    static void Prepare()
    {
        if (s_pDir)
            return;
        s_pDir = new TempDir();
        UseGeneratedDataFolder(s_pDir->Path());
        std::string error;
        mapwriter::SMissionMap m;
        m.side = kSide;
        m.shape = &ShapeWorld;
        m.buildings = {{64, 64, BUILDING_CASTLE, 1}, {74, 60, BUILDING_HUNTERHUT, 1},
                       {56, 72, BUILDING_STORAGEAREA, 1}};
        for (int i = 0; i < 6; ++i)
            m.homlings.push_back({static_cast<uint16_t>(60 + i), 70, HOMLING_CARRIER, 1});
        m.homlings.push_back({66, 70, kHunter, 1});
        s_sMap = s_pDir->Path() + "/nature256.map";
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void SetUp() override
    {
        m_pSavedEngine = g_pGfxEngine;
        g_pGfxEngine = &m_cCamera;
    }
    void TearDown() override
    {
        m_pGame.reset();
        g_pGfxEngine = m_pSavedEngine;
    }

    void Start() override
    {
        Prepare();
        m_pGame.reset();
        m_pGame = std::make_unique<CHeadlessGame>(s_sMap);
        ASSERT_TRUE(m_pGame->Ok());
    }
    void Tick(uint32_t t) override
    {
        if (m_fPath)
            m_fPath(t, m_cCamera.cx, m_cCamera.cy);
        m_pGame->Tick();
        // What a renderer asks between ticks.
        for (int i = 0; i < m_iDraws; ++i)
            for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
                if (IEntity* e = CMapObjectMgr::GetEntity(id);
                    e && (e->m_uKind == ENTITY_KIND_ANIMAL || e->m_uKind == ENTITY_KIND_HOMLING))
                    e->GetGfxInfos();
    }
    void Save(const std::string& path) override { ASSERT_TRUE(CGameRun::SaveGame(path.c_str())); }
    void Load(const std::string& path) override
    {
        Prepare();
        m_pGame.reset();
        m_pGame = LoadHeadlessGame(path);
        ASSERT_TRUE(m_pGame && m_pGame->Ok());
    }
    uint64_t Hash() override { return CGameRun::StateHash(); }

    std::vector<uint64_t> Hashes()
    {
        std::vector<uint64_t> v;
        Start();
        for (uint32_t t = 1; t <= kEndTick; t += kHashEvery)
            v.push_back(Determinism::Run(*this, t, t + kHashEvery - 1));
        return v;
    }
    static std::string SavePath(const char* name)
    {
        Prepare();
        return s_pDir->Path() + "/Save/" + name + ".sav";
    }
    static int Count(const std::function<bool(const IEntity&)>& which)
    {
        int n = 0;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const IEntity* e = CMapObjectMgr::GetEntity(id); e && which(*e))
                ++n;
        return n;
    }

    std::unique_ptr<CHeadlessGame> m_pGame;
    CCameraEngine m_cCamera;
    IGfxEngine* m_pSavedEngine = nullptr;
    CameraPath m_fPath = &AroundTheSea;
    int m_iDraws = 0;
    static inline TempDir* s_pDir = nullptr;
    static inline std::string s_sMap;
};

TEST_F(NatureDeterminismTest, TwoRunsAgreeEvery250TicksWhateverIsDrawnAndWhereverTheViewGoes)
{
    const std::vector<uint64_t> first = Hashes();
    // Everything this game is about took part.
    const CEffects& pool = *static_cast<const CEffects*>(g_pLogic->Effects());
    int flying = 0, standing = 0;
    for (int i = CEffects::kFirstEffect; i < CEffects::kRecords; ++i) {
        flying += pool.Record(i).m_uVisualizer == 8;
        standing += pool.Record(i).m_uVisualizer == 7;
    }
    EXPECT_GT(flying, 0);
    EXPECT_GT(standing, 0);
    EXPECT_GT(Count([](const IEntity& e) { return e.m_uKind == ENTITY_KIND_ANIMAL; }), 0);
    EXPECT_GT(g_cAnimalMgr.Living(), 0);
    int meat = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const auto* p = dynamic_cast<const CPile*>(CMapObjectMgr::GetEntity(id)); p && p->GetGoodType() == GOOD_MEAT)
            meat += p->Amount();
    EXPECT_GT(meat, 0) << "the hunter brought nothing home";
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i], first[i - 1]) << "the game stood still before tick " << (i + 1) * kHashEvery;
    struct SRun {
        int draws;
        CameraPath path;
    };
    const SRun runs[] = {{1, &AcrossTheMap}, {3, &AroundTheSea}};
    for (const SRun& r : runs) {
        m_iDraws = r.draws;
        m_fPath = r.path;
        EXPECT_EQ(Hashes(), first) << r.draws << " draws a tick";
    }
}

TEST_F(NatureDeterminismTest, ASaveContinuesInAFreshProcessAndABrokenLoadDoesNot)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = SavePath("nature3000");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    ASSERT_TRUE(RunThisTestInAFreshProcess("NatureDeterminismTest.ContinueASave",
                                           {std::string(Determinism::kSaveVariable) + "=" + path,
                                            std::string(Determinism::kHashVariable) + "=" + path + ".hash"}));
    const std::vector<uint8_t> hash = ReadFileBytes(path + ".hash");
    ASSERT_EQ(hash.size(), 8u);
    EXPECT_EQ(ByteOrder::GetLE64(hash.data()), expected) << "the fresh process went another way";

    // Save, load, save: the animals' chunk as it was.
    Load(path);
    const std::string again = SavePath("nature3000again");
    Save(again);
    const std::vector<SFileChunk> a = ReadFileChunks(path), b = ReadFileChunks(again);
    const SFileChunk* first = FindFileChunk(a, ChunkType::kAnimals);
    const SFileChunk* second = FindFileChunk(b, ChunkType::kAnimals);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, second->body);

    // A load that forgets where the animals live goes another way.
    Load(path);
    int broken = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (auto* animal = dynamic_cast<CLandAnimal*>(CAnimalMgr::AnimalAt(id)); animal && animal->IsAlive()) {
            animal->m_iHomePosition = animal->m_iPosition;
            animal->m_iWalkCount = 0;
            ++broken;
        }
    ASSERT_GT(broken, 0);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(NatureDeterminismTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcessAndABrokenLoadDoesNot";
}

} // namespace
