// A player's path through a game with the world and the map objects of the
// program: the tutorial of the generated data started from the main menu,
// run, saved into a slot and, at shut-down, into "latest"; then a fresh
// process loads the slot from the load-game state, saves it again at once
// and runs on. The second save must equal the first but for its save time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "ProgramSupport.h"
#include "baselib/ChunkTypes.h"
#include "baselib/EventTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "datagen/DataFolderGenerator.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/SaveGameContext.h"
#include "main/SaveGameParticipants.h"
#include "main/TextMsgHandler.h"
#include "main/States/BriefingSettings.h"
#include "main/States/StateLoadGame.h"
#include "main/States/StateMainMenu.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "support/SaveChunks.h"
#include "support/SavedBytes.h"
#include "world/WorldSubsystem.h"

namespace fs = std::filesystem;

namespace {

// The folder the first process hands to the second.
constexpr const char* kHandOver = "HOMLINGS_HANDOVER_FOLDER";
constexpr uint32_t kTicks = 200;

std::string OwnExecutable()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    path[n] = 0;
    return path;
}

// Chunk 130 as it reads with the save time taken out, and without the tick
// (and the checksum over it) when dropTick.
std::vector<uint8_t> GeneralOf(const std::string& path, bool dropTick, uint32_t* tick)
{
    CGameChunkGeneral g;
    if (!CGameRun::LoadGeneralInfo(path.c_str(), g))
        return {};
    *tick = g.m_uTick;
    g.m_iSaveTime = 0;
    if (dropTick) {
        g.m_uTick = 0;
        g.m_uCRC = 0;
    }
    return SavedBytes([&](IJ6Chunk& c) { g.Save(c); });
}

// Every chunk of the second save equals that of the first, but for the save
// time and the virtual tick, which is tickStep later.
void ExpectSameSave(const std::string& first, const std::string& second, uint32_t tickStep)
{
    const std::vector<SFileChunk> a = ReadFileChunks(first);
    const std::vector<SFileChunk> b = ReadFileChunks(second);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(FileChunkTypes(b), FileChunkTypes(a));
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].header.type == ChunkType::kGeneral)
            continue;
        EXPECT_EQ(b[i].body, a[i].body) << second << ": chunk " << a[i].header.type;
    }
    uint32_t tickA = 0, tickB = 0;
    const std::vector<uint8_t> generalA = GeneralOf(first, tickStep != 0, &tickA);
    const std::vector<uint8_t> generalB = GeneralOf(second, tickStep != 0, &tickB);
    ASSERT_FALSE(generalA.empty());
    EXPECT_EQ(tickB, tickA + tickStep) << second;
    EXPECT_EQ(generalB, generalA) << second << ": chunk 130";
}

class EndToEnd : public GameTest {
protected:
    EndToEnd() : m_tSaved(SaveGameParticipants())
    {
        SaveGameParticipants().clear();
        InstallWorldSubsystem();
        InstallMapObjectSubsystem();
        // Nothing takes the commands yet: they go at the end of their tick.
        GameRunHooks().HasInputProcessor = nullptr;
        g_cBriefingSettings = SBriefingSettings();
    }
    ~EndToEnd() override
    {
        SaveGameParticipants() = m_tSaved;
        g_cBriefingSettings = SBriefingSettings();
        CGameRun::DeleteAllSaves();
    }

    // The handler's next switch, and the in-game state it made.
    void SwitchToGame()
    {
        CGameStateHandler::m_uiLastTime = m_cClock.Now();
        CGameStateHandler::Perform();
        m_pGame = dynamic_cast<CStateGame*>(CGameStateHandler::m_s_pCurrentState);
        ASSERT_NE(m_pGame, nullptr);
        ASSERT_TRUE(m_pGame->m_bStarted);
        Send(29);  // the player leaves the loading screen
    }
    // Frames of one step until the logic tick has moved on by ticks.
    void RunTicks(uint32_t ticks)
    {
        const uint32_t until = Data().m_uLogicTick + ticks;
        for (int guard = 0; guard < 10 * static_cast<int>(ticks) && Data().m_uLogicTick < until; ++guard)
            Frame(CStateGame::kStepLength);
        ASSERT_GE(Data().m_uLogicTick, until);
    }
    int SaveInto(const char* slot)
    {
        g_cSaveGameContext.m_strName = slot;
        Send(EventType::kSaveGame);
        return CTextMsgHandler::m_vMsgs.empty() ? 0 : CTextMsgHandler::m_vMsgs.back()->m_iStringId;
    }
    std::string SlotPath(const char* slot) const { return CGameRun::GetFullSaveGameName(slot).c_str(); }

    SaveGameParticipantTable m_tSaved;
};

} // namespace

TEST_F(EndToEnd, ATutorialIsSavedAndLoadedAgainInAFreshProcess)
{
    const std::string program = OwnExecutable();
    ASSERT_FALSE(program.empty());
    datagen::SDataFolderOptions only;
    only.config = only.sound = only.graphics = false;
    std::string error;
    ASSERT_TRUE(datagen::GenerateDataFolder(m_cData.Dir().Path(), only, &error)) << error;

    // Event 117 in the briefing of the first tutorial.
    g_cBriefingSettings.m_iCampaignRace = 1;
    g_cBriefingSettings.m_iMission = 0;
    delete CGameStateHandler::m_s_pCurrentState;
    CGameStateHandler::m_s_pCurrentState = CStateMainMenu::DynamicCreateFunc(StateParamOf(1));
    ASSERT_EQ(Send(EventType::kStartTutorial), 1);
    ASSERT_NO_FATAL_FAILURE(SwitchToGame());
    EXPECT_EQ(std::string(g_pGameType->m_strMapName.c_str()), "Map/Tutorial/tutorial01.edm");
    EXPECT_TRUE(Data().IsTutorial());

    ASSERT_NO_FATAL_FAILURE(RunTicks(kTicks));
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
    const std::vector<int> chunks = FileChunkTypes(ReadFileChunks(SlotPath("0")));
    // The general information and the ring, the world's layers, then the
    // map objects, the vehicles, the links between map objects, the player
    // table and the groups: the owners this program holds.
    ASSERT_GE(chunks.size(), 8u);
    EXPECT_EQ(std::vector<int>(chunks.begin(), chunks.begin() + 2), (std::vector<int>{130, 132}));
    EXPECT_EQ(std::vector<int>(chunks.end() - 5, chunks.end()), (std::vector<int>{170, 166, 171, 140, 134}));
    for (size_t i = 2; i + 5 < chunks.size(); ++i)
        EXPECT_TRUE(chunks[i] >= ChunkType::kWorldFirst && chunks[i] <= ChunkType::kWorldLast) << chunks[i];
    const uint64_t hash = CGameRun::StateHash();
    {
        std::ofstream out(m_cData.Path("hash.txt"));
        out << hash;
    }

    // Shutting down during the game writes "latest".
    CGameStateHandler::Kill();
    m_pGame = nullptr;
    EXPECT_TRUE(fs::exists(SlotPath("latest")));

    SChildResult r;
    ASSERT_TRUE(RunChild({program, "--gtest_filter=EndToEnd.DISABLED_SecondProcessLoadsSlot0", "--gtest_also_run_disabled_tests"},
                         {{kHandOver, m_cData.Dir().Path()}}, r));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;

    // The save at shut-down, with no tick between, is the first save but for
    // its time; so is the loaded game's save before its first tick: a save
    // holds the tick the logic ran last, and a load goes on from there.
    ExpectSameSave(SlotPath("0"), SlotPath("latest"), 0);
    ExpectSameSave(SlotPath("0"), SlotPath("1"), 0);
}

// The second process of the test above; it runs only when that test starts
// it with the folder of the first process.
TEST_F(EndToEnd, DISABLED_SecondProcessLoadsSlot0)
{
    const char* handOver = std::getenv(kHandOver);
    if (!handOver)
        GTEST_SKIP() << "started by ATutorialIsSavedAndLoadedAgainInAFreshProcess";
    const fs::path from(handOver);
    fs::copy(from / "Map", m_cData.Path("Map"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(from / "Save" / "0.sav", SlotPath("0"));
    uint64_t hash = 0;
    std::ifstream(from / "hash.txt") >> hash;

    // The load menu names the slot and sends event 99.
    delete CGameStateHandler::m_s_pCurrentState;
    CGameStateHandler::m_s_pCurrentState = CStateLoadGame::DynamicCreateFunc(StateParamOf(0));
    g_cSaveGameContext.m_strName = "0";
    ASSERT_EQ(Send(EventType::kLoadChosenGame), 1);
    ASSERT_NO_FATAL_FAILURE(SwitchToGame());
    EXPECT_EQ(g_pGameType->m_bFromSave, 1);
    EXPECT_EQ(CGameRun::StateHash(), hash);
    const uint32_t tick = Data().m_uLogicTick;
    EXPECT_GE(tick, kTicks);

    ASSERT_EQ(SaveInto("1"), CStateGame::kTextSaved);
    fs::copy_file(SlotPath("1"), from / "Save" / "1.sav", fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(RunTicks(kTicks));
    EXPECT_EQ(Data().m_uLogicTick, tick + kTicks);
}
