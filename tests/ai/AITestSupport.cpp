/*
 * Sets up the headless world that the computer player tests run in. The suite set-up makes one
 * data folder and map for the process and leaves them in the static s_pDir and s_sMap. SetUp then
 * starts a fresh game from that map, hands out the land and creates the command queue last;
 * TearDown drops the two in reverse. The AITest functions write maps into the same folder, so they
 * need the suite set-up too. Both SInstalled types exchange entries of global registries and put
 * the old ones back when destroyed.
 */
#include "AITestSupport.h"

#include <filesystem>

#include "ai/AIPlayerAI.h"
#include "ai/IAIEnvironment.h"

#include "Pathing/Tiles.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"
#include "world/Grid.h"

void AIWorldTest::SetUpTestSuite()
{
    // One data folder and map for the process, made once.
    static TempDir s_cDir;
    static std::string s_sError;
    // The initializer of a function static runs once, so later suites reuse its result. After a
    // failure they stop at the assert below with the first error text, as nothing overwrites it.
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
    // Other suites of the process may have used their own folders since.
    ASSERT_TRUE(CHeadlessGame::UseDataFolder(s_cDir.Path(), &s_sError)) << s_sError;
    s_pDir = &s_cDir;
    // Before any fixture keeps the sector AI kinds or role kinds.
    CHeadlessGame::Install();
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
    // In AITest no queue is made; resetting the null pointer does nothing.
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
    // The result is a copy, so a test can keep it while the queue steps on.
    return m_pDriver->delivered;
}

CRecordingSectorAI::CRecordingSectorAI(CAIPlayerAI* playerAI, int packedPosition, int home) : CAISectorAI(playerAI)
{
    for (int t = 2; t <= 7; ++t)
        CreateReservoir(t);
    // x sits in the low 16 bits and y above: 3932174 is 60 * 65536 + 14, the place (14, 60). 0
    // means no position, so (0, 0) cannot be passed.
    if (packedPosition != 0)
        SetCreationPosition(packedPosition & 0xFFFF, packedPosition >> 16);
    if (home != 0)
        SetHomeBuilding(home);
    CalculateSectorIdAndEcoSectorIds();
}

CRecordingSectorAI::SInstalled::SInstalled() : m_sSaved(AIKinds())
{
    AIKinds().CreateNormalSectorAI = [](CAIPlayerAI* p, int packed) -> CAISectorAI* {
        return new CRecordingSectorAI(p, packed, 0);
    };
    AIKinds().CreateDarkTribeSectorAI = [](CAIPlayerAI* p, int building) -> CAISectorAI* {
        // Building 0 and a negative position both end as 0, which leaves the creation position
        // unset.
        const int packed = building ? IAIEnvironment::BuildingPackedEnsignPosition(building) : 0;
        return new CRecordingSectorAI(p, packed > 0 ? packed : 0, building);
    };
}

CRecordingSectorAI::SInstalled::~SInstalled()
{
    AIKinds() = m_sSaved;
}

CMilitaryStandInRole::SInstalled::SInstalled()
{
    const int kinds[] = {CBuildingMgr::RoleKindOf(0, 46), CBuildingMgr::RoleKindOf(0, 48),
                         CBuildingMgr::RoleKindOf(3, 50)};
    for (int kind : kinds) {
        bool seen = false;
        for (const auto& s : m_vSaved)
            seen = seen || s.first == kind;
        if (kind < 0 || seen)
            continue;
        // SetRoleKind hands back the entry it replaces, so writing an empty one is how the old one
        // is read.
        const CBuildingMgr::SRoleKind saved = CBuildingMgr::SetRoleKind(kind, {});
        m_vSaved.emplace_back(kind, saved);
        // The game's own role stays where there is one.
        CBuildingMgr::SetRoleKind(kind, saved.m_pCreate ? saved
                                                        : CBuildingMgr::SRoleKind{&CMilitaryStandInRole::Create,
                                                                                  &CMilitaryStandInRole::s_uClassID});
    }
}

CMilitaryStandInRole::SInstalled::~SInstalled()
{
    for (const auto& s : m_vSaved)
        CBuildingMgr::SetRoleKind(s.first, s.second);
}

mapwriter::SMissionMap AITest::Map(const std::vector<int>& races, uint32_t side)
{
    mapwriter::SMissionMap m;
    m.side = side;
    const int s = static_cast<int>(side);
    for (size_t i = 0; i < races.size(); ++i) {
        mapwriter::SMapPlayer p;
        p.race = races[i];
        // With side 64 the columns are 8, 24, 40 and 56, and the rows 10 for the first four
        // players and 53 for the rest. A ninth player would get the fifth one's place.
        p.x = s / 8 + static_cast<int>(i % 4) * s / 4;
        p.y = i < 4 ? s / 6 : 5 * s / 6;
        p.name = "Player" + std::to_string(i + 1);
        m.players.push_back(p);
    }
    return m;
}

std::string AITest::WriteMap(const mapwriter::SMissionMap& map, const char* name)
{
    std::error_code ec;
    std::filesystem::create_directories(s_pDir->File("Map"), ec);
    const std::string path = s_pDir->File(std::string("Map/") + name);
    std::string error;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The path is
    // returned even when writing failed.
    EXPECT_TRUE(mapwriter::MissionMapWriter(map).Write(path, &error)) << error;
    return path;
}

void AITest::Start(const mapwriter::SMissionMap& map, const std::vector<int>& computers)
{
    // The old game has to be gone before the new one is constructed; assigning alone would have
    // both alive at once, sharing the global managers.
    m_pGame.reset();
    m_pGame = std::make_unique<CHeadlessGame>(WriteMap(map, "ai.map"), computers);
    ASSERT_TRUE(m_pGame->Ok());
}

void AITest::Ticks(int n)
{
    for (int i = 0; i < n; ++i)
        m_pGame->Tick();
}
