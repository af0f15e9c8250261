// The game run: players and teams from the set-up record, the order of one
// logic tick with the AI on every fifth, and the naming of saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameRunHooks.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"

namespace {

// The hooks and the fake sound manager both append here, so one list shows the order across them.
// It outlives a tick, which is why each check clears it before calling Run.
std::vector<std::string> g_vOrder;

class COrderSound : public CFakeSoundManager {
public:
    void Update() override { g_vOrder.push_back("sound"); }
};

// Starts a test from default hooks and puts the former ones back at its end. The copy is taken in
// the initialiser list, before the body resets the hooks. The scope also deletes whatever
// g_pGameType points to by then, so a test allocates the record with new and leaves it there.
class GameRunScope {
public:
    GameRunScope() : m_sSaved(GameRunHooks()) { GameRunHooks() = SGameRunHooks(); }
    ~GameRunScope()
    {
        GameRunHooks() = m_sSaved;
        delete g_pGameType;
        g_pGameType = nullptr;
    }

private:
    SGameRunHooks m_sSaved;
};

} // namespace

TEST(GameRun, TeamGapsCloseOnePerNumber)
{
    GameRunScope scope;
    struct SCase {
        std::vector<int> teams;
        std::vector<int> expected;
        std::vector<int> alliance;  // by player, counted from 1
    };
    // The expected teams fit one pass over the numbers that lowers all higher teams by one where a
    // number is unused. {0, 3}: 1 is unused, so 3 becomes 2; 2 is now taken and nothing more
    // moves. {2, 4}: 1 is unused, giving {1, 3}; then 2 is unused, giving {1, 2}. The alliance
    // column is the closed team plus one.
    const SCase cases[] = {
        {{0, 2}, {0, 1}, {1, 2}},
        {{0, 3}, {0, 2}, {1, 3}},  // only the first of two gaps closes
        {{1, 1, 0}, {1, 1, 0}, {2, 2, 1}},
        {{2, 4}, {1, 2}, {2, 3}},  // empty slots hold team 0
    };
    // Static so that the hook below can fill it without a capture. Players count from 1, so slot j
    // is read back at index j + 1.
    static int s_aiTeams[9];
    GameRunHooks().SetupAlliances = [](const int team[9]) {
        for (int p = 0; p < 9; ++p)
            s_aiTeams[p] = team[p];
    };
    for (const SCase& c : cases) {
        // The scope frees only the record left at the end, so each case frees the one before it.
        delete g_pGameType;
        g_pGameType = new CGameType();
        g_pGameType->m_iNumberOfPlayers = static_cast<int>(c.teams.size());
        for (size_t j = 0; j < c.teams.size(); ++j) {
            g_pGameType->m_aiTeam[j] = c.teams[j];
            g_pGameType->m_abSlotEmpty[j] = 0;
            g_pGameType->m_aiControl[j] = j == 0 ? 1 : 2;
        }
        // Slot 0 carries the local address, hence the local player expected below is number 1.
        g_pGameType->m_aiAddress[0] = CGameType::kLocalAddress;
        CGameRun::SetupPlayersAndAlliances();
        for (size_t j = 0; j < c.teams.size(); ++j) {
            EXPECT_EQ(g_pGameType->m_aiTeam[j], c.expected[j]) << j;
            EXPECT_EQ(s_aiTeams[j + 1], c.alliance[j]) << j;
        }
        EXPECT_EQ(CPlayerManager::m_iNumberOfPlayer, static_cast<int>(c.teams.size()));
        EXPECT_EQ(CPlayerManager::m_iLocalPlayer, 1);
        EXPECT_EQ(CPlayerManager::m_iLocked, 1);
    }
    // The player table is static and not covered by the scope, so it is emptied here.
    CPlayerManager::Done();
}

TEST(GameRun, OneTickRunsItsPartsInOrderAndTheAIEveryFifthTick)
{
    GameRunScope scope;
    g_pGameType = new CGameType();
    // Declared after the scope and therefore destroyed before it, while the game type it was built
    // from still exists.
    CGameData data(*g_pGameType);
    g_pGameData = &data;
    SGameRunHooks& h = GameRunHooks();
    h.LogicUpdate = [] { g_vOrder.push_back("logic"); };
    h.AIExecute = [] { g_vOrder.push_back("ai " + std::to_string(g_pGameData->m_uLogicTick)); };
    h.TilingUpdate = [] { g_vOrder.push_back("tiling"); };
    h.ScriptUpdate = [](uint32_t tick) { g_vOrder.push_back("script " + std::to_string(tick)); };
    h.AnimalUpdate = [] { g_vOrder.push_back("animals"); };
    h.EcoSectorUpdate = [] { g_vOrder.push_back("eco"); };
    h.UpdateAlliances = [] { g_vOrder.push_back("minimap"); };
    h.StatisticUpdate = [] { g_vOrder.push_back("statistic"); };
    COrderSound sound;
    ISoundManager* const savedSound = g_pSoundManager;
    g_pSoundManager = &sound;
    // The first tick seen sets the phase of the AI and does not run it: starting at 100, the next
    // runs are due at 105, 110 and 115.
    data.m_uLogicTick = 100;
    g_vOrder.clear();
    CGameRun::Run();
    EXPECT_EQ(g_vOrder, (std::vector<std::string>{"logic", "tiling", "script 100", "animals", "sound", "eco", "minimap",
                                                  "statistic"}));
    std::vector<uint32_t> aiTicks;
    for (uint32_t t = 101; t <= 115; ++t) {
        data.m_uLogicTick = t;
        g_vOrder.clear();
        CGameRun::Run();
        // The AI's entry comes second, right after the logic. The size check guards the index, and
        // rfind from position 0 tests for the prefix alone.
        if (g_vOrder.size() > 1 && g_vOrder[1].rfind("ai ", 0) == 0)
            aiTicks.push_back(t);
    }
    EXPECT_EQ(aiTicks, (std::vector<uint32_t>{105, 110, 115}));
    // A loaded game keeps the phase of the game it was saved from, not that
    // of its first tick in this process.
    CGameData loaded(*g_pGameType);
    g_pGameData = &loaded;
    // With 103 as the last run the AI is due at 108 and 113. Had the phase been taken from 104,
    // the first tick run here, it would be 109 and 114.
    loaded.m_uLastAIRunTick = 103;
    loaded.m_bAIRunTickSet = 1;
    aiTicks.clear();
    for (uint32_t t = 104; t <= 114; ++t) {
        loaded.m_uLogicTick = t;
        g_vOrder.clear();
        CGameRun::Run();
        if (g_vOrder.size() > 1 && g_vOrder[1].rfind("ai ", 0) == 0)
            aiTicks.push_back(t);
    }
    EXPECT_EQ(aiTicks, (std::vector<uint32_t>{108, 113}));
    // Both globals point at locals of this test, so they are reset before those go out of scope.
    g_pSoundManager = savedSound;
    g_pGameData = nullptr;
}

TEST(GameRun, SaveNamesFromMapPaths)
{
    CDataFolderScope data(false);
    const std::string folder = data.Path("Save/");
    struct SCase {
        const char* map;
        std::string expected;
    };
    // The folder and the extension are dropped and .sav is added. A dot in a folder name must not
    // count as the start of an extension, as in Map/x.y/noext.
    const SCase cases[] = {
        {"Map/Campaign/roman01.map", folder + "roman01.sav"},
        {"roman01", folder + "roman01.sav"},
        {"Map/a.b/tutorial01.edm", folder + "tutorial01.sav"},
        {"Map/x.y/noext", folder + "noext.sav"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(std::string(CGameRun::GetFullSaveGameNameFromMapName(c.map).c_str()), c.expected) << c.map;
    // A name that is too long gives an empty string, not a shortened path that could name another
    // save.
    EXPECT_TRUE(CGameRun::GetFullSaveGameNameFromMapName(std::string(300, 'm').c_str()).empty());
}

TEST(GameData, RandomNumbersFollowTheSeed)
{
    CGameType type;
    CGameData a(type);
    CGameData b(type);
    uint32_t state = 290671;
    for (int i = 0; i < 100; ++i) {
        // The product wraps modulo 2^32 and the upper 16 bits are handed out. From 290671 the
        // first state is 1097555404, so the first number is 16747.
        state = state * 1812433253u + 1u;
        const uint32_t r = a.Random();
        EXPECT_EQ(r, state >> 16);
        EXPECT_EQ(b.Random(), r);
        EXPECT_LE(r, 65535u);
    }
    EXPECT_EQ(*a.RandomState(), state);
}

TEST(GameData, NamesOfModesAndTheSetupBlock)
{
    CGameType type;
    type.m_iGameMode = 4;
    type.m_iMapMode = 4;
    type.m_bSinglePlayer = 0;
    const uint8_t options[7] = {1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i)
        type.m_acOptions[i] = options[i];
    CGameData d(type);
    EXPECT_TRUE(d.IsTutorial());
    EXPECT_EQ(std::string(d.m_strGameMode.c_str()), "Tutorial");
    EXPECT_EQ(std::string(d.m_strMapMode.c_str()), "--not found---");
    EXPECT_EQ(d.m_bNetworkGame, 1);
    // The seven option bytes are split into four, two and one, low byte first: 1, 2, 3, 4 read as
    // 0x04030201 and 5, 6 as 0x0605.
    EXPECT_EQ(d.m_iSetupWord, 0x04030201);
    EXPECT_EQ(d.m_usSetupHalf, 0x0605);
    EXPECT_EQ(d.m_ucSetupByte, 7);
    EXPECT_EQ(d.m_iTriangleSize, 0x100000);
    EXPECT_FLOAT_EQ(d.m_fMarkerScreenX, -1.0f);
}

TEST(GameRun, MissingBuildingDataRefusesTheGameBeforeTheLogicExists)
{
    GameRunScope scope;
    g_pGameType = new CGameType();
    // Static for the hooks without captures, and cleared because it keeps its content if the test
    // is repeated in one process.
    static std::vector<std::string> s_vSteps;
    s_vSteps.clear();
    SGameRunHooks& h = GameRunHooks();
    h.LoadHomlingInfo = [] { s_vSteps.push_back("homlings"); };
    h.LoadBuildingInfo = [] {
        s_vSteps.push_back("buildings");
        return false;
    };
    h.LoadDecoInfo = [] { s_vSteps.push_back("decorations"); };
    h.CreateLogic = [] { s_vSteps.push_back("logic"); };
    EXPECT_EQ(CGameRun::Init(), 0);
    // The false from the building hook ends Init at once, so neither the decorations nor the logic
    // appear in the list.
    EXPECT_EQ(s_vSteps, (std::vector<std::string>{"homlings", "buildings"}));
}
