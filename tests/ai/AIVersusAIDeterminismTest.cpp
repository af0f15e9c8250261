// The computers' game of the AI-vs-AI map (an idle human, a Roman, a
// Viking and a Maya computer and a Zovi Vurud) in the headless program:
// two processes print the same hashes every 1000 ticks to 24,000 and log
// the same commands; the save of tick 12,000 loads into the unbroken run's
// state, two fresh processes continue it as the unbroken run does, and the
// same save with the Zovi Vurud's attack record changed goes another way. Each run's command
// log shows every computer's build and unit orders as executed by the
// lockstep queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "ai/AIDarkTribeAgents.h"
#include "baselib/ChunkTypes.h"
#include "baselib/EventTypes.h"
#include "datagen/DataFolderGenerator.h"
#include "mapwriter/AIVersusAIMap.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/HeadlessProgramRun.h"
#include "support/SaveChunks.h"
#include "support/TempDir.h"

namespace {

using SRun = SHeadlessProgramRun;

constexpr uint32_t kSave = 12000;
constexpr uint32_t kEnd = 24000;
constexpr size_t kLines = kEnd / 1000;
constexpr size_t kLinesAfterSave = (kEnd - kSave) / 1000;

size_t Find(const std::vector<uint8_t>& bytes, uint32_t word)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (ByteOrder::GetLE32(bytes.data() + i) == word)
            return i;
    return bytes.size();
}

class AIVersusAIDeterminismTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datagen::SDataFolderOptions o;
        // The sprite files stay: the units' tasks take their lengths from
        // the sprite info's job animations, as in every real game.
        o.texts = o.sound = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), o));
        std::error_code ec;
        std::filesystem::create_directories(m_cDir.File("Save"), ec);
        mapwriter::SAIVersusAI map;
        map.side = 256;
        map.computers = 4;
        m_sMap = m_cDir.File("Map/aivsai.map");
        std::string error;
        ASSERT_TRUE(mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(map)).Write(m_sMap, &error)) << error;
    }
    static SRun Run(const std::string& args) { return RunHeadlessProgram(HEADLESSGAME_PROGRAM, args); }
    std::string Game(const std::string& rest) const
    {
        return m_sMap + " --computers 2,3,4,5 --ticks " + std::to_string(kEnd) + " --hash-every 1000 " + rest;
    }
    TempDir m_cDir;
    std::string m_sMap;
};

TEST_F(AIVersusAIDeterminismTest, TwoRunsHashAlikeASaveLoadsIntoTheUnbrokenStateAndABrokenLoadGoesAnotherWay)
{
    const std::string save = m_cDir.File("Save/aivsai12000.sav");
    const std::string logs[] = {m_cDir.File("first.log"), m_cDir.File("second.log")};
    const SRun first = Run(Game("--save-at " + std::to_string(kSave) + " " + save + " --command-log " + logs[0]));
    const SRun second = Run(Game("--command-log " + logs[1]));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(first.hashes.size(), kLines);
    EXPECT_EQ(first.hashes, second.hashes);
    const std::vector<std::string> log = FileLines(logs[0]);
    EXPECT_EQ(log, FileLines(logs[1]));

    // Every computer's orders went through the queue: each one's build
    // (5025) and unit (5047) orders are in the log of executed commands.
    for (int p = 2; p <= 5; ++p) {
        int builds = 0, units = 0;
        for (const std::string& l : log) {
            unsigned tick = 0, type = 0;
            int player = 0;
            if (std::sscanf(l.c_str(), "%u %u %d", &tick, &type, &player) != 3 || player != p)
                continue;
            builds += type == EventType::kCmdBuild;
            units += type == EventType::kCmdUnitProduction;
        }
        EXPECT_GT(builds, 0) << "player " << p;
        EXPECT_GT(units, 0) << "player " << p;
    }

    // The save in a fresh process holds the unbroken run's state at the
    // save's tick, and two fresh processes go on from it alike.
    const std::string fromSave = " --ticks " + std::to_string(kEnd) + " --hash-every 1000";
    const SRun atLoad = Run("--load " + save + " --ticks " + std::to_string(kSave));
    ASSERT_EQ(atLoad.status, 0);
    ASSERT_EQ(atLoad.hashes.size(), 1u);
    EXPECT_EQ(atLoad.hashes[0], first.hashes[kLines - kLinesAfterSave - 1]);
    const SRun loads[] = {Run("--load " + save + fromSave), Run("--load " + save + fromSave)};
    for (const SRun& l : loads) {
        ASSERT_EQ(l.status, 0);
        ASSERT_EQ(l.hashes.size(), kLinesAfterSave);
    }
    EXPECT_EQ(loads[0].hashes, loads[1].hashes);
    // Each goes on as the unbroken run: the computers' plans and searches,
    // the resource map and the Zovi Vurud economy's lists travel in chunk
    // 150.
    const std::vector<std::string> unbroken(first.hashes.end() - static_cast<long>(kLinesAfterSave), first.hashes.end());
    EXPECT_EQ(loads[0].hashes, unbroken);

    // The Zovi Vurud's attack record read with another wanted number of
    // groups goes another way.
    std::vector<SFileChunk> chunks = ReadFileChunks(save);
    SFileChunk* aiChunk = nullptr;
    for (SFileChunk& c : chunks)
        if (c.header.type == ChunkType::kAI)
            aiChunk = &c;
    ASSERT_NE(aiChunk, nullptr);
    ASSERT_EQ(aiChunk->header.unpackedSize, 0u) << "chunk 150 is written raw";
    const size_t fields = Find(aiChunk->body, CAIAgentDarkTribeAttack::kFieldsSignature);
    ASSERT_LT(fields + 16, aiChunk->body.size()) << "the Zovi Vurud's sector AI is saved";
    ByteOrder::PutLE32(aiChunk->body.data() + fields + 12, 7);
    const std::string broken = m_cDir.File("Save/aivsai12000broken.sav");
    ASSERT_TRUE(WriteFileChunks(broken, chunks));
    const SRun without = Run("--load " + broken + fromSave);
    ASSERT_EQ(without.status, 0);
    ASSERT_EQ(without.hashes.size(), kLinesAfterSave);
    EXPECT_NE(without.hashes.back(), loads[0].hashes.back());
    EXPECT_NE(without.hashes.back(), first.hashes.back());
}

} // namespace
