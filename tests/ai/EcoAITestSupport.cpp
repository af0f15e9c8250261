/*
 * Prepares the building data, the world and the running game that the economy tests stand on.
 * SetUpTestSuite writes the data folder once for the process; Start then saves a world as a
 * mission map, loads it into a headless game and creates the command queue. Manager and Frame hand
 * out objects that the fixture keeps until TearDown. Start has to come before them and before the
 * placement helpers, which work on the global world and building manager.
 */
#include "EcoAITestSupport.h"

#include <algorithm>

#include "buildinginfo/BuildingInfoWriter.h"
#include "world/Grid.h"
#include "main/GameData.h"
#include "main/GameStateHandler.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapwriter/MissionMapWriter.h"

namespace ecoaitest {

worldgen::SEconomyOptions DefaultOptions()
{
    worldgen::SEconomyOptions o;
    // A fixed seed gives the tests the same world on each run, which their fixed coordinates rely
    // on.
    o.seed = 7;
    o.player = kComputer;
    o.cx = kCentreX;
    o.cy = kCentreY;
    o.radius = kRadius;
    return o;
}

worldgen::SWorld EconomyWorld(const worldgen::SEconomyOptions& options)
{
    // The generator's own lakes, rocks, trees and players are switched off, so they cannot get in
    // the way of what PaintEconomy lays down.
    worldgen::SOptions base;
    base.side = 128;
    base.lakes = 0;
    base.rocks = 0;
    base.trees = 0;
    base.players = 0;
    base.rough = 0;
    worldgen::SWorld w = worldgen::Generate(base);
    worldgen::PaintEconomy(w, options);
    // The computer's second eco-sector and the human's land: discs apart
    // from the main land.
    const auto own = [&w](int cx, int cy, int radius, int player) {
        // Scans the bounding box and keeps what lies within the grid distance. Elements of type 8
        // or less keep their owner, so a disc may end up with gaps.
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (w.OnMap(x, y) && Grid::Distance(x - cx, y - cy) <= radius && w.type[w.Index(x, y)] > 8)
                    w.owner[w.Index(x, y)] = static_cast<uint8_t>(player);
    };
    // The island spans columns 16 to 26 and the main land starts at 64 - 30 = 34, which keeps the
    // two apart as separate eco-sectors.
    own(kIslandX, kIslandY, kIslandRadius, kComputer);
    own(kHumanX, kHumanY, kHumanRadius, kHuman);
    own(kThirdX, kThirdY, kThirdRadius, kThird);
    return w;
}

namespace {

// The records of the types the tests place, for every light race.
std::vector<buildinginfo::SRaceBlock> BuildingData()
{
    using buildinginfo::BuildingRecord;
    std::vector<buildinginfo::SRaceBlock> blocks = buildinginfo::MinimalBuildingInfo();
    std::vector<buildinginfo::SRecord> extra;
    buildinginfo::SRecord fisher = BuildingRecord("BUILDING_FISHERHUT", "HOUSE_KIND_GATHER", 2, 2);
    fisher.worker = "HOMLING_FISHER";
    fisher.workingRadius = 6;
    extra.push_back(fisher);
    buildinginfo::SRecord vineyard = BuildingRecord("BUILDING_VINYARD", "HOUSE_KIND_SIMPLE", 2, 2);
    vineyard.workingRadius = 3;
    extra.push_back(vineyard);
    extra.push_back(BuildingRecord("BUILDING_SLAUGHTERHOUSE", "HOUSE_KIND_SIMPLE", 3, 2));
    extra.push_back(BuildingRecord("BUILDING_WEAPONSMITH", "HOUSE_KIND_SIMPLE", 3, 3));
    extra.push_back(BuildingRecord("BUILDING_GUARDTOWERSMALL", "HOUSE_KIND_SIMPLE", 2, 2));
    buildinginfo::SRecord grain = BuildingRecord("BUILDING_GRAINFARM", "HOUSE_KIND_SIMPLE", 3, 3);
    grain.workingRadius = 5;
    extra.push_back(grain);
    // Residences that give beds enough to have some to spare.
    buildinginfo::SRecord medium = BuildingRecord("BUILDING_RESIDENCEMEDIUM", "HOUSE_KIND_RESIDENCE", 2, 2);
    medium.residentMax = 20;
    extra.push_back(medium);
    buildinginfo::SRecord big = BuildingRecord("BUILDING_RESIDENCEBIG", "HOUSE_KIND_RESIDENCE", 3, 3);
    big.residentMax = 30;
    extra.push_back(big);
    for (buildinginfo::SRaceBlock& b : blocks)
        if (b.race != RACE_DARK)
            b.records.insert(b.records.end(), extra.begin(), extra.end());
    return blocks;
}

} // namespace

} // namespace ecoaitest

void EcoAITest::SetUpTestSuite()
{
    // One data folder for the process, made once.
    static TempDir s_cDir;
    // The initializer of a static runs once, so later suites reuse the files and the result. A
    // failure is remembered too and stops them at the assertion below.
    static const bool s_bReady = [] {
        const std::vector<uint8_t> info = buildinginfo::BuildingInfoFile(ecoaitest::BuildingData());
        const std::vector<uint8_t> triggers =
            buildinginfo::BuildingTriggerFile(buildinginfo::MinimalBuildingTriggers());
        s_cDir.Write("GameData/buildingInfo.bin", info);
        s_cDir.Write("GameData/BuildingTrigger.bin", triggers);
        if (!CHeadlessGame::UseDataFolder(s_cDir.Path()))
            return false;
        // The define names the building data is written in.
        CGameStateHandler::InitConfigManager();
        return true;
    }();
    ASSERT_TRUE(s_bReady);
    // Other suites of the process may have used their own folders since.
    ASSERT_TRUE(CHeadlessGame::UseDataFolder(s_cDir.Path()));
    s_pDir = &s_cDir;
}

void EcoAITest::TearDown()
{
    // Taken down in the reverse order of making: the frames work over the managers, and the
    // managers over the game's world. Frames come from Create as raw pointers and are given back
    // through Release.
    for (CEcoSectorAI* f : m_vFrames)
        f->Release();
    m_vFrames.clear();
    m_vManagers.clear();
    m_pDriver.reset();
    m_pGame.reset();
}

void EcoAITest::Start(const worldgen::SWorld& world, int race)
{
    mapwriter::SMissionMap m;
    m.side = world.side;
    // The order gives the player numbers: the human is 1, the computer 2, the third 3. The race
    // argument applies to the computer alone.
    m.players = {{RACE_ROMAN, ecoaitest::kHumanX, ecoaitest::kHumanY, "Human"},
                 {race, ecoaitest::kCentreX, ecoaitest::kCentreY, "Computer"},
                 {RACE_VIKING, ecoaitest::kThirdX, ecoaitest::kThirdY, "Third"}};
    m.world = std::make_shared<mapwriter::SEditorWorld>(worldgen::ToEditorWorld(world));
    const std::string path = s_pDir->File("economy.map");
    std::string error;
    ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(path, &error)) << error;
    m_pGame = std::make_unique<CHeadlessGame>(path);
    ASSERT_TRUE(m_pGame->Ok());
    m_pDriver = std::make_unique<CEcoCommandLog>(3);
}

CEcoManager& EcoAITest::Manager(int sector)
{
    // The vector holds pointers, so a reference handed out earlier stays valid when another
    // manager is added.
    m_vManagers.push_back(std::make_unique<CEcoManager>(sector, &m_cSectorAI, &m_cQueue));
    return *m_vManagers.back();
}

CEcoSectorAI& EcoAITest::Frame(CEcoManager& manager)
{
    auto* frame = static_cast<CEcoSectorAI*>(CEcoSectorAI::Create(&manager));
    m_vFrames.push_back(frame);
    return *frame;
}

int EcoAITest::Site(int x, int y, int type, int player)
{
    // With 1 as last argument the call places the site; FindPlace passes 0 merely to ask. The
    // result is used just as yes or no, so the new building's id is searched for by its position.
    if (g_cBuildingMgr.CheckForBuild(x, y, player, type, 1) <= 0)
        return 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->X() == x && b->Y() == y)
            return id;
    return 0;
}

int EcoAITest::Standing(int x, int y, int type, int player)
{
    return g_cBuildingMgr.AddBuilding(x, y, player, type, false);
}

bool EcoAITest::FindPlace(int type, int player, int x0, int y0, int& x, int& y)
{
    // Each row starts again at x0, so columns to its left are not tried. The outputs are the loop
    // variables and hold the place on success. No eco-sector is passed on; a test that needs a
    // certain one has to check it.
    for (y = y0; y < static_cast<int>(g_cWorld.Height()); ++y)
        for (x = x0; x < static_cast<int>(g_cWorld.Width()); ++x)
            if (g_cBuildingMgr.CheckForBuild(x, y, player, type, 0) > 0)
                return true;
    return false;
}

std::vector<SDelivered> EcoAITest::Delivered()
{
    // The steps let the queued commands come out. The list is returned as a copy and not emptied
    // here, so a second call repeats the earlier commands.
    for (int i = 0; i < 4; ++i)
        m_pDriver->Step();
    return m_pDriver->delivered;
}
