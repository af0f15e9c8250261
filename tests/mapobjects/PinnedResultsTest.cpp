// The scenarios' final state hash and random state, pinned from the code
// before the repeated work was taken out of the simulation: a change that
// moves one changes what the game computes. Each runs once with the local
// searches reused within a walk call and once with every search run anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "Pathing/AStar64.h"
#include "Pathing/WalkingBase.h"
#include "headlessgame/CartScenario.h"
#include "headlessgame/CatapultScenario.h"
#include "headlessgame/FightingScenario.h"
#include "headlessgame/FleetScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/TempDir.h"

namespace {

struct SEnd {
    uint64_t hash;
    uint32_t random;
};

struct SPinned {
    const char* name;
    bool fightingMap;
    uint32_t ticks;
    // The scenario's orders of one tick, set up on the running game.
    std::function<std::function<void(uint32_t)>()> start;
    SEnd end;
};

template <class Scenario, class... Args>
std::function<std::function<void(uint32_t)>()> Start(Args... args)
{
    return [=] {
        auto s = std::make_shared<Scenario>(args...);
        return std::function<void(uint32_t)>([s](uint32_t t) { s->Orders(t); });
    };
}

// Taken with every search run anew. A change meant to alter the game's
// course takes them again; one meant only to speed it up must not. Taken
// again when the maps' trees became nature objects (their start frames
// draw random numbers) and the hash gained chunk 164, and when walking
// state joined the save and the generated maps got their flat shade, and
// when the hash gained the people units' chunk 161 (the random states stayed),
// when chunk 164 gained the rotation cursors, when the animal manager
// began to draw a square to spawn in each tick, and when the hashes of the
// future events and effects left ambient life out and took the logic's
// records by their place in their lists, and when the hash gained the map
// script's state, chunk 131 (the random states stayed); the fighting
// scenario's again when its soldiers became the game's own (made by the
// unit manager from the generated data, sent with move orders); and when
// the hash gained the trade data, chunk 167, and the computer players'
// chunk 150 (the random states stayed); and when it gained the statistic
// archive, chunk 137, and the tiling's own tables, chunk 211 (the random
// states stayed); and when the decorations' chunk 164 gained the rotation
// order of the static entities (the random states stayed); and when the
// headless game made the players' game records (mana and magic) as the
// program does, and chunk 150 the task-force registry's and the
// schedulers' order, which enter the hash (the random states stayed); the
// fighting scenario's when a game read the building data of the folder it
// was given, not that of the carts' folder before it (its hash is the one
// it ends on as a process's first game; the random state stayed).
const SPinned kPinned[] = {
    {"carts", false, 2000, Start<CCartScenario>(40, 7u), {0xf254106522b44bb2ull, 0xce240106u}},
    {"catapults", false, 2000, Start<CCatapultScenario>(30, 5u), {0x30c1bed9d444c3f8ull, 0xd47ba996u}},
    {"fleet", false, 2000, Start<CFleetScenario>(30, 24, 23u), {0xda64f95bcb73ad8aull, 0x7a909d6cu}},
    {"fighting", true, 200, Start<CFightingScenario>(500, 500, 1000, 4711u), {0xed98ae25a3f32111ull, 0x1a765746u}},
};

class PinnedResultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CHeadlessGame::UseDataFolder(dir.Path())); }
    void TearDown() override
    {
        CWalkingBase::s_bReuseSearches = true;
        AStar64::s_sTally = {};
    }
    // The fighting scenario's soldiers need the generated data folder,
    // written once a process (the game keeps to the files it opened).
    static std::string FightingMap()
    {
        static TempDir s_cDir;
        static const std::string s_sPath = [] {
            EXPECT_TRUE(CHeadlessGame::UseGeneratedDataFolder(s_cDir.Path()));
            const std::string path = s_cDir.Path() + "/fighting256.map";
            CFightingScenario::WriteMap(path);
            return path;
        }();
        EXPECT_TRUE(CHeadlessGame::UseDataFolder(s_cDir.Path()));
        return s_sPath;
    }
    std::string Map(bool fighting)
    {
        if (fighting)
            return FightingMap();
        const std::string path = dir.Path() + "/carts128.map";
        EXPECT_TRUE(CHeadlessGame::UseDataFolder(dir.Path()));
        mapwriter::SMissionMap m;
        m.side = 128;
        mapwriter::MissionMapWriter(m).Write(path, nullptr);
        return path;
    }
    SEnd Run(const SPinned& p)
    {
        CHeadlessGame game(Map(p.fightingMap));
        EXPECT_TRUE(game.Ok());
        const auto orders = p.start();
        for (uint32_t t = 0; t < p.ticks; ++t) {
            orders(t);
            game.Tick();
        }
        return {CGameRun::StateHash(), g_pGameData->m_uRandomState};
    }
    TempDir dir;
};

TEST_F(PinnedResultsTest, ScenariosEndWhereTheyEndedBefore)
{
    for (const SPinned& p : kPinned) {
        for (bool reuse : {true, false}) {
            CWalkingBase::s_bReuseSearches = reuse;
            const SEnd e = Run(p);
            EXPECT_EQ(e.hash, p.end.hash) << p.name << " reuse " << reuse;
            EXPECT_EQ(e.random, p.end.random) << p.name << " reuse " << reuse;
        }
    }
}

// The stall rule asks the same search up to 14 times in one walk call.
TEST_F(PinnedResultsTest, NoWalkCallRunsTheSameSearchTwice)
{
    const SPinned& fighting = kPinned[3];
    uint64_t repeats[2] = {};
    for (bool reuse : {true, false}) {
        CWalkingBase::s_bReuseSearches = reuse;
        AStar64::s_sTally = {};
        AStar64::s_sTally.countRepeats = true;
        Run(fighting);
        std::printf("reuse %d: %llu searches, %llu repeated\n", reuse,
                    static_cast<unsigned long long>(AStar64::s_sTally.searches),
                    static_cast<unsigned long long>(AStar64::s_sTally.repeats));
        EXPECT_GT(AStar64::s_sTally.searches, 1000u);
        repeats[reuse] = AStar64::s_sTally.repeats;
    }
    EXPECT_EQ(repeats[1], 0u);
    // Without the reuse the count sees them.
    EXPECT_GT(repeats[0], 1000u);
}

} // namespace
