// Ports and marketplaces: send orders and trade marks with their piles, own
// targets, the incoming traders, the vehicle choice, an order carried to an
// own target by a donkey, the route display, the dialog, the side bars and
// the stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "ScriptedWorkers.h"
#include "TradingWorld.h"
#include "baselib/QWException.h"
#include "support/SavedBytes.h"

namespace {

// Exercises the trading role of marketplaces and ports, mostly by calling its methods directly and
// reading its counters, piles and lists. Orders and trade marks change per-good counters and state
// bits in the role; the piles, reached by id, carry a trade role and an expected amount that must
// follow those changes. Trade marks are also kept per player in CInternationalTrader, so tests
// compare both places or reset it between rounds. One test runs the whole chain with carriers and
// a donkey, and the last one cuts and alters saved bytes to imitate older and damaged saves.
class TradingRoleTest : public TradingWorld {
protected:
    // Loading alone does not check the role against its building. That happens in PostLoadInit,
    // which the caller has to run as a separate step.
    static std::unique_ptr<IBuildingRole> LoadRole(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, CTradingBuildingRole::kKind));
    }
    // Adds up one good over all trade piles of the building, whatever their trade role; piles of
    // other goods and ids without a pile add nothing.
    static int Held(CBuilding* b, int good)
    {
        int n = 0;
        for (uint16_t id : TradeOf(b).m_vPiles)
            if (const CPile* p = CPileMgr::PileAt(id); p && p->m_uGood == good)
                n += p->Amount();
        return n;
    }
};

TEST_F(TradingRoleTest, APortAndAMarketplaceGetTheTradingRoleWithTheirTradePiles)
{
    for (CBuilding* b : {Market(16, 20), Port(40, 20)}) {
        CTradingBuildingRole& t = TradeOf(b);
        EXPECT_EQ(t.GetBuildingRole(), 13);
        ASSERT_EQ(t.m_vPiles.size(), static_cast<size_t>(kPiles));
        for (int i = 0; i < kPiles; ++i) {
            CPile* p = PileOf(b, i);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_uBuildingId, b->m_uId);
            // Good 0 marks a pile not yet given to any good, which goes with the FREE role.
            EXPECT_EQ(p->m_uGood, 0);
            EXPECT_EQ(PileRole(p).GetTradeRoleType(), CTradePileRole::FREE);
        }
        EXPECT_EQ(t.m_uState, 1);
        EXPECT_EQ(t.m_abOwnerIsPlayerOne[8], 1);
    }
    // The port's vehicle place is its position plus the record's offset.
    CBuilding* port = CBuildingMgr::GetBuilding(TradeOf(Port(40, 40)).m_uBuildingId);
    // Positions pack x low and y high: the port at (40, 40) has its vehicle place at (40, 37),
    // three rows up.
    EXPECT_EQ(port->m_iWorkingAreaPos, 40 | (40 - 3) << 16);
    EXPECT_EQ(VehicleServices().BuildingShipPosition(port->m_uId), port->m_iWorkingAreaPos);
}

TEST_F(TradingRoleTest, SendOrdersAddUpToOneHundredWhichMeansWithoutEnd)
{
    struct SCase {
        std::vector<int> amounts;
        int collect, load;
        bool marked;
    };
    // Amounts add up and are held between 0 and 100: 30 + 80 gives 100, and 30 - 40 gives 0. An
    // amount of 0 is not a sum but cancels the order, so 30 followed by 0 ends at 0.
    const SCase cases[] = {
        {{30}, 30, 30, true},        {{30, 80}, 100, 100, true}, {{100}, 100, 100, true}, {{30, -10}, 20, 20, true},
        {{30, -40}, 0, 0, false},    {{30, 0}, 0, 0, false},     {{100, 5}, 100, 100, true}, {{-5}, 0, 0, false},
    };
    CBuilding* b = Market(16, 20);
    CTradingBuildingRole& t = TradeOf(b);
    for (const SCase& c : cases) {
        // All cases share one role, so the order left by the previous case is cancelled first.
        t.TransportGood(GOOD_BOARD, 0);
        for (int a : c.amounts)
            t.TransportGood(GOOD_BOARD, a);
        EXPECT_EQ(t.m_acSendCollect[GOOD_BOARD], c.collect) << c.amounts.size() << " " << c.amounts[0];
        EXPECT_EQ(t.m_acSendLoad[GOOD_BOARD], c.load);
        // Bit 2 of the good's state is the send mark; it is set exactly in the cases where an
        // order remains.
        EXPECT_EQ((t.m_auGoodState[GOOD_BOARD] & 2) != 0, c.marked);
    }
    // Arrivals count an order down, never one without end.
    t.TransportGood(GOOD_BOARD, 0);
    t.TransportGood(GOOD_BOARD, 100);
    t.GoodArrive(GOOD_BOARD);
    EXPECT_EQ(t.m_acSendCollect[GOOD_BOARD], 100);
    t.TransportGood(GOOD_STONE, 30);
    t.GoodArrive(GOOD_STONE);
    EXPECT_EQ(t.m_acSendCollect[GOOD_STONE], 29);
    // Goods outside 1 to 37 are refused.
    for (int good : {0, 38, -1, 65535}) {
        t.TransportGood(good, 30);
        t.TradeGood(good);
    }
    EXPECT_EQ(t.m_auGoodState[0], 0);
}

TEST_F(TradingRoleTest, ALoadCounterReachingZeroClearsExpectedGoodsOnlyWhenSwitchedOff)
{
    for (bool off : {false, true}) {
        // The second round places its marketplace 20 rows further down, clear of the first one,
        // which still stands.
        CBuilding* b = Market(16, off ? 40 : 20);
        CTradingBuildingRole& t = TradeOf(b);
        if (off)
            t.Switch();
        ASSERT_EQ((b->m_uFlags & CBuilding::kFlagWorking) == 0, off);
        t.TransportGood(GOOD_BOARD, 10);
        // Both piles are empty but await goods. Fish has no send order of its own, which makes it
        // the probe for how far the clearing reaches.
        PileRole(Fill(b, 0, GOOD_BOARD, 0, CTradePileRole::SEND)).SetExpectedAmount(4);
        PileRole(Fill(b, 1, GOOD_FISH, 0, CTradePileRole::SEND)).SetExpectedAmount(3);
        // 10 - 10 brings the load counter for boards to zero, the event under test.
        t.TransportGood(GOOD_BOARD, -10);
        EXPECT_EQ(PileRole(PileOf(b, 0)).GetExpectedAmount(), off ? 0 : 4) << off;
        // Switched off, the fish pile loses its expected 3 as well, so the clearing is not limited
        // to the good whose counter ran out. Switched on, both piles keep their numbers.
        EXPECT_EQ(PileRole(PileOf(b, 1)).GetExpectedAmount(), off ? 0 : 3) << off;
    }
}

TEST_F(TradingRoleTest, MarkingAGoodCyclesImportExportNoneAndLeavingExportMakesStockPiles)
{
    CBuilding* b = Market(16, 20);
    CTradingBuildingRole& t = TradeOf(b);
    t.TransportGood(GOOD_BOARD, 30);
    // Bits 4 and 8 of the state stand for import and export, and the mask 12 covers both. Four
    // marks give import, export, none and import again.
    const int expected[] = {4, 8, 0, 4};
    for (int status : expected) {
        t.TradeGood(GOOD_BOARD);
        EXPECT_EQ(CInternationalTrader::GetGoodStatus(1, b, GOOD_BOARD), status);
        EXPECT_EQ(t.m_auGoodState[GOOD_BOARD] & 12, status);
    }
    // Leaving export cleared the send mark too; a new order sets it again.
    EXPECT_FALSE(t.m_auGoodState[GOOD_BOARD] & 2);
    t.TransportGood(GOOD_BOARD, 30);
    // The good stood at import after the loop, so this single mark moves it to export. The send
    // mark set just before survives that step; it is leaving export that clears it.
    t.TradeGood(GOOD_BOARD);
    ASSERT_EQ(t.m_auGoodState[GOOD_BOARD] & 12, 8);
    EXPECT_TRUE(t.m_auGoodState[GOOD_BOARD] & 2);
    CPile* exportPile = Fill(b, 2, GOOD_BOARD, 3, CTradePileRole::EXPORT);
    PileRole(exportPile).SetExpectedAmount(2);
    // The counters are set by hand so that the zeros expected below must come from leaving export.
    t.m_acTradeLoad[GOOD_BOARD] = 5;
    t.m_acTradeCollect[GOOD_BOARD] = 5;
    t.TradeGood(GOOD_BOARD);
    // The whole state is compared, not just the trade bits, so the send mark must be gone too.
    EXPECT_EQ(t.m_auGoodState[GOOD_BOARD], 0);
    // The three boards stay in the building: their pile changes from export to stock and no longer
    // expects more.
    EXPECT_EQ(PileRole(exportPile).GetTradeRoleType(), CTradePileRole::STOCK);
    EXPECT_EQ(PileRole(exportPile).GetExpectedAmount(), 0);
    EXPECT_EQ(t.m_acTradeLoad[GOOD_BOARD], 0);
    EXPECT_EQ(t.m_acTradeCollect[GOOD_BOARD], 0);
}

TEST_F(TradingRoleTest, TradeTargetsFollowTheTilingSectorForMarketplacesAndAnyPortForPorts)
{
    CBuilding* market = Market(16, 20);
    CBuilding* other = Market(40, 20);
    CBuilding* port = Port(16, 44);
    CBuilding* port2 = Port(40, 44);
    CBuilding* house = Requester(30, 50, BUILDING_STORAGEAREA, {});
    EXPECT_TRUE(TradeOf(market).IsPossibleTradeTarget(other->m_uId));
    EXPECT_TRUE(TradeOf(market).IsPossibleTradeTarget(port->m_uId));
    EXPECT_TRUE(TradeOf(port).IsPossibleTradeTarget(port2->m_uId));
    EXPECT_FALSE(TradeOf(market).IsPossibleTradeTarget(house->m_uId));
    EXPECT_FALSE(TradeOf(market).IsPossibleTradeTarget(0));
    // The same building was accepted a few lines above, so the cleared ready flag is the one thing
    // that can turn the answer.
    other->m_uFlags &= ~CBuilding::kFlagReady;
    EXPECT_FALSE(TradeOf(market).IsPossibleTradeTarget(other->m_uId));
    // The own building clears the target; a target observes nothing of us.
    TradeOf(market).SetTradeTarget(port->m_uId);
    EXPECT_EQ(TradeOf(market).GetTradeTargetID(), port->m_uId);
    TradeOf(market).SetTradeTarget(market->m_uId);
    EXPECT_EQ(TradeOf(market).GetTradeTargetID(), 0);
}

TEST_F(TradingRoleTest, RemovingAnIncomingTraderMovesTheLastIntoItsPlace)
{
    CTradingBuildingRole& t = TradeOf(Market(16, 20));
    EXPECT_EQ(t.RegisterIncomingTrader(101, 3, false), 1);
    EXPECT_EQ(t.RegisterIncomingTrader(102, 2, true), 1);
    EXPECT_EQ(t.RegisterIncomingTrader(103, 1, false), 1);
    // An entry is identified by vehicle id and transport type together. The same pair is refused
    // even with another neutral flag, while 102 with type 3 on the next call counts as new.
    EXPECT_EQ(t.RegisterIncomingTrader(102, 2, false), 0);
    EXPECT_EQ(t.RegisterIncomingTrader(102, 3, false), 1);
    // The list is (101, 3), (102, 2), (103, 1), (102, 3) before the removal. The last entry fills
    // the first slot, so the order of the others is kept but the list as a whole is not in order
    // of arrival.
    EXPECT_EQ(t.UnregisterIncomingTrader(101, 3), 1);
    ASSERT_EQ(t.m_vIncomingTraders.size(), 3u);
    EXPECT_EQ(t.m_vIncomingTraders[0].m_iVehicleId, 102);
    // The type decides the test: closing the gap by shifting would also put a vehicle 102 first,
    // but the one with type 2.
    EXPECT_EQ(t.m_vIncomingTraders[0].m_iTransportType, 3);
    EXPECT_EQ(t.UnregisterIncomingTrader(101, 3), 0);
    // A donkey's cancel clears its slot even without an entry.
    t.m_sDonkey = {55, 1, 0, 56};
    // No trader 55 was registered, and the cancel still has to empty all the slot's fields checked
    // below.
    t.VehicleArriveCancel(55, 2);
    EXPECT_EQ(t.m_sDonkey.m_iLoadingId, 0);
    EXPECT_EQ(t.m_sDonkey.m_bLoading, 0);
    EXPECT_EQ(t.m_sDonkey.m_iUnloadingId, 0);
}

TEST_F(TradingRoleTest, SixteenWaitingGoodsOrderADonkeyFirstAndSeventeenACart)
{
    for (int goods : {16, 17}) {
        CInternationalTrader::Free();
        CBuilding* a = Market(16, 10 + goods);
        CBuilding* b = Market(40, 10 + goods);
        CTradingBuildingRole& t = TradeOf(a);
        t.SetTradeTarget(b->m_uId);
        t.TransportGood(GOOD_BOARD, goods);
        Donkey(20, 12 + goods);
        // Goods count as waiting once ordered; no board lies in any pile yet.
        EXPECT_EQ(t.CalcNrExportGoods(false), goods);
        EXPECT_EQ(t.RequestVehicle(a, false), 1);
        ASSERT_EQ(t.m_vIncomingTraders.size(), 1u) << goods;
        // Without a cart the seventeen goods still get the donkey.
        EXPECT_EQ(t.m_vIncomingTraders[0].m_iTransportType, CTradingBuildingRole::kDonkey);
        auto* d = dynamic_cast<CDonkeyDouble*>(CMapObjectMgr::GetEntity(t.m_vIncomingTraders[0].m_iVehicleId));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_iTradeJob, CTradingBuildingRole::JOB_TO_LOAD);
        EXPECT_EQ(d->m_iTarget, b->m_uId);
        EXPECT_EQ(d->m_iDepart, a->m_uId);
        EXPECT_FALSE(d->IsNeutralTrader());
        // Already on its way: nothing new.
        EXPECT_EQ(t.RequestVehicle(a, false), 1);
        EXPECT_EQ(t.m_vIncomingTraders.size(), 1u);
        d->m_iTradeJob = 0;
        // m_mFirst tells the transport search which unit to hand out, so the donkey of this round
        // must be forgotten before the next round adds its own.
        m_cHomlings.m_mFirst.clear();
    }
}

TEST_F(TradingRoleTest, AnOrderOfThirtyBoardsArrivesAtTheOwnTarget)
{
    ScriptedWorkers::Install();
    CBuilding* a = Market(16, 20);
    CBuilding* b = Market(40, 20);
    // Five piles of 8 make 40 boards, ten more than ordered, so the delivery ends at 30 because of
    // the order and not for want of goods.
    for (int i = 0; i < 5; ++i)
        Loose(10 + 2 * i, 34, GOOD_BOARD, 8);
    for (int i = 0; i < 6; ++i)
        Idle(EconomyTypes::kHomlingCarrier, 10 + i, 40);
    // Beds for the carriers, or they strike.
    g_cESMgr.CalculateInitialFreeBeds();
    CDonkeyDouble* donkey = Donkey(28, 40);
    CTradingBuildingRole& t = TradeOf(a);
    t.SetTradeTarget(b->m_uId);
    t.TransportGood(GOOD_BOARD, 30);
    // Runs in steps of 100 ticks, 6000 at most, and stops as soon as the target holds the thirty
    // boards.
    for (int i = 0; i < 60 && Held(b, GOOD_BOARD) < 30; ++i)
        Run(100);
    EXPECT_EQ(Held(b, GOOD_BOARD), 30);
    EXPECT_EQ(t.m_acSendLoad[GOOD_BOARD], 0);
    EXPECT_EQ(donkey->Load(), 0);
    // The goods lie in stock piles of the target, offered to its sector.
    for (uint16_t id : TradeOf(b).m_vPiles)
        if (const CPile* p = CPileMgr::PileAt(id); p->Amount() > 0)
            EXPECT_EQ(PileRole(CPileMgr::PileAt(id)).GetTradeRoleType(), CTradePileRole::STOCK);
}

TEST_F(TradingRoleTest, ASelectedBuildingMarksItsRouteAndDeselectingFreesEveryNode)
{
    CBuilding* a = Market(16, 20);
    CBuilding* b = Market(40, 20);
    CTradingBuildingRole& t = TradeOf(a);
    t.SetTradeTarget(b->m_uId);
    ASSERT_NE(g_cWorld.m_pIcons, nullptr);
    // An empty icon store to begin with, so the entries counted later belong to this route and the
    // final zero shows that all were released.
    EXPECT_EQ(g_cWorld.m_pIcons->Entries(), 0u);
    a->m_uFlags |= CBuilding::kFlagSelected;
    t.NotifySelected();
    EXPECT_EQ(t.m_bRouteShown, 1);
    EXPECT_GT(g_cWorld.m_pIcons->Entries(), 20u);
    // Ensign to ensign, and on to the other building.
    EXPECT_EQ(g_cWorld.m_pIcons->Get(a->m_iEnsignPos & 0xFFFF, a->m_iEnsignPos >> 16), CWorldManager::kIconTradeRoute);
    EXPECT_EQ(g_cWorld.m_pIcons->Get(40, 20), CWorldManager::kIconTradeRoute);
    a->m_uFlags &= ~CBuilding::kFlagSelected;
    // Clearing the flag alone removes nothing; the role notices the lost selection in its next
    // update and takes the route down there.
    t.LogicUpdate(a);
    EXPECT_EQ(t.m_bRouteShown, 0);
    EXPECT_EQ(g_cWorld.m_pIcons->Entries(), 0u);
}

TEST_F(TradingRoleTest, TheDialogAndSideBarsShowPilesOrdersAndTradeStatuses)
{
    CBuilding* b = Market(16, 20);
    CTradingBuildingRole& t = TradeOf(b);
    Fill(b, 1, GOOD_FISH, 5, CTradePileRole::STOCK);
    t.FillDialog(b, false);
    EXPECT_EQ(g_cPortInfo.m_iInfoKind, 5);
    EXPECT_EQ(g_cPortInfo.m_uBuildingType, BUILDING_MARKETPLACE);
    EXPECT_EQ(g_cPortInfo.m_uConstant, 1);
    EXPECT_EQ(g_cPortInfo.m_uSwitchedOn, 1);
    EXPECT_EQ(g_cPortInfo.m_aPiles[1].m_uGood, GOOD_FISH);
    EXPECT_EQ(g_cPortInfo.m_aPiles[1].m_uAmount, 5);
    // kPiles is the first index behind the building's own piles; the record has room for more, and
    // that slot must read as empty.
    EXPECT_EQ(g_cPortInfo.m_aPiles[kPiles].m_uGood, 0);
    t.TransportGood(GOOD_BOARD, 30);
    t.FillGoodsOutSideBar(&g_cPortGoodsOutBarInfo, false);
    EXPECT_EQ(g_cPortGoodsOutBarInfo.m_iInfoKind, 14);
    EXPECT_EQ(g_cPortGoodsOutBarInfo.m_aGoods[GOOD_BOARD], 30);
    EXPECT_EQ(g_cPortGoodsOutBarInfo.m_aGoods[GOOD_STONE], 0);
    // Of these three calls just the one for player 2 takes effect, as the bar shows below: entries
    // 0 and 3 stay 0.
    t.TradeWith(2);
    t.TradeWith(0);
    t.TradeWith(3);
    t.TradeGood(GOOD_STONE);
    t.FillTradeSideBar(&g_cPortTradeBarInfo, false);
    EXPECT_EQ(g_cPortTradeBarInfo.m_iInfoKind, 13);
    EXPECT_EQ(g_cPortTradeBarInfo.m_aPlayers[0], 0);
    EXPECT_EQ(g_cPortTradeBarInfo.m_aPlayers[2], 1);
    EXPECT_EQ(g_cPortTradeBarInfo.m_aPlayers[3], 0);
    EXPECT_EQ(g_cPortTradeBarInfo.m_aGoods[GOOD_STONE], 4);
    // Trading with nobody any more ends the trade.
    t.ChangeTradeStatus(2, false);
    EXPECT_FALSE(CInternationalTrader::TradeWithSomeone(1));
}

TEST_F(TradingRoleTest, TheStoredRoleRoundTripsAndOlderVersionsLoad)
{
    CBuilding* b = Market(16, 20);
    CTradingBuildingRole& t = TradeOf(b);
    // Values other than the defaults go into the sections that older versions lack, so a section
    // wrongly read or skipped shows up in the checks below.
    t.TransportGood(GOOD_BOARD, 30);
    t.TradeGood(GOOD_FISH);
    t.m_acTradeCollect[GOOD_FISH] = 3;
    t.m_acTradeLoad[GOOD_FISH] = 4;
    t.m_uTradingBuildingId = 77;
    t.m_iShipRequests = 2;
    t.m_sCart = {9, 1, 0, 0};
    t.RegisterIncomingTrader(31, 2, true);
    const std::vector<uint8_t> bytes = Stored(t);
    std::unique_ptr<IBuildingRole> loaded = LoadRole(bytes);
    EXPECT_EQ(Stored(*loaded), bytes);
    loaded->PostLoadInit(b);
    // The role's own part of version 4 with six piles and one trader is 313
    // bytes: the version, target, arrays, piles and slots, the trader entry
    // (9 bytes), the partner, the trade arrays and the ship requests.
    const size_t vpos = bytes.size() - 313;
    // Offsets from the version field: the trader count takes 4 bytes and its single entry 9, so
    // 202 + 13 = 215 is the partner. That takes 2 bytes, the two trade arrays 92, and the ship
    // requests the last 4, which ends at 313.
    const size_t traders = vpos + 202, partner = vpos + 215, tradeArrays = vpos + 217, ships = vpos + 309;
    struct SOld {
        uint32_t version;
        size_t keep;
        bool neutralByte;
    };
    // Each older version ends where the next one's addition begins: 1 before the partner, 2 before
    // the trade arrays, 3 before the ship requests.
    for (const SOld o : {SOld{1, partner, false}, SOld{2, tradeArrays, false}, SOld{3, ships, true}}) {
        std::vector<uint8_t> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(o.keep));
        // Versions 1 and 2 store no neutral flag. It is the last byte of the trader entry, right
        // before the partner, and cutting this one byte is enough because there is a single
        // trader.
        if (!o.neutralByte)
            old.erase(old.begin() + static_cast<std::ptrdiff_t>(partner - 1));
        PutLE32(old, vpos, o.version);
        std::unique_ptr<IBuildingRole> r = LoadRole(old);
        auto& l = static_cast<CTradingBuildingRole&>(*r);
        EXPECT_EQ(l.m_acSendCollect[GOOD_BOARD], 30) << o.version;
        ASSERT_EQ(l.m_vIncomingTraders.size(), 1u) << o.version;
        EXPECT_EQ(l.m_vIncomingTraders[0].m_iVehicleId, 31);
        EXPECT_EQ(l.m_vIncomingTraders[0].m_bNeutral, o.neutralByte ? 1 : 0);
        EXPECT_EQ(l.m_uTradingBuildingId, o.version >= 2 ? 77 : 0);
        EXPECT_EQ(l.m_acTradeLoad[GOOD_FISH], o.version >= 3 ? 4 : 0);
        EXPECT_EQ(l.m_iShipRequests, 0);
        EXPECT_EQ(l.m_sCart.m_iLoadingId, 9);
    }
    struct SBad {
        size_t at;
        uint32_t value;
    };
    // The pile count sits behind the version, target, arrays and single fields, 152 bytes after
    // the start of the version.
    const size_t pileCount = vpos + 4 + 2 + 46 + 46 + 8 + 46;
    // One wrong value per case: a version above and one below the range, 17 piles, transport type
    // 4 (behind the trader count and the vehicle id), and ship requests that read as -1.
    for (const SBad c : {SBad{vpos, 5}, SBad{vpos, 0}, SBad{pileCount, 17}, SBad{traders + 4 + 4, 4}, SBad{ships, 0xFFFFFFFFu}}) {
        std::vector<uint8_t> bad = bytes;
        PutLE32(bad, c.at, c.value);
        EXPECT_THROW(LoadRole(bad), CJ6InvalidMapException) << c.at;
    }
    // A stored pile list unlike the record's is refused after loading.
    std::unique_ptr<IBuildingRole> fewer = LoadRole(bytes);
    // The pile is dropped after a successful load, so the exception must come from the comparison
    // in PostLoadInit and not from reading the bytes.
    static_cast<CTradingBuildingRole&>(*fewer).m_vPiles.pop_back();
    EXPECT_THROW(fewer->PostLoadInit(b), CJ6InvalidMapException);
}

} // namespace
