// The generated missions in a headless game of the generated data folder.
// The tutorial takes its script from the Script folder (a tutorial prefers
// the file), locks every control but the buildings button, shows its first
// text and, once a woodcutter's hut stands (a build order at tick 303, past
// the first victory check), is won for team 1 at the next five-tick check;
// a game saved before that and loaded by a fresh process is decided at the
// same tick in the same state. The campaign mission is lost by the computer
// when its one tower goes, and its script then ends the game for team 1.
// The headless game has no menus and no tutorial handler: the test gives
// the scripts the control table and keeps the tutorial's control set.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>

#include "Menus/ControlTable.h"
#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/ScriptSubsystem.h"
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
#include "logic/ITutorial.h"
#include "logic/NetInputProcessor.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "logic/PlayerGameData.h"
#include "main/IGUIManager.h"
#include "main/SubsystemFactories.h"
#include "world/Alliances.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "support/TempDir.h"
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
class CControlTableGui final : public IGUIManager {
public:
    bool LoadSWF(const char*) override { return true; }
    void Reset() override {}
    void SetScreenOrientation(int) override {}
    void ProcessLocalization() override {}
    void LoadTextures(int) override {}
    void update(double) override {}
    void draw() override {}
    GUI_Base* GetShellMenu(EShellMenu) override { return nullptr; }
    GUI_Base* GetCurrentMenu() override { return nullptr; }
    void SwitchMenu(GUI_Base*) override {}
    void PushMenu(GUI_Base*) override {}
    void PopMenu() override {}
    void PopAllAbove(GUI_Base*) override {}
    void PopAll() override {}
    bool IsMenuVisible(GUI_Base*) override { return false; }
    void ClearSavedVars() override {}
    void GameEnableAllControls(int) override {}
    void TutorialSetControlsStateAfterLoad() override {}
    void ResetHud() override {}
    void StartFadeOut() override {}
    void ShowTapToContinue() override {}
    void SetMissionEndResult(int) override {}
    void PlayGuiSound(int) override {}
    void ClearFonts() override {}
    void SetEventHandling(bool) override {}
    bool OnEvent(CEvn_Event&) override { return false; }
    bool GetControlType(int row, int& id, const char*& name, const char*& path) override
    {
        if (row < 0 || row >= kControlCount)
            return false;
        id = s_sControlTypes[row].id;
        name = s_sControlTypes[row].name;
        path = s_sControlTypes[row].path;
        return true;
    }
    int ScriptGetButtonId(const char* path) override { return ::ScriptGetButtonId(path); }
};

// The tutorial's set of disabled controls.
class CTutorialControls final : public ITutorial {
public:
    void DisableGUIControl(int id) override { m_aDisabled.at(static_cast<size_t>(id)) = true; }
    void EnableGUIControl(int id) override { m_aDisabled.at(static_cast<size_t>(id)) = false; }
    void DisableAllGUIControls() override { m_aDisabled.fill(true); }
    void EnableAllGUIControls() override { m_aDisabled.fill(false); }
    void RefreshGUIControlStatus(int) override {}
    void SetWorldTutorialCursor(int, int) override {}
    void DeleteWorldTutorialCursor() override {}
    int GetCurrentZoomFactor() override { return 0; }
    std::vector<int> Enabled() const
    {
        std::vector<int> ids;
        for (size_t id = 0; id < m_aDisabled.size(); ++id)
            if (!m_aDisabled[id])
                ids.push_back(static_cast<int>(id));
        return ids;
    }
    std::array<bool, kControlCount> m_aDisabled{};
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
        g_pTutorial = &m_cTutorial;
    }
    void TearDown() override
    {
        m_pGame.reset();
        g_pTutorial = nullptr;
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

    EventSpy m_cSpy;
    CControlTableGui m_cGui;
    CTutorialControls m_cTutorial;
    std::unique_ptr<CHeadlessGame> m_pGame;
    uint32_t m_uDecided = 0;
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
    RegisterClasses();
    if (!CGarrisonRole::s_uClassID)
        CPersistence::RegisterClassWhithId(CGarrisonRole::s_uClassID, &CGarrisonRole::New, 0);
    const CBuildingMgr::SRoleKind military =
        CBuildingMgr::SetRoleKind(kMilitaryKind, {&CGarrisonRole::Create, &CGarrisonRole::s_uClassID});
    const CBuildingMgr::SRoleKind castle =
        CBuildingMgr::SetRoleKind(kCastleKind, {&CGarrisonRole::Create, &CGarrisonRole::s_uClassID});
    m_pGame = std::make_unique<CHeadlessGame>(kCampaign);
    ASSERT_TRUE(m_pGame->Ok());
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
    m_pGame.reset();
    CBuildingMgr::SetRoleKind(kMilitaryKind, military);
    CBuildingMgr::SetRoleKind(kCastleKind, castle);
}

} // namespace
