#pragma once
// A computer player's economy in a headless game: a generated 128 x 128 map
// (tools/worldgen) whose player 2 holds a disc of land with forests,
// stones, mine ground with ores, a river, a steep hill, the Maya's and the
// Vikings' land and a coast with fish, and a second, small eco-sector; the
// human player 1 holds land of its own. The building records are the data
// writer's minimal set and the economy's types. The test makes eco managers
// and economy AIs over the real world, with a recording sector AI and the
// holder's event queue; commands go through a real lockstep queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../baselib/Net/LockstepDriver.h"
#include "Pathing/Tiles.h"
#include "ai/EcoManager.h"
#include "ai/EcoSectorAI.h"
#include "ai/IAISectorAI.h"
#include "headlessgame/HeadlessGame.h"
#include "mapobjects/AIEventQueue.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/RaceTypes.h"
#include "support/TempDir.h"
#include "world/WorldManager.h"
#include "worldgen/WorldGen.h"

// What the player AI's sector AI answers; the economy AI only holds it.
class CTestSectorAI final : public IAISectorAI {
public:
    void Release() override {}
    int Execute() override { return 0; }
    void ExpansionCheck(int, int, int, SAIExpansionInfo& info) override
    {
        info.m_iFirst = m_iExpansionFirst;
        info.m_iSecond = 32;
        ++m_iExpansionChecks;
    }
    int RequestDivinePresent(int, int) override { return 0; }
    void Load(IJ6Chunk&) override {}
    void Save(IJ6Chunk&) override {}
    void PostAIEvent(int, int, int, int) override {}
    void DbgPrint() override {}
    int IsNormalPlayerSector() override { return 1; }
    int ProcessEvent(const CAIEvent&) override { return 0; }

    // The first value the expansion check answers (1: a big tower).
    int m_iExpansionFirst = 0;
    int m_iExpansionChecks = 0;
};

// The real lockstep queue, recording what it delivers.
class CEcoCommandLog final : public CLockstepDriver {
public:
    using CLockstepDriver::CLockstepDriver;
};

namespace ecoaitest {

constexpr int kComputer = 2;
constexpr int kHuman = 1;
// The computer's main land and its second, small eco-sector.
constexpr int kCentreX = 64, kCentreY = 56, kRadius = 30;
constexpr int kIslandX = 21, kIslandY = 60, kIslandRadius = 5;
// The human's land, and a third player's.
constexpr int kHumanX = 104, kHumanY = 22, kHumanRadius = 10;
constexpr int kThird = 3;
constexpr int kThirdX = 22, kThirdY = 22, kThirdRadius = 8;

worldgen::SWorld EconomyWorld(const worldgen::SEconomyOptions& options);
worldgen::SEconomyOptions DefaultOptions();

} // namespace ecoaitest

class EcoAITest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    // A game on the world; the computer player 2 of the race.
    void Start(const worldgen::SWorld& world, int race = RACE_ROMAN);
    void Start(int race = RACE_ROMAN) { Start(ecoaitest::EconomyWorld(ecoaitest::DefaultOptions()), race); }

    static int Sector(int x, int y) { return CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x, y)); }
    int MainSector() const { return Sector(ecoaitest::kCentreX, ecoaitest::kCentreY); }
    // A manager of the eco-sector with the fixture's queue and sector AI.
    CEcoManager& Manager(int sector);
    CEcoManager& Manager() { return Manager(MainSector()); }
    // The economy AI over the manager, as the holder makes it.
    CEcoSectorAI& Frame(CEcoManager& manager);
    // A construction site placed by the real placement (0 when refused);
    // Standing is a finished building set down directly.
    static int Site(int x, int y, int type, int player = ecoaitest::kComputer);
    static int Standing(int x, int y, int type, int player = ecoaitest::kComputer);
    // The first place of the eco-sector where the type may stand, scanned
    // row by row from (x0, y0); false when none.
    static bool FindPlace(int type, int player, int x0, int y0, int& x, int& y);

    // Commands through the lockstep queue: what it delivered after the
    // orders sent so far (a few steps run).
    std::vector<SDelivered> Delivered();

    CAIEventQueue m_cQueue;
    CTestSectorAI m_cSectorAI;
    std::unique_ptr<CEcoCommandLog> m_pDriver;
    std::unique_ptr<CHeadlessGame> m_pGame;
    std::vector<std::unique_ptr<CEcoManager>> m_vManagers;
    std::vector<CEcoSectorAI*> m_vFrames;
    static inline TempDir* s_pDir = nullptr;
};
