// Four computer players of the four races in the headless program for 3000
// ticks: two runs print the same state hashes (chunk 150 and the random
// state among them) every 1000 ticks; a save at tick 1500 continued by a
// fresh process ends with the unbroken run's hashes and chunk 150, and the
// same save with a computer player's tuning value changed does not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "datagen/DataFolderGenerator.h"
#include "mapobjects/RaceTypes.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/HeadlessProgramRun.h"
#include "support/SaveChunks.h"
#include "support/TempDir.h"

namespace {

using SRun = SHeadlessProgramRun;

class AIHeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datagen::SDataFolderOptions o;
        o.texts = o.sound = o.graphics = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), o));
        mapwriter::SMissionMap m;
        m.side = 128;
        m.players = {{RACE_ROMAN, 24, 24, "Romans"},
                     {RACE_VIKING, 100, 24, "Vikings"},
                     {RACE_MAYA, 24, 100, "Maya"},
                     {RACE_DARK, 100, 100, "Zovi Vurud"}};
        m.buildings = {{24, 24, 48, 1}, {30, 28, 46, 1}, {100, 24, 48, 2}, {24, 100, 48, 3}, {100, 100, 50, 4}};
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 4; ++i) {
                const uint16_t x = static_cast<uint16_t>(m.players[static_cast<size_t>(p)].x - 4 + 2 * i);
                const uint16_t y = static_cast<uint16_t>(m.players[static_cast<size_t>(p)].y + 6);
                m.homlings.push_back({x, y, static_cast<uint8_t>(i % 2 ? 32 : 29), static_cast<uint8_t>(p + 1)});
            }
        m_sMap = m_cDir.File("Map/computers.map");
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(m_sMap, &error)) << error;
    }
    SRun Run(const std::string& args) const { return RunHeadlessProgram(HEADLESSGAME_PROGRAM, args); }
    std::string Game(const std::string& rest) const { return m_sMap + " --computers 1,2,3,4 " + rest; }
    static std::vector<uint8_t> AIChunk(const std::string& save)
    {
        const std::vector<SFileChunk> chunks = ReadFileChunks(save);
        const SFileChunk* c = FindFileChunk(chunks, ChunkType::kAI);
        return c ? c->body : std::vector<uint8_t>{};
    }
    TempDir m_cDir;
    std::string m_sMap;
};

TEST_F(AIHeadlessGameTest, FourComputerPlayersRunTheSameAndContinueFromASave)
{
    const std::string at1500 = m_cDir.File("Save/at1500.sav");
    const std::string end = m_cDir.File("Save/end.sav");
    const std::string loaded = m_cDir.File("Save/loaded.sav");
    // The state hash holds chunk 150 and the random state with the rest.
    const SRun first = Run(Game("--ticks 3000 --hash-every 1000 --save-at 1500 " + at1500));
    const SRun second = Run(Game("--ticks 3000 --hash-every 1000 --save-at 3000 " + end));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(first.hashes.size(), 3u);
    EXPECT_EQ(first.hashes, second.hashes);
    const std::vector<uint8_t> ai = AIChunk(end);
    ASSERT_FALSE(ai.empty());
    EXPECT_GT(ai.size(), 400u) << "four player AIs are saved";

    // The save of tick 1500 in a fresh process (the program), to 3000.
    const SRun continued = Run("--load " + at1500 + " --ticks 3000 --hash-every 1000 --save-at 3000 " + loaded);
    ASSERT_EQ(continued.status, 0);
    ASSERT_EQ(continued.hashes.size(), 2u);
    EXPECT_EQ(continued.hashes[0], first.hashes[1]);
    EXPECT_EQ(continued.hashes[1], first.hashes[2]);
    EXPECT_EQ(AIChunk(loaded), ai);

    // A load that reads one of player 1's tuning values wrongly goes
    // another way.
    std::vector<SFileChunk> chunks = ReadFileChunks(at1500);
    SFileChunk* aiChunk = nullptr;
    for (SFileChunk& c : chunks)
        if (c.header.type == ChunkType::kAI)
            aiChunk = &c;
    ASSERT_NE(aiChunk, nullptr);
    ASSERT_EQ(aiChunk->header.unpackedSize, 0u) << "chunk 150 is written raw";
    std::vector<uint8_t>& body = aiChunk->body;
    size_t vars = 0;
    while (vars + 4 <= body.size() && ByteOrder::GetLE32(body.data() + vars) != 0xA5967720u)
        ++vars;
    // Record 1, after its level, flags and last index: row 2's AttackDelay.
    const size_t value = vars + 8 + 4 * (3 + 4 * 19) + 4 * (3 + 2 * 19 + 1);
    ASSERT_LT(value + 4, body.size());
    ASSERT_EQ(ByteOrder::GetLE32(body.data() + value), 45u);
    ByteOrder::PutLE32(body.data() + value, 46);
    const std::string broken = m_cDir.File("Save/broken.sav");
    ASSERT_TRUE(WriteFileChunks(broken, chunks));
    const SRun without = Run("--load " + broken + " --ticks 3000 --hash-every 1000");
    ASSERT_EQ(without.status, 0);
    ASSERT_EQ(without.hashes.size(), 2u);
    EXPECT_NE(without.hashes[1], first.hashes[2]);

    // Without the task-force registry's and the schedulers' order (a chunk
    // of the older kind, which still loads) the loaded game rebuilds them
    // in its own order and goes another way.
    std::vector<SFileChunk> unordered = ReadFileChunks(at1500);
    for (SFileChunk& c : unordered) {
        if (c.header.type != ChunkType::kAI)
            continue;
        std::vector<uint8_t>& b = c.body;
        size_t order = b.size() - 4;
        while (order > 0 && ByteOrder::GetLE32(b.data() + order) != 0xA5901040u)
            order -= 4;
        ASSERT_GT(order, 0u);
        b.erase(b.begin() + static_cast<long>(order), b.end() - 4);
        c.header.storedSize = static_cast<uint32_t>(b.size());
    }
    const std::string old = m_cDir.File("Save/unordered.sav");
    ASSERT_TRUE(WriteFileChunks(old, unordered));
    const SRun rebuilt = Run("--load " + old + " --ticks 3000 --hash-every 1000");
    ASSERT_EQ(rebuilt.status, 0);
    ASSERT_EQ(rebuilt.hashes.size(), 2u);
    EXPECT_NE(rebuilt.hashes[1], first.hashes[2]);
}

} // namespace
