// The per-player data: the sector list and its cursor, the masked magic
// words, the stored record and its damaged forms, and chunk 140 with the
// records the economy installs.
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EconomyInstall.h"
#include "logic/PlayerGameData.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "Pathing/IEcoSectorNotices.h"
#include "support/SavedBytes.h"

namespace {

std::vector<uint8_t> StoredRecord(CPlayerGameData& d)
{
    return SavedBytes([&](IJ6Chunk& c) { d.Save(c); });
}

void LoadRecord(CPlayerGameData& d, const std::vector<uint8_t>& b)
{
    CJ6MemChunk c;
    c.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
    d.Load(c);
}

TEST(PlayerGameDataTest, TheSectorListKeepsItsOrderAndItsCursorWrapsOnce)
{
    CPlayerGameData d;
    // The id 3 goes in twice and the list keeps both entries; one delete removes them together and
    // leaves 7.
    for (int id : {3, 7, 3})
        d.AddEcoSectorId(id);
    d.DeleteEcoSectorId(3);
    EXPECT_EQ(d.EcoSectorIds(), (std::vector<uint16_t>{7}));
    d.ResetIterator();
    EXPECT_EQ(d.GetNextEcoSectorId(), 7);
    // The end of the list is reported once as 0, and the next call starts over at 7. This works
    // because 0 is no sector id.
    EXPECT_EQ(d.GetNextEcoSectorId(), 0);
    EXPECT_EQ(d.GetNextEcoSectorId(), 7);
    d.Clear();
    EXPECT_TRUE(d.EcoSectorIds().empty());
    EXPECT_EQ(d.GetNextEcoSectorId(), 0);
}

TEST(PlayerGameDataTest, MagicWordsAreNeverHeldPlain)
{
    CPlayerGameData d;
    // A reference to the live member, so the values set through d below are seen through m.
    const CPlayerMagicData& m = d.m_cMagic;
    EXPECT_EQ(m.m_uFlags, CPlayerMagicData::kFlagStale);
    EXPECT_EQ(m.Mana(), 0);
    // Even a mana of 0 is stored as a non-zero word; reading has to go through the accessor, which
    // undoes the mask.
    EXPECT_NE(m.m_uMana, 0u);
    d.m_cMagic.SetMana(1234);
    d.m_cMagic.SetSpellCost(3, 17);
    d.m_cMagic.SetCastCount(7, 2);
    EXPECT_EQ(m.Mana(), 1234);
    EXPECT_NE(m.m_uMana, 1234u);
    EXPECT_EQ(m.SpellCost(3), 17);
    EXPECT_NE(m.m_auCosts[3], 17u);
    EXPECT_EQ(m.CastCount(7), 2);
    EXPECT_EQ(m.SpellCost(8), 0);
    // Setting mana and a spell cost does not compute the possible casts; they keep their initial
    // -1.
    for (int32_t c : m.m_aiPossibleCasts)
        EXPECT_EQ(c, -1);
    EXPECT_FALSE(d.IsLost());
    // The lost flag is masked as well, so testing the raw word for zero would report a fresh
    // player as lost.
    EXPECT_NE(d.m_uLost, 0u);
    d.SetLost(true);
    EXPECT_TRUE(d.IsLost());
}

TEST(PlayerGameDataTest, TheStoredRecordLoadsShortBlocksAndRefusesBadLengths)
{
    CPlayerGameData d;
    d.m_cMagic.SetMana(500);
    d.m_cMagic.SetCastCount(7, 9);
    d.m_iMushroomFarmsDestroyed = 3;
    d.m_iServantsFreed = 4;
    const std::vector<uint8_t> b = StoredRecord(d);
    // Signature, magic length, 112 magic bytes, counters length and 8 counter bytes make 132. The
    // magic block thus starts at offset 8 and the counters length is at 120, which the edits below
    // rely on.
    ASSERT_EQ(b.size(), 4u + 4 + 112 + 4 + 8);
    CPlayerGameData back;
    LoadRecord(back, b);
    EXPECT_EQ(StoredRecord(back), b);
    EXPECT_EQ(back.m_cMagic.Mana(), 500);
    EXPECT_EQ(back.m_iServantsFreed, 4);
    // A magic block of 100 bytes: the last 12 bytes of the field are 0.
    std::vector<uint8_t> shortMagic(b.begin(), b.begin() + 4);
    // The new length 100 as a 32-bit word, low byte first.
    for (uint8_t v : {100, 0, 0, 0})
        shortMagic.push_back(v);
    shortMagic.insert(shortMagic.end(), b.begin() + 8, b.begin() + 8 + 100);
    // Skips the 12 bytes left out and goes on at offset 120 with the counters, which must still be
    // found right after the shorter block.
    shortMagic.insert(shortMagic.end(), b.begin() + 8 + 112, b.end());
    // The target already holds the full record, so the load itself has to clear the tail rather
    // than keep what was there.
    LoadRecord(back, shortMagic);
    uint8_t raw[CPlayerMagicData::kBytes];
    back.m_cMagic.ToBytes(raw);
    for (int i = 100; i < 112; ++i)
        EXPECT_EQ(raw[i], 0) << i;
    EXPECT_EQ(back.m_cMagic.Mana(), 500);
    // One field is damaged at a time. The lengths lie just outside what is accepted: 0 and 113 for
    // a block of 112 bytes, 0 and 9 for one of 8.
    struct {
        const char* what;
        size_t at;
        uint32_t value;
    } const bad[] = {
        {"signature", 0, 0x76234527}, {"magic length 0", 4, 0}, {"magic length 113", 4, 113},
        {"counters length 0", 120, 0}, {"counters length 9", 120, 9},
    };
    for (const auto& c : bad) {
        std::vector<uint8_t> x = b;
        PutLE32(x, c.at, c.value);
        EXPECT_THROW(LoadRecord(back, x), CJ6InvalidMapException) << c.what;
    }
}

class PlayerGameDataChunkTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        SetUpSectorClasses();
        // The global tables are copied before InstallEconomy fills them. The records come last,
        // since they are made through the installed factory.
        m_cSavedFactories = SubsystemFactories();
        m_cSavedHooks = GameRunHooks();
        m_cSavedTable = SaveGameParticipants();
        m_cSavedMapObjects = MapObjectServices();
        m_cSavedVehicles = VehicleServices();
        InstallEconomy();
        CPlayerManager::CreateGameDataRecords();
    }
    void TearDown() override
    {
        // The records go while the economy's tables are still in place; after that the tables are
        // restored and the base class cleans up last.
        CPlayerManager::DestroyGameDataRecords();
        SetEcoSectorNotices(nullptr);
        SubsystemFactories() = m_cSavedFactories;
        GameRunHooks() = m_cSavedHooks;
        SaveGameParticipants() = m_cSavedTable;
        MapObjectServices() = m_cSavedMapObjects;
        VehicleServices() = m_cSavedVehicles;
        EconomyTest::TearDown();
    }
    SSubsystemFactories m_cSavedFactories;
    SGameRunHooks m_cSavedHooks;
    SaveGameParticipantTable m_cSavedTable;
    SMapObjectServices m_cSavedMapObjects;
    SVehicleServices m_cSavedVehicles;
};

TEST_F(PlayerGameDataChunkTest, Chunk140CarriesTheRecordsAndRebuildsTheSectorLists)
{
    // The next lines dereference the records, so a missing one has to end the test here.
    ASSERT_NE(CPlayerGameData::Of(1), nullptr);
    CPlayerGameData::Of(1)->m_cMagic.SetMana(77);
    CPlayerGameData::Of(2)->m_iMushroomFarmsDestroyed = 5;
    // Sectors 9, 4 and 6 of player 1 and 5 of player 2, made out of order.
    for (int id : {9, 4, 6})
        new CEcoSector(1, id);
    new CEcoSector(2, 5);
    const std::vector<uint8_t> first = SavedBytes([](IJ6Chunk& c) { g_cPlayerMgr.Save(c); });
    // New records replace the old ones while the sectors stay alive, so the values checked below
    // can come from the chunk alone and the lists from the existing sectors.
    CPlayerManager::DestroyGameDataRecords();
    CPlayerManager::CreateGameDataRecords();
    CJ6MemChunk in;
    in.InitLoadData(first.data(), static_cast<unsigned int>(first.size()));
    g_cPlayerMgr.Load(in);
    EXPECT_EQ(SavedBytes([](IJ6Chunk& c) { g_cPlayerMgr.Save(c); }), first);
    EXPECT_EQ(CPlayerGameData::Of(1)->m_cMagic.Mana(), 77);
    EXPECT_EQ(CPlayerGameData::Of(2)->m_iMushroomFarmsDestroyed, 5);
    // The rebuilt list is in ascending id order, not in the order 9, 4, 6 in which the sectors
    // were made.
    EXPECT_EQ(CPlayerGameData::Of(1)->EcoSectorIds(), (std::vector<uint16_t>{4, 6, 9}));
    EXPECT_EQ(CPlayerGameData::Of(2)->EcoSectorIds(), (std::vector<uint16_t>{5}));
}

} // namespace
