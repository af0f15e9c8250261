// The generated missions in a headless game of the generated data folder.
// The tutorial takes its script from the Script folder (a tutorial prefers
// the file), locks every control but the buildings button, shows its first
// text and, once a woodcutter's hut stands (a build order at tick 303, past
// the first victory check), is won for team 1 at the next five-tick check;
// a game saved before that and loaded by a fresh process is decided at the
// same tick in the same state. The campaign mission is lost by the computer
// when its one tower goes, and its script then ends the game for team 1.
// The headless game has no menus: the test gives the scripts the control
// table and reads the game's tutorial's control set.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "Menus/ControlTable.h"
#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/ScriptSubsystem.h"
#include "Script/ScriptVictory.h"
#include "ScriptTestSupport.h"
#include "baselib/ClassRegistry.h"
#include "baselib/EventTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/Persistence.h"
#include "baselib/StateHash.h"
#include "buildinginfo/PlainBuildingRole.h"
#include "datagen/DataFolderGenerator.h"
#include "datagen/MissionScripts.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/DeterminismSkeleton.h"
#include "logic/TutorialControlSet.h"
#include "logic/NetInputProcessor.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "logic/PlayerGameData.h"
#include "main/SubsystemFactories.h"
#include "world/Alliances.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/PlacementDebugSwitch.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigVar.h"
#include "support/NullGuiManager.h"
#include "support/TempDir.h"
#include "world/IFogging.h"
#include "world/WorldManager.h"

namespace {

constexpr const char* kTutorial = "Map/Tutorial/tutorial01.edm";
constexpr const char* kCampaign = "Map/Campaign/roman04.map";
constexpr uint32_t kSaveTick = 250;
constexpr uint32_t kBuildTick = 303;
constexpr uint32_t kEndTick = 330;
constexpr int kBuildingsButton = 3;  // Control.BTN_BUILDINGS
constexpr int kStory01 = 1971;       // TUT_STORY_01
constexpr int kTitle01 = 1972;       // TUT_TITLE_01
constexpr int kMilitaryKind = 10, kCastleKind = 15;

// The menus' control table without the menus, which the headless game
// leaves out (the scripts see it as the table Control).
class CControlTableGui final : public CNullGuiManager {
public:
    bool GetControlType(int row, int& id, const char*& name, const char*& path) override
    {
        return ControlTypeRow(row, id, name, path);
    }
    int ScriptGetButtonId(const char* path) override { return ::ScriptGetButtonId(path); }
};

// The controls of the table the game's tutorial leaves enabled.
class CTutorialControls {
public:
    std::vector<int> Enabled() const
    {
        std::vector<int> ids;
        for (int id = 0; id < kControlCount; ++id)
            if (!s_cTutorialGuiDisabledControls.Has(id))
                ids.push_back(id);
        return ids;
    }
};

// Military buildings whose garrison is in: the roles of towers and castles
// come with the military buildings, so the test brings its own.
class CGarrisonRole final : public CPlainBuildingRole {
public:
    CGarrisonRole() = default;
    explicit CGarrisonRole(IJ6Chunk& c) : CPlainBuildingRole(c) {}
    static CPersistence* New(IJ6Chunk& c) { return new CGarrisonRole(c); }
    static IBuildingRole* Create(int, int, bool) { return new CGarrisonRole(); }
    void Init(CBuilding* b) override
    {
        InitCommon(b);
        m_bWorkerInside = 1;
    }
    uint32_t ClassID() const override { return s_uClassID; }
    static inline uint32_t s_uClassID = 0;
};

class MissionGameTest : public testing::Test, public IDeterminismScenario {
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir();
        datagen::SDataFolderOptions o;
        o.sound = o.fonts = o.texts = false;
        std::string error;
        ASSERT_TRUE(datagen::GenerateDataFolder(s_pDir->Path(), o, &error)) << error;
        // A mark in the file beside the map shows which of the two the game ran.
        std::ofstream(s_pDir->Path() + "/Script/tutorial01.txt") << datagen::MissionScript(false) << "fromFile = 1\n";
        ASSERT_TRUE(CHeadlessGame::UseDataFolder(s_pDir->Path(), &error)) << error;
        // What the program sets up before any game and the headless game
        // leaves out: the define names and the players' game data (their
        // lost flags).
        CGameStateHandler::InitConfigManager();
        SubsystemFactories().CreatePlayerGameData = &CPlayerGameData::Create;
        CPlayerManager::CreateGameDataRecords();
    }
    static void TearDownTestSuite()
    {
        CPlayerManager::DestroyGameDataRecords();
        delete s_pDir;
        s_pDir = nullptr;
    }
    void SetUp() override
    {
        g_pGUIManager = &m_cGui;
    }
    void TearDown() override
    {
        m_pGame.reset();
        for (auto it = m_vKeptRoles.rbegin(); it != m_vKeptRoles.rend(); ++it)
            CBuildingMgr::SetRoleKind(it->first, it->second);
        g_pGUIManager = nullptr;
    }

    void Start() override
    {
        m_pGame.reset();
        m_uDecided = 0;
        m_cSpy.m_vEvents.clear();
        m_pGame = std::make_unique<CHeadlessGame>(kTutorial);
        ASSERT_TRUE(m_pGame->Ok());
    }
    void Tick(uint32_t t) override
    {
        if (t == kBuildTick)
            PlaceWoodcutter();
        m_pGame->Tick();
        if (!m_uDecided && !m_cSpy.Of(EventType::kGameDecided).empty())
            m_uDecided = g_pGameData->m_uLogicTick;
    }
    void Save(const std::string& path) override { ASSERT_TRUE(CGameRun::SaveGame(path.c_str())); }
    void Load(const std::string& path) override
    {
        m_pGame.reset();
        m_uDecided = 0;
        m_cSpy.m_vEvents.clear();
        CGameChunkGeneral general;
        ASSERT_TRUE(CGameRun::LoadGeneralInfo(path.c_str(), general));
        m_pGame = std::make_unique<CHeadlessGame>(path, general);
        ASSERT_TRUE(m_pGame->Ok());
    }
    // The game's state and the tick the game was decided at.
    uint64_t Hash() override
    {
        CStateHash h;
        const uint64_t state = CGameRun::StateHash();
        h.Add(&state, sizeof state);
        h.Add32(m_uDecided);
        return h.Value();
    }

    // The player's build order, as the input processor sends it, for the
    // first place on the player's land a woodcutter's hut fits.
    void PlaceWoodcutter()
    {
        for (int y = 0; y < static_cast<int>(g_cWorld.Height()); ++y)
            for (int x = 0; x < static_cast<int>(g_cWorld.Width()); ++x)
                if (g_cBuildingMgr.CheckForBuild(x, y, 1, BUILDING_WOODCUTTERHUT, 0) > 0) {
                    CEvn_Logic order(EventType::kCmdBuild, BUILDING_WOODCUTTERHUT,
                                     static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16, 1);
                    g_pNetInputProcessor->Process(order);
                    return;
                }
        ADD_FAILURE() << "no place for a woodcutter's hut";
    }
    static CLua& Lua() { return *GameScriptManager()->Lua(); }
    // The first living unit of the type (carriers are in no player's list).
    static int FirstUnitOfType(int type)
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const IEntity* e = CMapObjectMgr::GetEntity(id);
                e && e->m_uKind == 1 && e->m_uType == type && !(e->m_uFlags & 0x4000000u))
                return id;
        return 0;
    }
    // The campaign map with the military buildings' garrisons in.
    void StartCampaignWithGarrisons()
    {
        RegisterClasses();
        if (!CGarrisonRole::s_uClassID)
            CPersistence::RegisterClassWhithId(CGarrisonRole::s_uClassID, &CGarrisonRole::New, 0);
        // The installed roles come back when the test ends: a later test's
        // castle still gets its door keeper.
        m_vKeptRoles.push_back({kMilitaryKind, CBuildingMgr::SetRoleKind(kMilitaryKind, {&CGarrisonRole::Create, &CGarrisonRole::s_uClassID})});
        m_vKeptRoles.push_back({kCastleKind, CBuildingMgr::SetRoleKind(kCastleKind, {&CGarrisonRole::Create, &CGarrisonRole::s_uClassID})});
        m_pGame = std::make_unique<CHeadlessGame>(kCampaign);
        ASSERT_TRUE(m_pGame->Ok());
    }

    EventSpy m_cSpy;
    CControlTableGui m_cGui;
    CTutorialControls m_cTutorial;
    std::unique_ptr<CHeadlessGame> m_pGame;
    uint32_t m_uDecided = 0;
    std::vector<std::pair<int, CBuildingMgr::SRoleKind>> m_vKeptRoles;
    static inline TempDir* s_pDir = nullptr;
};

TEST_F(MissionGameTest, TheTutorialLocksTheHudShowsItsTextAndIsWonByBuilding)
{
    Start();
    EXPECT_EQ(GlobalNumber(Lua(), "fromFile"), 1) << "the script beside the map";
    Determinism::Run(*this, 1, 1);
    EXPECT_EQ(m_cTutorial.Enabled(), std::vector<int>{kBuildingsButton});
    const auto text = m_cSpy.Of(EventType::kTutorialMessage);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].wparam, static_cast<uint32_t>(kStory01));
    Determinism::Run(*this, 2, kBuildTick - 1);
    EXPECT_TRUE(m_cSpy.Of(EventType::kGameDecided).empty()) << "decided before the goal";
    EXPECT_TRUE(m_cSpy.Of(EventType::kPlayerOut).empty()) << "the tutorial keeps the victory check";
    Determinism::Run(*this, kBuildTick, kEndTick);
    const auto decided = m_cSpy.Of(EventType::kGameDecided);
    ASSERT_EQ(decided.size(), 1u);
    EXPECT_EQ(decided[0].wparam, 1u) << "won for team 1";
    EXPECT_EQ(m_uDecided, 305u) << "at the five-tick check after the order";
    EXPECT_EQ(m_cTutorial.Enabled().size(), static_cast<size_t>(kControlCount));
    EXPECT_EQ(Lua().GetTableNumber("Vars", "Save1"), 1);
}

TEST_F(MissionGameTest, ASaveBeforeTheGoalIsDecidedAtTheSameTickInAFreshProcess)
{
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "MissionGameTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(MissionGameTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveBeforeTheGoalIsDecidedAtTheSameTickInAFreshProcess";
}

// The script's saved numbers are game state: a load that gets the
// tutorial's progress wrong goes another way, and the hash sees it at once.
TEST_F(MissionGameTest, ALoadThatLosesTheScriptsProgressGoesAnotherWay)
{
    Start();
    Determinism::Run(*this, 1, kSaveTick);
    const std::string path = s_pDir->Path() + "/Save/tutorial250.sav";
    Save(path);
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    ASSERT_EQ(m_uDecided, 305u);
    Load(path);
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    Load(path);
    const uint64_t loaded = Hash();
    ASSERT_TRUE(Lua().ExecuteString("Vars.Save1 = 1"));
    EXPECT_NE(Hash(), loaded);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    EXPECT_EQ(m_uDecided, 0u);
}

TEST_F(MissionGameTest, TheCampaignIsWonWhenTheComputersOnlyTowerGoes)
{
    StartCampaignWithGarrisons();
    int tower = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->Player() == 2)
            tower = tower ? -1 : id;
    ASSERT_GT(tower, 0) << "one building of the computer's";
    ASSERT_EQ(CBuildingMgr::GetBuilding(tower)->m_uBuildingType, BUILDING_GUARDTOWERSMALL);
    for (uint32_t t = 1; t <= 240; ++t)
        m_pGame->Tick();
    EXPECT_TRUE(m_cSpy.Of(EventType::kPlayerOut).empty()) << "both garrisons stand";
    const CBuilding* b = CBuildingMgr::GetBuilding(tower);
    g_cBuildingMgr.DestroyBuilding(b->X(), b->Y(), 0);
    for (uint32_t t = 241; t <= 248; ++t)
        m_pGame->Tick();
    const auto out = m_cSpy.Of(EventType::kPlayerOut);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wparam, 2u);
    const auto decided = m_cSpy.Of(EventType::kGameDecided);
    ASSERT_EQ(decided.size(), 1u);
    EXPECT_EQ(decided[0].wparam, 1u) << "won for team 1";
    EXPECT_EQ(decided[0].lparam, static_cast<uint32_t>(kTitle01)) << "with the script's text";
    // 63 first, then the script's 62.
    const auto& all = m_cSpy.m_vEvents;
    const auto first = [&](uint32_t type) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].type == type)
                return i;
        return all.size();
    };
    EXPECT_LT(first(EventType::kPlayerOut), first(EventType::kGameDecided));
}

// Economy mode on the campaign map, both garrisons in: nothing is decided
// before 3600 game seconds; then the goods team 1 leads in, else the
// greater total, else bit 16 of the next draw plus 1.
TEST_F(MissionGameTest, TheEconomyModeDecidesByTheSevenGoods)
{
    StartCampaignWithGarrisons();
    for (int g = 0; g < 7; ++g)
        g_pGameData->m_aEconomyGoods[g] = static_cast<uint8_t>(1 + g);
    struct Case {
        uint32_t tick;
        std::array<int, 7> team1, team2;
        int winner;  // 0: nothing sent; 3: the draw's
    } const cases[] = {
        {71999, {9, 9, 9, 9, 9, 9, 9}, {0, 0, 0, 0, 0, 0, 0}, 0},
        {72000, {5, 5, 5, 5, 0, 0, 0}, {0, 0, 0, 0, 9, 9, 9}, 1},
        {72000, {5, 5, 5, 0, 0, 0, 0}, {0, 0, 0, 0, 9, 9, 9}, 2},
        {72000, {9, 9, 9, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1}, 1},
        {72000, {1, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 1, 5, 5, 5}, 2},
        {72000, {2, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0}, 3},
        {72000, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tick " << c.tick << " winner " << c.winner);
        for (int g = 0; g < 7; ++g) {
            g_cStatistic.AddGood(1, 1 + g, c.team1[g] - g_cStatistic.GetGood(1, 1 + g));
            g_cStatistic.AddGood(2, 1 + g, c.team2[g] - g_cStatistic.GetGood(2, 1 + g));
        }
        g_pGameData->m_uLogicTick = c.tick;
        const uint32_t state = g_pGameData->m_uRandomState;
        m_cSpy.m_vEvents.clear();
        ScriptEconomyModeVictoryConditionCheck();
        EXPECT_TRUE(m_cSpy.Of(EventType::kPlayerOut).empty());
        const auto decided = m_cSpy.Of(EventType::kGameDecided);
        if (c.winner == 0) {
            EXPECT_TRUE(decided.empty());
            continue;
        }
        ASSERT_EQ(decided.size(), 1u);
        const uint32_t next = state * 1812433253u + 1u;
        EXPECT_EQ(decided[0].wparam, c.winner == 3 ? (next >> 16 & 1u) + 1u : static_cast<uint32_t>(c.winner));
        EXPECT_EQ(decided[0].lparam, 0u);
        EXPECT_EQ(g_pGameData->m_uRandomState, c.winner == 3 ? next : state) << "one draw at a tie only";
    }
}

// Each call's result is a number; invalid players, positions, types, radii
// and ids give 0 or change nothing. Kill takes only living people units.
TEST_F(MissionGameTest, HomlingsAndBuildingsTablesTakeValidArgumentsOnly)
{
    Start();
    CLua& lua = Lua();
    const char* const adds[] = {
        "Homlings.AddHomlings(20, 22, 0, Homlings.CARRIER, 3)", "Homlings.AddHomlings(20, 22, 9, Homlings.CARRIER, 3)",
        "Homlings.AddHomlings(-1, 22, 1, Homlings.CARRIER, 3)", "Homlings.AddHomlings(Map.Width(), 22, 1, Homlings.CARRIER, 3)",
        "Homlings.AddHomlings(20, 22, 1, 0, 3)",                "Homlings.AddHomlings(20, 22, 1, 61, 3)",
        "Homlings.AddHomlings(20, 22, 1, Homlings.CARRIER, 0)", "Homlings.AddHomlings(20, 22, 1, Homlings.CARRIER, 1001)",
        "Homlings.AddHomlings(20, 22, 'x', Homlings.CARRIER, 3)", "Homlings.AddHomlings(20, 22, 1, Homlings.CARRIER, 0/0)",
        "Homlings.AddHomlings(20, 22, 1, Homlings.CARRIER, 3)",
    };
    for (const char* add : adds)
        ASSERT_TRUE(lua.ExecuteString(add)) << add;
    ASSERT_GT(FirstUnitOfType(CHomling::kDoorType), 0) << "the castle's door keeper";
    struct Case {
        const char* call;
        double result;
    } const cases[] = {
        {"Homlings.Amount(1, Homlings.CARRIER)", 3},
        {"Homlings.Amount(0, Homlings.CARRIER)", 0},
        {"Homlings.Amount(9, Homlings.CARRIER)", 0},
        {"Homlings.Amount(1, 61)", 0},
        {"Homlings.Amount(1, -1)", 0},
        {"Homlings.Amount('x', 'y')", 0},
        // The three carriers and the castle's door keeper.
        {"Homlings.AmountInArea(1, Homlings.ANY_HOMLING, 20, 22, 10)", 4},
        {"Homlings.AmountInArea(1, Homlings.ANY_HOMLING, 20, 22, 75)", 4},
        {"Homlings.AmountInArea(1, Homlings.ANY_HOMLING, 20, 22, 76)", 0},
        {"Homlings.AmountInArea(1, Homlings.ANY_HOMLING, -1, 22, 10)", 0},
        {"Homlings.AmountInArea(1, Homlings.ANY_HOMLING, Map.Width(), 22, 10)", 0},
        {"Homlings.AmountInArea(9, Homlings.ANY_HOMLING, 20, 22, 10)", 0},
        {"Homlings.AmountInArea(1, 1089, 20, 22, 10)", 0},
        {"Homlings.GetTypeInBlockedPlace(1, 0, 0, 0, 1)", 0},
        {"Homlings.GetTypeInBlockedPlace(9, Homlings.CARRIER, 1, 1, 1)", 0},
        {"Homlings.GetXPosHomling(9, Homlings.CARRIER)", 0},
        {"Homlings.GetXPosHomling(1, 61)", 0},
        {"Homlings.GoToPosition(1, Homlings.CARRIER, -1, 5)", 0},
        {"Buildings.Amount(1, Buildings.STORAGEAREA, Buildings.ALL)", 1},
        {"Buildings.Amount(1, Buildings.STORAGEAREA, 3)", 0},
        {"Buildings.Amount(0, Buildings.STORAGEAREA, Buildings.ALL)", 0},
        {"Buildings.Amount(9, Buildings.STORAGEAREA, Buildings.ALL)", 0},
        {"Buildings.Amount(1, 80, Buildings.ALL)", 0},
        {"Buildings.Amount(1, 'x', Buildings.ALL)", 0},
        {"Buildings.GetXPosBuilding(1, Buildings.STORAGEAREA)", 21},
        {"Buildings.GetYPosBuilding(1, Buildings.STORAGEAREA)", 16},
        {"Buildings.GetXPosBuilding(9, Buildings.STORAGEAREA)", 0},
        {"Buildings.GetXPosBuilding(1, 80)", 0},
        {"Buildings.ExistsBuildingInArea(1, Buildings.STORAGEAREA, 21, 16, 0)", 1},
        {"Buildings.ExistsBuildingInArea(1, Buildings.STORAGEAREA, 40, 16, 5)", 0},
        {"Buildings.ExistsBuildingInArea(1, Buildings.STORAGEAREA, -1, 16, 5)", 0},
        {"Buildings.ExistsBuildingInArea(9, Buildings.STORAGEAREA, 21, 16, 5)", 0},
        {"Buildings.AddBuilding(-1, 16, 1, Buildings.WOODCUTTERHUT)", 0},
        {"Buildings.AddBuilding(21, 16, 9, Buildings.WOODCUTTERHUT)", 0},
        {"Buildings.AddBuilding(21, 16, 1, 80)", 0},
        {"Buildings.CheckBuildingInhabitants(9, Buildings.STORAGEAREA)", 0},
        {"Buildings.GetInhabitantAmount(1, 80)", 0},
        {"Buildings.GetFirstBuilding(0, Buildings.STORAGEAREA)", 0},
        {"Buildings.GetTarget(-1)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(lua.ExecuteString((std::string("__r = ") + c.call + " __n = type(__r) == 'number' and 1 or 0").c_str()));
        EXPECT_EQ(GlobalNumber(lua, "__n"), 1);
        EXPECT_EQ(GlobalNumber(lua, "__r"), c.result);
    }

    const int storage = g_cBuildingMgr.GetFirstBuildingId(1, BUILDING_STORAGEAREA);
    const int carrier = FirstUnitOfType(HOMLING_CARRIER);
    ASSERT_GT(storage, 0);
    ASSERT_GT(carrier, 0);
    const std::string s = std::to_string(storage), c = std::to_string(carrier);
    const std::string harmless[] = {"Homlings.Kill(" + s + ")", "Homlings.Kill(0)", "Homlings.Kill(-1)",
                                    "Homlings.Kill(65536)", "Homlings.Kill('x')", "Homlings.Kill()",
                                    "Buildings.CrushBuilding(" + c + ")", "Buildings.Delete(" + c + ", 0)",
                                    "Buildings.Delete(" + s + ", 3)"};
    for (const std::string& call : harmless) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(lua.ExecuteString(call.c_str()));
        EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, HOMLING_CARRIER), 3);
        EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, BUILDING_STORAGEAREA, 2), 1);
    }
    ASSERT_TRUE(lua.ExecuteString(("Homlings.Kill(" + c + ")").c_str()));
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, HOMLING_CARRIER), 2);
    EXPECT_TRUE(lua.ExecuteString(("Homlings.Kill(" + c + ")").c_str())) << "a second kill of the same id";
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, HOMLING_CARRIER), 2);
}

// The fog's script calls, in order.
class CFogSpy final : public IFogging {
public:
    bool IsPositionVisible(int, int) const override { return true; }
    void RevealArea(int x, int y, int r) override { m_vCalls.push_back({x, y, r}); }
    void UnrevealArea(int x, int y) override { m_vCalls.push_back({x, y, -1}); }
    void UnrevealAll() override { m_vCalls.push_back({0, 0, -2}); }
    std::vector<std::array<int, 3>> m_vCalls;
};

// The other tables' results are numbers; players 0 and 9, positions -1 and
// the width, radii past their range, types out of range and strings give 0
// or do nothing.
TEST_F(MissionGameTest, TheOtherTablesTakeValidArgumentsOnly)
{
    Start();
    CLua& lua = Lua();
    struct Case {
        const char* call;
        double result;
    } const cases[] = {
        {"Vehicles.Amount(0, 1)", 0},
        {"Vehicles.Amount(9, 1)", 0},
        {"Vehicles.Amount(1, 6)", 0},
        {"Vehicles.Amount(1, 'x')", 0},
        {"Vehicles.Amount(1, 1, 3)", 0},
        {"Vehicles.AmountInArea(1, 1, 20, 22, 51)", 0},
        {"Vehicles.AmountInArea(1, 1, -1, 22, 5)", 0},
        {"Vehicles.AmountInArea(1, 1, Map.Width(), 22, 5)", 0},
        {"Vehicles.AmountInSector(9, 1, 0)", 0},
        {"Vehicles.AddVehicle(-1, 22, 1, 1, 0, 0, 0)", 0},
        {"Vehicles.AddVehicle(20, 22, 9, 1, 0, 0, 0)", 0},
        {"Vehicles.AddVehicle(20, 22, 1, 6, 0, 0, 0)", 0},
        {"Vehicles.AddLoadedFerry(20, 22, 0, 0)", 0},
        {"Vehicles.GetXPosVehicle(9, 1)", 0},
        {"Goods.Amount(1, 0)", 0},
        {"Goods.Amount(1, 38)", 0},
        {"Goods.Amount(9, 1)", 0},
        {"Goods.Amount('x', 1)", 0},
        {"Magic.CurrentManaAmount(0)", 0},
        {"Magic.CurrentManaAmount(9)", 0},
        {"Magic.CastSpell(9, -1, 0, 20, 22)", 0},
        {"Magic.CastSpell(1, -1, 8, 20, 22)", 0},
        {"Magic.CastSpell(1, 4, 0, 20, 22)", 0},
        {"Magic.CastSpell(1, -1, 0, -1, 22)", 0},
        {"Statistic.UnitsDestroyed(9)", 0},
        {"Statistic.ManaCollected(0)", 0},
        {"Statistic.SpellsCast(1, 8)", 0},
        {"Statistic.SpellsCast(1, -1)", 0},
        {"Statistic.LandOwnedByPlayer(9)", 0},
        {"Statistic.GoodsProduced(1)", 0},
        {"Game.IsAreaOwned(1, 20, 22, 0)", 0},
        {"Game.IsAreaOwned(1, 20, 22, 75)", 0},
        {"Game.IsAreaOwned(9, 20, 22, 5)", 0},
        {"Game.FindAnyUnit(1, 20, 22, 75)", 0},
        {"Game.FindAnyUnit(1, -1, 22, 5)", 0},
        {"Game.FindAnyUnit(0, 20, 22, 5)", 0},
        {"Game.IsAreaGreen(Map.Width(), 22, 5)", 0},
        {"Game.IsAreaDarkLand(20, 22, 76)", 0},
        {"Game.HasPlayerLost('x')", 1},
        {"Map.DecoObjectAmountInArea(0, 290, 20, 22, 5)", 0},
        {"Map.DecoObjectAmountInArea(1, 291, 20, 22, 5)", 0},
        {"Map.DecoObjectAmountInArea(1, 290, -1, 22, 5)", 0},
        {"Map.DecoObjectAmountInArea(1, 290, 20, 22, -1)", 0},
        {"Tutorial.GetCurrentZoomFactor()", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(lua.ExecuteString((std::string("__r = ") + c.call + " __n = type(__r) == 'number' and 1 or 0").c_str()));
        EXPECT_EQ(GlobalNumber(lua, "__n"), 1);
        EXPECT_EQ(GlobalNumber(lua, "__r"), c.result);
    }
    ASSERT_TRUE(lua.ExecuteString("__r = Goods.Amount(1, 1) + Magic.CurrentManaAmount(1) + Statistic.LandOwnedByPlayer(1)"
                                  " __n = type(__r) == 'number' and 1 or 0"));
    EXPECT_EQ(GlobalNumber(lua, "__n"), 1);
    const double share = GlobalNumber(lua, "Statistic.LandOwnedByPlayer(1)");
    EXPECT_GT(share, 0.5) << "the start land in percent";
    EXPECT_LT(share, 100.0);
    EXPECT_NEAR(share, g_cStatistic.GetLandSizePercent(1), 1.0);

    // Calls without a result: bad arguments change nothing and raise nothing.
    const char* const harmless[] = {
        "Goods.AddPileEx(-1, 22, 1, 3)", "Goods.AddPileEx(20, 22, 0, 3)", "Goods.AddPileEx(20, 22, 38, 3)",
        "Goods.AddPileEx(20, 22, 1, 9)", "Effects.AddEffect(-1, 0, 20, 22, 0)", "Effects.AddEffect(86, 0, 20, 22, 0)",
        "Effects.AddEffect(0, 97, -1, 22, 0)", "Sounds.PlaySound(-1)", "Sounds.PlaySound(97)", "Sounds.PlaySound('x')",
        "Magic.IncreaseMana(9, 10)", "Magic.IncreaseMana(0, 10)", "Vehicles.KillVehicles(9, 1, 20, 22, 5, 0)",
        "Vehicles.KillVehicles(1, 1, 20, 22, 51, 0)", "Map.AddDecoObject(-1, 22, 1)", "Map.AddDecoObject(20, 22, 291)",
        "Map.SetScreenPos(-1, 0)", "Map.LockScreenPos(0, Map.Height())", "Game.PlayerLost(9)", "Game.PlayerLost(0)",
    };
    m_cSpy.m_vEvents.clear();
    for (const char* call : harmless)
        EXPECT_TRUE(lua.ExecuteString(call)) << call;
    EXPECT_TRUE(m_cSpy.Of(EventType::kSetViewPos).empty());
    EXPECT_TRUE(m_cSpy.Of(EventType::kLockViewPos).empty());
    EXPECT_TRUE(m_cSpy.Of(EventType::kPlayerOut).empty());
    EXPECT_EQ(GlobalNumber(lua, "Game.HasPlayerLost(1)"), 0);

    // The fog sees radii 1 to 74 on the map only.
    CFogSpy fog;
    IFogging* const gameFog = g_pFogging;
    g_pFogging = &fog;
    const bool revealed = lua.ExecuteString("Map.RevealArea(20, 22, 0) Map.RevealArea(20, 22, 75) Map.RevealArea(20, 22, 76)"
                                            " Map.RevealArea(-1, 22, 5) Map.RevealArea(Map.Width(), 22, 5)"
                                            " Map.RevealArea(20, 22, 1) Map.RevealArea(20, 22, 74) Map.RevealArea('x', 22, 5)"
                                            " Map.UnrevealArea(-1, 5) Map.UnrevealArea(20, 22) Map.UnrevealArea()");
    g_pFogging = gameFog;
    ASSERT_TRUE(revealed);
    const std::vector<std::array<int, 3>> calls = {{20, 22, 1}, {20, 22, 74}, {0, 22, 5}, {20, 22, -1}, {0, 0, -2}};
    EXPECT_EQ(fog.m_vCalls, calls) << "a string is position 0";

    // The scripts set only the AI's, the magic's and the logic's settings.
    CConfigVar* logic = CConfigManagerPtr::GetInstance()->GetConfigVar("Logic", "FightingStrengthDivisor");
    CConfigVar* gate = CConfigManagerPtr::GetInstance()->GetConfigVar("Script", "DebugFunctions");
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(gate, nullptr);
    const int before = logic->GetIntValue();
    ASSERT_TRUE(lua.ExecuteString("Game.SetConfigVar('Script', 'DebugFunctions', 1) Game.SetConfigVar('Logic', 'NoSuchKey', 3)"
                                  " Game.SetConfigVar('Logic', 'FightingStrengthDivisor', 777)"
                                  " Game.SetConfigVar(1, 'FightingStrengthDivisor', 5)"));
    EXPECT_EQ(gate->GetIntValue(), 0);
    EXPECT_EQ(logic->GetIntValue(), 777);
    logic->SetValue(before);

    // No arguments lock every control; ids outside the table are left out.
    ASSERT_TRUE(lua.ExecuteString("Tutorial.DisableControlsExcept()"));
    EXPECT_TRUE(m_cTutorial.Enabled().empty());
    ASSERT_TRUE(lua.ExecuteString("Tutorial.DisableControlsExcept(3, -1, 172, 'x')"));
    EXPECT_EQ(m_cTutorial.Enabled(), std::vector<int>({0, 3})) << "a string is control 0";
}

void ClearMarks()
{
    for (int i = 0; i < g_cWorld.WorldIdx(0, static_cast<int>(g_cWorld.Height())); ++i)
        g_cWorld.m_pLandscape->m_pData[i].m_uGfx3 &= 0x7F;
}

int Marked()
{
    int n = 0;
    for (int i = 0; i < g_cWorld.WorldIdx(0, static_cast<int>(g_cWorld.Height())); ++i)
        n += (g_cWorld.m_pLandscape->m_pData[i].m_uGfx3 & 0x80) != 0;
    return n;
}

// The debug table's world operations, with the switch on.
TEST_F(MissionGameTest, TheDebugTableActsOnTheWorld)
{
    CConfigVar* gate = CConfigManagerPtr::GetInstance()->GetConfigVar("Script", "DebugFunctions");
    ASSERT_NE(gate, nullptr);
    gate->SetValue(1);
    Start();
    CLua& lua = Lua();
    ASSERT_FALSE(lua.IsGlobalNil("dbg"));

    // Ring marks (the border stones' bit): ring 3 alone, then rings 1 and 3
    // ("all"), then the same again after rings that clear their inner ones.
    ClearMarks();
    ASSERT_TRUE(lua.ExecuteString("dbg.setborderstones(30, 30, 3, 0, 0)"));
    EXPECT_EQ(Marked(), 18);
    ASSERT_TRUE(lua.ExecuteString("dbg.setborderstones(30, 30, 3, 1, 0)"));
    EXPECT_EQ(Marked(), 6 + 18);
    ASSERT_TRUE(lua.ExecuteString("dbg.setborderstones(30, 30, 1, 1, 0) dbg.setborderstones(30, 30, 3, 0, 0)"));
    EXPECT_EQ(Marked(), 6 + 18);
    ASSERT_TRUE(lua.ExecuteString("dbg.setborderstones(-500, 30, 80, 1, 1)")) << "off the map: no element";
    EXPECT_EQ(Marked(), 6 + 18);
    ClearMarks();
    // The hex area of the building's bounding circle.
    const int storage = g_cBuildingMgr.GetFirstBuildingId(1, BUILDING_STORAGEAREA);
    const CBuilding* b = CBuildingMgr::GetBuilding(storage);
    ASSERT_NE(b, nullptr);
    const int r = g_pBuildingInfoTable->GetBuildingInfo(b->Race(), BUILDING_STORAGEAREA)->m_uRadius;
    ASSERT_TRUE(lua.ExecuteString(("dbg.setboundingcircle(" + std::to_string(storage) + ") dbg.setboundingcircle(0)"
                                   " dbg.setboundingcircle(65536)").c_str()));
    EXPECT_EQ(Marked(), 3 * r * (r + 1) + 1);

    // Blocking on and off again on a free land element; on the 2-element
    // border nothing.
    int fx = 0, fy = 0;
    for (int y = 20; y < 40 && !fx; ++y)
        for (int x = 20; x < 40 && !fx; ++x)
            if (g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] == 0 && g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)) > 8)
                fx = x, fy = y;
    ASSERT_NE(fx, 0) << "no free land";
    const std::string at = std::to_string(fx) + ", " + std::to_string(fy);
    const int idx = g_cWorld.WorldIdx(fx, fy);
    const uint8_t corner = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(1, 1)];
    ASSERT_TRUE(lua.ExecuteString(("dbg.setblocking(" + at + ") dbg.setblocking(1, 1) dbg.checkblocking()").c_str()));
    EXPECT_EQ(g_cWorld.m_pFlags->m_pData[idx] & 1, 1);
    EXPECT_EQ(g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(1, 1)], corner);
    ASSERT_TRUE(lua.ExecuteString(("dbg.clearblocking(" + at + ")").c_str()));
    EXPECT_EQ(g_cWorld.m_pFlags->m_pData[idx] & 1, 0);

    // Every ownerless land element inside the border goes to player 1 (the
    // tiling keeps water unowned).
    ASSERT_TRUE(lua.ExecuteString("dbg.ol(0, 2)"));
    int ownerless = 0, owned = 0;
    for (int y = 2; y < static_cast<int>(g_cWorld.Height()) - 2; ++y)
        for (int x = 2; x < static_cast<int>(g_cWorld.Width()) - 2; ++x) {
            const int i = g_cWorld.WorldIdx(x, y);
            ownerless += g_cWorld.OwnerId(i) == 0 && g_cWorld.LandscapeType(i) > 8;
            owned += g_cWorld.OwnerId(i) == 1;
        }
    EXPECT_EQ(ownerless, 0);
    EXPECT_GT(owned, 1000);
    EXPECT_EQ(g_cWorld.OwnerId(g_cWorld.WorldIdx(0, 0)), 0) << "the border stays";

    // 250 points for units with a selection kind around the place, none for
    // economy units. The specialists' roles are not in this tree: one
    // carrier is given a specialist's selection kind.
    ASSERT_TRUE(lua.ExecuteString("Homlings.AddHomlings(30, 30, 1, Homlings.CARRIER, 2)"));
    const int plain = FirstUnitOfType(HOMLING_CARRIER);
    ASSERT_GT(plain, 0);
    CMapObjectMgr::GetEntity(plain)->m_uType = 0;  // out of the next lookup for a moment
    const int marked = FirstUnitOfType(HOMLING_CARRIER);
    CMapObjectMgr::GetEntity(plain)->m_uType = HOMLING_CARRIER;
    ASSERT_GT(marked, 0);
    IEntity* specialist = CMapObjectMgr::GetEntity(marked);
    specialist->m_uFlags = (specialist->m_uFlags & ~0x0Fu) | 7u;
    const int plainHealth = CMapObjectMgr::GetEntity(plain)->Increase(0);
    const int markedHealth = specialist->Increase(0);
    const std::string around = std::to_string(specialist->X()) + ", " + std::to_string(specialist->Y());
    ASSERT_TRUE(lua.ExecuteString(("dbg.tst(0, 0) dbg.tst(" + around + ")").c_str()));
    EXPECT_EQ(CMapObjectMgr::GetEntity(plain)->Increase(0), plainHealth);
    IEntity* hit = CMapObjectMgr::GetEntity(marked);
    EXPECT_TRUE(!hit || (hit->m_uFlags & 0x4000000u) || hit->Increase(0) < markedHealth) << "hit";

    // The placement switch, and the building data read again at the next
    // update (not inside the call).
    ASSERT_TRUE(lua.ExecuteString("dbg.dawc(1)"));
    EXPECT_EQ(g_bDbgDisableAdditionalWaterBuildingCheck, 1);
    ASSERT_TRUE(lua.ExecuteString("dbg.dawc(0) dbg.rbi() dbg.aan(3, 30, 30, 2) dbg.aan(17, 30, 30, 2) dbg.aan(3, -1, 0, 0)"));
    EXPECT_EQ(g_bDbgDisableAdditionalWaterBuildingCheck, 0);
    Determinism::Run(*this, 1, 40);
    EXPECT_EQ(g_pBuildingInfoTable->GetBuildingInfo(b->Race(), BUILDING_STORAGEAREA)->m_uRadius, r);
    gate->SetValue(0);
}

} // namespace
