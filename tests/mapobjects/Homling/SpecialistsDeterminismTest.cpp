// The specialists and servants at work in a headless game of a generated
// 128 x 128 map: a geologist in the mountains, a pioneer on its way to the
// land's edge, a gardener on dark land with mushrooms, a dark gardener, a
// farmer sent out to plant from its building (a storage area stands in for
// a farm), one slave tending that building and one waiting to be set free.
// Two runs agree; a game saved at tick 1000, in the middle of their work,
// and loaded by a fresh process reaches at tick 2000 the hash of the
// unbroken run; a load that loses their search windows does not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "baselib/GameChunkGeneral.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/DeterminismSkeleton.h"
#include "logic/IDarkTribe.h"
#include "logic/IDecoObjMgr.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/TempDir.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr uint32_t kSaveTick = 1000;
constexpr uint32_t kEndTick = 2000;
constexpr int kPioneer = 47, kGeologist = 49, kGardener = 50, kDarkGardener = 52, kFarmer = 53, kSlave = 55;
constexpr int kCastle = 48, kHome = 34;

// The dark land's rules as far as the gardeners need them: the dark bit.
class CDarkBit final : public IDarkTribe {
public:
    void ChangePositionOrSurroundingToDarkLand(int x, int y, bool) override { Set(x, y, true); }
    void ChangePositionToGreenLand(int x, int y, int) override { Set(x, y, false); }
    static void Set(int x, int y, bool dark)
    {
        if (!g_cWorld.IsOnMap(x, y))
            return;
        uint8_t& f = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
        f = static_cast<uint8_t>(dark ? f | 0x04 : f & ~0x04);
    }
};

class SpecialistsDeterminismTest : public ::testing::Test, public IDeterminismScenario {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir();
        datagen::SDataFolderOptions o;
        o.sound = o.fonts = o.texts = false;
        std::string error;
        ASSERT_TRUE(datagen::GenerateDataFolder(s_pDir->Path(), o, &error)) << error;
        ASSERT_TRUE(CHeadlessGame::UseDataFolder(s_pDir->Path(), &error)) << error;
        CGameStateHandler::InitConfigManager();
        mapwriter::SMissionMap m;
        m.side = 128;
        mapwriter::SMapBuilding castle;
        castle.x = castle.y = 32;
        castle.type = kCastle;
        castle.player = 1;
        m.buildings = {castle};
        for (const auto& [x, type] : {std::pair{30, kPioneer}, {31, kGeologist}, {32, kGardener}, {33, kDarkGardener},
                                      {34, kFarmer}, {35, kSlave}, {36, kSlave}})
            m.homlings.push_back({static_cast<uint16_t>(x), 37, static_cast<uint8_t>(type), 1});
        // Mountains with coal, iron and gold; dark land with mushrooms.
        auto world = std::make_shared<mapwriter::SEditorWorld>(
            mapwriter::SampleEditorWorld(m.side, mapwriter::MissionMapInfo(m).players));
        for (uint32_t y = 22; y <= 32; ++y)
            for (uint32_t x = 46; x <= 60; ++x) {
                world->SetType(x, y, 32);
                world->SetResources(x, y, static_cast<uint8_t>(0x10 * (1 + (x + y) % 3) + (x * 7 + y) % 16));
            }
        for (uint32_t y = 46; y <= 52; ++y)
            for (uint32_t x = 22; x <= 30; ++x)
                world->SetDarkLand(x, y, true);
        for (uint32_t x = 23; x <= 29; x += 3)
            world->SetDecoration(x, 48, 213);
        m.world = world;
        s_sMap = s_pDir->Path() + "/specialists128.map";
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(s_sMap, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }
    void TearDown() override
    {
        m_pGame.reset();
        g_pDarkTribe = nullptr;
    }

    static CHomling* Unit(int type, int nth = 0)
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)); u && u->m_uType == type && nth-- == 0)
                return u;
        return nullptr;
    }
    static void Send(CHomling* u, int type, int p1, int p2, int p3 = 0, int p0 = 0)
    {
        ASSERT_TRUE(u) << type;
        u->SetEvent(CEntityEvent(type, p0, p1, p2, p3));
    }
    static void Order(CHomling* u, int x, int y)
    {
        Send(u, EntityEventType::kMoveOrder, 0, Y16X16::Pack(x, y), Y16X16::Pack(x, y), EntityEventType::kOrderMove);
    }

    void Start() override
    {
        m_pGame.reset();
        m_pGame = std::make_unique<CHeadlessGame>(s_sMap);
        ASSERT_TRUE(m_pGame->Ok());
        g_pDarkTribe = &m_cDark;
        ASSERT_TRUE(g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(26, 49)] & 0x04) << "dark land from the map";
        // The servants' building: a storage area stands in for their farm.
        CBuilding* home = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(40, 40, 1, kHome, false));
        ASSERT_TRUE(home);
        for (CHomling* u : {Unit(kFarmer), Unit(kSlave), Unit(kSlave, 1)}) {
            ASSERT_TRUE(u);
            home->Attach(u->m_uId);
        }
        Order(Unit(kGeologist), 52, 27);
        Order(Unit(kGardener), 26, 49);
        Order(Unit(kDarkGardener), 60, 60);
        Send(Unit(kFarmer), EntityEventType::kWorkAtPlace, 0, 212, Y16X16::Pack(40, 46));
        Send(Unit(kSlave), EntityEventType::kGoToWork, home->m_uId, 0);
    }
    void Tick(uint32_t tick) override
    {
        // Orders that find them busy at the save. The pioneer starts late:
        // a loaded game builds its tiling anew from the saved layers, and a
        // tiling that owner changes reshaped numbers its tiles, sectors and
        // eco sectors otherwise than a new build does, so that claims before
        // the save would go on differently after it.
        if (tick == 950)
            Order(Unit(kPioneer), 32, 50);
        if (tick == 985)
            Send(Unit(kFarmer), EntityEventType::kWorkAtPlace, 0, 213, Y16X16::Pack(44, 50));
        if (tick == 997)
            Send(Unit(kSlave, 1), EntityEventType::kGone, 0, 1);
        m_pGame->Tick();
    }
    void Save(const std::string& path) override { ASSERT_TRUE(CGameRun::SaveGame(path.c_str())); }
    void Load(const std::string& path) override
    {
        m_pGame.reset();
        CGameChunkGeneral general;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo(path.c_str(), general));
        m_pGame = std::make_unique<CHeadlessGame>(path, general);
        ASSERT_TRUE(m_pGame->Ok());
        g_pDarkTribe = &m_cDark;
    }
    uint64_t Hash() override { return CGameRun::StateHash(); }

    std::unique_ptr<CHeadlessGame> m_pGame;
    CDarkBit m_cDark;
    static inline TempDir* s_pDir = nullptr;
    static inline std::string s_sMap;
};

TEST_F(SpecialistsDeterminismTest, TwoRunsAgreeAndEveryoneIsAtWorkAtTheSave)
{
    Determinism::ExpectTwoRunsEqual(*this, kSaveTick);
    // The second run stands at the save tick.
    const auto* geologist = static_cast<CGeologistRole*>(Unit(kGeologist)->Role());
    EXPECT_EQ(Unit(kGeologist)->m_iJobListId, CGeologistRole::kWorkList);
    EXPECT_LT(geologist->m_iFailedSearches, CGeologistRole::kMaxFailures);
    EXPECT_EQ(Unit(kPioneer)->m_iJobListId, CPioneerRole::kWorkList);
    EXPECT_NE(Unit(kFarmer)->Role()->m_uTaskKind, CEntityTask::WAIT) << "out to plant";
    EXPECT_EQ(Unit(kSlave, 1)->Role()->m_uTaskKind, CEntityTask::IDLE) << "waiting to be set free";
}

TEST_F(SpecialistsDeterminismTest, ASaveContinuesInAFreshProcess)
{
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "SpecialistsDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(SpecialistsDeterminismTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

TEST_F(SpecialistsDeterminismTest, ALoadThatLosesTheSearchWindowsGoesAnotherWay)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    TempDir dir;
    const std::string path = dir.File("specialists.sav");
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Load(path);
    static_cast<CGeologistRole*>(Unit(kGeologist)->Role())->m_iSpiralStart += CGeologistRole::kWindow;
    static_cast<CPioneerRole*>(Unit(kPioneer)->Role())->m_iSpiralStart += CPioneerRole::kWindow;
    static_cast<CGardenerRole*>(Unit(kGardener)->Role())->m_iSpiralStart += CGardenerRole::kWindow;
    static_cast<CDarkGardenerRole*>(Unit(kDarkGardener)->Role())->m_iSpiralStart += CDarkGardenerRole::kWindow;
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

} // namespace

