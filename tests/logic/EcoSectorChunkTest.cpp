// Chunk 180 on a real tiling: a save read back by a fresh tiling and
// manager saves the same bytes; sectors come back under the ids the loaded
// tiling gives their elements; damaged chunks are refused.
#include <gtest/gtest.h>

#include "SectorWorld.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"
#include "mapobjects/RaceTypes.h"
#include "support/SavedBytes.h"

namespace {

class EcoSectorChunkTest : public SectorWorld {
protected:
    static std::vector<uint8_t> Save()
    {
        return SavedBytes([](IJ6Chunk& c) { g_cESMgr.Save(c); });
    }
    static void Load(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk c;
        c.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        g_cESMgr.Load(c);
    }
    // What a game load does: the tiling is rebuilt from the owners without
    // telling the manager, which then reads the chunk.
    static void LoadFresh(const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> owners(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i)
            owners[static_cast<size_t>(i)] = static_cast<uint8_t>(WorldOwnerId(i));
        g_cESMgr.Clear();
        s_cTiling.Done();
        for (int i = 0; i < kSide * kSide; ++i)
            g_cWorld.m_pTileIds->m_pData[i] = owners[static_cast<size_t>(i)];
        s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
        Load(bytes);
    }
    // Nine areas of player 1 in one row band, made in tile order.
    void NineAreas()
    {
        for (int i = 0; i < 9; ++i)
            Own(2 + 7 * i, 2, 5 + 7 * i, 5, 1);
        Build();
    }
    static int AreaX(int i) { return 3 + 7 * i; }
    // Offset of the first sector record's own signature.
    static size_t SectorAt(const std::vector<uint8_t>& b, int n)
    {
        for (size_t i = 0; i + 4 <= b.size(); ++i)
            if (ByteOrder::GetLE32(&b[i]) == CEcoSector::kSignature && n-- == 0)
                return i;
        return 0;
    }
    static constexpr size_t kWorldIdxInSector = 32;
    static void ExpectInvalid(const std::vector<uint8_t>& bytes, const char* what)
    {
        EXPECT_THROW(Load(bytes), CJ6InvalidMapException) << what;
        g_cESMgr.Clear();
    }
    using SectorWorld::SectorAt;
};

TEST_F(EcoSectorChunkTest, AFreshLoadSavesTheSameBytes)
{
    Own(2, 2, 12, 12, 1);
    Own(30, 2, 40, 12, 2);
    Own(2, 30, 12, 40, 1);
    Build();
    CEcoSector& s = *Sector(SectorAt(5, 5));
    s.TakeSoldierOrder(29, 30);
    s.ChangeNumberOfGoodsPile(GOOD_BOARD, 5);
    s.RequestGood(77, GOOD_STONE);
    Idle(EconomyTypes::kHomlingCarrier, 1, 5, 5);
    g_cESMgr.m_aInitialFreeBeds[1] = 20;
    g_cESMgr.m_aInitialFreeBeds[2] = 30;
    g_cESMgr.m_aStrikers[1] = {{40, 0}, {41, 0}};
    g_cESMgr.m_iUpdateCounter = 17;
    const std::vector<uint8_t> first = Save();
    LoadFresh(first);
    EXPECT_EQ(g_cESMgr.m_iUpdateCounter, 17);
    EXPECT_EQ(g_cESMgr.GetNrStrikingCarriers(1), 2);
    EXPECT_EQ(Save(), first);
}

// Empty id lists are read four at a time: lists with ids at either end of
// such a group, and in the last lists that make no group, come back where
// they were.
TEST_F(EcoSectorChunkTest, IdListsAmongEmptyListsComeBackInTheirPlaces)
{
    Own(2, 2, 12, 12, 1);
    Build();
    const int goods[] = {0, 3, 4, 8, 11, 35, 36, 37};
    const std::vector<std::vector<uint16_t>> piles = {{3}, {}, {}, {}, {}, {4, 5}, {}, {}, {}, {6}};
    CEcoSector& s = *Sector(SectorAt(5, 5));
    for (int good : goods)
        s.RequestGood(60 + good, good);
    s.m_vFullStoragePiles = piles;
    const std::vector<uint8_t> first = Save();
    LoadFresh(first);
    const CEcoSector& back = *Sector(SectorAt(5, 5));
    EXPECT_EQ(back.m_vFullStoragePiles, piles);
    EXPECT_EQ(back.m_cRequests.Total(), 8u);
    for (int good : goods) {
        ASSERT_EQ(back.m_cRequests.Size(good), 1u) << good;
        EXPECT_EQ(back.m_cRequests.Of(good)[0], 60 + good) << good;
    }
    EXPECT_EQ(Save(), first);
}

// Sectors of a Roman and a Viking player with every stored part in use, as
// the savers of an earlier build wrote them: the bytes are pinned, and a
// fresh load saves them again unchanged.
TEST_F(EcoSectorChunkTest, AnEarlierBuildsChunkLoadsAndSavesTheSameBytes)
{
    CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_VIKING;
    Own(2, 2, 12, 12, 1);
    Own(30, 2, 40, 12, 2);
    Own(2, 30, 12, 40, 1);
    Build();
    for (int id : {SectorAt(5, 5), SectorAt(35, 5), SectorAt(5, 35)}) {
        CEcoSector& s = *Sector(id);
        s.TakeSoldierOrder(29 + id, 30 + id);
        s.TakeSoldierOrder(44, 100);
        s.ChangeNumberOfGoodsPile(GOOD_BOARD, 5 + id);
        s.ChangeNumberOfGoodsCarrier(GOOD_STONE, 2 * id);
        for (int k = 0; k < 3 + id; ++k)
            s.RequestGood(70 + k * id, 1 + (k * 7 + id) % 37);
        s.ChangeNrOfHomling(EconomyTypes::kHomlingCarrier, 20 + id);
        s.ChangeNrOfHomling(49, id);
        s.ChangeSpecialistWish(49, 3 + id);
        s.ChangeMinMaxValues(1, 4 * id);
        s.ChangeMinMaxValues(3, id);
        s.SetExtraMinCarrierForRecruitment(7 * id);
        s.TakeWeaponOrder(s.m_vWeaponGoods.front(), 40 + id);
        s.TakeToolOrder(s.m_vToolGoods.back(), 100);
        s.SetWeaponAutoProduction(id & 1);
        s.SetWeaponPercentage(0x19324B10u + static_cast<unsigned int>(id));
        s.ChangeBuildingSupplyPrio(GOOD_BREAD, BUILDING_COALMINE, static_cast<signed char>(-20 - id));
        s.ChangeBuildingSupplyPrio(GOOD_IRONBAR, BUILDING_BAKERY, static_cast<signed char>(10 + id));
        s.ChangeTransportPrio(GOOD_STONE, 0);
        s.ChangeTransportPrio(GOOD_LOG, 2);
        s.m_aDeliveries[3 * id] = static_cast<uint16_t>(100 + id);
        s.m_iPrioSites = static_cast<int8_t>(id);
        s.m_uDiggersClaimed = static_cast<uint16_t>(3 * id);
        s.m_vFullStoragePiles = {{}, {static_cast<uint16_t>(7 + id), 8}, {}};
    }
    Idle(EconomyTypes::kHomlingCarrier, 1, 5, 5);
    g_cESMgr.m_aInitialFreeBeds[1] = 20;
    g_cESMgr.m_aStrikers[2] = {{40, 0}};
    const std::vector<uint8_t> first = Save();
    EXPECT_EQ(first.size(), 4401u);
    EXPECT_EQ(BytesHash(first), 0x43715568DE05F8E3ULL);
    LoadFresh(first);
    EXPECT_EQ(Save(), first);
}

TEST_F(EcoSectorChunkTest, SectorsComeBackUnderTheIdsOfTheLoadedTiling)
{
    NineAreas();
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(SectorAt(AreaX(i), 3), i + 1);
    const int orders[] = {11, 55, 99};
    const int ids[] = {1, 5, 9};
    for (int k = 0; k < 3; ++k)
        Sector(ids[k])->TakeSoldierOrder(29, orders[k]);
    LoadFresh(Save());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Sector(ids[k])->SoldierOrder(29), orders[k]) << ids[k];
    // With the others gone, the loaded tiling numbers the three 1, 2, 3.
    for (int i : {1, 2, 3, 5, 6, 7})
        Change(AreaX(i) - 1, 2, AreaX(i) + 2, 5, 0);
    ASSERT_NE(Sector(5), nullptr);
    ASSERT_EQ(Sector(4), nullptr);
    LoadFresh(Save());
    for (int k = 0; k < 3; ++k) {
        const int id = SectorAt(AreaX(ids[k] - 1), 3);
        EXPECT_EQ(id, k + 1);
        ASSERT_NE(Sector(id), nullptr);
        EXPECT_EQ(Sector(id)->SoldierOrder(29), orders[k]);
    }
    EXPECT_EQ(g_cESMgr.m_iHighestId, 3);
    EXPECT_EQ(g_cESMgr.NotifyCreateEcoSector(1), 4);
}

TEST_F(EcoSectorChunkTest, DamagedChunksAreRefused)
{
    Own(2, 2, 12, 12, 1);
    Own(30, 2, 40, 12, 1);
    Build();
    const std::vector<uint8_t> good = Save();
    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        PutLE32(b, at, v);
        return b;
    };
    ExpectInvalid(patched(0, 2), "version 2");
    ExpectInvalid(patched(8, 0), "hint 0");
    ExpectInvalid(patched(12, CEcoSectorMgr::kSlots), "highest id 16384");
    ExpectInvalid(patched(16, 1), "highest id ever below the highest");
    ExpectInvalid(patched(24, CEcoSectorMgr::kSlots), "16384 sectors");
    // Both sectors stored with elements of the first.
    const size_t second = SectorAt(good, 1);
    const uint32_t firstIdx = ByteOrder::GetLE32(&good[SectorAt(good, 0) + kWorldIdxInSector]);
    ExpectInvalid(patched(second + kWorldIdxInSector, firstIdx), "a duplicate id");
    const std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    ExpectInvalid(cut, "cut short");
    Load(good);
    EXPECT_NE(Sector(1), nullptr);
    EXPECT_NE(Sector(2), nullptr);
}

// A game load reads the sectors before the player table: the races are
// the set-up's (none saved) until then. A Viking sector loads, and the
// loaded table's race is held against it once the game is back.
TEST_F(EcoSectorChunkTest, ASectorOfAnotherRaceLoadsBeforeThePlayerTableAndIsHeldToItAfterwards)
{
    CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_VIKING;
    Own(30, 2, 40, 12, 2);
    Build();
    ASSERT_EQ(Sector(SectorAt(35, 5))->m_vWeaponGoods.size(), 4u);
    const std::vector<uint8_t> b = Save();
    CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_ROMAN;
    ASSERT_NO_THROW(LoadFresh(b));
    ASSERT_NE(Sector(SectorAt(35, 5)), nullptr);
    CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_VIKING;  // the table read
    EXPECT_NO_THROW(g_cESMgr.CheckLoadedSectors());
    CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_ROMAN;  // a table that does not fit
    EXPECT_THROW(g_cESMgr.CheckLoadedSectors(), CJ6InvalidMapException);
}

TEST_F(EcoSectorChunkTest, SurplusStrikeListsAndBedsAreSkipped)
{
    Own(2, 2, 12, 12, 1);
    Build();
    g_cESMgr.m_aStrikers[8] = {{300, 0}};
    std::vector<uint8_t> b = Save();
    // A tenth list of two carriers: the count stands before eight empty
    // lists and the list of one.
    PutLE32(b, b.size() - (4 + 8 * 4 + 4 + 2), 10);
    for (uint8_t v : {2, 0, 0, 0, 1, 0, 2, 0})
        b.push_back(v);
    Load(b);
    for (int p = 0; p < 9; ++p)
        EXPECT_EQ(g_cESMgr.GetNrStrikingCarriers(p), p == 8 ? 1 : 0) << p;
    EXPECT_EQ(g_cESMgr.StrikeList(8)[0].m_uId, 300);
}

TEST_F(EcoSectorChunkTest, ASectorWithoutLandGoesAndItsMembersAreUnlinked)
{
    Own(2, 2, 12, 12, 1);
    Build();
    // A sector of no tile: its stored element is -1.
    const int lost = g_cESMgr.NotifyCreateEcoSector(1);
    CScriptedHomling* carrier = new CScriptedHomling(EconomyTypes::kHomlingCarrier, 1, 40, 40);
    Sector(lost)->SetHomlingOfferIncDisplay(EconomyTypes::kHomlingCarrier, carrier->m_uId);
    CScriptedHomling* other = new CScriptedHomling(EconomyTypes::kHomlingCarrier, 1, 41, 40);
    Sector(lost)->SetHomlingOffer(EconomyTypes::kHomlingCarrier, other->m_uId);
    g_cESMgr.m_aStrikers[1] = {{other->m_uId, 0}, {9999, 0}};
    const std::vector<uint8_t> b = Save();
    LoadFresh(b);
    EXPECT_EQ(Sector(lost), nullptr);
    EXPECT_TRUE(carrier->m_uFlags & ENTITY_FLAG_OFFERED);  // until the entities are back
    g_cESMgr.CheckLoadedSectors();
    for (CScriptedHomling* u : {carrier, other}) {
        EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_OFFERED);
        EXPECT_EQ(u->m_uClassValue1, 0);
        EXPECT_EQ(u->m_uClassValue2, 0);
    }
    // A striker that is no unit is dropped; the others keep their unique id.
    ASSERT_EQ(g_cESMgr.StrikeList(1).size(), 1u);
    EXPECT_EQ(g_cESMgr.StrikeList(1)[0].m_uUniqueId, other->m_uUniqueId);
}

} // namespace
