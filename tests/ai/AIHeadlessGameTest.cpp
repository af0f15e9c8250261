// Four computer players of the four races in the headless program for 3000
// ticks: two runs print the same state hashes (chunk 150 and the random
// state among them) every 1000 ticks; a save at tick 1500 continued by a
// fresh process ends with the unbroken run's hashes and chunk 150, and the
// same save with a computer player's tuning value changed does not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
// first build order is a stonecutter's hut at (289, 281), then a
// woodcutter's hut at (263, 263) and a sawmill at (288, 288) ten ticks
// apart (the chain for boards); working areas (5001) follow the huts'
// sites; a forester's hut and residences follow; every build order names
// a type the AI planned, at a place the placement check accepts then.
// (Taken again when the generated buildings began to keep their flag,
// door, builders' places and piles in their rows and the residences to
// release carriers, when their boxes grew to hold those rows (the
// forester's place moves one element), and when the data folder gained
// every working building type, and when chunk 151 joined the state hash:
// every other chunk and the random state stayed byte for byte the same.)
constexpr uint32_t kEcoSave = 10000;
constexpr uint32_t kEcoEnd = 20000;
const char* const kEcoHashes[] = {"tick 10000 hash aa102ffdc257c11c\n", "tick 20000 hash 1d7e5160eac340c5\n"};
const char* const kEcoLog[] = {
    "2048 5025 2 4 18415905 ok", "3208 5001 2 62 18350360", "4533 5001 2 62 17301800",
    "4753 5025 2 1 17236231 ok", "4763 5025 2 3 18874656 ok", "5943 5001 2 73 18350360",
    "7763 5025 2 2 17629448 ok", "9263 5025 2 41 14680304 ok", "10958 5025 2 1 18219270 ok",
    "10978 5001 2 90 18350360", "12373 5025 2 4 17629457 ok", "12388 5001 2 91 17301800",
    "13898 5025 2 41 14680316 ok", "15818 5025 2 1 17498362 ok", "15833 5001 2 110 18350344",
    "17363 5025 2 41 15073520 ok", "19158 5025 2 4 18874645 ok", "19173 5001 2 115 18350360",
    "19308 5001 2 73 18350344", "19333 5001 2 90 18350344"};

// The number after the line's prefix, or -1 without such a line.
int Reported(const SRun& run, const std::string& prefix)
{
    for (const std::string& l : run.lines)
        if (l.rfind(prefix, 0) == 0)
            return std::atoi(l.c_str() + prefix.size());
    return -1;
}

// The hash lines of the ticks after from up to to.
std::vector<std::string> HashLinesAfter(const SRun& run, uint32_t from, uint32_t to)
{
    std::vector<std::string> out;
    for (const std::string& h : run.hashes) {
        const uint32_t tick = static_cast<uint32_t>(std::strtoul(h.c_str() + 5, nullptr, 10));
        if (tick > from && tick <= to)
            out.push_back(h);
    }
    return out;
}

// Player 2's normal sector AI record in chunk 150: where its economy block
// starts and ends (past its end word); 0 for none.
struct SEconomyBlock {
    size_t record = 0;
    size_t begin = 0;
    size_t end = 0;
};
SEconomyBlock FindEconomyBlock(const std::vector<uint8_t>& body)
{
    SEconomyBlock b;
    for (size_t i = 0; i + 4 <= body.size(); i += 4) {
        const uint32_t w = ByteOrder::GetLE32(body.data() + i);
        if (w == 0xA5922000u && !b.record)
            b.record = i;
        // The first block with a holder in it.
        if (w == 0xA5922010u && !b.begin && i + 12 <= body.size() && ByteOrder::GetLE32(body.data() + i + 8) > 0)
            b.begin = i;
        if (w == 0xA5922011u && b.begin && !b.end)
            b.end = i + 4;
    }
    return b;
}

class EconomyHeadlessGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datagen::SDataFolderOptions o;
        // The sprite files stay: the units' tasks take their lengths from
        // the sprite info's job animations, without which no site is built.
        o.texts = o.sound = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), o));
        m_sMap = m_cDir.File("Map/economy1024.map");
        const SRun written = Run("--economy-map " + m_sMap + " 1024");
        ASSERT_EQ(written.status, 0);
    }
    SRun Run(const std::string& args) const { return RunHeadlessProgram(HEADLESSGAME_PROGRAM, args); }
    std::string Game(const std::string& rest) const
    {
        return m_sMap + " --computers 2 --buildings 2 " + rest;
    }
    // The save with chunk 150's body changed by edit, written beside it.
    std::string Edited(const std::string& save, const std::string& name,
                       const std::function<void(std::vector<uint8_t>&)>& edit) const
    {
        std::vector<SFileChunk> chunks = ReadFileChunks(save);
        for (SFileChunk& c : chunks)
            if (c.header.type == ChunkType::kAI) {
                edit(c.body);
                c.header.storedSize = static_cast<uint32_t>(c.body.size());
            }
        const std::string out = m_cDir.File("Save/" + name);
        EXPECT_TRUE(WriteFileChunks(out, chunks));
        return out;
    }
    TempDir m_cDir;
    std::string m_sMap;
};

// A Roman computer player run by its economy AI alone on a 1024 x 1024
// map from its castle: two runs agree on their hashes and command logs
// (pinned); by tick 20,000 the AI has built woodcutter's huts, a sawmill,
// a stonecutter's hut and a residence, every build order's place accepted
// when carried out. A save at tick 10,000, taken while the economy AI
// plans, goes on in fresh processes as the unbroken run does at every hash
// line to tick 20,000, and both loads agree. A load with one field of the
// economy AI's state changed, or with the economy switched off, goes
// another way; a chunk of the older kind (no economy block) loads with the
// economy AI made anew from the land (a control per standing or site
// building, an event per site, no plan of the saved run); a damaged count
// is refused.
TEST_F(EconomyHeadlessGameTest, TheEconomyAIAloneBuildsTheSameInEveryRunAndAfterALoad)
{
    const std::string save = m_cDir.File("Save/economy10000.sav");
    const std::string logs[] = {m_cDir.File("first.log"), m_cDir.File("second.log")};
    const std::string ticks = " --ticks " + std::to_string(kEcoEnd) + " --hash-every 1000";
    const SRun first = Run(Game("--save-at " + std::to_string(kEcoSave) + " " + save + " --command-log " + logs[0] + ticks));
    const SRun second = Run(Game("--command-log " + logs[1] + ticks));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(first.hashes.size(), kEcoEnd / 1000);
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(FileLines(logs[0]), FileLines(logs[1]));
    // Pinned: the lines of ticks 10,000 and 20,000.
    const std::vector<std::string> pinned = {first.hashes[9], first.hashes[19]};
    EXPECT_EQ(pinned, std::vector<std::string>(std::begin(kEcoHashes), std::end(kEcoHashes)));
    const std::vector<std::string> log = FileLines(logs[0]);
    EXPECT_EQ(log, std::vector<std::string>(std::begin(kEcoLog), std::end(kEcoLog)));

    // The castle's sector AI with the economy AI for the player's land; its
    // schedule with problems posed and buildings controlled.
    EXPECT_EQ(Reported(first, "building 2 type 48 standing "), 1) << "the castle";
    EXPECT_EQ(Reported(first, "sector AIs 2 "), 1);
    EXPECT_EQ(Reported(first, "economy AIs 2 "), 1);
    EXPECT_GE(Reported(first, "schedule 2 kind 2 entries "), 1) << "productivity controls";
    EXPECT_GE(Reported(first, "schedule 2 kind 10 entries "), 1) << "problems being solved";
    // What stands at tick 20,000, built by the economy AI alone.
    EXPECT_GE(Reported(first, "building 2 type 1 standing "), 1) << "woodcutter's huts";
    EXPECT_GE(Reported(first, "building 2 type 3 standing "), 1) << "a sawmill";
    EXPECT_GE(Reported(first, "building 2 type 4 standing "), 1) << "a stonecutter's hut";
    int residences = 0;
    for (int type = 40; type <= 42; ++type)
        residences += std::max(Reported(first, "building 2 type " + std::to_string(type) + " standing "), 0);
    EXPECT_GE(residences, 1) << "a residence";
    // Build orders of the player's planned types (a type with a record,
    // other than the castle it started with), each at a place accepted.
    int orders = 0;
    for (const std::string& l : log)
        if (l.find(" 5025 2 ") != std::string::npos) {
            ++orders;
            const int type = std::atoi(l.c_str() + l.find(" 5025 2 ") + 8);
            EXPECT_TRUE(type >= 1 && type < 48) << l;
            EXPECT_EQ(l.substr(l.size() - 3), " ok") << l;
        }
    EXPECT_GE(orders, 4);

    // The save in a fresh process holds the saving run's state, the
    // economy AI's plans and searches among it.
    const SRun atLoad = Run("--load " + save + " --ticks " + std::to_string(kEcoSave) + " --buildings 2");
    ASSERT_EQ(atLoad.status, 0);
    ASSERT_EQ(atLoad.hashes.size(), 1u);
    EXPECT_EQ(atLoad.hashes[0], first.hashes[kEcoSave / 1000 - 1]);
    EXPECT_EQ(Reported(atLoad, "economy AIs 2 "), 1);
    int standing = 0, sites = 0;
    for (const std::string& l : atLoad.lines) {
        int type = 0, n = 0, m = 0;
        if (std::sscanf(l.c_str(), "building 2 type %d standing %d sites %d", &type, &n, &m) == 3 && type != 48) {
            standing += n;
            sites += m;
        }
    }
    EXPECT_GE(standing, 3) << "the economy AI's first buildings stand at tick 10,000";

    // Loaded twice, each in a fresh process, to tick 20,000: each hash line
    // is the unbroken run's.
    const std::string end = " --ticks " + std::to_string(kEcoEnd) + " --hash-every 1000";
    const std::vector<std::string> unbroken = HashLinesAfter(first, kEcoSave, kEcoEnd);
    ASSERT_EQ(unbroken.size(), (kEcoEnd - kEcoSave) / 1000);
    const SRun loads[] = {Run("--load " + save + end), Run("--load " + save + end)};
    for (const SRun& l : loads) {
        ASSERT_EQ(l.status, 0);
        EXPECT_EQ(HashLinesAfter(l, kEcoSave, kEcoEnd), unbroken);
    }
    EXPECT_EQ(loads[0].hashes, loads[1].hashes);

    std::vector<uint8_t> body;
    for (const SFileChunk& c : ReadFileChunks(save))
        if (c.header.type == ChunkType::kAI)
            body = c.body;
    const SEconomyBlock block = FindEconomyBlock(body);
    ASSERT_GT(block.record, 0u);
    ASSERT_GT(block.begin, block.record);
    ASSERT_GT(block.end, block.begin);

    // One field of the economy block read otherwise: the schedule's focus,
    // let go when a search holds it, else given to the first entry.
    size_t focus = 0;
    for (size_t i = block.begin; i + 4 <= block.end && !focus; i += 4)
        if (ByteOrder::GetLE32(body.data() + i) == 0xA5922021u)
            focus = i - 8;  // round robin, next key, focus, count, first entry
    ASSERT_GT(focus, block.begin);
    const uint32_t held = ByteOrder::GetLE32(body.data() + focus);
    const uint32_t firstKey = ByteOrder::GetLE32(body.data() + focus + 16);  // its signature and kind before it
    ASSERT_NE(firstKey, 0u);
    const std::string broken = Edited(save, "unfocused.sav", [focus, held, firstKey](std::vector<uint8_t>& b) {
        ByteOrder::PutLE32(b.data() + focus, held ? 0u : firstKey);
    });
    const SRun unfocused = Run("--load " + broken + end);
    ASSERT_EQ(unfocused.status, 0);
    EXPECT_NE(HashLinesAfter(unfocused, kEcoSave, kEcoEnd), unbroken);

    // A chunk of the older kind (record version 2, no economy block) still
    // loads, with the economy AI made anew from the land: no problem or
    // search of the saved run, and it goes another way.
    const std::string old = Edited(save, "old.sav", [block](std::vector<uint8_t>& b) {
        b.erase(b.begin() + static_cast<long>(block.begin), b.begin() + static_cast<long>(block.end));
        ByteOrder::PutLE32(b.data() + block.record + 4, 2);
    });
    const SRun oldAtLoad = Run("--load " + old + " --ticks " + std::to_string(kEcoSave) + " --buildings 2");
    ASSERT_EQ(oldAtLoad.status, 0);
    EXPECT_EQ(Reported(oldAtLoad, "economy AIs 2 "), 1);
    EXPECT_LE(Reported(oldAtLoad, "schedule 2 kind 9 entries "), sites);
    EXPECT_GE(Reported(oldAtLoad, "schedule 2 kind 2 entries "), standing);
    EXPECT_LE(Reported(oldAtLoad, "schedule 2 kind 2 entries "), standing + sites);
    EXPECT_EQ(Reported(oldAtLoad, "schedule 2 kind 10 entries "), 0);
    EXPECT_EQ(Reported(oldAtLoad, "schedule 2 kind 12 entries "), 0);
    const SRun rebuilt = Run("--load " + old + end);
    ASSERT_EQ(rebuilt.status, 0);
    EXPECT_NE(HashLinesAfter(rebuilt, kEcoSave, kEcoEnd).back(), unbroken.back());

    // A damaged count (the holders') is refused, the game not started.
    const std::string damaged = Edited(save, "damaged.sav", [block](std::vector<uint8_t>& b) {
        ByteOrder::PutLE32(b.data() + block.begin + 8, 600);
    });
    const std::string error = m_cDir.File("damaged.err");
    EXPECT_EQ(RunHeadlessProgram(HEADLESSGAME_PROGRAM, "--load " + damaged + end, error).status, 1);
    bool told = false;
    for (const std::string& l : FileLines(error))
        told = told || l.find("cannot be loaded") != std::string::npos;
    EXPECT_TRUE(told) << "the load's refusal is told";

    // A load that reads the player's economy as switched off (flag bit 0
    // of its script record in chunk 150) goes another way.
    size_t vars = 0;
    while (vars + 4 <= body.size() && ByteOrder::GetLE32(body.data() + vars) != 0xA5967720u)
        ++vars;
    // Player 2's record: after the records of slots 0 and 1, its level.
    const size_t flags = vars + 8 + 2 * 4 * (3 + 4 * 19) + 4;
    ASSERT_LT(flags + 4, body.size());
    ASSERT_EQ(ByteOrder::GetLE32(body.data() + flags) & 1u, 0u);
    const std::string off = Edited(save, "off.sav", [flags](std::vector<uint8_t>& b) {
        ByteOrder::PutLE32(b.data() + flags, ByteOrder::GetLE32(b.data() + flags) | 1u);
    });
    const SRun switchedOff = Run("--load " + off + end);
    ASSERT_EQ(switchedOff.status, 0);
    EXPECT_NE(HashLinesAfter(switchedOff, kEcoSave, kEcoEnd).back(), unbroken.back());
}

} // namespace
