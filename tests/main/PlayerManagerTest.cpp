// The player table: adding, locking and the local slot, and chunk 140
// through the real container, with per-player records from an installed
// factory; damaged chunks are refused before anything is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/J6MemChunk.h"
#include "baselib/Net/INetworkEngine.h"
#include "baselib/QWException.h"
#include "main/GameType.h"
#include "main/IPlayerGameData.h"
#include "main/PlayerManager.h"
#include "main/ShellNetGameInfo.h"
#include "support/TraceCapture.h"

namespace {

// Tests the static player table of CPlayerManager and its chunk 140, both through a container file
// and from hand-made bytes. The Players fixture installs MakeTagRecord as the record factory, so
// every player has a CTagRecord whose single word can be followed into the chunk and back. This
// log gathers the PostLoadInit calls in order and is emptied by the fixture. Words builds the
// expected or damaged bodies that the tests compare or load.
std::vector<std::string> g_vRecordLog;

// Writes one tagged word; records what it is asked.
class CTagRecord : public IPlayerGameData {
public:
    void Clear() override { m_uTag = 0; }
    void Load(IJ6Chunk& chunk) override { m_uTag = chunk.LoadUnsigned32(); }
    void Save(IJ6Chunk& chunk) override { chunk.SaveUnsigned32(m_uTag); }
    void PostLoadInit(int player) override { g_vRecordLog.push_back("post " + std::to_string(player)); }
    uint32_t m_uTag = 0;
};

IPlayerGameData* MakeTagRecord()
{
    return new CTagRecord();
}

// The cast holds only while the records were made by MakeTagRecord, and the index is a player id,
// counted from 1.
CTagRecord& Record(int player)
{
    return *static_cast<CTagRecord*>(CPlayerManager::m_cPlayerGameData[player]);
}

// The player table as chunk 140 of a new container file.
void SavePlayersFile(const std::string& path)
{
    // The ASSERT macros return from this helper alone, so after a failure here the calling test
    // still runs on.
    J6::CMapFile file;
    ASSERT_EQ(file.Open(path.c_str(), J6::CMapFile::kOpenWrite, true), 1);
    file.SaveChunkObject(ChunkType::kPlayerGameData, 0, g_cPlayerMgr);
    ASSERT_EQ(file.Close(), 1);
}

// The stored body of chunk 140 of an open container, empty when absent.
std::vector<uint8_t> Chunk140Body(J6::CMapFile& file)
{
    int param = 0;
    int size = 0;
    const auto* body = static_cast<const uint8_t*>(file.LoadChunk(ChunkType::kPlayerGameData, 0, param, &size));
    // The body is copied, so the result stays valid after the container is closed. An absent chunk
    // gives an empty vector.
    return body ? std::vector<uint8_t>(body, body + size) : std::vector<uint8_t>();
}

// Each word becomes four bytes, lowest first, which is how the chunk stores its numbers.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> b;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<uint8_t>(w >> (8 * k)));
    return b;
}

class Players : public ::testing::Test {
protected:
    // The factories are copied before the body changes them, so the destructor can put back what
    // was there.
    Players() : m_sSaved(SubsystemFactories())
    {
        // The factory has to be in place before the records are created, because they are made
        // through it.
        SubsystemFactories().CreatePlayerGameData = &MakeTagRecord;
        CPlayerManager::CreateGameDataRecords();
        CPlayerManager::Init();
        g_vRecordLog.clear();
    }
    ~Players() override
    {
        CPlayerManager::Done();
        // The table is closed first, then the records go, and only then is the old factory
        // restored.
        CPlayerManager::DestroyGameDataRecords();
        SubsystemFactories() = m_sSaved;
        delete g_pGameType;
        g_pGameType = nullptr;
    }

    // Only the second player has a non-zero address and so becomes the local one. Races are 1, 2,
    // 3 and colours 0, 1, 2; the tags differ, so that a record ending up with the wrong player
    // would show.
    void AddThree()
    {
        ASSERT_EQ(CPlayerManager::AddPlayer(1, 10, 11, 0, 0, "Ann", 1), 1);
        ASSERT_EQ(CPlayerManager::AddPlayer(2, 20, 21, 1, 0x0100007f, "Bob", 1), 2);
        ASSERT_EQ(CPlayerManager::AddPlayer(3, 30, 31, 2, 0, "Cid", 2), 3);
        Record(1).m_uTag = 0xA1;
        Record(2).m_uTag = 0xB2;
        Record(3).m_uTag = 0xC3;
    }

    SSubsystemFactories m_sSaved;
    TempDir m_cDir;
};

TEST_F(Players, AddLockAndDone)
{
    CPlayerManager::Done();
    EXPECT_EQ(CPlayerManager::AddPlayer(0, 0, 0, 0, 1, "x", 1), 0) << "not initialised";
    CPlayerManager::Init();
    // A refused Lock leaves the table open, so the players below can still be added.
    EXPECT_EQ(CPlayerManager::Lock(), 0) << "no local player";
    EXPECT_EQ(CPlayerManager::m_iLocked, 0);
    TraceCapture trace;
    EXPECT_EQ(CPlayerManager::AddPlayer(0, 1, 2, 0, 5, "one", 1), 1);
    EXPECT_EQ(CPlayerManager::AddPlayer(1, 3, 4, 1, 7, "two", 2), 2);
    // Both addresses are non-zero, and the later player replaces the earlier one as the local
    // player.
    EXPECT_EQ(CPlayerManager::m_iLocalPlayer, 2) << "the last non-zero address";
    EXPECT_TRUE(trace.Contains("Created local Player with id#2"));
    EXPECT_EQ(CPlayerManager::m_cPlayerInfos[2].m_strName, "two");
    EXPECT_EQ(CPlayerManager::m_cPlayerInfos[2].m_bInGame, 1);
    EXPECT_EQ(CPlayerManager::Lock(), 1);
    EXPECT_EQ(CPlayerManager::Lock(), 0) << "already locked";
    // Once locked, the table takes no more players and answers 0, which is never a valid id.
    EXPECT_EQ(CPlayerManager::AddPlayer(0, 0, 0, 0, 0, "late", 1), 0);
    // Done followed by Init opens the locked table again and starts the ids at 1.
    CPlayerManager::Done();
    CPlayerManager::Init();
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(CPlayerManager::AddPlayer(0, 0, 0, 0, 0, "p", 2), i);
    // Eight players is the limit; the ninth is refused and the count stays at 8.
    EXPECT_EQ(CPlayerManager::AddPlayer(0, 0, 0, 0, 0, "ninth", 2), 0);
    EXPECT_EQ(CPlayerManager::m_iNumberOfPlayer, 8);
}

TEST_F(Players, LocalSlotOfTheSetUpRecord)
{
    // The answer needs both a network engine and g_pGameType, and is -1 while either is missing.
    // The steps below add them one at a time.
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), -1) << "no network engine";
    INetworkEngine engine(false, g_cShellNetGameInfo);
    g_pNetworkEngine = &engine;
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), -1) << "no set-up record";
    g_pGameType = new CGameType();
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), 0) << "no players";
    g_pGameType->m_iNumberOfPlayers = 4;
    // With both present, slot 0 is the answer when no slot has the local address.
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), 0) << "nobody carries the address";
    g_pGameType->m_aiAddress[2] = CGameType::kLocalAddress;
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), 2);
    g_pGameType->m_aiAddress[0] = CGameType::kLocalAddress;
    // Slots 0 and 2 now both carry the address, and the lower one wins.
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), 0);
    // Nine is more than the eight possible players, so the count is refused even though slot 0
    // would match.
    g_pGameType->m_iNumberOfPlayers = 9;
    EXPECT_EQ(CPlayerManager::GetLocalSlot(), -1);
    // The engine lives on this test's stack, so the global pointer must be cleared before the test
    // returns.
    g_pNetworkEngine = nullptr;
}

TEST_F(Players, TheQueueReadsTheTableLive)
{
    AddThree();
    g_pGameType = new CGameType();
    g_pGameType->m_uStartTick = 480;
    EXPECT_EQ(g_cShellNetGameInfo.GetControlType(3), 2u);
    EXPECT_EQ(g_cShellNetGameInfo.GetInGameFlag(3), 1);
    // Changed directly in the table: the next call must already show it, so g_cShellNetGameInfo
    // cannot work from an earlier copy.
    CPlayerManager::m_cPlayerInfos[3].m_bInGame = 0;
    EXPECT_EQ(g_cShellNetGameInfo.GetInGameFlag(3), 0);
    EXPECT_EQ(g_cShellNetGameInfo.GetLocalPlayer(), 2);
    EXPECT_EQ(g_cShellNetGameInfo.GetStartingTick(), 480u);
    // An index far beyond the table gives 0.
    EXPECT_EQ(g_cShellNetGameInfo.GetControlType(40), 0u);
}

TEST_F(Players, Chunk140RoundTripsThreePlayers)
{
    AddThree();
    const std::string path = m_cDir.File("players.sav");
    SavePlayersFile(path);
    J6::CMapFile file;
    ASSERT_EQ(file.Open(path.c_str(), J6::CMapFile::kOpenRead, true), 1);
    const std::vector<uint8_t> body = Chunk140Body(file);
    // Counts, the records of players 1, 2, 3, then race and colour of each.
    EXPECT_EQ(body, Words({3, 2, 0xA1, 0xB2, 0xC3, 1, 0, 2, 1, 3, 2}));

    // Init empties the table, so the count, local player, races and colours checked below must
    // come from the chunk.
    CPlayerManager::Init();
    ASSERT_EQ(file.LoadChunkObject(ChunkType::kPlayerGameData, 0, g_cPlayerMgr, J6_CHUNK_REQUIRED), 1);
    file.Close();
    EXPECT_EQ(CPlayerManager::m_iNumberOfPlayer, 3);
    EXPECT_EQ(CPlayerManager::m_iLocalPlayer, 2);
    EXPECT_EQ(Record(2).m_uTag, 0xB2u);
    EXPECT_EQ(CPlayerManager::m_cPlayerInfos[3].m_iRace, 3);
    EXPECT_EQ(CPlayerManager::m_cPlayerInfos[3].m_iColor, 2);
    // PostLoadInit runs once for each loaded player in order of id, and not for the empty places.
    EXPECT_EQ(g_vRecordLog, (std::vector<std::string>{"post 1", "post 2", "post 3"}));
}

TEST_F(Players, DamagedChunk140IsRefusedBeforeAnythingIsTaken)
{
    struct SCase {
        const char* name;
        std::vector<uint8_t> body;
    };
    // A body is the count, the local player, one tag for each player, then race and colour for
    // each. {1, 1, 7, 4, 0} is thus one player, local, with tag 7, refused for race 4; {2, 1, 7}
    // stops after the first of two tags.
    const std::vector<SCase> cases = {
        {"Count9", Words({9, 1})},
        {"Count12", Words({12, 1})},
        {"Count13", Words({13, 1})},
        {"LocalPlayer0", Words({2, 0, 1, 2, 0, 0, 1, 1})},
        {"LocalBeyondCount", Words({2, 3, 1, 2, 0, 0, 1, 1})},
        {"NoPlayersButALocal", Words({0, 1})},
        {"Truncated", Words({2, 1, 7})},
        {"RaceOutOfRange", Words({1, 1, 7, 4, 0})},
        {"ColourOutOfRange", Words({1, 1, 7, 0, 9})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayerManager::Init();
        // This player is the mark: if the table was left alone, the count and the local player are
        // both still 1.
        ASSERT_EQ(CPlayerManager::AddPlayer(1, 0, 0, 0, 1, "keep", 1), 1);
        CJ6MemChunk chunk;
        chunk.InitLoadData(c.body.data(), static_cast<unsigned int>(c.body.size()));
        EXPECT_THROW(g_cPlayerMgr.Load(chunk), CJ6InvalidMapException);
        // Bytes 0 and 4 are the low bytes of the count and of the local player. The condition
        // picks the bodies whose first two words are already wrong, and for these the table must
        // be unchanged; for the others only the exception is checked.
        if (c.body[0] > 8 || c.body.size() < 8 || c.body[0] == 0 || (c.body[4] == 0 || c.body[4] > c.body[0])) {
            EXPECT_EQ(CPlayerManager::m_iNumberOfPlayer, 1);
            EXPECT_EQ(CPlayerManager::m_iLocalPlayer, 1);
        }
    }
}

TEST_F(Players, TableWithoutPlayersHasNoLocalPlayer)
{
    // Saved from an empty manager, and read back into a filled one.
    CPlayerManager::Init();
    const std::string path = m_cDir.File("none.sav");
    SavePlayersFile(path);
    J6::CMapFile file;
    ASSERT_EQ(file.Open(path.c_str(), CFile::kReadBinary, true), 1);
    EXPECT_EQ(Chunk140Body(file), Words({0, 0}));
    // Filled only after the empty table was saved, so the load has to bring the count from 3 and
    // the local player from 2 down to 0.
    AddThree();
    ASSERT_EQ(file.LoadChunkObject(ChunkType::kPlayerGameData, 0, g_cPlayerMgr, J6_CHUNK_REQUIRED), 1);
    file.Close();
    EXPECT_EQ(CPlayerManager::m_iNumberOfPlayer, 0);
    EXPECT_EQ(CPlayerManager::m_iLocalPlayer, 0);
}

// Does not use the fixture, so no record factory is installed, and any records are destroyed
// first. The body is then the count, the local player, race 2 and colour 1, with no word for a
// record in between.
TEST(PlayersWithoutRecords, ChunkCarriesOnlyTheTable)
{
    CPlayerManager::DestroyGameDataRecords();
    CPlayerManager::Init();
    ASSERT_EQ(CPlayerManager::AddPlayer(2, 0, 0, 1, 1, "solo", 1), 1);
    TempDir dir;
    const std::string path = dir.File("p.sav");
    SavePlayersFile(path);
    J6::CMapFile file;
    ASSERT_EQ(file.Open(path.c_str(), J6::CMapFile::kOpenRead, true), 1);
    const std::vector<uint8_t> body = Chunk140Body(file);
    EXPECT_EQ(body, Words({1, 1, 2, 1}));
    file.Close();
    CPlayerManager::Done();
}

} // namespace
