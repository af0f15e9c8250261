// Four computer players of the four races in the headless program for 3000
// ticks: two runs print the same state hashes (chunk 150 and the random
// state among them) every 1000 ticks; a save at tick 1500 continued by a
// fresh process ends with the unbroken run's hashes and chunk 150, and the
// same save with a computer player's tuning value changed does not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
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

namespace {

// The economy scenario's pinned results, in one place so that a change
// meant to alter the game's course can take them again: the unbroken
// run's state hashes and its command log. Checked by hand when taken: the
// first build order is a woodcutter's hut at (264, 264), eight elements
// from the start position, accepted by the placement check, and its
// working area (5001, building 62) then goes to (280, 280), into
// the forest.
constexpr uint32_t kEcoSave = 10000;
constexpr uint32_t kEcoEnd = 20000;
constexpr uint32_t kEcoLogEnd = 30000;
const char* const kEcoHashes[] = {"tick 10000 hash 261ccfa8c49ec824\n", "tick 20000 hash ed21b3db2fb14eba\n",
                                  "tick 30000 hash 8ec80a3ce8d1694d\n"};
const char* const kEcoLog[] = {"25508 5025 2 1 17301768 ok", "25933 5001 2 62 18350360"};

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::string l(line);
            lines.push_back(l.substr(0, l.find('\n')));
        }
        std::fclose(f);
    }
    return lines;
}

// The number after the line's prefix, or -1 without such a line.
int Reported(const SRun& run, const std::string& prefix)
{
    for (const std::string& l : run.lines)
        if (l.rfind(prefix, 0) == 0)
            return std::atoi(l.c_str() + prefix.size());
    return -1;
}

class EconomyHeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datagen::SDataFolderOptions o;
        o.texts = o.sound = o.graphics = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), o));
        m_sMap = m_cDir.File("Map/economy1024.map");
        const SRun written = Run("--economy-map " + m_sMap + " 1024");
        ASSERT_EQ(written.status, 0);
    }
    SRun Run(const std::string& args) const { return RunHeadlessProgram(HEADLESSGAME_PROGRAM, args); }
    std::string Game(const std::string& rest) const
    {
        return m_sMap + " --computers 2 --open-sectors --buildings 2 " + rest;
    }
    TempDir m_cDir;
    std::string m_sMap;
};

// A Roman computer player run by its economy AI alone on a 1024 x 1024
// map: two runs agree on their hashes and command logs (pinned); the AI
// plans and orders, and its build order's place is accepted when carried
// out. A save at tick 10,000 loads in fresh processes into the saving
// run's state, with the economy AI made anew from the land (a control per
// standing or site building, an event per site, no plan of the saved
// run); both loads then run alike, and a load with the economy switched
// off goes another way.
TEST_F(EconomyHeadlessGameTest, TheEconomyAIAloneBuildsTheSameInEveryRunAndAfterALoad)
{
    const std::string save = m_cDir.File("Save/economy10000.sav");
    const std::string logs[] = {m_cDir.File("first.log"), m_cDir.File("second.log")};
    const std::string ticks = " --ticks " + std::to_string(kEcoLogEnd) + " --hash-every 10000";
    const SRun first = Run(Game("--save-at " + std::to_string(kEcoSave) + " " + save + " --command-log " + logs[0] + ticks));
    const SRun second = Run(Game("--command-log " + logs[1] + ticks));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(FileLines(logs[0]), FileLines(logs[1]));
    EXPECT_EQ(first.hashes, std::vector<std::string>(std::begin(kEcoHashes), std::end(kEcoHashes)));
    const std::vector<std::string> log = FileLines(logs[0]);
    EXPECT_EQ(log, std::vector<std::string>(std::begin(kEcoLog), std::end(kEcoLog)));

    // The economy AI at work: one for the player's land, its schedule with
    // problems posed, buildings planned and controlled, a site ordered.
    EXPECT_EQ(Reported(first, "economy AIs 2 "), 1);
    EXPECT_GE(Reported(first, "schedule 2 kind 9 entries "), 1) << "building events";
    EXPECT_GE(Reported(first, "schedule 2 kind 2 entries "), 1) << "productivity controls";
    EXPECT_GE(Reported(first, "schedule 2 kind 10 entries "), 1) << "problems being solved";
    EXPECT_EQ(Reported(first, "building 2 type 1 standing 0 sites "), 1) << "the woodcutter's hut's site";
    int orders = 0;
    for (const std::string& l : log)
        if (l.find(" 5025 ") != std::string::npos) {
            ++orders;
            EXPECT_NE(l.find(" 2 1 "), std::string::npos) << l;  // the player's woodcutter's hut
            EXPECT_EQ(l.substr(l.size() - 3), " ok") << l;
        }
    EXPECT_GE(orders, 1);

    // The save in a fresh process holds the saving run's state; its
    // economy AI is made from the land alone (nothing stands or is built
    // yet at tick 10,000: no control, no event).
    const SRun atLoad = Run("--load " + save + " --ticks " + std::to_string(kEcoSave) + " --buildings 2");
    ASSERT_EQ(atLoad.status, 0);
    ASSERT_EQ(atLoad.hashes.size(), 1u);
    EXPECT_EQ(atLoad.hashes[0], first.hashes[0]);
    EXPECT_EQ(Reported(atLoad, "economy AIs 2 "), 1);
    EXPECT_EQ(Reported(atLoad, "schedule 2 kind 9 entries "), 0);
    EXPECT_EQ(Reported(atLoad, "schedule 2 kind 2 entries "), 0);

    // Loaded twice, each in a fresh process, to tick 20,000.
    const std::string end = " --ticks " + std::to_string(kEcoEnd) + " --hash-every 10000";
    const SRun loads[] = {Run("--load " + save + end), Run("--load " + save + end)};
    for (const SRun& l : loads) {
        ASSERT_EQ(l.status, 0);
        ASSERT_EQ(l.hashes.size(), 1u);
    }
    EXPECT_EQ(loads[0].hashes, loads[1].hashes);

    // A load that reads the player's economy as switched off (flag bit 0
    // of its script record in chunk 150) goes another way.
    std::vector<SFileChunk> chunks = ReadFileChunks(save);
    SFileChunk* aiChunk = nullptr;
    for (SFileChunk& c : chunks)
        if (c.header.type == ChunkType::kAI)
            aiChunk = &c;
    ASSERT_NE(aiChunk, nullptr);
    std::vector<uint8_t>& body = aiChunk->body;
    size_t vars = 0;
    while (vars + 4 <= body.size() && ByteOrder::GetLE32(body.data() + vars) != 0xA5967720u)
        ++vars;
    // Player 2's record: after the records of slots 0 and 1, its level.
    const size_t flags = vars + 8 + 2 * 4 * (3 + 4 * 19) + 4;
    ASSERT_LT(flags + 4, body.size());
    ASSERT_EQ(ByteOrder::GetLE32(body.data() + flags) & 1u, 0u);
    ByteOrder::PutLE32(body.data() + flags, ByteOrder::GetLE32(body.data() + flags) | 1u);
    const std::string broken = m_cDir.File("Save/broken.sav");
    ASSERT_TRUE(WriteFileChunks(broken, chunks));
    const SRun off = Run("--load " + broken + end);
    ASSERT_EQ(off.status, 0);
    ASSERT_EQ(off.hashes.size(), 1u);
    EXPECT_NE(off.hashes[0], loads[0].hashes[0]);
}

} // namespace
