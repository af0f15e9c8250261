// The site's stored form: a game saved and loaded into a fresh entity
// table saves the same sectors, buildings and player records; damaged site
// records are refused. The mushroom farm's own way to completion.
#include <gtest/gtest.h>

#include <memory>

#include "SiteWorld.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"
#include "logic/Logic.h"
#include "main/GameRun.h"
#include "support/SaveChunks.h"
#include "support/SavedBytes.h"
#include "support/TempDir.h"

namespace {

class SiteStoreTest : public SiteWorld {
protected:
    void SetUp() override
    {
        SiteWorld::SetUp();
        g_pLogic = new CLogic();
    }
    void TearDown() override
    {
        delete g_pLogic;
        g_pLogic = nullptr;
        SiteWorld::TearDown();
    }
    static std::vector<uint8_t> ChunkOf(const std::string& path, uint16_t type)
    {
        const std::vector<SFileChunk> chunks = ReadFileChunks(path);
        const SFileChunk* c = FindFileChunk(chunks, type);
        return c ? c->body : std::vector<uint8_t>();
    }
    // What a game load leaves before the chunks are read: an empty entity
    // table and managers, the tiling rebuilt from the owners.
    void Fresh()
    {
        std::vector<uint8_t> owners(64 * 64);
        for (int i = 0; i < 64 * 64; ++i)
            owners[static_cast<size_t>(i)] = static_cast<uint8_t>(WorldOwnerId(i));
        g_cESMgr.Clear();
        g_cBuildingMgr.Clear();
        g_cPileMgr.Clear();
        m_pMapObjects.reset();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        s_cTiling.Done();
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pTileIds->m_pData[i] = owners[static_cast<size_t>(i)];
        s_cTiling.Init(64, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
    }
    // The stored role of a site, and the offset of its own part.
    static std::vector<uint8_t> StoredRole(CBuildingSiteRole& s) { return Stored(s); }
    static constexpr size_t kSitePart = 71;
    static void LoadRole(const std::vector<uint8_t>& b)
    {
        CJ6MemChunk c;
        c.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        delete CBuildingMgr::LoadBuildingRole(c, 0);
    }
};

TEST_F(SiteStoreTest, ASavedGameLoadedFreshSavesTheSameSectorsBuildingsAndPlayers)
{
    Build();
    CBuilding* levelling = Site(30, 30);
    RoleOf(levelling)->SetDiggingInfos(4, 120);
    RoleOf(levelling)->m_iPlanHeightSum = 37;
    CBuilding* building = Site(20, 20);
    Update(building, 2);
    RoleOf(building)->SwitchPriority();
    Deliver(RoleOf(building)->m_uBoardPileId, 2);
    RoleOf(building)->AddWork(250);
    Idle(EconomyTypes::kHomlingCarrier, 40, 40);
    CPlayerGameData::Of(1)->m_cMagic.SetMana(12);
    const int id = building->m_uId;
    TempDir dir;
    const std::string first = dir.File("first.sav"), second = dir.File("second.sav");
    ASSERT_EQ(CGameRun::SaveGame(first.c_str()), 1);
    Fresh();
    ASSERT_EQ(CGameRun::LoadGame(first.c_str()), 1);
    CBuildingSiteRole* loaded = RoleOf(CBuildingMgr::GetBuilding(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_uBoardCost, 3);  // from the record again
    EXPECT_EQ(loaded->m_bStopped, 0);
    EXPECT_EQ(loaded->m_uBoardsUsed, 1);
    ASSERT_EQ(CGameRun::SaveGame(second.c_str()), 1);
    for (uint16_t chunk : {ChunkType::kEcoSectors, ChunkType::kBuildings, ChunkType::kPiles, ChunkType::kPlayerGameData}) {
        const std::vector<uint8_t> a = ChunkOf(first, chunk);
        EXPECT_FALSE(a.empty()) << chunk;
        EXPECT_EQ(a, ChunkOf(second, chunk)) << chunk;
    }
}

TEST_F(SiteStoreTest, DamagedSiteRecordsAreRefused)
{
    Build();
    CBuildingSiteRole* s = RoleOf(Site(30, 30));
    const std::vector<uint8_t> good = StoredRole(*s);
    const size_t at = good.size() - kSitePart;
    LoadRole(good);
    struct {
        const char* what;
        size_t offset;
        uint32_t value;
        int width;
    } const bad[] = {
        {"version 2", 0, 2, 4}, {"plan 30", 8, 30, 4}, {"plan -2", 8, 0xFFFFFFFEu, 4},
        {"state 1", 20, 1, 1},  {"state 9", 20, 9, 1},
    };
    for (const auto& c : bad) {
        std::vector<uint8_t> b = good;
        if (c.width == 4)
            PutLE32(b, at + c.offset, c.value);
        else
            b[at + c.offset] = static_cast<uint8_t>(c.value);
        EXPECT_THROW(LoadRole(b), CJ6InvalidMapException) << c.what;
    }
    for (uint8_t state : {0, 2, 5, 8}) {
        std::vector<uint8_t> b = good;
        b[at + 20] = state;
        EXPECT_NO_THROW(LoadRole(b)) << static_cast<int>(state);
    }
}

// The stored progress scale is a cache the load takes as it is: whatever
// its bits, the progress stays within 0 to 100 (a tiny or infinite scale
// once took the value past an int's range).
TEST_F(SiteStoreTest, AnyStoredProgressScaleGivesAProgressWithinZeroToHundred)
{
    Build();
    const std::vector<uint8_t> good = StoredRole(*RoleOf(Site(30, 30)));
    struct {
        uint32_t bits;
        int progress;
    } const cases[] = {
        {0x7FC00000u, 0},   // NaN
        {0x7F800000u, 100}, // infinite: no work left to weigh
        {0xFF800000u, 100},
        {0x00000001u, 0},   // the smallest: work left beyond any range
        {0x80000001u, 100},
        {0x7F7FFFFFu, 100},
        {0xBF800000u, 100}, // -1: work left counts up
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        PutLE32(b, b.size() - 4, c.bits);
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        std::unique_ptr<IBuildingRole> role(CBuildingMgr::LoadBuildingRole(in, 0));
        auto* site = dynamic_cast<CBuildingSiteRole*>(role.get());
        ASSERT_NE(site, nullptr);
        ASSERT_GT(site->m_iWorkTotal + site->m_iDigWork - site->m_iWorkDone, 0);
        EXPECT_EQ(site->BuildingProgress(), c.progress) << std::hex << c.bits;
    }
}

TEST_F(SiteStoreTest, AMushroomFarmWaitsForItsPlacePlaysItsEffectAndStands)
{
    CPlayerManager::m_cPlayerInfos[2].m_iRace = 3;
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
        House(m_cTable.m_aInfos[race][BUILDING_MUSHROOMFARM]);
    Build();
    m_cGfx.m_iEffectFrames = 9;
    // On land of no sector: the farm needs none.
    CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(30, 30, 2, BUILDING_MUSHROOMFARM, true));
    ASSERT_NE(b, nullptr);
    CBuildingSiteRole* s = RoleOf(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_FARM_MARK);
    EXPECT_TRUE(m_cStakes.m_vAdded.empty());
    EXPECT_EQ(s->m_uBoardPileId, 0);
    CScriptedHomling* inTheWay = new CScriptedHomling(EconomyTypes::kHomlingCarrier, 1, 31, 31);
    Update(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_FARM_WAIT);
    inTheWay->RemoveFromMapObjectLayer();
    Update(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_FARM_DONE);
    m_cAI.m_vEvents.clear();
    Update(b);
    EXPECT_NE(dynamic_cast<CTestRole*>(b->Role()), nullptr);
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagReady);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(30, 30)), b->m_uId);
    EXPECT_EQ(g_cWorld.RawPileId(Idx(30, 30)), 0);
    ASSERT_FALSE(m_cAI.m_vEvents.empty());
    EXPECT_EQ(m_cAI.m_vEvents.back()[0], 6);
}

} // namespace
