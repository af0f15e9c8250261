// Trade between players: consent on both sides, the partner search and its
// stock and pile thresholds, the order of the players tried, ports and
// marketplaces apart, the lists, and chunk 167.
#include <gtest/gtest.h>

#include "TradingWorld.h"
#include "baselib/QWException.h"
#include "support/SavedBytes.h"

namespace {

// Sets up marketplaces and ports of several players and checks which of them become trading
// partners. The player list with its consents, buildings and good statuses is static in
// CInternationalTrader, so it is shared by all buildings and by every trader object made here.
// Trader creates a building with its goods and stock, Consent opens trade between two players, and
// then Trade runs the whole search or CheckTrade compares just two records. Tests that change the
// number of players must free the list before it is built again, because its size follows that
// number. Chunk and LoadChunk save and load the same static data.
class InternationalTraderTest : public TradingWorld {
protected:
    void Records() override
    {
        TradingWorld::Records();
        // Player 2 owns the east of the same land.
        Own(34, 4, 60, 60, 2);
        // Player 3 needs a race as well, for the test that builds him a marketplace.
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 0;
    }
    // A marketplace of the player exporting one good and importing another,
    // holding n of its export good in export piles.
    CBuilding* Trader(int x, int y, int player, int exportGood, int importGood, int n, int type = BUILDING_MARKETPLACE)
    {
        CBuilding* b = Finished(x, y, type, player);
        CTradingBuildingRole& t = TradeOf(b);
        // Each call moves a good on by one status: a single call makes it an import (status 4),
        // two calls make it an export (status 8).
        t.TradeGood(importGood);
        t.TradeGood(exportGood);
        t.TradeGood(exportGood);
        // Splits the stock into piles of at most 8, from pile 0 on: 24 gives three full piles, 15
        // gives 8 and 7, and 0 fills none.
        for (int i = 0; n > 0; ++i, n -= 8)
            Fill(b, i, exportGood, std::min(n, 8), CTradePileRole::EXPORT);
        return b;
    }
    // Each player's record holds only his own side of the consent, so both directions have to be
    // set.
    static void Consent(int a, int b)
    {
        CInternationalTrader::SetPlayerTradeStatus(a, b, true);
        CInternationalTrader::SetPlayerTradeStatus(b, a, true);
    }
    // An id of 0 means that the building has no partner.
    static int Partner(CBuilding* b) { return TradeOf(b).GetTradingBuildingID(); }
    static std::vector<uint8_t> Chunk()
    {
        // A throwaway object is enough, as the saved data is static.
        CInternationalTrader t;
        return SavedBytes([&](IJ6Chunk& c) { t.Save(c); });
    }
    static void LoadChunk(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        CInternationalTrader().Load(in);
    }
};

TEST_F(InternationalTraderTest, TradeNeedsConsentOnBothSides)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 16);
    CBuilding* b = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 16);
    // Makes sure the way between the two is open, so that a missing partner below can only come
    // from the missing consent.
    ASSERT_TRUE(CInternationalTrader::CanWalk(a->m_uId, b->m_uId));
    TradeOf(a).TradeWith(2);
    // The result 1 does not mean a partner was found: player 2 has not agreed yet and the partner
    // id stays 0.
    EXPECT_EQ(TradeOf(a).m_pInternationalTrader->Trade(a), 1);
    EXPECT_EQ(Partner(a), 0);
    TradeOf(b).TradeWith(1);
    TradeOf(a).m_pInternationalTrader->Trade(a);
    EXPECT_EQ(Partner(a), b->m_uId);
    // The search started from a alone, yet it enters the pairing in both buildings.
    EXPECT_EQ(Partner(b), a->m_uId);
    // Sixteen export goods ready: nothing more is asked for.
    EXPECT_EQ(TradeOf(a).m_acTradeLoad[GOOD_BOARD], 0);
}

TEST_F(InternationalTraderTest, SlotZeroIsNeverAPartner)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 16);
    CBuilding* b = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 16);
    // Slot 0 holds player 2's entry and both consent to slot 0.
    CInternationalTrader::CPlayerTradeInfo* zero = CInternationalTrader::Record(0);
    zero->m_lMarketplaces = CInternationalTrader::Record(2)->m_lMarketplaces;
    Consent(1, 0);
    TradeOf(a).m_pInternationalTrader->Trade(a);
    EXPECT_EQ(Partner(a), 0);
    // Called directly, CheckTrade does find a partner in slot 0. The goods and stock would fit, so
    // it is Trade's choice of players that leaves the slot out.
    EXPECT_NE(CInternationalTrader::CheckTrade(CInternationalTrader::Record(1), zero, a), 0);
    (void)b;
}

TEST_F(InternationalTraderTest, CheckTradeWantsMoreThanFifteenAndTheImporterAtLeastAsMany)
{
    struct SCase {
        int own, partner;
        bool found;
    };
    // Both sides need at least 16 and the partner no less than the own stock: 17 against 24
    // passes, 24 against 17 fails although both are above 15.
    for (const SCase c : {SCase{16, 16, true}, SCase{15, 16, false}, SCase{16, 15, false}, SCase{17, 24, true},
                          SCase{24, 17, false}, SCase{0, 24, false}}) {
        // Drops the buildings of the case before, so that only the new pair is listed; adding the
        // new buildings sets up the list again.
        CInternationalTrader::Free();
        CBuilding* a = Trader(16, 12 + c.own, 1, GOOD_BOARD, GOOD_STONE, c.own);
        CBuilding* b = Trader(44, 12 + c.own, 2, GOOD_STONE, GOOD_BOARD, c.partner);
        // No consent is given in this test. CheckTrade judges goods and stock, and it returns the
        // partner's building id or 0.
        EXPECT_EQ(CInternationalTrader::CheckTrade(CInternationalTrader::Record(1), CInternationalTrader::Record(2), a),
                  c.found ? b->m_uId : 0)
            << c.own << " " << c.partner;
    }
}

TEST_F(InternationalTraderTest, AFirstCandidateWithoutFreePilesEndsTheSearch)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 16);
    // The importer holds 24 stones and 16 fish: two candidates, one free pile.
    CBuilding* b = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 24);
    // Two calls make fish an export too. Its 16 then fill piles 3 and 4, after the stones in piles
    // 0 to 2.
    TradeOf(b).TradeGood(GOOD_FISH);
    TradeOf(b).TradeGood(GOOD_FISH);
    Fill(b, 3, GOOD_FISH, 8, CTradePileRole::EXPORT);
    Fill(b, 4, GOOD_FISH, 8, CTradePileRole::EXPORT);
    ASSERT_EQ(TradeOf(b).GetNumberOfFreePiles(), 1);
    // The 24 stones would be enough for the 16 boards, so the single free pile is what gives 0
    // here.
    EXPECT_EQ(CInternationalTrader::CheckTrade(CInternationalTrader::Record(1), CInternationalTrader::Record(2), a), 0);
    // With two free piles the first candidate passes.
    PileRole(PileOf(b, 4)).SetTradeRoleType(CTradePileRole::STOCK);
    PileOf(b, 4)->DecreaseUnforeseen(8);
    PileRole(PileOf(b, 4)).SetTradeRoleType(CTradePileRole::FREE);
    ASSERT_EQ(TradeOf(b).GetNumberOfFreePiles(), 2);
    // Pile 2 stops counting as export stock, so the stones fall from 24 to 16. That still meets
    // both thresholds: 16 is more than 15 and no less than the 16 boards.
    Fill(b, 2, GOOD_STONE, 0, CTradePileRole::FREE);
    EXPECT_EQ(TradeOf(b).GetCurrentAmount(GOOD_STONE), 16);
    EXPECT_EQ(CInternationalTrader::CheckTrade(CInternationalTrader::Record(1), CInternationalTrader::Record(2), a), b->m_uId);
}

TEST_F(InternationalTraderTest, PlayersAreTriedInAscendingOrder)
{
    // Has to be set before the list is built, as there is one slot per player and slot 0: three
    // players give the four slots checked below.
    CPlayerManager::m_iNumberOfPlayer = 3;
    CInternationalTrader::Free();
    for (bool secondConsents : {true, false}) {
        // Frees the consents along with the buildings. If player 2's consent from the first round
        // stayed, he would win the second round too.
        CInternationalTrader::Free();
        CBuilding* a = Trader(16, secondConsents ? 20 : 40, 1, GOOD_BOARD, GOOD_STONE, 16);
        CBuilding* two = Trader(44, secondConsents ? 20 : 40, 2, GOOD_STONE, GOOD_BOARD, 16);
        // Player 3 stands nearer to a than player 2 and gets his consent first, so neither
        // distance nor the order of consent can explain why player 2 is chosen.
        CBuilding* three = Trader(30, secondConsents ? 14 : 34, 3, GOOD_STONE, GOOD_BOARD, 16);
        ASSERT_EQ(CInternationalTrader::m_sPlayerList.size(), 4u);
        Consent(1, 3);
        if (secondConsents)
            Consent(1, 2);
        TradeOf(a).m_pInternationalTrader->Trade(a);
        EXPECT_EQ(Partner(a), secondConsents ? two->m_uId : three->m_uId);
    }
}

TEST_F(InternationalTraderTest, APortNeverPairsWithAMarketplace)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 16);
    CBuilding* port = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 16, BUILDING_PORT);
    // Goods, stock and consent all fit, which leaves the building types as the only reason for
    // finding no partner.
    Consent(1, 2);
    TradeOf(a).m_pInternationalTrader->Trade(a);
    EXPECT_EQ(Partner(a), 0);
    EXPECT_FALSE(CInternationalTrader::CanWalk(a->m_uId, port->m_uId));
    EXPECT_FALSE(CInternationalTrader::CheckGoodMatch(a->m_uId, port->m_uId));
}

TEST_F(InternationalTraderTest, AFirstLegLoadNeverExceedsThePartnersExportStock)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 16);
    CBuilding* b = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 8);
    CTradingBuildingRole& t = TradeOf(a);
    // The pairing is entered by hand, since the search would refuse a partner with only 8 stones.
    t.SetTradingBuildingID(b->m_uId);
    TradeOf(b).SetTradingBuildingID(a->m_uId);
    t.m_acTradeLoad[GOOD_BOARD] = 16;
    // A neutral donkey on its first trip stands at the ensign, being loaded.
    auto* d = new CDonkeyDouble(1, a->m_iEnsignPos & 0xFFFF, a->m_iEnsignPos >> 16);
    d->SetNeutralTraderStatus(true);
    d->SetJobType(CTradingBuildingRole::JOB_LOADING);
    t.m_sDonkey = {d->m_uId, 1, 0, 0};
    t.LoadVehicle();
    // Of the 16 boards ordered only 8 are loaded, because the partner has 8 stones to give in
    // return. The order itself is cut to 8 as well.
    EXPECT_EQ(d->GetGoodAmount(GOOD_BOARD), 8);
    EXPECT_EQ(t.m_acTradeLoad[GOOD_BOARD], 8);
    // The partner keeps its stones for the way back and both make room.
    EXPECT_EQ(PileRole(PileOf(b, 0)).GetTradeRoleType(), CTradePileRole::EXPORT_RESERVED);
    EXPECT_EQ(PileRole(PileOf(b, 0)).GetReserveAmount(), 8);
    int imports = 0;
    for (int i = 0; i < kPiles; ++i)
        imports += PileRole(PileOf(b, i)).GetTradeRoleType() == CTradePileRole::IMPORT;
    // Eight boards fit on one pile, so the partner sets aside exactly one for import.
    EXPECT_EQ(imports, 1);
    // A donkey leaves the rest of a pile as it was.
    EXPECT_EQ(PileRole(PileOf(a, 1)).GetTradeRoleType(), CTradePileRole::EXPORT);
}

TEST_F(InternationalTraderTest, NoNeutralShipIsOrderedWhileThePartnersOwnIsPending)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 16, BUILDING_PORT);
    CBuilding* b = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 16, BUILDING_PORT);
    TradeOf(b).m_iShipRequests = 1;
    // Here 1 says that a ship is already on order at the partner; a itself gets neither an
    // incoming trader nor a request of its own.
    EXPECT_EQ(TradeOf(a).RequestTradeShip(a, b, true), 1);
    EXPECT_TRUE(TradeOf(a).m_vIncomingTraders.empty());
    EXPECT_EQ(TradeOf(a).m_iShipRequests, 0);
    // Without a ship of the owner nothing is ordered.
    TradeOf(b).m_iShipRequests = 0;
    EXPECT_EQ(TradeOf(a).RequestTradeShip(a, b, true), 0);
}

TEST_F(InternationalTraderTest, ListsKeepGoodOrderWithinABuildingAndBuildingsInTheirOrder)
{
    CBuilding* a = Market(16, 20);
    CBuilding* b = Market(16, 40);
    // Stone is chosen before board and b before a, the reverse of the expected list, so the order
    // cannot come from the order of the calls.
    for (int good : {GOOD_STONE, GOOD_BOARD})
        for (CBuilding* x : {b, a}) {
            TradeOf(x).TradeGood(good);
            TradeOf(x).TradeGood(good);
        }
    using G = CInternationalTrader::TGoodInfo;
    const std::vector<G> expected = {{a->m_uId, GOOD_BOARD}, {a->m_uId, GOOD_STONE}, {b->m_uId, GOOD_BOARD}, {b->m_uId, GOOD_STONE}};
    EXPECT_EQ(CInternationalTrader::Record(1)->GetExportList(BUILDING_MARKETPLACE), expected);
    EXPECT_TRUE(CInternationalTrader::Record(1)->GetImportList(BUILDING_MARKETPLACE).empty());
    // The lists are kept by building type; a type that does not trade gives an empty one.
    EXPECT_TRUE(CInternationalTrader::Record(1)->GetExportList(BUILDING_STORAGEAREA).empty());
    // A building listed already is not added again; a removed one is gone.
    TradeOf(a).m_pInternationalTrader->AddBuilding(a);
    EXPECT_EQ(CInternationalTrader::Record(1)->m_lMarketplaces.size(), 2u);
    CInternationalTrader::RemoveBuilding(a);
    EXPECT_EQ(CInternationalTrader::Record(1)->m_lMarketplaces.size(), 1u);
    // The status goes with the building's entry, so a removed building reads 0 as if the good had
    // never been chosen.
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, a, GOOD_BOARD), 0);
    // Players and goods outside the tables change nothing.
    for (int p : {-1, 9, 100}) {
        // The bad number is tried on both sides, as the player whose record is changed and as the
        // partner within a good record.
        CInternationalTrader::SetPlayerTradeStatus(p, 1, true);
        CInternationalTrader::SetPlayerTradeStatus(1, p, true);
        EXPECT_EQ(CInternationalTrader::GetPlayerTradeStatus(1, p), 0);
    }
    // Good 38 lies outside the table: setting it to export must write nothing, and reading it
    // gives 0.
    CInternationalTrader::SetGoodStatus(1, b, 38, 8);
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, b, 38), 0);
}

TEST_F(InternationalTraderTest, Chunk167RoundTripsAndTheLoadedStatusesHold)
{
    // No stock is needed, as the chunk holds consents and good statuses but no piles.
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 0);
    CBuilding* b = Trader(44, 20, 2, GOOD_STONE, GOOD_BOARD, 0);
    Consent(1, 2);
    const std::vector<uint8_t> bytes = Chunk();
    // Signature, version, three slots, each 9 bytes and two counts; two entries.
    EXPECT_EQ(bytes.size(), 12u + 3 * 17 + 2 * 312u);
    EXPECT_EQ(ByteOrder::GetLE32(bytes.data()), 0x2D6EBB9Bu);
    CInternationalTrader::ReInit();
    // Shows that the data is really gone, so that the values below can only come from the chunk.
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, a, GOOD_BOARD), 0);
    LoadChunk(bytes);
    // The roles' loads add their buildings again: no second entry.
    TradeOf(a).PostLoadInit(a);
    TradeOf(b).PostLoadInit(b);
    EXPECT_EQ(CInternationalTrader::Record(1)->m_lMarketplaces.size(), 1u);
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, a, GOOD_BOARD), 8);
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, a, GOOD_STONE), 4);
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(2, b, GOOD_BOARD), 4);
    EXPECT_EQ(CInternationalTrader::GetPlayerTradeStatus(2, 1), 1);
    // Saving again must give the same bytes, which also catches an entry doubled by the two
    // PostLoadInit calls.
    EXPECT_EQ(Chunk(), bytes);
}

TEST_F(InternationalTraderTest, AnotherVersionLeavesEverythingOffAndDamageThrows)
{
    Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 0);
    Consent(1, 2);
    const std::vector<uint8_t> bytes = Chunk();
    std::vector<uint8_t> v2 = bytes;
    // The version follows the four signature bytes. Another version is no error: the load returns
    // normally and leaves consents and buildings empty.
    PutLE32(v2, 4, 2);
    CInternationalTrader::ReInit();
    LoadChunk(v2);
    EXPECT_EQ(CInternationalTrader::GetPlayerTradeStatus(1, 2), 0);
    EXPECT_TRUE(CInternationalTrader::Record(1)->m_lMarketplaces.empty());
    // No chunk at all: the fresh data is empty too.
    CInternationalTrader::ReInit();
    CInternationalTrader fresh;
    EXPECT_FALSE(CInternationalTrader::TradeWithSomeone(1));
    std::vector<uint8_t> sig = bytes;
    // One flipped bit in the signature is enough, and unlike a foreign version it throws.
    sig[0] ^= 1;
    EXPECT_THROW(LoadChunk(sig), CJ6InvalidMapException);
    // An entry takes 312 bytes, so the cut falls inside the last one and the load runs out of data
    // there.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
    CInternationalTrader::ReInit();
    EXPECT_THROW(LoadChunk(cut), CJ6InvalidMapException);
    std::vector<uint8_t> huge = bytes;
    // Offset 21 is the first count of slot 0, behind the 12 header bytes and the slot's 9 bytes. A
    // count that the data cannot hold must be refused.
    PutLE32(huge, 12 + 9, 0x7FFFFFFF);
    EXPECT_THROW(LoadChunk(huge), CJ6InvalidMapException);
}

TEST_F(InternationalTraderTest, StoredSlotsBeyondTheRecordsAreSkipped)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 0);
    CPlayerManager::m_iNumberOfPlayer = 8;
    CInternationalTrader::Free();
    // Eight players give the slots 0 to 8, so the chunk saved below has nine of them.
    CInternationalTrader::InitPlayerList();
    CInternationalTrader::Record(1)->m_lMarketplaces.push_back({a->m_uId, BUILDING_MARKETPLACE, {}});
    CInternationalTrader::Record(8)->m_abTradeWith[1] = 1;
    CInternationalTrader::Record(8)->m_lPorts.push_back({a->m_uId, BUILDING_PORT, {}});
    const std::vector<uint8_t> nine = Chunk();
    CPlayerManager::m_iNumberOfPlayer = 2;
    // With two players again the list must be built anew, otherwise the nine slots would still be
    // there to load into.
    CInternationalTrader::Free();
    LoadChunk(nine);
    ASSERT_EQ(CInternationalTrader::m_sPlayerList.size(), 3u);
    EXPECT_EQ(CInternationalTrader::Record(1)->m_lMarketplaces.size(), 1u);
    // A player without a slot gives null, so the entries stored for player 8 were dropped and did
    // not enlarge the list.
    EXPECT_EQ(CInternationalTrader::Record(8), nullptr);
}

} // namespace

// Fills all nine records first, so that anything a reused record keeps would show up in the rounds
// below.
TEST_F(InternationalTraderTest, RecordsKeptByTheEmptyingComeBackFresh)
{
    CBuilding* a = Trader(16, 20, 1, GOOD_BOARD, GOOD_STONE, 0);
    CPlayerManager::m_iNumberOfPlayer = 8;
    CInternationalTrader::Free();
    CInternationalTrader::InitPlayerList();
    for (int p = 0; p <= 8; ++p) {
        CInternationalTrader::CPlayerTradeInfo* r = CInternationalTrader::Record(p);
        r->m_abTradeWith[1] = 1;
        r->m_lPorts.push_back({a->m_uId, BUILDING_PORT, {}});
        r->m_lMarketplaces.push_back({a->m_uId, BUILDING_MARKETPLACE, {}});
    }
    // Fewer players, then more again than the kept records of the second round.
    for (int players : {8, 2, 8}) {
        CPlayerManager::m_iNumberOfPlayer = players;
        CInternationalTrader::ReInit();
        // Between ReInit and InitPlayerList there are no records, and a lookup gives null.
        EXPECT_EQ(CInternationalTrader::Record(1), nullptr);
        CInternationalTrader::InitPlayerList();
        ASSERT_EQ(CInternationalTrader::m_sPlayerList.size(), static_cast<size_t>(players + 1));
        for (int p = 0; p <= players; ++p) {
            const CInternationalTrader::CPlayerTradeInfo* r = CInternationalTrader::Record(p);
            ASSERT_NE(r, nullptr);
            // A reused record must carry the number of the slot it is in now, not that of an
            // earlier use.
            EXPECT_EQ(r->m_iPlayer, p);
            EXPECT_TRUE(r->m_lPorts.empty() && r->m_lMarketplaces.empty()) << players << " " << p;
            EXPECT_FALSE(CInternationalTrader::TradeWithSomeone(p)) << players << " " << p;
        }
    }
    EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, a, GOOD_BOARD), 0);
}
