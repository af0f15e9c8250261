#include "AITestSupport.h"

#include "Pathing/Tiles.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"
#include "world/Grid.h"

void AIWorldTest::SetUpTestSuite()
{
    // One data folder and map for the process: the game reads its data once.
    static TempDir s_cDir;
    static std::string s_sError;
    static const bool s_bReady = [] {
        if (!CHeadlessGame::UseGeneratedDataFolder(s_cDir.Path(), &s_sError))
            return false;
        mapwriter::SMissionMap m;
        m.side = aitest::kSide;
        for (const aitest::SStart& s : aitest::kStarts)
            m.players.push_back({s.race, s.x, s.y, ""});
        m.waterFrom = aitest::kChannelFrom;
        m.waterTo = aitest::kChannelTo;
        // Grass only: no lake, objects or rocks in the way.
        m.world = std::make_shared<mapwriter::SEditorWorld>(aitest::kSide, 16);
        s_sMap = s_cDir.Path() + "/aiworld80.map";
        return mapwriter::MissionMapWriter(m).Write(s_sMap, &s_sError);
    }();
    ASSERT_TRUE(s_bReady) << s_sError;
    s_pDir = &s_cDir;
}

void AIWorldTest::SetUp()
{
    m_pGame = std::make_unique<CHeadlessGame>(s_sMap);
    ASSERT_TRUE(m_pGame->Ok());
    for (int p = 1; p <= 5; ++p)
        for (int y = 0; y < aitest::kSide; ++y)
            for (int x = 0; x < aitest::kSide; ++x)
                if (Grid::Distance(x - StartX(p), y - StartY(p)) <= aitest::kLandRadius &&
                    (x < aitest::kChannelFrom || x >= aitest::kChannelTo))
                    g_pTiling->ChangeOwner(x, y, p);
    g_pTiling->Update();
    m_pDriver = std::make_unique<CAICommandLog>(5);
}

void AIWorldTest::TearDown()
{
    m_pDriver.reset();
    m_pGame.reset();
}

int AIWorldTest::Sector(int x, int y)
{
    return CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y));
}

int AIWorldTest::Building(int x, int y, int type, int player)
{
    return g_cBuildingMgr.AddBuilding(x, y, player, type, false);
}

int AIWorldTest::Unit(int x, int y, int type, int player)
{
    return g_cHomlingMgr.AddHomling(x, y, player, type, 0);
}

std::vector<SDelivered> AIWorldTest::Delivered()
{
    for (int i = 0; i < 4; ++i)
        m_pDriver->Step();
    return m_pDriver->delivered;
}
