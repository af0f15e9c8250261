// Saving and loading a running game through the chunk participants: the
// save order and the load order with the hooks between, required and
// optional chunks, refused records, a failed save that leaves the slot as it
// was, and the preparation of a load from the main menu.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameTestSupport.h"
#include "baselib/ChunkTypes.h"
#include "baselib/EventTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "main/SaveGameContext.h"
#include "main/SaveGameParticipants.h"
#include "main/TextMsgHandler.h"
#include "main/States/StateMainMenu.h"
#include "main/States/StateMessageBox.h"
#include "support/ReplaceFaults.h"
#include "support/SaveChunks.h"
#include "support/SavedBytes.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Chunk loads and hook calls in the order they happen. The fakes write to it on loading only, and
// hooks may add to it while a game is set up, so a test clears it just before the step it
// measures.
std::vector<std::string> g_vLog;

// A chunk owner that saves its chunk number and checks it on loading.
class CFakeChunk : public IJ6ChunkObject {
public:
    void Save(IJ6Chunk& c) override { c.SaveUnsigned32(m_uChunk); }
    void Load(IJ6Chunk& c) override
    {
        // The saved body is the chunk's own number, so a body handed to the wrong owner, or one
        // overwritten by a test, is refused here with an exception.
        if (c.LoadUnsigned32() != m_uChunk)
            throw CJ6InvalidMapException("not this chunk", static_cast<int>(m_uChunk));
        g_vLog.push_back(std::to_string(m_uChunk));
    }
    uint32_t m_uChunk = 0;
};

// Indexed by chunk number, so a faked type must be below 256. Being static, the objects outlive
// every table entry that returns them.
CFakeChunk g_aFakes[256];

// An Object entry is called without arguments, so the chunk number has to be part of the function
// itself; each instance sets its number before handing out its object.
template <uint16_t C>
IJ6ChunkObject* Fake()
{
    g_aFakes[C].m_uChunk = C;
    return &g_aFakes[C];
}

// One participant may write several chunks: this single table entry produces both 200 and 201 in
// the file.
void SaveWorld(J6::CMapFile& file)
{
    const uint8_t layer[4] = {1, 2, 3, 4};
    file.SaveChunk(ChunkType::kWorldLandscape, 0, sizeof layer, layer);
    file.SaveChunk(ChunkType::kWorldPileIds, 0, sizeof layer, layer);
}

void LoadWorld(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS, unsigned int side)
{
    int param = 0;
    int size = 0;
    // Only the landscape chunk is asked for and its size checked; the pile ids are written but not
    // read back here.
    if (!file.LoadChunk(ChunkType::kWorldLandscape, 0, param, &size) || size != 4)
        throw CJ6InvalidMapException("no layers", ChunkType::kWorldLandscape);
    g_vLog.push_back("world " + std::to_string(side));
}

// Clearing first removes the real owners, so a load touches nothing but the fakes. The world entry
// works through its own Save and Load functions, the others through an object.
void InstallFakeParticipants()
{
    SaveGameParticipantTable& t = SaveGameParticipants();
    t.clear();
    t[ChunkType::kWorldFirst].Save = &SaveWorld;
    t[ChunkType::kWorldFirst].Load = &LoadWorld;
    t[ChunkType::kFutureEvents].Object = &Fake<ChunkType::kFutureEvents>;
    t[ChunkType::kEffects].Object = &Fake<ChunkType::kEffects>;
    t[ChunkType::kAI].Object = &Fake<ChunkType::kAI>;
    t[ChunkType::kEcoSectors].Object = &Fake<ChunkType::kEcoSectors>;
    t[ChunkType::kMapObjectMgr].Object = &Fake<ChunkType::kMapObjectMgr>;
    t[ChunkType::kDecorations].Object = &Fake<ChunkType::kDecorations>;
    t[ChunkType::kPiles].Object = &Fake<ChunkType::kPiles>;
    t[ChunkType::kAnimals].Object = &Fake<ChunkType::kAnimals>;
    t[ChunkType::kBuildings].Object = &Fake<ChunkType::kBuildings>;
    t[ChunkType::kHomlings].Object = &Fake<ChunkType::kHomlings>;
    t[ChunkType::kVehicles].Object = &Fake<ChunkType::kVehicles>;
    t[ChunkType::kScript].Object = &Fake<ChunkType::kScript>;
    t[ChunkType::kStatistic].Object = &Fake<ChunkType::kStatistic>;
    t[ChunkType::kStatisticArchive].Object = &Fake<ChunkType::kStatisticArchive>;
    t[ChunkType::kGroups].Object = &Fake<ChunkType::kGroups>;
    t[ChunkType::kFogMap].Object = &Fake<ChunkType::kFogMap>;
    t[ChunkType::kInternationalTrade].Object = &Fake<ChunkType::kInternationalTrade>;
    t[ChunkType::kGui].Object = &Fake<ChunkType::kGui>;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveGame : public GameTest {
protected:
    // The table is shared by the whole process, so the copy has to be taken before the fakes go
    // in; the destructor puts it back for later tests.
    SaveGame() : m_tSaved(SaveGameParticipants())
    {
        InstallFakeParticipants();
        g_vLog.clear();
        GameRunHooks().WarMapInit = [] { g_vLog.push_back("war map"); };
        GameRunHooks().ReInitInternationalTrader = [] { g_vLog.push_back("trader"); };
        GameRunHooks().ClearGroups = [] { g_vLog.push_back("groups"); };
        GameRunHooks().AIInit = [] { g_vLog.push_back("ai init"); };
        GameRunHooks().ActivatePlayerAI = [](int p, int d) {
            g_vLog.push_back("activate " + std::to_string(p) + "," + std::to_string(d));
        };
    }
    ~SaveGame() override { SaveGameParticipants() = m_tSaved; }

    // After a load that failed: the message box 694 comes, then the menu.
    void ExpectMessageBoxThenMenu()
    {
        // A failed load queues two states at once, the box and then the menu. Perform takes up the
        // first, which leaves only the menu waiting.
        ASSERT_EQ(CGameStateHandler::m_bWantSwitch, 1);
        ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u);
        EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pParam, StateParamOf(694));
        CGameStateHandler::Perform();
        EXPECT_NE(dynamic_cast<CStateMessageBox*>(CGameStateHandler::m_s_pCurrentState), nullptr);
        ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 1u);
        EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pFactory, &CStateMainMenu::DynamicCreateFunc);
        EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pParam, StateParamOf(1));
        // The message box has replaced the game as current state, so the fixture must not go on
        // using its game pointer.
        m_pGame = nullptr;
    }

    SaveGameParticipantTable m_tSaved;
};

} // namespace

TEST_F(SaveGame, ChunksAreWrittenInTheSaveOrderAndReadInTheLoadOrder)
{
    StartRunning();
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
    // The types 130, 132 and 140 are written without any participant, 200 and 201 come from
    // SaveWorld, and the other eighteen from one fake each.
    const std::vector<int> expected = {130, 132, 200, 201, 142, 143, 150, 180, 170, 164, 163, 165,
                                       162, 161, 166, 131, 140, 133, 137, 134, 135, 167, 138};
    EXPECT_EQ(FileChunkTypes(ReadFileChunks(SlotPath("0"))), expected);

    // Setting up the game may already have called hooks, and those entries would spoil the
    // comparison.
    g_vLog.clear();
    ASSERT_TRUE(Load(SlotPath("0")));
    // The load order differs from the file order: 142 and 143 follow the world in the file but are
    // read only after 166, and 150 waits until the AI is initialised. "trader" and "groups" appear
    // twice, once in the set-up and once again right before 167 and 134. The chunks 130, 132 and
    // 140 have no fake and leave no entry.
    const std::vector<std::string> order = {
        "groups", "trader",                                               // set-up before the load
        "war map", "world 64", "180", "170", "163", "165", "trader", "167", "162", "161", "166", "142", "143",
        "164", "131", "133", "137", "groups", "134", "135", "ai init", "150", "138",
        "activate 2,1",                                                   // the computer player
    };
    EXPECT_EQ(g_vLog, order);
    EXPECT_EQ(g_pGameType->m_bFromSave, 1);
    EXPECT_EQ(CPlayerManager::m_iNumberOfPlayer, 2);
}

TEST_F(SaveGame, RequiredChunksMustBeThereOptionalOnesMayNot)
{
    struct SCase {
        uint16_t chunk;
        bool damage;  // a body its owner refuses instead of no chunk
        bool loads;
    };
    // Chunk 167 appears twice because it is optional in both senses: the game loads without it and
    // also when its owner refuses the body. Chunk 166 shows the opposite, where a refused body
    // fails the whole load.
    const SCase cases[] = {
        {142, false, true},  {143, false, true},  {150, false, true}, {138, false, true},
        {167, false, true},  {167, true, true},   {180, false, false}, {170, false, false},
        {164, false, false}, {135, false, false}, {140, false, false}, {166, true, false},
        {200, false, false},
    };
    // Each case starts a game of its own, since a load replaces the running one. The altered
    // chunks go to slot 1, and slot 0 keeps the complete save.
    for (const SCase& c : cases) {
        StartRunning();
        ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
        std::vector<SFileChunk> chunks = ReadFileChunks(SlotPath("0"));
        for (auto it = chunks.begin(); it != chunks.end(); ++it) {
            if (it->header.type != c.chunk)
                continue;
            // Four bytes of 0xEE have the length the fake expects, so reading works and yields
            // 0xEEEEEEEE; it is the comparison with the chunk number that fails.
            if (c.damage)
                it->body.assign(4, 0xEE);
            else
                chunks.erase(it);
            // erase invalidates the iterator, so the loop has to end here before it is advanced.
            break;
        }
        ASSERT_TRUE(WriteFileChunks(SlotPath("1"), chunks));
        EXPECT_EQ(Load(SlotPath("1")), c.loads) << c.chunk << (c.damage ? " damaged" : " missing");
        if (!c.loads)
            ExpectMessageBoxThenMenu();
        TearDownGame();
    }
}

TEST_F(SaveGame, RecordsOfUnknownClassesOrTheWrongClassFailTheLoadCleanly)
{
    struct SCase {
        const char* what;
        void (*load)(IJ6Chunk& c);
    };
    // Static because the local class cannot reach ordinary locals of the test, and the owner
    // lambda below has no captures.
    static void (*s_load)(IJ6Chunk&) = nullptr;
    class CRecords : public IJ6ChunkObject {
    public:
        // Any case can read this value back: the first hands it to CPersistence::New as a class
        // id, the second reads it past before its cast.
        void Save(IJ6Chunk& c) override { c.SaveUnsigned32(0x7FFF); }
        void Load(IJ6Chunk& c) override { s_load(c); }
    };
    static CRecords s_records;
    // The cases fail in different ways, among them std::bad_cast and std::bad_alloc, and the load
    // has to turn each into a plain false instead of letting the exception out.
    const SCase cases[] = {
        {"unknown class id", [](IJ6Chunk& c) { delete CPersistence::New(c); }},
        {"wrong class", [](IJ6Chunk& c) {
             c.LoadUnsigned32();
             // A dynamic_cast to a reference throws std::bad_cast when the object is of another
             // class; a cast to a pointer would merely give null and the load would go on.
             IJ6ChunkObject& object = s_records;
             (void)dynamic_cast<CPersistence&>(object);
         }},
        {"no memory", [](IJ6Chunk&) { throw std::bad_alloc(); }},
    };
    // Stays in place for all the cases, as only s_load changes between them; the fixture's
    // destructor restores the table.
    SaveGameParticipants()[ChunkType::kVehicles].Object = [] { return static_cast<IJ6ChunkObject*>(&s_records); };
    for (const SCase& c : cases) {
        s_load = c.load;
        StartRunning();
        ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
        EXPECT_FALSE(Load(SlotPath("0"))) << c.what;
        ExpectMessageBoxThenMenu();
        TearDownGame();
    }
}

TEST_F(SaveGame, AFailedSaveLeavesThePreviousSlotFileAndTheGameGoesOn)
{
    struct SCase {
        const char* what;
        void (*install)();
    };
    const SCase cases[] = {
        {"an owner refuses to save",
         [] {
             SaveGameParticipants()[ChunkType::kStatistic].Save = [](J6::CMapFile&) {
                 throw CJ6InvalidMapException("refused", ChunkType::kStatistic);
             };
             SaveGameParticipants()[ChunkType::kStatistic].Load = [](J6::CMapFile&, T_J6_MAP_CHUNK_STATUS,
                                                                    unsigned int) {};
         }},
        {"an owner has no object", [] { SaveGameParticipants()[ChunkType::kGroups].Object = [] {
             return static_cast<IJ6ChunkObject*>(nullptr);
         }; }},
        {"a world without layers",
         [] {
             // Throws after both world chunks have been written, so the failure comes with part of
             // the new file already produced.
             SaveGameParticipants()[ChunkType::kWorldFirst].Save = [](J6::CMapFile& file) {
                 SaveWorld(file);
                 throw CJ6InvalidMapException("no layers");
             };
         }},
    };
    for (const SCase& c : cases) {
        // The previous case left a broken entry in the table, and the first save of this one has
        // to succeed.
        InstallFakeParticipants();
        StartRunning();
        ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
        // Read after the good save and before the owner is broken. The later comparison is byte
        // for byte, so even a rewrite with other contents would show.
        const std::vector<uint8_t> before = FileBytes(SlotPath("0"));
        c.install();
        EXPECT_EQ(SaveInto("0"), CStateGame::kTextSaveFailed) << c.what;
        EXPECT_EQ(FileBytes(SlotPath("0")), before) << c.what;
        // A growing run count shows that the game state is still being updated after the failed
        // save.
        const int runs = s_iRuns;
        RunsDuring(200, 50);
        EXPECT_GT(s_iRuns, runs) << c.what;
        TearDownGame();
    }
}

TEST_F(SaveGame, ASaveUnderFaultsNeverDamagesTheSlotFile)
{
    StartRunning();
    // The slot needs a complete file first, or there would be nothing for a fault to damage.
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
    SReplaceUser user;
    user.name = "CGameRun::SaveGame";
    user.target = SlotPath("0");
    user.keptTemporary = SlotPath("tmp");
    // Reports whether the game itself called the save a success, so each fault can be held against
    // both this answer and the file.
    user.save = [this] { return SaveInto("0") == CStateGame::kTextSaved; };
    for (EReplaceFault fault : kAllReplaceFaults)
        ExpectReplaceFaultIsSafe(user, fault);
}

TEST_F(SaveGame, OnlyChunksWithAnOwnerInTheProgramAreWritten)
{
    SaveGameParticipants().clear();
    StartRunning();
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
    // Without participants only the game's own three chunks remain. The load still succeeds
    // although 180 and 170 are absent, which an earlier test treats as a failure: a chunk is
    // demanded only when the table has an entry for it.
    EXPECT_EQ(FileChunkTypes(ReadFileChunks(SlotPath("0"))), (std::vector<int>{130, 132, 140}));
    EXPECT_TRUE(Load(SlotPath("0")));
}

TEST_F(SaveGame, PreparingALoadRefusesWhatNoGameCanBeMadeOf)
{
    StartRunning();
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
    const std::vector<SFileChunk> good = ReadFileChunks(SlotPath("0"));
    struct SCase {
        const char* what;
        void (*patch)(CGameChunkGeneral& g);
        const char* printed;
    };
    // The second path begins with Map/ and leaves it again through "..", so looking at the prefix
    // alone would let it pass. The remaining cases put a single number out of its range.
    const SCase cases[] = {
        {"a map outside Map/", [](CGameChunkGeneral& g) { g.SetMapFile("/etc/passwd"); }, "malformed"},
        {"a map above Map/", [](CGameChunkGeneral& g) { g.SetMapFile("Map/../Save/0.sav"); }, "malformed"},
        {"mission 200 of the Romans",
         [](CGameChunkGeneral& g) {
             g.m_iCampaign = 1;
             g.m_iMission = 200;
         },
         "malformed"},
        {"campaign 7", [](CGameChunkGeneral& g) { g.m_iCampaign = 7; }, "malformed"},
        {"team 9", [](CGameChunkGeneral& g) { g.m_acPlayers[1].m_uTeam = 9; }, "malformed"},
    };
    for (const SCase& c : cases) {
        CGameChunkGeneral general;
        // Every case starts from a valid record of the running game and spoils it in one place, so
        // a refusal can be traced to that patch. The other chunks stay as saved.
        CGameRun::BuildGeneralInfo(general, 0);
        c.patch(general);
        std::vector<SFileChunk> chunks = good;
        chunks[0].body = SavedBytes([&](IJ6Chunk& s) { general.Save(s); });
        ASSERT_TRUE(WriteFileChunks(SlotPath("1"), chunks));
        CaptureStdout();
        EXPECT_FALSE(CStateMainMenu::PreLoadGame(SlotPath("1").c_str())) << c.what;
        EXPECT_NE(GetCapturedStdout().find(c.printed), std::string::npos) << c.what;
        // The refusal comes before anything is switched: the old game is still current and no
        // message box is queued, unlike after a load that fails halfway.
        EXPECT_EQ(CGameStateHandler::m_s_pCurrentState, m_pGame);
        EXPECT_TRUE(CGameStateHandler::m_listQueuedStates.empty());
    }
    // A file that cannot be opened gets a message of its own with the path, not the one for
    // malformed contents.
    CaptureStdout();
    EXPECT_FALSE(CStateMainMenu::PreLoadGame(SlotPath("none").c_str()));
    EXPECT_NE(GetCapturedStdout().find("Preloadgame: File " + SlotPath("none") + " could not be opened."),
              std::string::npos);
}

TEST_F(SaveGame, GeneralInformationOfOlderAndNewerVersions)
{
    StartRunning();
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);
    std::vector<SFileChunk> chunks = ReadFileChunks(SlotPath("0"));
    ASSERT_EQ(chunks[0].header.type, ChunkType::kGeneral);
    // The body is cut below, so the full one is kept for the second half of the test.
    const std::vector<uint8_t> v7 = chunks[0].body;

    // Version 5 ends after the options: local slot 255 and checksum 0.
    chunks[0].body.assign(v7.begin(), v7.begin() + 810);
    // The version is a little-endian 32-bit number at byte 4 of the body.
    PutLE32(chunks[0].body, 4, 5);
    ASSERT_TRUE(WriteFileChunks(SlotPath("1"), chunks));
    CGameChunkGeneral general;
    ASSERT_TRUE(CGameRun::LoadGeneralInfo(SlotPath("1").c_str(), general));
    EXPECT_EQ(general.m_iLocalSlot, -1);
    EXPECT_EQ(general.m_uCRC, 0u);
    CGameType type;
    CGameRun::FillGameType("x", type, general);
    // The missing local slot is -1 in the general record but becomes slot 0 in the game type, so
    // the old save can still be played.
    EXPECT_EQ(type.m_cLocalSlot, 0);
    EXPECT_EQ(type.m_iSaveChecksum, 0);
    EXPECT_TRUE(Load(SlotPath("1")));

    // The body is complete again and only its version is raised to 8, so the refusal rests on the
    // number alone.
    chunks[0].body = v7;
    PutLE32(chunks[0].body, 4, 8);
    ASSERT_TRUE(WriteFileChunks(SlotPath("2"), chunks));
    EXPECT_FALSE(CGameRun::LoadGeneralInfo(SlotPath("2").c_str(), general));
    CaptureStdout();
    EXPECT_FALSE(CStateMainMenu::PreLoadGame(SlotPath("2").c_str()));
    EXPECT_NE(GetCapturedStdout().find("malformed"), std::string::npos);
}

TEST_F(SaveGame, TheChecksumCoversExactlyThePlayersOfTheGame)
{
    SetUpGame();
    CGameType& type = *g_pGameType;
    // The third slot has to be filled in before SetupPlayersAndAlliances, which makes the players
    // from these settings.
    type.m_iNumberOfPlayers = type.m_iNetPlayerCount = 3;
    type.m_abSlotEmpty[2] = 0;
    type.m_aiControl[2] = CGameType::CONTROL_COMPUTER;
    type.m_astrPlayerName[2] = "Cora";
    CGameRun::SetupPlayersAndAlliances();
    ASSERT_EQ(CPlayerManager::m_iNumberOfPlayer, 3);
    // Builds a new record from the current settings each time, always with the same 1234, so two
    // results can differ only through the slot fields changed in between.
    auto crc = [] {
        CGameChunkGeneral g;
        CGameRun::BuildGeneralInfo(g, 1234);
        return g.m_uCRC;
    };
    const uint32_t base = crc();
    // With three players the slots 0 to 2 belong to the game; 3 to 7 lie outside it, and nothing
    // written there may alter the checksum.
    for (int slot = 3; slot < 8; ++slot) {
        type.m_astrPlayerName[slot] = "Outsider";
        type.m_aiControl[slot] = CGameType::CONTROL_HUMAN;
        type.m_aiColour[slot] = 7;
        EXPECT_EQ(crc(), base) << slot;
    }
    // The counter-check: the same kind of change inside the game does alter the checksum, so the
    // equal values above do not come from names being ignored.
    type.m_astrPlayerName[2] = "Dora";
    EXPECT_NE(crc(), base);
    CPlayerManager::Done();
}

TEST_F(SaveGame, FillGameTypeTakesTheSavedFields)
{
    CGameChunkGeneral g;
    g.SetGameName("Standard");
    g.SetMapFile("Map/Campaign/viking02.map");
    g.m_iCampaign = 2;
    g.m_iMission = 1;
    g.m_iGameType = 3;
    g.m_iMapSize = 128;
    // The two counts differ on purpose. The game type takes its number of players from this 3 and
    // its net player count from the 2 below, so a mix-up would show.
    g.m_iSetupPlayerCount = 3;
    g.m_uPlayerCount = 2;
    g.m_iSetupValue = 17;
    g.m_uTick = 72000;
    g.m_uMapMode = 0;
    g.m_iGameValue = 1;
    g.m_iLocalSlot = 1;
    g.m_uCRC = 0xBEEF;
    g.m_uClanShortcuts = 1;
    g.m_acPlayers[0] = {};
    g.m_acPlayers[0].m_iType = 1;
    g.m_acPlayers[0].SetName("Ann");
    g.m_acPlayers[0].m_iColor = 3;
    g.m_acPlayers[0].m_iStartX = 10;
    g.m_acPlayers[0].m_iStartY = 11;
    g.m_acPlayers[0].m_uTeam = 0;
    g.m_acPlayers[1].m_iType = 0;
    g.m_acPlayers[1].m_uTeam = 2;
    // Neighbouring options differ, so a copy shifted by one is noticed: options 2 and 1 combine to
    // 1 * 10 + 0 = 10 below, where a shift would give 1.
    const uint8_t options[7] = {1, 0, 1, 0, 1, 0, 1};
    std::memcpy(g.m_auSetupFlags, options, 7);
    CGameType t;
    CGameRun::FillGameType("Save/0.sav", t, g);
    // Everything is brought to one integer type so that a single loop can check and name each
    // field; texts are compared in the table and enter as 1 for equal.
    struct SField {
        const char* name;
        long long got;
        long long expected;
    };
    const SField fields[] = {
        {"save name", t.m_strSaveName == "Save/0.sav", 1},
        {"game name", t.m_strGameName == "Standard", 1},
        {"map name", t.m_strMapName == "Map/Campaign/viking02.map", 1},
        {"player 1 name", t.m_astrPlayerName[0] == "Ann", 1},
        {"player 1 control", t.m_aiControl[0], 1},
        {"player 1 empty", t.m_abSlotEmpty[0], 0},
        {"player 1 address", t.m_aiAddress[0], CGameType::kLocalAddress},
        {"player 1 colour", t.m_aiColour[0], 3},
        {"player 1 start x", t.m_aiStartX[0], 10},
        {"player 1 start y", t.m_aiStartY[0], 11},
        {"player 2 control 0 is empty", t.m_abSlotEmpty[1], 1},
        {"player 2 address", t.m_aiAddress[1], 0},
        {"player 2 team", t.m_aiTeam[1], 2},
        {"winning team", t.m_iWinningTeam, 1},
        {"game over", t.m_bGameOver, 1},
        {"options", t.m_acOptions[2] * 10 + t.m_acOptions[1], 10},
        {"mission", t.m_iMission, 1},
        {"game mode", t.m_iGameMode, 3},
        {"campaign race", t.m_iCampaignRace, 2},
        {"start tick", t.m_uStartTick, 72000},
        {"single player", t.m_bSinglePlayer, 1},
        {"map size", t.m_iMapSize, 128},
        {"save value", t.m_iSaveValue, 17},
        {"net player count: the number of players", t.m_iNetPlayerCount, 2},
        {"number of players: the player count", t.m_iNumberOfPlayers, 3},
        {"teams", t.m_iNumberOfTeams, 3},
        {"map mode 0 with several teams", t.m_iMapMode, CGameType::MAPMODE_CONFLICT},
        {"clan tags", t.m_bShowClanShortcut, 1},
        {"local slot", t.m_cLocalSlot, 1},
        {"checksum", t.m_iSaveChecksum, 0xBEEF},
    };
    for (const SField& f : fields)
        EXPECT_EQ(f.got, f.expected) << f.name;

    // Only the second player's team changes, from 2 to 0. Both players now share team 0, and the
    // same saved map mode 0 gives the single-team mode instead of conflict.
    g.m_acPlayers[1].m_uTeam = 0;
    CGameType one;
    CGameRun::FillGameType("x", one, g);
    EXPECT_EQ(one.m_iMapMode, CGameType::MAPMODE_SINGLE_TEAM);
}
