// Computer players against each other on the generated AI-vs-AI map in the
// assembled headless game: an idle human, a Roman, a Viking and a Maya
// computer and a Zovi Vurud, 24,000 ticks (20 game minutes), played once
// for the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai/IAIEnvironment.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "headlessgame/CommandLog.h"
#include "headlessgame/HeadlessGame.h"
#include "logic/Magic.h"
#include "logic/NetInputProcessor.h"
#include "main/GameData.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/AIVersusAIMap.h"
#include "support/TempDir.h"
#include "world/Y16X16.h"

namespace {

constexpr int kComputers = 4;
constexpr int kDarkTribe = kComputers + 1;
constexpr uint32_t kTicks = 24000;
constexpr uint32_t kScriptTicks = 20;
constexpr uint32_t kSampleTicks = 500;
constexpr uint32_t kDroppedTicks = 3000;
constexpr int kFarmTempleDistance = 35;
// The farm agent's sleep after an order: 14 x "DTMushroomFarmDelay" (300,
// seconds of 14 ticks), plus a draw of up to 127.
constexpr uint32_t kFarmOrderGap = 14 * 300;

struct SHoldings {
    int buildings = 0, fighters = 0, sectorAIs = 0;
};

SHoldings Holdings(int player)
{
    SHoldings h;
    for (int t = 1; t < BUILDING_EYECATCHER01; ++t)
        h.buildings += g_cBuildingMgr.GetNumberOfBuildings(player, t, CBuildingMgr::FINISHED);
    // Fighters: 29 to 44, the Zovi Vurud's shamans.
    for (int t = 29; t <= 44; ++t)
        h.fighters += IAIEnvironment::HomlingGetNumberOfHomlings(player, t);
    h.fighters += IAIEnvironment::HomlingGetNumberOfHomlings(player, 54);
    if (CAIPlayerAI* ai = g_pAI ? g_pAI->PlayerAI(player) : nullptr)
        h.sectorAIs = ai->NumberOfSectorAIs();
    return h;
}

struct SPlayed {
    bool ok = false;
    int mostMana = 0;
    std::vector<SHoldings> start, end;  // players 1 to kDarkTribe
    std::vector<SHoldings> most;        // the most of each, every 500 ticks
    int normalCastles = 0;
    std::vector<int> farmDistances;  // of every farm but the map's
    std::vector<int> farmPositions;  // packed, of the same farms
    std::vector<SLoggedCommand> commands;
};

// Between the lockstep queue and the game's executor: drops the build and
// unit orders, so none of them takes effect unless it crosses the queue.
class CDropOrders final : public INetInputProcessor {
public:
    CDropOrders() : m_pNext(g_pNetInputProcessor) { g_pNetInputProcessor = this; }
    ~CDropOrders() { g_pNetInputProcessor = m_pNext; }
    CDropOrders(const CDropOrders&) = delete;
    CDropOrders& operator=(const CDropOrders&) = delete;
    void Process(CEvn_Logic& command) override
    {
        if (command.m_uiType == EventType::kCmdBuild || command.m_uiType == EventType::kCmdUnitProduction)
            ++dropped;
        else
            m_pNext->Process(command);
    }
    int dropped = 0;

private:
    INetInputProcessor* m_pNext;
};

// The sites and finished buildings of the player.
int BuildingsAndSites(int player)
{
    int n = 0;
    for (int t = 1; t < BUILDING_EYECATCHER01; ++t)
        n += g_cBuildingMgr.GetNumberOfBuildings(player, t, CBuildingMgr::BOTH);
    return n;
}

class AIVersusAITest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pPlayed = new SPlayed;
        TempDir dir;
        std::string error;
        if (!CHeadlessGame::UseGeneratedDataFolder(dir.Path(), &error))
            return;
        mapwriter::SAIVersusAI o;
        o.side = 256;
        o.computers = kComputers;
        const std::string map = dir.File("Map/aivsai.map");
        if (!mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(o)).Write(map, &error))
            return;
        CHeadlessGame game(map, {2, 3, 4, 5});
        if (!game.Ok())
            return;
        CCommandLog log;
        SPlayed& p = *s_pPlayed;
        for (int q = 1; q <= kDarkTribe; ++q)
            p.start.push_back(Holdings(q));
        const int mapFarm = IAIEnvironment::BuildingGetFirstBuildingId(kDarkTribe, BUILDING_MUSHROOMFARM);
        p.most = p.start;
        while (g_pGameData->m_uLogicTick < kTicks) {
            game.Tick();
            if (g_pGameData->m_uLogicTick <= kScriptTicks)
                p.mostMana = std::max(p.mostMana, CMagic::GetCurrentManaAmount(kDarkTribe));
            if (g_pGameData->m_uLogicTick % kSampleTicks == 0)
                for (int q = 1; q <= kDarkTribe; ++q) {
                    const SHoldings now = Holdings(q);
                    SHoldings& m = p.most[static_cast<size_t>(q - 1)];
                    m.buildings = std::max(m.buildings, now.buildings);
                    m.fighters = std::max(m.fighters, now.fighters);
                }
        }
        for (int q = 1; q <= kDarkTribe; ++q)
            p.end.push_back(Holdings(q));
        for (int q = 2; q < kDarkTribe; ++q)
            p.normalCastles += g_cBuildingMgr.GetNumberOfBuildings(q, BUILDING_CASTLE, CBuildingMgr::FINISHED);
        const int temple = IAIEnvironment::BuildingGetFirstBuildingId(kDarkTribe, BUILDING_DARKTEMPLE);
        const int t = temple ? IAIEnvironment::EntityPackedPosition(temple) : 0;
        for (int id = IAIEnvironment::BuildingGetFirstBuildingId(kDarkTribe, BUILDING_MUSHROOMFARM);
             id > 0 && temple; id = IAIEnvironment::BuildingGetNextBuildingOfSameType(id)) {
            if (id == mapFarm)
                continue;
            const int f = IAIEnvironment::EntityPackedPosition(id);
            p.farmPositions.push_back(f);
            p.farmDistances.push_back(IAIEnvironment::GridDistance(Y16X16::X(f) - Y16X16::X(t), Y16X16::Y(f) - Y16X16::Y(t)));
            if (p.farmDistances.size() > 64)
                break;
        }
        p.commands = log.Commands();
        p.ok = temple != 0;
    }
    static void TearDownTestSuite()
    {
        delete s_pPlayed;
        s_pPlayed = nullptr;
    }
    static const SHoldings& Start(int player) { return s_pPlayed->start[static_cast<size_t>(player - 1)]; }
    static const SHoldings& End(int player) { return s_pPlayed->end[static_cast<size_t>(player - 1)]; }
    static const SHoldings& Most(int player) { return s_pPlayed->most[static_cast<size_t>(player - 1)]; }
    static inline SPlayed* s_pPlayed = nullptr;
};

// What the map gives: for the 512 map of the benchmark, seven computers.
TEST(AIVersusAIMapTest, EachComputerGetsItsStart)
{
    mapwriter::SAIVersusAI o;
    o.side = 512;
    o.computers = 7;
    const mapwriter::SMissionMap m = mapwriter::AIVersusAIMap(o);
    ASSERT_EQ(m.players.size(), 8u);
    const int races[] = {0, 0, 1, 2, 0, 1, 2, 3};
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(m.players[static_cast<size_t>(p - 1)].race, races[p - 1]) << p;
        std::vector<int> types;
        for (const mapwriter::SMapBuilding& b : m.buildings)
            if (b.player == p)
                types.push_back(b.type);
        const std::vector<int> want = p == 1   ? std::vector<int>{BUILDING_CASTLE}
                                      : p == 8 ? std::vector<int>{BUILDING_DARKTEMPLE, BUILDING_MUSHROOMFARM}
                                               : std::vector<int>{BUILDING_CASTLE, BUILDING_GUARDTOWERSMALL,
                                                                  BUILDING_BARRACKS, BUILDING_STORAGEAREA};
        EXPECT_EQ(types, want) << p;
        int carriers = 0;
        for (const mapwriter::SMapHomling& h : m.homlings)
            carriers += h.player == p && h.type == 1;
        EXPECT_EQ(carriers, p == 1 || p == 8 ? 0 : mapwriter::kAIStartCarriers) << p;
    }
    // The goods: one storage's swords and bows per normal computer.
    int swords = 0, bows = 0;
    for (const mapwriter::SMapPile& pile : m.piles) {
        EXPECT_EQ(pile.kind, mapwriter::SMapPile::kStorage);
        swords += pile.good == GOOD_SWORD ? pile.amount : 0;
        bows += pile.good == GOOD_BOW ? pile.amount : 0;
    }
    EXPECT_EQ(swords, 6 * mapwriter::kAIStartSwords);
    EXPECT_EQ(bows, 6 * mapwriter::kAIStartBows);
    // 6 x 6 dark squares under the temple.
    ASSERT_NE(m.world, nullptr);
    int dark = 0;
    for (uint32_t k = 0; k < o.side * o.side; ++k)
        dark += (m.world->landscape[4 * k + 2] & 0x40) != 0;
    EXPECT_EQ(dark, 36 * 16 * 16);
    const mapwriter::SMapPlayer& z = m.players[7];
    EXPECT_NE(m.world->landscape[4 * m.world->Index(static_cast<uint32_t>(z.x), static_cast<uint32_t>(z.y)) + 2] & 0x40, 0);
    EXPECT_NE(m.script.find("Magic.IncreaseMana(8, 200)"), std::string::npos);
}

// One test: the game is played once for both parts. The normal races'
// sector AIs arise at their castles and towers. (The Viking and Maya
// carriers once put nothing down: the generated data gave their jobs no
// frames, so a job took no time and the good was lost.)
TEST_F(AIVersusAITest, ComputersBuildRecruitAndTheZoviVurudPlantsFarms)
{
    ASSERT_TRUE(s_pPlayed->ok);
    EXPECT_EQ(s_pPlayed->mostMana, mapwriter::kAIStartMana) << "the map script gives the mana on the first tick";
    EXPECT_EQ(End(kDarkTribe).sectorAIs, 1) << "the temple's sector AI";
    EXPECT_GT(End(kDarkTribe).buildings, Start(kDarkTribe).buildings);
    EXPECT_GT(End(kDarkTribe).fighters, Start(kDarkTribe).fighters);
    ASSERT_FALSE(s_pPlayed->farmDistances.empty());
    for (int d : s_pPlayed->farmDistances)
        EXPECT_GT(d, kFarmTempleDistance);

    for (int p = 2; p < kDarkTribe; ++p)
        EXPECT_GE(End(p).buildings, Start(p).buildings) << "player " << p;
    EXPECT_EQ(s_pPlayed->normalCastles, kComputers - 1) << "every normal computer keeps its castle";
    // Every normal computer trains fighters or builds. A computer beside the
    // Zovi Vurud may lose its fighters to them later in the run, so the most
    // it held counts, sampled every 500 ticks.
    for (int p = 2; p < kDarkTribe; ++p) {
        EXPECT_GT(End(p).sectorAIs, 0) << "player " << p;
        EXPECT_TRUE(Most(p).buildings > Start(p).buildings || Most(p).fighters > Start(p).fighters)
            << "player " << p << " gained neither a building nor a fighter";
        RecordProperty("player_" + std::to_string(p) + "_fighters",
                       std::to_string(Start(p).fighters) + " most " + std::to_string(Most(p).fighters) + " end " +
                           std::to_string(End(p).fighters));
    }
}

// Every farm the Zovi Vurud plants came by a build order (5025, P = 49)
// at its place, accepted, executed by the queue's executor; and the normal
// computers' unit orders (5047) were executed there too.
TEST_F(AIVersusAITest, TheComputersOrdersAreExecutedFromTheQueue)
{
    ASSERT_TRUE(s_pPlayed->ok);
    ASSERT_FALSE(s_pPlayed->farmPositions.empty());
    for (int f : s_pPlayed->farmPositions) {
        bool ordered = false;
        for (const SLoggedCommand& c : s_pPlayed->commands)
            ordered = ordered || (c.type == EventType::kCmdBuild && c.player == kDarkTribe &&
                                  c.p == BUILDING_MUSHROOMFARM && c.placeAccepted &&
                                  static_cast<int>(c.q & 0xFFFF) == Y16X16::X(f) &&
                                  static_cast<int>(c.q >> 16) == Y16X16::Y(f));
        EXPECT_TRUE(ordered) << "the farm at " << Y16X16::X(f) << "," << Y16X16::Y(f);
    }
    for (int p = 2; p < kDarkTribe; ++p) {
        int units = 0;
        for (const SLoggedCommand& c : s_pPlayed->commands)
            units += c.type == EventType::kCmdUnitProduction && c.player == p;
        EXPECT_GT(units, 0) << "player " << p;
    }
}

// The Zovi Vurud's farm orders come no closer than the farm agent's sleep
// after each order, and that sleep is what paces them: the next order
// follows within twice the sleep.
TEST_F(AIVersusAITest, TheZoviVurudsFarmOrdersArePacedByTheFarmDelay)
{
    ASSERT_TRUE(s_pPlayed->ok);
    std::vector<uint32_t> ticks;
    for (const SLoggedCommand& c : s_pPlayed->commands)
        if (c.type == EventType::kCmdBuild && c.player == kDarkTribe && c.p == BUILDING_MUSHROOMFARM)
            ticks.push_back(c.tick);
    ASSERT_GE(ticks.size(), 3u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i] - ticks[i - 1], kFarmOrderGap) << "order " << i << " at " << ticks[i];
        EXPECT_LT(ticks[i] - ticks[i - 1], 2 * kFarmOrderGap) << "order " << i << " at " << ticks[i];
    }
    RecordProperty("farm_orders", static_cast<int>(ticks.size()));
}

// The same game with the build and unit orders dropped between the queue
// and the executor: no computer gets a site, a building or a recruit, so
// none of their orders is carried out past the queue.
TEST(AIVersusAIQueueTest, WithTheOrdersDroppedAfterTheQueueNoComputerBuildsOrRecruits)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(CHeadlessGame::UseGeneratedDataFolder(dir.Path(), &error)) << error;
    mapwriter::SAIVersusAI o;
    o.side = 256;
    o.computers = kComputers;
    const std::string map = dir.File("Map/aivsai.map");
    ASSERT_TRUE(mapwriter::MissionMapWriter(mapwriter::AIVersusAIMap(o)).Write(map, &error)) << error;
    CHeadlessGame game(map, {2, 3, 4, 5});
    ASSERT_TRUE(game.Ok());
    std::vector<int> buildings, fighters;
    for (int p = 2; p <= kDarkTribe; ++p) {
        buildings.push_back(BuildingsAndSites(p));
        fighters.push_back(Holdings(p).fighters);
    }
    CDropOrders drop;
    while (g_pGameData->m_uLogicTick < kDroppedTicks)
        game.Tick();
    EXPECT_GT(drop.dropped, 0) << "the computers sent orders";
    for (int p = 2; p <= kDarkTribe; ++p) {
        EXPECT_LE(BuildingsAndSites(p), buildings[static_cast<size_t>(p - 2)]) << "player " << p;
        EXPECT_LE(Holdings(p).fighters, fighters[static_cast<size_t>(p - 2)]) << "player " << p;
    }
}

} // namespace
