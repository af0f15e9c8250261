// The forest worked in a headless game of a generated 128 x 128 map: a
// castle, a forester's, a woodcutter's and a stonecutter's hut with their
// workers, a storage area taking logs and stones, six carriers, ten grown
// trees and a stone deposit of 13 (map chunks 7 and 8, map objects). Over
// 8000 ticks the forester's saplings grow in 3720 ticks, felled trees end
// deleted with their element cleared, every log and stone gathered lies on
// a pile or in a worker's hands, and the stones with the deposit stay 13.
// Two runs agree on the state hash every 250 ticks however often the
// objects and units are drawn; a game saved at 4000 and loaded by a fresh
// process reaches the saving run's hash at 8000, a load that resets the
// saplings' growth does not; save, load and save again keep the
// decorations' chunk (static ids and rotation included) as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "baselib/ChunkTypes.h"
#include "logic/DeterminismSkeleton.h"
#include "main/GameRun.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/roles/FreeWorkerRole.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/CStone.h"
#include "mapobjects/nature/CTree.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/HeadlessDataFolder.h"
#include "support/SaveChunks.h"
#include "support/TempDir.h"
#include "world/WorldManager.h"

namespace {

constexpr uint32_t kSaveTick = 4000;
constexpr uint32_t kEndTick = 8000;
constexpr uint32_t kHashEvery = 250;
constexpr int kGrowTicks = 3 * 40 * 31;
constexpr int kDeposit = 13;
constexpr int kStoneX = 18, kStoneY = 25;
constexpr int kStoreX = 32, kStoreY = 42;

// What one run saw happen to the nature objects.
struct SForestLog {
    std::map<int, uint32_t> planted;  // element: tick the sapling appeared
    std::map<int, uint32_t> grown;    // element: tick it stood grown
    std::map<int, int> felled;        // live tree id: element
    std::map<int, int> stage;         // live tree id: highest stage seen
    int deleted = 0;
    int logsTaken = 0;
    std::vector<std::string> faults;
};

class ForestScenarioTest : public ::testing::Test, public IDeterminismScenario {
protected:
    static void Prepare()
    {
        if (s_pDir)
            return;
        s_pDir = new TempDir();
        UseGeneratedDataFolder(s_pDir->Path());
        mapwriter::SMissionMap m;
        m.side = 128;
        m.shape = [](mapwriter::SEditorWorld& w) {
            w.OwnHex(32, 32, 30, 1);
            for (int k = 0; k < 5; ++k) {
                w.SetDecoration(static_cast<uint32_t>(40 + 2 * k), 23, 1);
                w.SetDecoration(static_cast<uint32_t>(41 + 2 * k), 25, 1);
            }
            w.SetDecoration(kStoneX, kStoneY, 136);
        };
        m.buildings = {{32, 32, BUILDING_CASTLE, 1},         {44, 30, BUILDING_WOODCUTTERHUT, 1},
                       {52, 34, BUILDING_FORESTERHUT, 1},    {16, 30, BUILDING_STONECUTTERHUT, 1},
                       {kStoreX, kStoreY, BUILDING_STORAGEAREA, 1}};
        for (int i = 0; i < 6; ++i)
            m.homlings.push_back({static_cast<uint16_t>(28 + i), 37, HOMLING_CARRIER, 1});
        m.homlings.push_back({44, 34, HOMLING_WOODCUTTER, 1});
        m.homlings.push_back({52, 38, HOMLING_FORESTER, 1});
        m.homlings.push_back({16, 37, HOMLING_STONECUTTER, 1});
        s_sMap = s_pDir->Path() + "/forest128.map";
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void TearDown() override { m_pGame.reset(); }

    void Start() override
    {
        Prepare();
        m_pGame.reset();
        m_pGame = std::make_unique<CHeadlessGame>(s_sMap);
        ASSERT_TRUE(m_pGame->Ok());
        // The player's order: the storage area keeps logs and stones.
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->m_uBuildingType == BUILDING_STORAGEAREA)
                if (auto* storage = dynamic_cast<CStorageBuildingRole*>(b->Role())) {
                    storage->SwitchGood(GOOD_LOG, 1);
                    storage->SwitchGood(GOOD_STONE, 1);
                }
    }
    void Tick(uint32_t t) override
    {
        m_pGame->Tick();
        // What a renderer asks between ticks.
        for (int i = 0; i < m_iDraws; ++i)
            for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
                if (IEntity* e = CMapObjectMgr::GetEntity(id);
                    e && (e->m_uKind == ENTITY_KIND_DECORATION || e->m_uKind == ENTITY_KIND_HOMLING))
                    e->GetGfxInfos();
        if (m_pLog)
            Watch(t, *m_pLog);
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

    static int Deposit()
    {
        const auto* s = dynamic_cast<const CStone*>(CMapObjectMgr::GetEntity(g_cWorld.RawPileId(g_cWorld.WorldIdx(kStoneX, kStoneY))));
        return s ? s->Amount() : 0;
    }
    // Goods of the kind on piles (those of the building when given) and,
    // without a building, in the units' hands.
    static int Goods(int good, const CBuilding* at = nullptr)
    {
        int n = 0;
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
            IEntity* e = CMapObjectMgr::GetEntity(id);
            if (const auto* p = dynamic_cast<const CPile*>(e); p && p->GetGoodType() == good)
                n += !at || p->m_uBuildingId == at->m_uId ? p->Amount() : 0;
            else if (auto* u = dynamic_cast<CHomling*>(e); u && !at) {
                if (const auto* w = dynamic_cast<const CFreeWorkerRole*>(u->Role()))
                    n += w->m_uCarriedGood == good;
                else if (const auto* c = dynamic_cast<const CCarrierRole*>(u->Role()))
                    n += c->m_uCarriedGood == good;
            }
        }
        return n;
    }
    static const CBuilding* Building(int type)
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->m_uBuildingType == type)
                return b;
        return nullptr;
    }

    static bool Cutting()
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); u && u->m_uType == HOMLING_WOODCUTTER)
                if (const auto* w = dynamic_cast<const CFreeWorkerRole*>(u->Role()); w && w->m_uWorkingOnTarget)
                    return true;
        return false;
    }

    // After every tick: saplings appearing and standing grown, felled trees
    // cut and deleted, and nothing gathered lost or made.
    void Watch(uint32_t t, SForestLog& log)
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
            const auto* tree = dynamic_cast<const CTree*>(CMapObjectMgr::GetEntity(id));
            if (!tree || tree->IsStatic())
                continue;
            const int at = g_cWorld.WorldIdx(tree->X(), tree->Y());
            if (tree->m_uStage < CTree::kGrown)
                log.planted.emplace(at, t);
            else if (tree->m_uStage >= CTree::kFalling) {
                log.felled.emplace(id, at);
                int& seen = log.stage[id];
                // The pick-up after the last cut gives the tree's one log.
                log.logsTaken += seen < CTree::kRemains && tree->m_uStage >= CTree::kRemains;
                seen = std::max<int>(seen, tree->m_uStage);
            }
        }
        for (const auto& [at, when] : log.planted)
            if (!log.grown.count(at))
                if (const auto* tree = dynamic_cast<const CTree*>(CMapObjectMgr::GetEntity(g_cWorld.RawPileId(at)));
                    tree && tree->IsStatic())
                    log.grown.emplace(at, t);
        for (auto it = log.felled.begin(); it != log.felled.end();) {
            const auto* tree = dynamic_cast<const CTree*>(CMapObjectMgr::GetEntity(it->first));
            if (tree && !tree->IsStatic() && g_cWorld.WorldIdx(tree->X(), tree->Y()) == it->second) {
                ++it;
                continue;
            }
            const int at = it->second;
            if (g_cWorld.RawPileId(at) != 0 || (g_cWorld.Flags(at) & CDecoObjMgr::kFlagBlocked) ||
                g_cWorld.m_pResources->m_pData[at] != 0)
                log.faults.push_back("tick " + std::to_string(t) + ": a deleted tree left its element taken");
            ++log.deleted;
            log.stage.erase(it->first);
            it = log.felled.erase(it);
        }
        if (Deposit() + Goods(GOOD_STONE) != kDeposit)
            log.faults.push_back("tick " + std::to_string(t) + ": stones " + std::to_string(Goods(GOOD_STONE)) +
                                 " beside a deposit of " + std::to_string(Deposit()));
        // A log is in hand when the pick-up after the last cut ends.
        if (!Cutting() && Goods(GOOD_LOG) != log.logsTaken)
            log.faults.push_back("tick " + std::to_string(t) + ": logs " + std::to_string(Goods(GOOD_LOG)) +
                                 " after " + std::to_string(log.logsTaken) + " cuts");
    }

    std::unique_ptr<CHeadlessGame> m_pGame;
    SForestLog* m_pLog = nullptr;
    int m_iDraws = 0;
    static inline TempDir* s_pDir = nullptr;
    static inline std::string s_sMap;
};

TEST_F(ForestScenarioTest, TheForestIsPlantedFelledAndGatheredAndTwoRunsAgreeWhateverIsDrawn)
{
    SForestLog log;
    m_pLog = &log;
    const std::vector<uint64_t> first = Hashes();
    m_pLog = nullptr;
    for (size_t i = 0; i < log.faults.size() && i < 5; ++i)
        ADD_FAILURE() << log.faults[i];
    EXPECT_TRUE(log.faults.empty()) << log.faults.size() << " faults";

    int grown = 0;
    for (const auto& [at, when] : log.grown) {
        EXPECT_EQ(when - log.planted[at], static_cast<uint32_t>(kGrowTicks)) << "the sapling at " << at;
        ++grown;
    }
    EXPECT_GT(log.planted.size(), 5u) << "the forester planted too little";
    EXPECT_GE(grown, 5) << "too few saplings grew";
    EXPECT_GE(log.deleted, 10) << "the woodcutter felled too little";
    EXPECT_GE(log.logsTaken, 10);
    EXPECT_EQ(Deposit(), 0) << "the stonecutter left stones";
    const CBuilding* store = Building(BUILDING_STORAGEAREA);
    ASSERT_NE(store, nullptr);
    EXPECT_GE(Goods(GOOD_STONE, store), kDeposit - 2) << "the stones were not stored";
    EXPECT_GE(Goods(GOOD_LOG, store), log.logsTaken - 3) << "the logs were not stored";
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i], first[i - 1]) << "the game stood still before tick " << (i + 1) * kHashEvery;

    for (int draws : {1, 3}) {
        m_iDraws = draws;
        EXPECT_EQ(Hashes(), first) << draws << " draws a tick";
    }
}

TEST_F(ForestScenarioTest, ASaveContinuesInAFreshProcessAndALoadThatResetsTheSaplingsDoesNot)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = SavePath("forest4000");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    ASSERT_TRUE(RunThisTestInAFreshProcess("ForestScenarioTest.ContinueASave",
                                           {std::string(Determinism::kSaveVariable) + "=" + path,
                                            std::string(Determinism::kHashVariable) + "=" + path + ".hash"}));
    const std::vector<uint8_t> hash = ReadFileBytes(path + ".hash");
    ASSERT_EQ(hash.size(), 8u);
    EXPECT_EQ(ByteOrder::GetLE64(hash.data()), expected) << "the fresh process went another way";

    // Save, load, save: the decorations with their static ids as they were.
    Load(path);
    const std::string again = SavePath("forest4000again");
    Save(again);
    const std::vector<SFileChunk> a = ReadFileChunks(path), b = ReadFileChunks(again);
    const SFileChunk* before = FindFileChunk(a, ChunkType::kDecorations);
    const SFileChunk* after = FindFileChunk(b, ChunkType::kDecorations);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->body, after->body);

    // A load whose saplings start growing again goes another way.
    Load(path);
    int reset = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (auto* tree = dynamic_cast<CTree*>(CMapObjectMgr::GetEntity(id));
            tree && !tree->IsStatic() && tree->m_uStage < CTree::kGrown) {
            tree->m_uStage = 0;
            tree->m_iCounter = 0;
            ++reset;
        }
    ASSERT_GT(reset, 0) << "no sapling was growing at the save";
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(ForestScenarioTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcessAndALoadThatResetsTheSaplingsDoesNot";
}

} // namespace
